#pragma once

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace zindo::test
{

/** For test programs that use JUCE's message manager without an initialiser: once every test has
    run, JUCE's shutdown objects (the timer thread a timer started, the message manager) are
    deleted as the program deletes them at its end. Left to the process's exit, the timer thread
    went on running after its lock, a static, was gone. Include it in one file of the program. */
struct JuceShutdownAtEnd : ::testing::Environment
{
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

inline ::testing::Environment* const juceShutdownAtEnd = ::testing::AddGlobalTestEnvironment (new JuceShutdownAtEnd);

} // namespace zindo::test
