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

    void TearDown() override { juce::MessageManager::deleteInstance(); }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new AudioEnvironment());

} // namespace
