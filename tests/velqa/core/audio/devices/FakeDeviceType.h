#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace zindo::test
{

/** A device that opens at once and plays nothing: names, channel names and the opened channels
    are what the test gives. */
class FakeDevice : public juce::AudioIODevice
{
public:
    FakeDevice (const juce::String& name, const juce::String& typeName, juce::StringArray inputNames, juce::StringArray outputNames)
        : juce::AudioIODevice (name, typeName), inputs (std::move (inputNames)), outputs (std::move (outputNames))
    {
    }

    ~FakeDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return outputs; }
    juce::StringArray getInputChannelNames() override { return inputs; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 128, 256, 512, 1024 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger& in, const juce::BigInteger& out, double rate, int size) override
    {
        activeIn = in;
        activeIn.setRange (inputs.size(), 256, false);
        activeOut = out;
        activeOut.setRange (outputs.size(), 256, false);
        sampleRate = rate > 0 ? rate : 44100.0;
        bufferSize = size > 0 ? size : 512;
        opened = true;
        return {};
    }

    void close() override { stop(); opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* cb) override
    {
        if (cb != nullptr)
            cb->audioDeviceAboutToStart (this);
        callback = cb;
    }
    void stop() override
    {
        if (auto* cb = std::exchange (callback, nullptr))
            cb->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOut; }
    juce::BigInteger getActiveInputChannels() const override { return activeIn; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    juce::StringArray inputs, outputs;
    juce::BigInteger activeIn, activeOut;
    double sampleRate = 44100.0;
    int bufferSize = 512;
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};

/** A device type listing the given devices, each with four inputs and six outputs unless the
    test names their channels. */
class FakeDeviceType : public juce::AudioIODeviceType
{
public:
    FakeDeviceType (const juce::String& typeName, juce::StringArray deviceNames,
                    juce::StringArray inputNames = { "In 1", "In 2", "In 3", "In 4" },
                    juce::StringArray outputNames = { "Out 1", "Out 2", "Out 3", "Out 4", "Out 5", "Out 6" })
        : juce::AudioIODeviceType (typeName), names (std::move (deviceNames)), inputs (std::move (inputNames)),
          outputs (std::move (outputNames))
    {
    }

    void scanForDevices() override { ++scans; }
    juce::StringArray getDeviceNames (bool) const override { return names; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? names.indexOf (device->getName()) : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }

    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String&) override
    {
        return names.contains (output) ? new FakeDevice (output, getTypeName(), inputs, outputs) : nullptr;
    }

    juce::StringArray names, inputs, outputs;
    int scans = 0;
};

} // namespace zindo::test
