#pragma once

#include "core/Notifier.h"

#include <juce_events/juce_events.h>

namespace velqa
{

class Refresher;

/** Told once each time a Refresher's interval has run out. Message thread. */
class RefreshCallback
{
public:
    virtual ~RefreshCallback() = default;
    virtual void refreshRequested (Refresher* refresher) = 0;
};

/** A one-shot, delayed notification: start arms it unless it is armed already; when the
    interval has passed it disarms and then tells every listener once, in the order they were
    added (a listener may arm it again from there). Listeners are not owned; they come and go
    through the notifier, also during a notification. Message thread only. Not copyable. */
class Refresher : private juce::Timer,
                  public core::Notifier<Refresher, RefreshCallback>
{
public:
    explicit Refresher (int intervalMs) : interval (intervalMs) {}
    ~Refresher() override { stopTimer(); }

    /** Arms the refresher: the listeners hear of it one interval from the first of any number
        of calls made while it is armed. */
    void start()
    {
        if (pending)
            return;

        pending = true;
        startTimer (interval);
    }

    /** Disarms without telling anyone. */
    void stop()
    {
        pending = false;
        stopTimer();
    }

    bool isArmed() const noexcept { return pending; }
    int getInterval() const noexcept { return interval; }

private:
    void timerCallback() override
    {
        pending = false;
        stopTimer();
        notify (this, core::NullaryNotification<Refresher, RefreshCallback, &RefreshCallback::refreshRequested>());
    }

    bool pending = false;
    const int interval;

    JUCE_DECLARE_NON_COPYABLE (Refresher)
};

} // namespace velqa
