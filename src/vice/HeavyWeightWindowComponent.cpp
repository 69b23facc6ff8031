#include "vice/HeavyWeightWindowComponent.h"

#include "vice/X11Windows.h"

#include <optional>

namespace vice
{

/** The native window and what it was last given. */
class HeavyWeightWindowComponent::HeavyWeightWindowContext
{
public:
    explicit HeavyWeightWindowContext (HeavyWeightWindowComponent& component) : owner (component) {}

    ~HeavyWeightWindowContext() { destroyNativeWindow(); }

    void createNativeWindow()
    {
        destroyNativeWindow();

        auto* top = owner.getTopLevelComponent();

        if (top == nullptr || top->getPeer() == nullptr)
            return;

        parentWindow = x11::windowOf (*top);
        handle = x11::createChildWindow (parentWindow);

        if (handle == 0)
            return;

        owner.updatePosition();
        updateMapping (true);
    }

    // A window laid out with no room (0 wide or 0 high) is unmapped, not left where it last was.
    void updateMapping (bool always = false)
    {
        const bool wanted = owner.isShowing() && ! owner.getLocalBounds().isEmpty();

        if (handle != 0 && (always || wanted != mapped))
        {
            x11::setWindowMapped (handle, wanted);
            mapped = wanted;
        }
    }

    void destroyNativeWindow()
    {
        if (handle != 0)
            x11::destroyWindow (std::exchange (handle, 0));

        lastBounds = {};
        mapped = false;
        parentWindow = 0;
    }

    // The window goes wherever the component's top-level window is now: an element of the layout
    // taken into a window of its own (full screen) takes its picture along, and the renderer
    // keeps drawing into the same window.
    void followTopLevelWindow()
    {
        auto* top = owner.getTopLevelComponent();
        const auto parent = top != nullptr ? x11::windowOf (*top) : 0;

        if (handle == 0 || parent == 0 || parent == parentWindow)
            return;

        x11::reparentWindow (handle, parent);
        parentWindow = parent;
        lastBounds = {};
        mapped = false;
    }

    // Out of a top-level window that is going: the window waits unmapped on the root window
    // until the component has a window again (it would go with the peer's otherwise).
    void leaveTopLevelWindow()
    {
        if (handle == 0 || parentWindow == 0)
            return;

        x11::reparentWindow (handle, 0);
        parentWindow = 0;
        lastBounds = {};
        mapped = false;
    }

    void moveNativeWindow()
    {
        auto* top = owner.getTopLevelComponent();

        if (handle == 0 || top == nullptr)
            return;

        followTopLevelWindow();

        if (owner.getWidth() <= 0 || owner.getHeight() <= 0)
        {
            updateMapping();
            return;
        }

        auto* peer = top->getPeer();

        if (peer == nullptr)
            return;

        const auto area = top->getLocalArea (&owner, owner.getLocalBounds());
        lastBounds = (area.toDouble() * peer->getPlatformScaleFactor()).toNearestInt();
        x11::moveResizeWindow (handle, lastBounds);
        updateMapping();
    }

    HeavyWeightWindowComponent& owner;
    NativeWindowHandle handle = 0;
    /** The X window the native window is a child of now (0 while it waits on the root). */
    NativeWindowHandle parentWindow = 0;
    juce::Rectangle<int> lastBounds;
    bool mapped = false;
};

/** Follows the component's moves (its own and its parents'), its peer and its visibility. */
class HeavyWeightWindowComponent::HeavyWeightWindowComponentWatcher : public juce::ComponentMovementWatcher
{
public:
    explicit HeavyWeightWindowComponentWatcher (HeavyWeightWindowComponent& component)
        : juce::ComponentMovementWatcher (&component), owner (component)
    {
    }

    // A parent's move (a line of the layout moving down) moves the native window too, and the
    // listeners hear of it as of the component's own moves: a renderer that keeps the window's
    // place would otherwise hold the place it had before.
    void componentMovedOrResized (bool, bool) override
    {
        owner.updatePosition();
        owner.placeChangedForListeners();
    }

    void componentPeerChanged() override
    {
        owner.updatePosition();
        owner.repaint();
    }

    void componentVisibilityChanged() override
    {
        owner.context->updateMapping (true);
        owner.visibilityChangedForListeners();
    }

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

private:
    HeavyWeightWindowComponent& owner;
};

//==============================================================================
HeavyWeightWindowComponent::HeavyWeightWindowComponent()
{
    setOpaque (true);
    context = std::make_unique<HeavyWeightWindowContext> (*this);
    watcher = std::make_unique<HeavyWeightWindowComponentWatcher> (*this);
}

HeavyWeightWindowComponent::~HeavyWeightWindowComponent()
{
    stopTimer();
    watcher.reset();
    fileDropsEnabled = false;
    context.reset();
}

void HeavyWeightWindowComponent::addHeavyWeightListener (HeavyWeightListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void HeavyWeightWindowComponent::removeHeavyWeightListener (HeavyWeightListener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void HeavyWeightWindowComponent::setResizeLocker (HeavyWeightWindowComponentResizeLocker* locker)
{
    resizeLocker = locker;
}

bool HeavyWeightWindowComponent::openNativeWindow()
{
    if (resizeLocker != nullptr)
    {
        const juce::ScopedLock sl (resizeLocker->lock);
        context->createNativeWindow();
        resizeLocker->resized = true;
    }
    else
    {
        context->createNativeWindow();
    }

    nativeWindowOpened (context->handle);
    return context->handle != 0;
}

void HeavyWeightWindowComponent::releaseNativeWindows (juce::Component& window)
{
    if (auto* own = dynamic_cast<HeavyWeightWindowComponent*> (&window))
    {
        // Under the renderer's lock, when there is one: it draws into the window meanwhile.
        std::optional<juce::ScopedLock> held;
        if (own->resizeLocker != nullptr)
            held.emplace (own->resizeLocker->lock);

        own->context->leaveTopLevelWindow();

        if (own->resizeLocker != nullptr)
            own->resizeLocker->resized = true;
    }

    for (auto* child : window.getChildren())
        releaseNativeWindows (*child);
}

NativeWindowHandle HeavyWeightWindowComponent::getNativeWindowHandle() const noexcept
{
    return context->handle;
}

void HeavyWeightWindowComponent::setFileDropsEnabled (bool enabled)
{
    if (context->handle == 0)
        return;

    if (! enabled)
        leaveDropHandler ({});

    fileDropsEnabled = enabled;
}

bool HeavyWeightWindowComponent::isInterestedInFileDrag (const juce::StringArray&)
{
    // Over a real native window nothing of the lightweight tree below is reachable: the area
    // belongs to the window whether it passes the drop on or not.
    return context->handle != 0;
}

juce::FileDragAndDropTarget* HeavyWeightWindowComponent::findDropHandler (const juce::StringArray& files)
{
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* target = dynamic_cast<juce::FileDragAndDropTarget*> (c); target != nullptr && target->isInterestedInFileDrag (files))
            return target;

    return nullptr;
}

void HeavyWeightWindowComponent::leaveDropHandler (const juce::StringArray& files)
{
    if (auto* handler = dynamic_cast<juce::FileDragAndDropTarget*> (dropHandler.getComponent()))
    {
        dropHandler = nullptr;
        handler->fileDragExit (files);
    }
}

void HeavyWeightWindowComponent::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    leaveDropHandler (files);

    if (! fileDropsEnabled || context->handle == 0)
        return;

    if (auto* handler = findDropHandler (files))
    {
        dropHandler = dynamic_cast<juce::Component*> (handler);
        const auto at = dropHandler->getLocalPoint (this, juce::Point<int> (x, y));
        handler->fileDragEnter (files, at.x, at.y);
    }
}

void HeavyWeightWindowComponent::fileDragMove (const juce::StringArray& files, int x, int y)
{
    if (auto* handler = dynamic_cast<juce::FileDragAndDropTarget*> (dropHandler.getComponent()))
    {
        const auto at = dropHandler->getLocalPoint (this, juce::Point<int> (x, y));
        handler->fileDragMove (files, at.x, at.y);
    }
}

void HeavyWeightWindowComponent::fileDragExit (const juce::StringArray& files)
{
    leaveDropHandler (files);
}

void HeavyWeightWindowComponent::filesDropped (const juce::StringArray& files, int x, int y)
{
    // A drop may come without a move over the area first (JUCE delivers it later, by message).
    if (dropHandler == nullptr)
        fileDragEnter (files, x, y);

    if (auto* handler = dynamic_cast<juce::FileDragAndDropTarget*> (dropHandler.getComponent()))
    {
        const auto at = dropHandler->getLocalPoint (this, juce::Point<int> (x, y));
        dropHandler = nullptr;
        handler->filesDropped (files, at.x, at.y);
    }
}

bool HeavyWeightWindowComponent::updatePosition()
{
    if (resizeLocker != nullptr && resizeLocker->canLock())
    {
        const juce::ScopedLock sl (resizeLocker->lock);
        context->moveNativeWindow();
        resizeLocker->resized = true;
        return true;
    }

    context->moveNativeWindow();
    startTimer (200);
    return false;
}

void HeavyWeightWindowComponent::nativeWindowOpened (NativeWindowHandle)
{
}

void HeavyWeightWindowComponent::minimisationStateChanged (bool isNowMinimised)
{
    if (resizeLocker != nullptr)
        resizeLocker->minimised = isNowMinimised;
}

void HeavyWeightWindowComponent::paint (juce::Graphics& g)
{
    if (context->handle != 0)
        updatePosition();
    else
        g.fillAll (juce::Colour (0xff808080));
}

void HeavyWeightWindowComponent::moved()
{
    boundsChangedForListeners();
}

void HeavyWeightWindowComponent::resized()
{
    boundsChangedForListeners();
}

void HeavyWeightWindowComponent::timerCallback()
{
    if (updatePosition())
    {
        resized();
        stopTimer();
    }
}

void HeavyWeightWindowComponent::boundsChangedForListeners()
{
    auto* peer = getPeer();

    if (peer == nullptr)
        return;

    const auto area = peer->globalToLocal (getScreenBounds());
    lastToldArea = area;

    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->boundsChanged (context->handle, area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

void HeavyWeightWindowComponent::placeChangedForListeners()
{
    if (auto* peer = getPeer(); peer != nullptr && peer->globalToLocal (getScreenBounds()) != lastToldArea)
        boundsChangedForListeners();
}

void HeavyWeightWindowComponent::visibilityChangedForListeners()
{
    const bool showing = isShowing();

    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->visibilityChanged (context->handle, showing);
}

} // namespace vice
