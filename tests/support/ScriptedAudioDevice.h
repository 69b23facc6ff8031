// A device type whose devices the test scripts: channel names, rates, buffer sizes, an error
// that opening answers, and a count of the opens (so a test sees a device reopened for nothing).
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <vector>

namespace zindo::test
{

struct ScriptedCard
{
    juce::String name;
    int numInputs = 6, numOutputs = 8;
    juce::Array<double> rates { 44100.0, 48000.0, 88200.0, 96000.0 };
    juce::Array<int> sizes { 64, 128, 256, 512, 1024, 2048 };
    int defaultSize = 512;
    /** Opens at this size whatever is asked (0: as asked). */
    int fixedSize = 0;
    juce::String openError;

    juce::StringArray inputNames() const { return names ("In", numInputs); }
    juce::StringArray outputNames() const { return names ("Out", numOutputs); }

    static juce::StringArray names (const juce::String& stem, int count)
    {
        juce::StringArray list;
        for (int i = 1; i <= count; ++i)
            list.add (stem + " " + juce::String (i));
        return list;
    }
};

class ScriptedDeviceType;

class ScriptedDevice : public juce::AudioIODevice
{
public:
    ScriptedDevice (const ScriptedCard& s, const juce::String& typeName, int& openCount)
        : juce::AudioIODevice (s.name, typeName), script (s), opens (openCount)
    {
    }

    ~ScriptedDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return script.outputNames(); }
    juce::StringArray getInputChannelNames() override { return script.inputNames(); }
    juce::Array<double> getAvailableSampleRates() override { return script.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return script.sizes; }
    int getDefaultBufferSize() override { return script.defaultSize; }

    juce::String open (const juce::BigInteger& in, const juce::BigInteger& out, double rate, int size) override
    {
        ++opens;
        if (script.openError.isNotEmpty())
            return script.openError;

        activeIn = in;
        activeIn.setRange (script.numInputs, 256, false);
        activeOut = out;
        activeOut.setRange (script.numOutputs, 256, false);
        sampleRate = rate > 0 ? rate : script.rates.getFirst();
        bufferSize = script.fixedSize > 0 ? script.fixedSize : (size > 0 ? size : script.defaultSize);
        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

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
    ScriptedCard script;
    int& opens;
    juce::BigInteger activeIn, activeOut;
    double sampleRate = 44100.0;
    int bufferSize = 512;
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};

/** Lists the scripted devices (the test may change the list between scans). */
class ScriptedDeviceType : public juce::AudioIODeviceType
{
public:
    explicit ScriptedDeviceType (const juce::String& typeName, std::vector<ScriptedCard> cards = {})
        : juce::AudioIODeviceType (typeName), devices (std::move (cards))
    {
    }

    void scanForDevices() override { ++scans; }

    juce::StringArray getDeviceNames (bool) const override
    {
        juce::StringArray names;
        for (const auto& script : devices)
            names.add (script.name);
        return names;
    }

    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        return device != nullptr ? getDeviceNames (asInput).indexOf (device->getName()) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return false; }

    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String&) override
    {
        for (const auto& script : devices)
            if (script.name == output)
                return new ScriptedDevice (script, getTypeName(), opens);
        return nullptr;
    }

    std::vector<ScriptedCard> devices;
    int opens = 0;
    int scans = 0;
};

} // namespace zindo::test
