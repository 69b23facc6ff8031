#pragma once

// How long the message thread went without dispatching: a timer of a few milliseconds notes
// the longest gap between its ticks while it lives. A job that holds the message thread (or
// its lock) shows as a long gap; a modal loop that goes on dispatching does not.

#include <juce_events/juce_events.h>

#include <algorithm>

namespace zindo::test
{

class MessageThreadWatch : private juce::Timer
{
public:
    explicit MessageThreadWatch (int intervalMs = 2)
    {
        last = juce::Time::getMillisecondCounterHiRes();
        startTimer (intervalMs);
    }

    ~MessageThreadWatch() override { stopTimer(); }

    /** The longest gap so far between two ticks (or since the last one), in milliseconds. */
    double getLongestBlockMs() const
    {
        return std::max (longest, juce::Time::getMillisecondCounterHiRes() - last);
    }

    /** Forgets the gaps so far (the set-up before a measure). */
    void restart()
    {
        last = juce::Time::getMillisecondCounterHiRes();
        longest = 0.0;
    }

    int getTicks() const noexcept { return ticks; }

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        longest = std::max (longest, now - last);
        last = now;
        ++ticks;
    }

    double last = 0.0, longest = 0.0;
    int ticks = 0;
};

} // namespace zindo::test
