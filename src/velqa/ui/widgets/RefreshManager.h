#pragma once

#include "settings/SettingsListener.h"
#include "vice/RefreshRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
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
    /** registerNow: join the manager at once (else call registerWithManager later). */
    Refreshable (const juce::String& name, bool registerNow);
    virtual ~Refreshable();

    void registerWithManager();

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

    std::atomic<bool> dirty { false };
    bool continuous = false;
    double lastRefresh = 0.0;
    bool registered = false;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (Refreshable)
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
