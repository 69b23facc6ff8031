#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace zindo::test
{

/** Runs the JUCE message loop of the calling thread (which must be the message thread) until
    the condition holds or the time runs out. Returns the condition's last answer. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

namespace detail
{
/** Checks the condition until it holds or the time runs out, doing what is asked in between;
    the condition's last answer. */
inline bool checkUntil (const std::function<bool()>& condition, int timeoutMs, const std::function<void()>& meanwhile)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return condition();

        meanwhile();
    }
    return true;
}
} // namespace detail

/** Checks the condition every few milliseconds until it holds or the time runs out, on any
    thread and without running the message loop: for what other threads bring about while the
    test's own thread must not deliver messages (or has no loop to run). Returns the
    condition's last answer. Defined here, so that the fuzz targets that share the tests'
    fakes need none of the tests' libraries. */
inline bool waitUntil (const std::function<bool()>& condition, int timeoutMs, int everyMs = 5)
{
    return detail::checkUntil (condition, timeoutMs, [everyMs] { juce::Thread::sleep (everyMs); });
}

/** Runs the message loop for about the given time, delivering whatever is posted meanwhile. */
void runMessageLoopFor (int milliseconds);

/** Runs the message loop until every message posted before the call, and what those post in turn
    for a few rounds, has been delivered, however long a busy machine takes (a minute at most).
    Timers are not waited for. */
void deliverPostedMessages (int rounds = 3);

/** How quickly something done on another thread reaches the message thread. Each round runs work
    on a thread of its own (standing in for the audio thread), then the message loop until
    deliveries() has grown, and takes the time from the end of work to that moment. Returns the
    median over the rounds in milliseconds (a round that delivers nothing within a second counts
    as a second): the median, so that one scheduling hiccup of a loaded machine does not decide. */
double medianDeliveryDelayMs (int rounds, const std::function<void()>& work, const std::function<int()>& deliveries);

} // namespace zindo::test
