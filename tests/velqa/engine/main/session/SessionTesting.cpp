#include "SessionTesting.h"

#include "vsp/Vsp.h"

#include <gtest/gtest.h>

namespace sessiontest
{

void runDeviceBlock (juce::AudioIODeviceCallback& callback, int samples, int outputChannels, juce::AudioBuffer<float>& out,
                     juce::AudioBuffer<float>* inputs)
{
    juce::AudioBuffer<float> ownInputs (6, samples);
    if (inputs == nullptr)
    {
        for (int c = 0; c < 6; ++c)
            juce::FloatVectorOperations::fill (ownInputs.getWritePointer (c), 0.1f * static_cast<float> (c + 1), samples);
        inputs = &ownInputs;
    }
    out.setSize (outputChannels, samples);
    out.clear();
    const juce::AudioIODeviceCallbackContext context {};
    callback.audioDeviceIOCallbackWithContext (inputs->getArrayOfReadPointers(), inputs->getNumChannels(),
                                               out.getArrayOfWritePointers(), outputChannels, samples, context);
}

namespace
{
class SessionEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        vsp::initialise();
        juce::MessageManager::getInstance();
    }

    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new SessionEnvironment());
} // namespace

} // namespace sessiontest
