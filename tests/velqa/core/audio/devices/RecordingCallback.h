#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

namespace zindo::test
{

/** An engine callback that counts its calls, remembers the first input sample and writes a
    constant into every output. */
class RecordingCallback : public juce::AudioIODeviceCallback
{
public:
    std::atomic<int> blocks { 0 }, starts { 0 }, stops { 0 };
    std::atomic<float> firstInput { 0.0f };
    std::atomic<int> lastInputs { -1 }, lastOutputs { -1 }, lastSamples { 0 };
    float outputValue = 0.25f;

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        if (numInputs > 0 && inputs[0] != nullptr && numSamples > 0)
            firstInput = inputs[0][0];

        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                juce::FloatVectorOperations::fill (outputs[c], outputValue, numSamples);

        lastInputs = numInputs;
        lastOutputs = numOutputs;
        lastSamples = numSamples;
        ++blocks;
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override { ++starts; }
    void audioDeviceStopped() override { ++stops; }
};

} // namespace zindo::test
