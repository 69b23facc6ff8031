#pragma once

#include "velqa/core/audio/AudioDeviceValidator.h"

namespace zindo::test
{

/** A card whose presence and remembered settings the test sets; counts the devices it was told
    were opened. */
class ScriptedValidator : public velqa::AudioDeviceValidator
{
public:
    ScriptedValidator (const juce::String& display, const juce::String& asioName, const juce::String& fragment)
        : AudioDeviceValidator (display, asioName, fragment)
    {
    }

    bool present = true;
    int blockSize = 256;
    double sampleRate = 48000.0;
    juce::BigInteger inputs { 0x3 }, outputs { 0xf };
    int opened = 0;

    void deviceOpened (juce::AudioIODevice*) override { ++opened; }
    int getBlockSize() const override { return blockSize; }
    double getSampleRate() const override { return sampleRate; }
    juce::BigInteger getInputChannels() const override { return inputs; }
    juce::BigInteger getOutputChannels() const override { return outputs; }
    bool prepareDevice() override { return present; }
    bool isDevicePresent() override { return present; }
};

} // namespace zindo::test
