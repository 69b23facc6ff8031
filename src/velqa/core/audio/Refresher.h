#pragma once

#include <juce_events/juce_events.h>

namespace velqa
{

class Refresher;

/** Told once each time a Refresher's interval has run out. Message thread. */
class RefreshCallback
{
public:
    virtual ~RefreshCallback() = default;
    virtual void refresh (Refresher* refresher) = 0;
};

/** A one-shot timer: start arms it unless it is armed already; when the interval has passed it
    tells every callback, in the order they were added, and disarms. Message thread only. Not
    copyable. */
class Refresher : private juce::Timer
{
public:
    explicit Refresher (int intervalMs) : interval (intervalMs) {}
    ~Refresher() override { stopTimer(); }

    void addCallback (RefreshCallback* callback) { callbacks.addIfNotAlreadyThere (callback); }
    void removeCallback (RefreshCallback* callback) { callbacks.removeFirstMatchingValue (callback); }

    void start()
    {
        if (! isTimerRunning())
            startTimer (interval);
    }

    void stop() { stopTimer(); }
    bool isArmed() const noexcept { return isTimerRunning(); }
    int getInterval() const noexcept { return interval; }

private:
    void timerCallback() override
    {
        stopTimer();
        for (auto* callback : juce::Array<RefreshCallback*> (callbacks))
            callback->refresh (this);
    }

    const int interval;
    juce::Array<RefreshCallback*> callbacks;

    JUCE_DECLARE_NON_COPYABLE (Refresher)
};

} // namespace velqa
