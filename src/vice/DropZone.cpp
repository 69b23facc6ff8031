#include "vice/DropZone.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace vice
{

namespace
{

// The component under the pointer itself. JUCE's mouse source would answer the component the
// press began on for as long as the button is held, which during a drag is the drag's source.
juce::Component* componentUnderMouse()
{
    return juce::Desktop::getInstance().findComponentAt (juce::Desktop::getMousePosition());
}

} // namespace

DropZone::DropZone() = default;
DropZone::~DropZone() = default;

juce::Component* DropZone::getZoneComponent()
{
    return dynamic_cast<juce::Component*> (this);
}

void DropZone::repaintZone()
{
    if (auto* zone = getZoneComponent())
        zone->repaint();
}

//==============================================================================
bool DropZone::acceptsDrag (const juce::String&, juce::Component*) { return false; }
void DropZone::itemDroppedHere (const juce::String&, juce::Component*, int, int) {}
bool DropZone::acceptsFiles (const juce::StringArray&) { return false; }
void DropZone::filesDroppedHere (const juce::StringArray&, int, int) {}
juce::String DropZone::whyFilesAreRefused (const juce::StringArray&) { return {}; }

juce::MouseCursor DropZone::getCursorAt (int, int)
{
    return juce::MouseCursor::DraggingHandCursor;
}

void DropZone::paintOverlayIfHovering (juce::Graphics& g)
{
    if (hovering)
        paintOverlay (g, dragSource.getComponent());
}

void DropZone::paintOverlay (juce::Graphics& g, juce::Component* source)
{
    auto* zone = getZoneComponent();

    if (zone == nullptr || source == zone)
        return;

    const auto bounds = zone->getLocalBounds();
    g.setColour (juce::Colour (0xff000000).withAlpha (0.6f));
    g.fillRect (bounds);
    g.setColour (juce::Colour (0xffd3d3d3));
    g.drawRoundedRectangle (bounds.reduced (2).toFloat(), 2.0f, 2.0f);
    g.setFont (juce::Font (20.0f, juce::Font::bold));
    g.drawFittedText ("Drop Zone", bounds, juce::Justification::centred, 1);
}

//==============================================================================
juce::Component* DropZone::findNeighbour (juce::Point<int> screenPosition, const std::function<bool (juce::Component&)>& accepts)
{
    auto* zone = getZoneComponent();
    auto* parent = zone != nullptr ? zone->getParentComponent() : nullptr;
    auto* grandParent = parent != nullptr ? parent->getParentComponent() : nullptr;

    if (grandParent == nullptr)
        return nullptr;

    for (auto* child : grandParent->getChildren())
    {
        if (child == zone || child == parent)
            continue;

        auto* deepest = child->getComponentAt (child->getLocalPoint (nullptr, screenPosition));

        if (deepest == nullptr)
            continue;

        if (auto* candidate = deepest->getParentComponent(); candidate != nullptr && accepts (*candidate))
            return candidate;
    }

    return nullptr;
}

juce::DragAndDropTarget* DropZone::findRelayTarget (const SourceDetails& details)
{
    auto* zone = getZoneComponent();

    if (zone == nullptr)
        return nullptr;

    auto* found = findNeighbour (zone->localPointToGlobal (details.localPosition), [&details] (juce::Component& candidate)
                                 {
                                     auto* target = dynamic_cast<juce::DragAndDropTarget*> (&candidate);
                                     return target != nullptr && target->isInterestedInDragSource (details);
                                 });
    return dynamic_cast<juce::DragAndDropTarget*> (found);
}

juce::FileDragAndDropTarget* DropZone::findRelayFileTarget (const juce::StringArray& files, juce::Point<int>& position)
{
    auto* zone = getZoneComponent();

    if (zone == nullptr)
        return nullptr;

    const auto screen = zone->localPointToGlobal (position);
    auto* found = findNeighbour (screen, [&files] (juce::Component& candidate)
                                 {
                                     auto* target = dynamic_cast<juce::FileDragAndDropTarget*> (&candidate);
                                     return target != nullptr && target->isInterestedInFileDrag (files);
                                 });

    if (found == nullptr)
        return nullptr;

    position = found->getLocalPoint (nullptr, screen);
    return dynamic_cast<juce::FileDragAndDropTarget*> (found);
}

//==============================================================================
void DropZone::updateCursorAt (int x, int y)
{
    const auto cursor = getCursorAt (x, y);

    if (cursor == currentCursor)
        return;

    currentCursor = cursor;

    if (cursorComponent != nullptr)
        cursorComponent->setMouseCursor (currentCursor);
}

void DropZone::giveNormalCursor()
{
    if (currentCursor == juce::MouseCursor::NormalCursor)
        return;

    currentCursor = juce::MouseCursor::NormalCursor;

    if (cursorComponent != nullptr)
        cursorComponent->setMouseCursor (currentCursor);
}

void DropZone::restoreCursor()
{
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();

    if (cursorComponent != nullptr && cursorSaved)
    {
        cursorComponent->setMouseCursor (savedCursor);
        currentCursor = savedCursor;
        cursorSaved = false;
    }

    cursorComponent = nullptr;
}

void DropZone::saveCursorOnce()
{
    if (cursorSaved)
        return;

    savedCursor = cursorComponent != nullptr ? cursorComponent->getMouseCursor() : juce::MouseCursor (juce::MouseCursor::NormalCursor);
    cursorSaved = true;
}

void DropZone::enterZone (int x, int y, juce::Component* source)
{
    auto* under = componentUnderMouse();

    if (under == nullptr)
        under = getZoneComponent();

    cursorComponent = under != source ? under : nullptr;
    saveCursorOnce();
    updateCursorAt (x, y);
    hovering = true;
    repaintZone();
    dragSource = source;
}

//==============================================================================
bool DropZone::isInterestedInDragSource (const SourceDetails& details)
{
    if (findRelayTarget (details) != nullptr)
        return true;

    auto* zone = getZoneComponent();
    return zone != nullptr && zone->isEnabled() && acceptsDrag (details.description.toString(), details.sourceComponent.get());
}

void DropZone::itemDragEnter (const SourceDetails& details)
{
    auto* target = findRelayTarget (details);

    if (target == nullptr)
    {
        enterZone (details.localPosition.x, details.localPosition.y, details.sourceComponent.get());
        return;
    }

    relayTarget = target;
    target->itemDragEnter (details);
    hovering = false;
    repaintZone();
    // JUCE 7's targets have no query asking for the normal cursor: the zone's cursor applies.
    updateCursorAt (details.localPosition.x, details.localPosition.y);
    dragSource = details.sourceComponent.get();
}

void DropZone::itemDragMove (const SourceDetails& details)
{
    auto* under = componentUnderMouse();
    auto* target = findRelayTarget (details);
    saveCursorOnce();

    auto* source = details.sourceComponent.get();

    if (dragSource == nullptr)
        dragSource = source;
    else if (source != dragSource.getComponent())
        DBG ("I am not the one you want.");

    if (under != nullptr && under != cursorComponent.getComponent() && under != dragSource.getComponent())
    {
        const auto previous = currentCursor;

        if (cursorComponent != nullptr)
        {
            const auto back = cursorSaved ? savedCursor : juce::MouseCursor (juce::MouseCursor::NormalCursor);

            if (! (back == currentCursor))
                cursorComponent->setMouseCursor (back);
        }

        cursorComponent = under;
        under->setMouseCursor (previous);
    }

    if (target == nullptr && relayTarget == nullptr)
        return;

    if (relayTarget != nullptr)
    {
        if (relayTarget == target)
        {
            relayTarget->itemDragMove (details);
            hovering = false;
        }
        else
        {
            relayTarget->itemDragExit (details);
            relayTarget = nullptr;
            hovering = true;
        }
    }
    else
    {
        relayTarget = target;
        target->itemDragEnter (details);
        target->itemDragMove (details);
        updateCursorAt (details.localPosition.x, details.localPosition.y);
        hovering = false;
    }

    repaintZone();
}

void DropZone::itemDragExit (const SourceDetails& details)
{
    if (relayTarget != nullptr)
    {
        auto* targetComponent = dynamic_cast<juce::Component*> (relayTarget);
        bool mouseInside = false;

        if (targetComponent != nullptr)
        {
            const auto local = targetComponent->getMouseXYRelative();
            mouseInside = targetComponent->getLocalBounds().contains (local) && targetComponent->hitTest (local.x, local.y);
        }

        hovering = false;
        repaintZone();
        dragSource = nullptr;

        if (! mouseInside)
        {
            relayTarget->itemDragExit (details);
            restoreCursor();
            relayTarget = nullptr;
        }

        return;
    }

    restoreCursor();
    hovering = false;
    repaintZone();
    dragSource = nullptr;
}

void DropZone::itemDropped (const SourceDetails& details)
{
    if (relayTarget != nullptr)
        relayTarget->itemDropped (details);
    else
        itemDroppedHere (details.description.toString(), details.sourceComponent.get(), details.localPosition.x, details.localPosition.y);

    if (cursorComponent != nullptr)
        restoreCursor();

    hovering = false;
    repaintZone();
    dragSource = nullptr;
    relayTarget = nullptr;
}

//==============================================================================
bool DropZone::isInterestedInFileDrag (const juce::StringArray& files)
{
    auto* zone = getZoneComponent();
    return zone != nullptr && zone->isEnabled() && acceptsFiles (files);
}

void DropZone::fileDragEnter (const juce::StringArray&, int x, int y)
{
    enterZone (x, y, nullptr);
}

void DropZone::fileDragMove (const juce::StringArray& files, int x, int y)
{
    juce::Point<int> position (x, y);
    auto* target = findRelayFileTarget (files, position);

    if (target != nullptr)
        hovering = false;

    if (target == relayFileTarget)
    {
        if (relayFileTarget != nullptr)
            relayFileTarget->fileDragMove (files, position.x, position.y);
        else
            hovering = true;
    }
    else
    {
        if (relayFileTarget != nullptr)
            relayFileTarget->fileDragExit (files);
        else
            hovering = false;

        if (target != nullptr)
            target->fileDragEnter (files, position.x, position.y);

        relayFileTarget = target;
    }

    if (! hovering)
        repaintZone();
}

void DropZone::fileDragExit (const juce::StringArray& files)
{
    if (relayFileTarget != nullptr)
    {
        relayFileTarget->fileDragExit (files);
        relayFileTarget = nullptr;
        return;
    }

    restoreCursor();
    hovering = false;
    repaintZone();
    dragSource = nullptr;
}

void DropZone::filesDropped (const juce::StringArray& files, int x, int y)
{
    juce::Point<int> position (x, y);
    auto* target = findRelayFileTarget (files, position);
    relayFileTarget = target;

    // The files go to one place only: to the neighbour, or to the zone itself.
    if (target != nullptr)
        target->filesDropped (files, position.x, position.y);
    else
        filesDroppedHere (files, x, y);

    relayFileTarget = nullptr;

    if (cursorComponent != nullptr)
        restoreCursor();

    // Also without a changed cursor, a finished drop must not leave the overlay behind.
    hovering = false;
    repaintZone();
    dragSource = nullptr;
}

//==============================================================================
void showDropRefusal (juce::Component& target, juce::Point<int> at, const juce::String& why)
{
    auto* window = target.getTopLevelComponent();

    if (window == nullptr || why.isEmpty())
        return;

    for (int i = window->getNumChildComponents(); --i >= 0;)
        if (auto* older = window->getChildComponent (i); older->getName() == "dropRefusal")
            delete older;

    // The bubble deletes itself once its time is over (or on a click).
    auto* bubble = new juce::BubbleMessageComponent();
    bubble->setName ("dropRefusal");
    bubble->setTitle (why);
    bubble->setAlwaysOnTop (true);
    window->addChildComponent (bubble);

    juce::AttributedString text;
    text.append (why, juce::Font (15.0f), juce::Colours::white);
    bubble->showAt (window->getLocalArea (&target, juce::Rectangle<int> (at.x - 1, at.y - 1, 2, 2)), text, 5000, true, true);
}

} // namespace vice
