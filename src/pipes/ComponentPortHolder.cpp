#include "pipes/ComponentPortHolder.h"

#include <algorithm>
#include <utility>

namespace pipes
{

ComponentPortHolder::ComponentPortHolder (juce::Component& componentToWatch)
    : component (&componentToWatch),
      showing (componentToWatch.isShowing())
{
    component->addComponentListener (this);
    followParents();
}

ComponentPortHolder::~ComponentPortHolder()
{
    stopFollowingParents();

    if (component != nullptr)
        component->removeComponentListener (this);
}

void ComponentPortHolder::handleAsyncUpdate()
{
    showing = component != nullptr && component->isShowing();

    if (showing)
        processNow();
    else
        updatePending = true;
}

void ComponentPortHolder::componentVisibilityChanged (juce::Component&)
{
    showingStateMayHaveChanged();
}

void ComponentPortHolder::componentParentHierarchyChanged (juce::Component&)
{
    followParents();
    showingStateMayHaveChanged();
}

void ComponentPortHolder::componentBeingDeleted (juce::Component& deleted)
{
    deleted.removeComponentListener (this);

    // A parent going first: its children are taken off next, which tells the component.
    if (&deleted != component)
        return;

    stopFollowingParents();
    component = nullptr;
    showing = false;
}

void ComponentPortHolder::showingStateMayHaveChanged()
{
    const auto wasShowing = std::exchange (showing, component != nullptr && component->isShowing());

    if (showing && ! wasShowing && updatePending)
        processNow();
}

void ComponentPortHolder::processNow()
{
    updatePending = false;
    processChangedPorts (true);
}

void ComponentPortHolder::followParents()
{
    std::vector<juce::Component*> current;

    if (component != nullptr)
        for (auto* parent = component->getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            current.push_back (parent);

    const auto same = current.size() == parents.size()
                      && std::equal (current.begin(), current.end(), parents.begin(),
                                     [] (juce::Component* now, const juce::Component::SafePointer<juce::Component>& followed)
                                     { return now == followed.getComponent(); });

    if (same)
        return;

    stopFollowingParents();

    for (auto* parent : current)
    {
        parent->addComponentListener (this);
        parents.emplace_back (parent);
    }
}

void ComponentPortHolder::stopFollowingParents()
{
    // A parent deleted meanwhile has taken its listeners with it.
    for (auto& parent : parents)
        if (auto* alive = parent.getComponent())
            alive->removeComponentListener (this);

    parents.clear();
}

} // namespace pipes
