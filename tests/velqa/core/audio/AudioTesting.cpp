#include "vsp/Vsp.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{

// The vector operations and the message manager exist for the whole test run, as they do for
// the program after start-up.
class AudioEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        vsp::initialise();
        juce::MessageManager::getInstance();
    }

    // As JUCE's own shutdown does: the timer thread (deleted at shutdown) stops before the
    // message manager goes, not while the process's statics are destroyed under it.
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new AudioEnvironment());

} // namespace
