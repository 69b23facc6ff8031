#pragma once

#include "EngineSettings.h"

#include "core/Realtime.h"
#include "velqa/core/audio/VelqaAudioProcessor.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>

namespace sessiontest
{

/** A device that only describes itself: rate, block size and its active output pairs. */
class DescribedDevice : public juce::AudioIODevice
{
public:
    DescribedDevice (double rate, int block, int outputPairs, int inputs = 6)
        : juce::AudioIODevice ("Described", "Test"), sampleRate (rate), blockSize (block)
    {
        outputs.setRange (0, 2 * outputPairs, true);
        inputChannels.setRange (0, inputs, true);
    }

    juce::StringArray getOutputChannelNames() override { return {}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { sampleRate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return outputs; }
    juce::BigInteger getActiveInputChannels() const override { return inputChannels; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    double sampleRate;
    int blockSize;
    juce::BigInteger outputs, inputChannels;
};

/** An engine processor that writes constant k+1 scaled by `scale` on virtual output pair k
    (channels 2k, 2k+1), and keeps the sizes of the blocks it was given. */
class PairWriter : public velqa::VelqaAudioProcessor
{
public:
    explicit PairWriter (float scaleValue = 0.1f) : VelqaAudioProcessor ("PairWriter", 12, 12), scale (scaleValue) {}

    void prepareToPlay (double, int block) override { preparedBlock = block; }
    void releaseResources() override { ++releases; }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME override
    {
        const int index = calls.fetch_add (1);
        if (index < static_cast<int> (sizes.size()))
            sizes[static_cast<std::size_t> (index)] = buffer.getNumSamples();
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), c < 8 ? scale * static_cast<float> (c / 2 + 1) : 0.0f,
                                               buffer.getNumSamples());
    }

    float scale;
    int preparedBlock = 0;
    int releases = 0;
    std::atomic<int> calls { 0 };
    std::array<int, 64> sizes {};
};

/** Runs the callback over one device block of `samples`, with 6 inputs holding constants
    0.1 x (channel + 1) and `outputChannels` outputs; the outputs are left in `out`. */
void runDeviceBlock (juce::AudioIODeviceCallback& callback, int samples, int outputChannels, juce::AudioBuffer<float>& out,
                     juce::AudioBuffer<float>* inputs = nullptr);

} // namespace sessiontest
