#pragma once

#include "settings/SettingsListener.h"
#include "vice/RefreshManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cmath>

namespace velqa
{

class RefreshManager;

/** The one frame clock's listener interface: the elapsed time at the start of a pass and at
    its end. */
using RefreshManagerCallback = vice::RefreshManagerCallback;

/** A view of the program repainted on the frames of the one frame clock (vice::RefreshManager,
    at the program's rate: see RefreshManager below). It marks itself dirty (or is continuous)
    and is refreshed on the next frame; an interval of its own only marks it dirty. Message
    thread, except requestRefresh (any thread). */
class Refreshable : public vice::Refreshable
{
public:
    /** registerNow: join the clock at once (else call startRefreshing later). */
    Refreshable (const juce::String& name, bool registerNow);
    ~Refreshable() override;

    /** Joins the clock, at the program's rate: from now on the object is refreshed. */
    void startRefreshing();

    /** How many refreshables are alive in the process. */
    static int getNumLiveRefreshables() noexcept { return liveCount.load (std::memory_order_relaxed); }

    void setRefreshInterval (int ms);
    /** The clock's elapsed time of the current or last pass, in milliseconds. */
    double getRefreshTime() const;

    const juce::String& getRefreshableName() const noexcept { return getName(); }

private:
    static inline std::atomic<int> liveCount { 0 };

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

/** The program's side of the one frame clock: it sets vice::RefreshManager to the display's
    refresh rate (what XRandR tells of the mode it shows, 60 frames per second where it tells
    none), or to the rate the "Refresh Rate" setting chooses, so that the toolkit's blinkers and
    meters and the program's views all move on the same frames.

    Program-wide: created on first use under a lock, deleted at shutdown, never created again
    (getInstance then answers null). The program adds it to the settings store as a listener.
    Message thread only. */
class RefreshManager : public settings::SettingsListener,
                       public juce::DeletedAtShutdown
{
public:
    /** "Refresh Rate", group "Display" (an internal setting): frames per second, a double from
        1 to 240; 0 or less (the default) follows the display. */
    static constexpr int refreshRateKey = static_cast<int> (0xff02000f);
    /** The rate where the display tells none. */
    static constexpr double defaultFrameRate = 60.0;
    static constexpr double maximumFrameRate = 240.0;

    /** The display's rate as XRandR tells it, within 1 to 240; defaultFrameRate where it tells
        none. */
    static double getDisplayFrameRate();
    /** The frame rate a "Refresh Rate" value asks for: the display's for 0 or less (or none),
        else the value within 1 to 240. */
    static double frameRateFor (double settingValue, double displayRate);

    /** Gives every display in JUCE's list vice::RefreshManager::restFrameRate. JUCE runs each
        window's display-frame timer, which paints its waiting repaints, at its display's rate,
        or 100 times a second where the display tells none: every one of those frames wakes the
        message thread, changed or not. At the slow rate the clock rests on the main window's
        frames while nothing changes and paints the windows itself on its own frames, at the
        display's rate (getDisplayFrameRate), while anything does. Windows made afterwards get
        the slow frames; call it before the main window is made. Message thread, with a display. */
    static void giveDisplaysTheRestRate();

    static RefreshManager* getInstance();
    /** The manager if it exists; never builds it. */
    static RefreshManager* getInstanceWithoutCreating();

    ~RefreshManager() override;

    /** Runs the clock on the display frames of the window (the main window, once it shows),
        at the rate in use (see vice::RefreshManager::followDisplayFrames); null returns it to
        its own timer (before the window goes). */
    void followWindow (juce::Component* window);

    /** The clock that refreshes every view; null once shutdown has deleted it. */
    static vice::RefreshManager* getClock();

    /** Follows "Refresh Rate": a new rate restarts the clock's frame timer and the clock sends a
        change message. */
    void settingChanged (settings::SettingsManager* manager, int key) override;

private:
    RefreshManager();

    JUCE_DECLARE_NON_COPYABLE (RefreshManager)
};

} // namespace velqa
