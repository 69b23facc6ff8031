#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace vice
{

/** A native window handle: the X window id, 0 for none. */
using NativeWindowHandle = std::uint64_t;

/** Told where a native child window is and whether it shows (the video renderer, say).
    Message thread. */
class HeavyWeightListener
{
public:
    /** The area in the coordinates of the top-level window's peer. */
    virtual void boundsChanged (NativeWindowHandle window, int x, int y, int width, int height) = 0;
    virtual void visibilityChanged (NativeWindowHandle window, bool visible) = 0;
    virtual ~HeavyWeightListener() = default;
};

/** A listener that also keeps a renderer on another thread out while the native window is made
    or moved: the component takes the lock for those changes when canLock allows it, and raises
    the resized flag afterwards; the renderer takes the same lock and reads the flags. */
class HeavyWeightWindowComponentResizeLocker : public HeavyWeightListener
{
public:
    /** Whether the lock may be taken now. Message thread. */
    virtual bool canLock() = 0;

    juce::CriticalSection lock;
    std::atomic<bool> resized { false };
    std::atomic<bool> minimised { false };
};

/** A component that owns a real X11 child window of its top-level window's peer, kept over the
    component's area, mapped while the component shows. Another renderer draws into that
    window. The child selects no input, so the X server hands pointer events to the peer, and
    they reach the JUCE component under the pointer as usual. File drags arrive through JUCE's
    own drag-and-drop support of the peer too: while the native window exists the component
    takes the drags over its area, handing them on to the nearest ancestor that wants the files
    when file drops are enabled and keeping them from everyone when they are not.

    Message thread only: the window is created and moved on the message thread only. Listeners
    and the locker are not owned and must be removed before they die. Not copyable. */
class HeavyWeightWindowComponent : public juce::Component,
                                   public juce::FileDragAndDropTarget,
                                   private juce::Timer
{
public:
    HeavyWeightWindowComponent();
    ~HeavyWeightWindowComponent() override;

    /** A null listener is ignored; a listener is held once. */
    void addHeavyWeightListener (HeavyWeightListener* listener);
    void removeHeavyWeightListener (HeavyWeightListener* listener);

    /** Null detaches the locker. */
    void setResizeLocker (HeavyWeightWindowComponentResizeLocker* locker);

    /** (Re)creates the native window under the lock of an attached locker, then tells
        nativeWindowOpened. Whether a native window exists now (false without a peer). */
    bool openNativeWindow();

    NativeWindowHandle getNativeWindowHandle() const noexcept;

    /** Takes the native windows of the component and of every heavy-weight component inside it
        out of the top-level window, before that window goes (a component leaving the desktop):
        they wait unmapped, keeping their ids, until their components have a window again. */
    static void releaseNativeWindows (juce::Component& window);

    /** Whether file drags over the native window reach the window's own file-drop handling
        (the nearest ancestor that wants the files). Nothing changes, and nothing is remembered,
        while there is no native window. */
    void setFileDropsEnabled (bool enabled);
    bool areFileDropsEnabled() const noexcept { return fileDropsEnabled; }

    /** Moves the native window over the component: under the locker's lock when it has one
        that canLock, answering true; otherwise without the lock, retrying on a 200 ms timer,
        answering false. A component of zero width or height leaves the window where it is. */
    bool updatePosition();

    /** Called after the native window was (re)created on request. Does nothing here. */
    virtual void nativeWindowOpened (NativeWindowHandle window);

    // File drags over the native area: taken while the native window exists.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void minimisationStateChanged (bool isNowMinimised) override;
    void paint (juce::Graphics& g) override;
    void moved() override;
    void resized() override;

private:
    class HeavyWeightWindowContext;
    class HeavyWeightWindowComponentWatcher;

    void timerCallback() override;
    void boundsChangedForListeners();
    /** Tells the listeners where the component is now in its window, when that is not where
        they last heard it was (a parent moved it). */
    void placeChangedForListeners();
    void visibilityChangedForListeners();

    /** The ancestor that takes the files when drops are enabled, found again on every enter. */
    juce::FileDragAndDropTarget* findDropHandler (const juce::StringArray& files);
    void leaveDropHandler (const juce::StringArray& files);

    std::unique_ptr<HeavyWeightWindowContext> context;
    std::unique_ptr<HeavyWeightWindowComponentWatcher> watcher;
    bool fileDropsEnabled = false;
    HeavyWeightWindowComponentResizeLocker* resizeLocker = nullptr;
    juce::Array<HeavyWeightListener*> listeners;
    juce::Rectangle<int> lastToldArea;
    juce::Component::SafePointer<juce::Component> dropHandler;

    JUCE_DECLARE_NON_COPYABLE (HeavyWeightWindowComponent)
};

} // namespace vice
