#pragma once

#include "core/Notifier.h"
#include "vice/RefreshRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace vice
{

class RefreshManager;

/** Component::isShowing for code that asks on every frame. On Linux, isShowing asks the X
    server whether the window is minimised, a synchronous round trip each time: a few hundred a
    second cost the message thread a good share of its time. This answers the same, with the
    window's minimised state kept for a quarter of a second (250 ms). Message thread only. */
bool isShowingThisFrame (const juce::Component& component);

/** Hears of the widget library's frames: the elapsed time at the start of a pass and at its end. */
class RefreshManagerCallback
{
public:
    virtual ~RefreshManagerCallback() = default;
    virtual void refreshStarted (RefreshManager* manager, double elapsedMs) = 0;
    virtual void refreshFinished (RefreshManager* manager, double elapsedMs) = 0;
};

/** A widget-library object repainted on the frames of the vice refresh manager: registered from
    construction to destruction; it marks itself dirty and is refreshed on the next frame.
    Message thread, except requestRefresh (any thread). */
class Refreshable
{
public:
    explicit Refreshable (const juce::String& name) : Refreshable (name, true) {}
    /** registerNow false: the object joins the manager only at startRefreshing. */
    Refreshable (const juce::String& name, bool registerNow);
    virtual ~Refreshable();

    /** Joins the manager: from now on the object is refreshed. Nothing after shutdown. */
    void startRefreshing();
    bool isRegistered() const noexcept { return registered; }

    /** Default: repaints the whole component when this object is also a showing component. */
    virtual void refresh (double elapsedMs);

    /** Any thread: off the pass it only marks the object for the next frame. */
    void requestRefresh();

    /** A continuous object stays dirty after each refresh, so it is refreshed on every frame. */
    void setContinuous (bool shouldBeContinuous) noexcept;
    bool isContinuous() const noexcept { return continuous; }
    bool isDirty() const noexcept { return dirty.load (std::memory_order_relaxed); }
    double getLastRefresh() const noexcept { return lastRefresh; }
    const juce::String& getName() const noexcept { return name; }

private:
    template <class>
    friend class RefreshRegistry;
    friend class RefreshManager;

    std::atomic<bool> dirty { false };
    bool continuous = false;
    bool registered = false;
    double lastRefresh = 0.0;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (Refreshable)
};

/** The frame clock of every view: one timer refreshes every dirty vice::Refreshable (the
    blinkers and the program's views among them), and interval timers only mark them dirty. It
    runs at 40 frames per second until its owner sets another rate (the program sets its
    "Refresh Rate" setting's).

    Program-wide: created on first use under a lock, deleted at shutdown, never created again
    (getInstance then answers null). Message thread only, except requestRefresh. */
class RefreshManager : public core::Notifier<RefreshManager, RefreshManagerCallback>,
                       public juce::Timer,
                       public juce::MultiTimer,
                       public juce::ChangeBroadcaster,
                       public juce::DeletedAtShutdown
{
public:
    static constexpr float defaultFrameRate = 40.0f;

    static RefreshManager* getInstance();
    /** The manager if it exists; never builds it. */
    static RefreshManager* getInstanceWithoutCreating();

    ~RefreshManager() override;

    void addRefreshable (Refreshable* refreshable);
    void removeRefreshable (Refreshable* refreshable);
    void requestRefresh (Refreshable* refreshable);

    /** The period of a refreshable's own interval: its expiry marks it dirty. 0 or less stops it. */
    void setRefreshInterval (Refreshable* refreshable, int ms);

    float getFrameRate() const noexcept { return registry.frameRate; }
    /** A new rate (above 0) restarts the frame timer and sends a change message; the rate in use
        or one of 0 or less changes nothing. */
    void setFrameRate (float framesPerSecond);
    /** The frame period in whole milliseconds, halves to even. */
    static int getFramePeriod (float framesPerSecond) { return RefreshRegistry<Refreshable>::framePeriodFor (framesPerSecond); }

    /** Runs the passes on the display frames of a window (the program's main window) rather
        than on the manager's own timer, while the window is on a display: JUCE paints a window's
        waiting repaints on its display's frames, so a pass just before each makes the frames the
        views move on the frames that get painted, and no second clock wakes the message thread.
        Frames that come faster than the rate in use are skipped; a rate above displayRate keeps
        the timer. The timer meanwhile only watches: when no display frame came for
        displayFrameWatchMs (the window left the display), it runs the passes again until the
        frames come back. Null returns to the timer for good. */
    void followDisplayFrames (juce::Component* window, double displayRate);
    /** Polls the shared poll of core::PolledAsyncUpdater at the start of every pass while
        the frames come at 50 a second or more, and then keeps its timer still; otherwise (and
        false) that poll runs on its own 10 ms timer. Message thread. */
    void setPollingUpdaters (bool shouldPoll);

    bool isFollowingDisplayFrames() const noexcept { return displayFrames != nullptr && displayRate > 0.0 && registry.frameRate <= displayRate * 1.05; }
    /** Whether the passes run on the display's frames now (else on the timer). */
    bool arePassesOnDisplayFrames() const noexcept { return isFollowingDisplayFrames() && timerOnlyWatches; }
    static constexpr int displayFrameWatchMs = 200;

    /** The rate of a window's display frames that lets the clock rest: given to the displays
        before the windows are made (JUCE paces each window's frames, and paints its waiting
        repaints on them, at its display's rate), the frames then wake the message thread 20
        times a second and no more while nothing changes.

        When the followed window's frames come slower than the rate in use, the clock rests on
        them: a pass on each of those frames, its own timer only watching that they come. A pass
        that refreshes a refreshable that asked for it, a repaint of the window (what a
        continuous refreshable does once it finds a change), or another window on the screen
        wakes it: the timer then runs the passes at the rate in use and paints every window's waiting
        repaints after each, until restAfterMs went by with nothing refreshed or repainted. So a
        change made at rest is painted at most one frame of the rate in use later (a repaint of
        the window wakes the timer at once), or at the latest on the next slow frame (what
        only a polled updater or an interval brings). */
    static constexpr double restFrameRate = 20.0;
    static constexpr double restAfterMs = 250.0;
    static constexpr int restWatchMs = 1000;
    /** Whether the clock rests on the window's slow frames now. */
    bool isResting() const noexcept { return resting; }

    /** Frame time of the current or last pass minus that of the first frame. */
    double getElapsedTime() const noexcept { return registry.getElapsedTime(); }

    bool isRegistered (const Refreshable* refreshable) const { return registry.isRegistered (refreshable); }
    int getNumRegistered() const noexcept { return registry.getNumRegistered(); }

    /** One refresh pass; while the passes follow the display's frames (and those come), the
        timer's call runs none. */
    void timerCallback() override;
    /** An interval expiry: marks the refreshable of that id dirty. */
    void timerCallback (int timerId) override;

    /** Replaces the millisecond counter the passes read (tests drive passes with it). */
    void setClock (RefreshRegistry<Refreshable>::Clock clock) { registry.setClock (std::move (clock)); }

private:
    RefreshManager();

    class RepaintWatch;

    void runPass();
    void displayFrame();
    /** The frame timer, or the watch when the passes follow the display's frames or rest. */
    void restartTimer();
    bool canRestOnDisplayFrames() const noexcept { return displayFrames != nullptr && displayRate > 0.0 && ! isFollowingDisplayFrames(); }
    /** After a pass of a clock that can rest: paints the windows' waiting repaints while awake,
        and wakes or rests it by what the pass and the windows did. */
    void restOrWake (int refreshed);
    /** A repaint of the followed window: wakes a resting clock. */
    void windowRepainted();
    void wake();

    RefreshRegistry<Refreshable> registry { defaultFrameRate };
    std::unique_ptr<juce::VBlankAttachment> displayFrames;
    double displayRate = 0.0;
    double lastDisplayFrameMs = 0.0, nextPassMs = 0.0;
    bool timerOnlyWatches = false;
    bool pollingUpdaters = false, updatersOnFrames = false;
    bool resting = false, repainted = false;
    double lastChangeMs = 0.0;
    juce::Component::SafePointer<juce::Component> followedWindow;

    JUCE_DECLARE_NON_COPYABLE (RefreshManager)
};

} // namespace vice
