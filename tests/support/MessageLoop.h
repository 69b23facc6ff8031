#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace zindo::test
{

/** Runs the JUCE message loop of the calling thread (which must be the message thread) until
    the condition holds or the time runs out. Returns the condition's last answer. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

/** Runs the message loop for about the given time, delivering whatever is posted meanwhile. */
void runMessageLoopFor (int milliseconds);

} // namespace zindo::test
