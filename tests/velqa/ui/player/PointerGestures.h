#pragma once

// Pointer gestures through the X server, as a user's hand would make them: xdotool moves and
// clicks, and JUCE then reads what the server sends.

#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace decktest
{

/** Runs xdotool with the arguments and lets the message loop take what follows. */
inline void xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (command)) << "xdotool is needed (scripts/install-deps.sh)";
    process.waitForProcessToFinish (5000);
    EXPECT_EQ (process.getExitCode(), 0u) << command.joinIntoString (" ");
    zindo::test::runMessageLoopFor (150);
}

} // namespace decktest
