#include "maquillage/ElementPopover.h"

#include "maquillage/ComponentTreeOperations.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableCalloutBox.h"

namespace maquillage
{

namespace
{
ComponentTreeOperations* treeOperations()
{
    return LayoutManager::getInstance();
}
} // namespace

// The framework tells a component only of its own visibility; the pop-over must also close when
// a window or panel holding the element is hidden.
class ElementPopover::VisibilityWatcher : public juce::ComponentMovementWatcher
{
public:
    explicit VisibilityWatcher (ElementPopover& popoverToClose)
        : juce::ComponentMovementWatcher (&popoverToClose.owner), popover (popoverToClose)
    {
    }

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override { popover.ownerVisibilityChanged(); }
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

private:
    ElementPopover& popover;
};

ElementPopover::ElementPopover (juce::Component& element) : owner (element)
{
}

ElementPopover::~ElementPopover()
{
    remove();
}

void ElementPopover::remove()
{
    if (calloutBox != nullptr)
    {
        if (calloutBox->isCurrentlyModal (false))
            calloutBox->exitModalState (0);

        calloutBox.reset();
    }

    watcher.reset();

    if (content != nullptr)
    {
        auto* removed = content;
        content = nullptr;

        if (auto* operations = treeOperations())
            operations->removeComponent (removed, false);
        else
            delete removed;
    }
}

void ElementPopover::build (const juce::XmlElement& popover)
{
    auto* operations = treeOperations();

    if (operations == nullptr)
        return;

    const auto built = operations->buildChildren (popover);

    for (int i = 1; i < built.size(); ++i)
        operations->removeComponent (built[i], false);

    if (built.isEmpty())
        return;

    remove();
    content = built.getFirst();
    style = operations->resolveClassStyle (popover.getStringAttribute ("class"));
    operations->layoutComponent (content, false);
    calloutBox = std::make_unique<StylableCalloutBox> (content, style);
    watcher = std::make_unique<VisibilityWatcher> (*this);
}

void ElementPopover::setStyle (SkinSource* source, bool repaint)
{
    if (calloutBox != nullptr)
        calloutBox->setStyle (style, source, repaint);
}

void ElementPopover::show (juce::Component* target)
{
    if (content != nullptr && calloutBox != nullptr)
        calloutBox->show (target, nullptr);
}

void ElementPopover::ownerVisibilityChanged()
{
    if (content != nullptr && ! owner.isShowing() && content->isShowing())
        if (auto* box = content->getParentComponent())
            box->inputAttemptWhenModal();
}

} // namespace maquillage
