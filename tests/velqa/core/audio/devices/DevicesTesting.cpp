#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{

// The message manager lives for the whole run, as in the program: the devices' timers, the
// validators' dialogs and the managers' change messages need it.
class DevicesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce::MessageManager::getInstance(); }

    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new DevicesEnvironment());

} // namespace
