#pragma once

#include "core/Realtime.h"
#include "velqa/core/audio/AsioDriverApi.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <vector>

namespace pace
{

/** An audio device over one ASIO driver. It probes the driver when created, offers only the
    sample rates the driver accepts out of a fixed set and the buffer sizes its granularity
    gives, and answers the driver's reset, resync and rate-change requests by restarting itself
    on the message thread rather than inside the driver's callbacks. A stop waits for the audio
    thread to play one silent block.

    Threads: everything runs on the message thread except bufferSwitch (the driver's audio
    thread) and the driver's message and rate-change callbacks (any thread), which only change
    atomic flag words and deadlines; a message-thread timer polls them. The driver callbacks
    carry no context: one device object may be in use at a time. Not copyable. */
class AsioAudioIODevice : public juce::AudioIODevice,
                          private juce::Timer
{
public:
    /** Probes the driver of the name; getLastError tells whether that worked. The driver stays
        loaded only while the device is open. */
    AsioAudioIODevice (AsioDriverApi& driver, const juce::String& deviceName);
    ~AsioAudioIODevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override { return sampleRates; }
    juce::Array<int> getAvailableBufferSizes() override { return bufferSizes; }
    int getDefaultBufferSize() override { return preferredBufferSize; }

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return (deviceState & openFlag) != 0; }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return (deviceState & startedFlag) != 0 && callback.load() != nullptr; }
    juce::String getLastError() override { return lastError; }

    int getCurrentBufferSizeSamples() override { return currentBufferSize; }
    double getCurrentSampleRate() override { return currentSampleRate.load(); }
    int getCurrentBitDepth() override { return currentBitDepth; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return outputLatency; }
    int getInputLatencyInSamples() override { return inputLatency; }
    bool hasControlPanel() const override { return true; }
    bool showControlPanel() override;

    /** Asks for a close, open and start on the message thread; meanwhile every block is silent.
        Any thread; real-time safe. */
    void requestRestart() noexcept;

    /** The driver's calls, also reached through the process-wide device. bufferSwitch runs on
        the driver's audio thread. */
    void bufferSwitch (int bufferIndex) ZINDO_REALTIME;
    void bufferSwitchTimeInfo (const AsioTimeInfo& timeInfo, int bufferIndex) ZINDO_REALTIME;
    int asioMessage (int selector, int value) noexcept;
    void sampleRateDidChange (double rate) noexcept;

    /** The device the driver's callbacks reach; null when none exists. */
    static AsioAudioIODevice* getCurrentDevice() noexcept;

    /** Bits of the audio request word. */
    enum AudioRequest : int
    {
        silenceRequested = 2,
        silentBlockDone = 4,
        stopRequested = 16,
        stopAcknowledged = 32,
        resyncRequested = 256
    };

    /** For tests: the words the threads share. */
    int getAudioRequests() const noexcept { return audioRequests.load(); }
    int getCallbackState() const noexcept { return callbackState.load(); }
    int getRestartState() const noexcept { return restartState.load(); }

    /** How long stop waits for the audio thread's silent block. */
    static constexpr int stopTimeoutMs = 1000;

private:
    struct Channel
    {
        AsioChannelInfo info;
        int bufferIndex = -1;
        bool active = false;
    };

    enum DeviceFlag : int { loadedFlag = 16, openFlag = 64, startedFlag = 128 };
    enum StateBit : int { atRest = 1, requested = 2, pending = 4, running = 8, callbackRunning = 16 };

    bool loadAndInitialise();
    bool readBufferSizes();
    bool readSampleRates();
    void releaseBuffers();
    void timerCallback() override;
    void runResetRestart();
    void runRateChange();
    static std::int64_t nowMs() noexcept;

    AsioDriverApi& driver;
    juce::String lastError;
    juce::Array<double> sampleRates;
    juce::Array<int> bufferSizes;
    int preferredBufferSize = 0, minimumBufferSize = 0, maximumBufferSize = 0, granularity = 0;
    std::atomic<double> currentSampleRate { 0.0 };
    int currentBufferSize = 0, currentBitDepth = 0;
    int inputCount = 0, outputCount = 0, requestedInputs = 0, requestedOutputs = 0;
    juce::BigInteger activeInputs, activeOutputs;
    std::vector<Channel> channels;          // inputs first, then outputs; sized at open
    std::vector<AsioBufferInfo> bufferInfos;
    juce::HeapBlock<float> floatBlock;
    std::size_t floatBlockSize = 0;
    std::vector<float*> inputPointers, outputPointers;
    int inputLatency = 0, outputLatency = 0;
    bool postOutput = false;
    std::atomic<juce::AudioIODeviceCallback*> callback { nullptr };
    std::atomic<int> deviceState { 0 };
    std::atomic<int> restartState { atRest };
    std::atomic<int> callbackState { atRest };
    std::atomic<int> audioRequests { 0 };
    std::atomic<std::int64_t> eightBuffersDeadline { 0 }, restartDeadline { 0 }, rateChangeDeadline { 0 };
    juce::CriticalSection callbackLock;
    AsioTimeInfo timeInfo;

    JUCE_DECLARE_NON_COPYABLE (AsioAudioIODevice)
};

/** The "ASIO" device type: the drivers installed when the type was created. */
class AsioAudioIODeviceType : public juce::AudioIODeviceType
{
public:
    explicit AsioAudioIODeviceType (AsioDriverApi& driver);

    void scanForDevices() override;
    juce::StringArray getDeviceNames (bool wantInputNames = false) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

private:
    AsioDriverApi& driver;
    juce::StringArray driverNames, deviceNames;
    bool scanned = false;
};

} // namespace pace
