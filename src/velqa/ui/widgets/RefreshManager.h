#pragma once

#include "settings/SettingsListener.h"
#include "vice/RefreshRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace velqa
{

class RefreshManager;

/** Hears of the program's frames: the elapsed time at the start of a pass and at its end. */
class RefreshManagerCallback
{
public:
    virtual void refreshStarted (RefreshManager* manager, double elapsedMs) = 0;
    virtual void refreshFinished (RefreshManager* manager, double elapsedMs) = 0;

protected:
    ~RefreshManagerCallback() = default;
};

/** A notification carrying one value. */
class AnyNotification
{
public:
    explicit AnyNotification (double v) noexcept : value (v) {}
    virtual ~AnyNotification() = default;
    virtual void call (RefreshManager* manager, RefreshManagerCallback* callback) const = 0;

    double value;
};

/** Binds the value to one operation of the callback. */
template <void (RefreshManagerCallback::*Method) (RefreshManager*, double)>
class UnaryNotification final : public AnyNotification
{
public:
    using AnyNotification::AnyNotification;
    void call (RefreshManager* manager, RefreshManagerCallback* callback) const override { (callback->*Method) (manager, value); }
};

/** A plain listener list, told in list order. */
class Notifier
{
public:
    virtual ~Notifier() = default;

    void addListener (RefreshManagerCallback* listener);
    void removeListener (RefreshManagerCallback* listener);
    void notify (RefreshManager* manager, const AnyNotification& notification);

protected:
    virtual void listenerAdded (RefreshManagerCallback*) {}
    virtual void listenerRemoved (RefreshManagerCallback*) {}

private:
    std::vector<RefreshManagerCallback*> listeners;
};

/** A view of the program repainted on the frames of the program's refresh manager. It marks
    itself dirty (or is continuous) and is refreshed on the next frame; an interval of its own
    only marks it dirty. Message thread, except requestRefresh (any thread). */
class Refreshable
{
public:
    /** registerNow: join the manager at once (else call startRefreshing later). */
    Refreshable (const juce::String& name, bool registerNow);
    virtual ~Refreshable();

    /** Joins the manager: from now on the object is refreshed. */
    void startRefreshing();

    /** How many refreshables are alive in the process. */
    static int getNumLiveRefreshables() noexcept { return liveCount.load (std::memory_order_relaxed); }

    /** Default: repaints the whole component when this object is also a showing component. */
    virtual void refresh (double elapsedMs);

    /** Any thread: off the pass it only marks the object for the next frame. */
    void requestRefresh();
    void setRefreshInterval (int ms);
    /** The manager's elapsed time of the current or last pass, in milliseconds. */
    double getRefreshTime() const;

    void setContinuous (bool shouldBeContinuous) noexcept;
    bool isContinuous() const noexcept { return continuous; }
    bool isDirty() const noexcept { return dirty.load (std::memory_order_relaxed); }
    bool isRegistered() const noexcept { return registered; }
    double getLastRefresh() const noexcept { return lastRefresh; }
    const juce::String& getRefreshableName() const noexcept { return name; }

private:
    template <class>
    friend class vice::RefreshRegistry;
    friend class RefreshManager;

    static inline std::atomic<int> liveCount { 0 };

    std::atomic<bool> dirty { false };
    bool continuous = false;
    double lastRefresh = 0.0;
    bool registered = false;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (Refreshable)
};

/** A flag of a refreshable widget that asks for a refresh whenever it is set: set (true) marks
    the owner dirty. Message thread, as its owner. */
class RefreshFlag
{
public:
    explicit RefreshFlag (Refreshable& flagOwner) noexcept : owner (flagOwner) {}

    bool get() const noexcept { return value; }
    void set (bool shouldBeSet)
    {
        value = shouldBeSet;

        if (shouldBeSet)
            owner.requestRefresh();
    }

private:
    Refreshable& owner;
    bool value = false;
};

/** Lets a view redraw only for a change worth it: update answers true, keeping the value, when
    nothing was kept yet (0) or the value moved by at least the threshold from the kept one;
    otherwise false, keeping the old value. */
class ChangeThreshold
{
public:
    bool update (double value, double threshold) noexcept
    {
        if (kept != 0.0 && std::abs (value - kept) < threshold)
            return false;

        kept = value;
        return true;
    }

    double getValue() const noexcept { return kept; }

private:
    double kept = 0.0;
};

/** The timing of a text that scrolls up through its view (the about window's credits): where
    the scroll stands, how fast it goes, and its pause and restart, on the refresh manager's
    clock. A text of no height never scrolls, whatever the speed. Message thread, as its view. */
struct ScrollTiming
{
    double position = 0.0;   // how far the text has scrolled, in the text's units
    double textHeight = 0.0;
    bool paused = false;
    double speed = 0.0;      // units per second
    double rate = 0.0;       // text heights per second
    double startTimes[2] { 0.0, 0.0 };
    double offsets[2] { 0.0, 0.0 };
    double pauseStart = 0.0;

    /** Keeps the speed; the scroll starts again from now. */
    void setSpeed (double unitsPerSecond, double nowMs) noexcept
    {
        speed = unitsPerSecond;
        rate = textHeight > 0.0 && unitsPerSecond > 0.0 ? 1.0 / ((textHeight / unitsPerSecond * 1000.0) / 1000.0) : 0.0;
        startTimes[0] = startTimes[1] = nowMs;
        offsets[0] = offsets[1] = 0.0;
    }

    bool needsScrolling() const noexcept { return position < textHeight && ! paused; }

    /** Runs the scroll on (asking the view for frames); restart begins it anew, otherwise it
        goes on where the pause left it. Nothing once the text has scrolled through. */
    void start (bool restart, double nowMs, RefreshFlag& refreshFlag)
    {
        if (! (position < textHeight))
            return;

        refreshFlag.set (true);

        if (restart)
        {
            startTimes[0] = startTimes[1] = nowMs;
        }
        else
        {
            const double pausedFor = paused ? nowMs - pauseStart : 0.0;
            startTimes[0] += pausedFor;
            startTimes[1] += pausedFor;
        }

        paused = false;
    }

    void pause (double nowMs, RefreshFlag& refreshFlag)
    {
        pauseStart = nowMs;
        paused = true;
        refreshFlag.set (false);
    }
};

/** The program's frame clock: one timer at the "Refresh Rate" setting (30 frames per second
    until it says otherwise) refreshes every dirty velqa::Refreshable.

    Program-wide: created on first use under a lock, deleted at shutdown, never created again
    (getInstance then answers null). The program adds it to the settings store as a listener.
    Message thread only, except requestRefresh. */
class RefreshManager : public Notifier,
                       public juce::Timer,
                       public juce::MultiTimer,
                       public juce::ChangeBroadcaster,
                       public settings::SettingsListener,
                       public juce::DeletedAtShutdown
{
public:
    /** "Refresh Rate", group "Display": frames per second, a double from 1 to 60, default 30. */
    static constexpr int refreshRateKey = static_cast<int> (0xff02000f);
    static constexpr double defaultFrameRate = 30.0;

    static RefreshManager* getInstance();
    /** The manager if it exists; never builds it. */
    static RefreshManager* getInstanceWithoutCreating();

    ~RefreshManager() override;

    void addRefreshable (Refreshable* refreshable);
    void removeRefreshable (Refreshable* refreshable);
    void requestRefresh (Refreshable* refreshable);
    void setRefreshInterval (Refreshable* refreshable, int ms);

    double getElapsedTime() const noexcept { return registry.getElapsedTime(); }
    float getFrameRate() const noexcept { return registry.frameRate; }
    /** The frame period in whole milliseconds, halves to even. */
    static int getFramePeriod (float frameRate);

    bool isRegistered (const Refreshable* refreshable) const { return registry.isRegistered (refreshable); }
    int getNumRegistered() const noexcept { return registry.getNumRegistered(); }

    /** One refresh pass. */
    void timerCallback() override;
    /** An interval expiry: marks the refreshable of that id dirty. */
    void timerCallback (int timerId) override;

    /** Follows "Refresh Rate": a new rate restarts the frame timer and sends a change message. */
    void settingChanged (settings::SettingsManager* manager, int key) override;

    /** Replaces the millisecond counter the passes read (tests drive passes with it). */
    void setClock (vice::RefreshRegistry<Refreshable>::Clock clock) { registry.setClock (std::move (clock)); }

private:
    RefreshManager();

    vice::RefreshRegistry<Refreshable> registry { (float) defaultFrameRate };

    JUCE_DECLARE_NON_COPYABLE (RefreshManager)
};

} // namespace velqa
