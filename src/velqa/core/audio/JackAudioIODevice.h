#pragma once

#include "core/Realtime.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <vector>

struct _jack_client;
struct _jack_port;

namespace velqa
{

/** The program's device on a JACK server, on libjack: one JACK client named "Zindo" with a port
    per program output ("out_1" ...) and input ("in_1" ...). The device's name is the JACK client
    whose ports it connects to (the server's "system" client, or another program's), in order:
    out_n to that client's n-th input port, its n-th output port to in_n.

    Every port exists before the client is activated and stays until it is deactivated, so the
    process callback only reads what was settled before it first ran. The server chooses the
    sample rate and the block size; asking for others opens the device at the server's.

    When the server goes away the device stops playing (isPlaying() false, getLastError() says
    why); the device manager notices and reopens it when the server returns.

    Threads: open, close, start and stop on the message thread; the callback runs on JACK's
    process thread. Not copyable. */
class JackAudioIODevice : public juce::AudioIODevice
{
public:
    JackAudioIODevice (const juce::String& outputClient, const juce::String& inputClient, int numInputs,
                       int numOutputs, double serverRate, int serverBufferSize);
    ~JackAudioIODevice() override;

    static constexpr const char* clientName = "Zindo";

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override;

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                       int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return client != nullptr; }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return callback.load() != nullptr && ! serverGone.load(); }
    juce::String getLastError() override;
    int getCurrentBufferSizeSamples() override;
    double getCurrentSampleRate() override;
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override;
    int getInputLatencyInSamples() override;
    int getXRunCount() const noexcept override { return xruns.load(); }

    /** True once the server shut the client down (it died or was stopped). */
    bool hasLostServer() const noexcept { return serverGone.load(); }

    /** The client whose capture ports feed the inputs: the input device, else the output one. */
    juce::String getInputClientName() const { return inputClientName.isNotEmpty() ? inputClientName : getName(); }

    /** The JACK client name the server gave this device (normally "Zindo"); empty while closed. */
    juce::String getClientName() const;

private:
    friend struct JackCallbacks;

    void process (unsigned int numFrames) ZINDO_REALTIME;
    void clearOutputs (unsigned int numFrames) ZINDO_REALTIME;

    const juce::String inputClientName;
    const int numInputs, numOutputs;
    double rateAtScan;
    int bufferAtScan;

    _jack_client* client = nullptr;
    juce::BigInteger activeInputs, activeOutputs;
    // Filled before activation, emptied after deactivation: the process thread only reads them.
    std::vector<_jack_port*> inputPorts, outputPorts;
    std::vector<const float*> inputPointers;
    std::vector<float*> outputPointers;
    unsigned int startedBufferSize = 0;

    std::atomic<juce::AudioIODeviceCallback*> callback { nullptr };
    std::atomic<bool> inCallback { false };
    std::atomic<bool> serverGone { false };
    std::atomic<int> xruns { 0 };
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE (JackAudioIODevice)
};

/** The "JACK" device type: lists the clients of the running server that have ports to play to
    (outputs) or record from (inputs), the server's own hardware client first. Without a server
    it lists nothing. The server is the one JACK_DEFAULT_SERVER names, else the default one. */
class JackAudioIODeviceType : public juce::AudioIODeviceType
{
public:
    JackAudioIODeviceType (int numInputs = 6, int numOutputs = 8);

    static constexpr const char* typeName = "JACK";

    void scanForDevices() override;
    juce::StringArray getDeviceNames (bool wantInputNames = false) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

private:
    const int numInputs, numOutputs;
    juce::StringArray inputNames, outputNames;
    double serverRate = 0.0;
    int serverBufferSize = 0;
    bool scanned = false;
};

} // namespace velqa
