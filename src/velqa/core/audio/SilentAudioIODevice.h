#pragma once

#include "core/Realtime.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>

namespace velqa
{

/** The "Silent Device": a sound card without sound, so that the engine runs, plays and records
    on a machine that has none. It calls its callback exactly as a card's driver would: from a
    thread of its own, paced to the block deadlines of its sample rate (paced), or as fast as
    possible (free-run); or not at all until a test renders blocks itself (manual).

    Inputs are silence unless an input source is attached; outputs can be copied to a capture
    sink. Rates 44100, 48000, 88200 and 96000 Hz; buffer sizes 64 to 4096, default 512.

    Threads: open, close, start, stop and the settings on the message thread; the source and the
    sink are called on the render thread (the device's thread, or the caller of renderBlocks).
    Not copyable. */
class SilentAudioIODevice : public juce::AudioIODevice
{
public:
    enum class Mode
    {
        paced,
        freeRun,
        manual
    };

    /** Fills the input channels of one block. Render thread; must be real-time safe. */
    class InputSource
    {
    public:
        virtual ~InputSource() = default;
        virtual void fillInputs (float* const* channels, int numChannels, int numSamples) = 0;
    };

    /** Receives the output channels of each block after the callback wrote them. Render thread;
        must be real-time safe. */
    class CaptureSink
    {
    public:
        virtual ~CaptureSink() = default;
        virtual void captureOutputs (const float* const* channels, int numChannels, int numSamples) = 0;
    };

    SilentAudioIODevice (int numInputs, int numOutputs, Mode mode);
    ~SilentAudioIODevice() override;

    static constexpr const char* deviceName = "Silent Device";
    static constexpr int defaultBufferSize = 512;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0, 88200.0, 96000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 64, 128, 256, 512, 1024, 2048, 4096 }; }
    int getDefaultBufferSize() override { return defaultBufferSize; }

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                       int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return callback.load() != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }
    int getXRunCount() const noexcept override { return xruns.load(); }

    Mode getMode() const noexcept { return mode; }

    /** Runs blocks on the calling thread (manual mode; in the other modes nothing). */
    void renderBlocks (int count);

    /** Source and sink; null detaches. Message thread; they take effect at the next block. */
    void setInputSource (InputSource* source) noexcept { inputSource = source; }
    void setCaptureSink (CaptureSink* sink) noexcept { captureSink = sink; }

    /** Blocks rendered since start. */
    std::int64_t getBlocksRendered() const noexcept { return blocksRendered.load(); }

    /** How late each block started against its deadline, in microseconds, for the last blocks
        (paced mode); the benchmark reads it. */
    static constexpr int jitterHistory = 4096;
    int copyLateness (std::int64_t* target, int maximum) const;

private:
    class RenderThread;

    void renderBlock() ZINDO_REALTIME;

    const int numInputs, numOutputs;
    const Mode mode;
    bool opened = false;
    double sampleRate = 44100.0;
    int bufferSize = defaultBufferSize;
    juce::BigInteger activeInputs, activeOutputs;
    juce::AudioBuffer<float> inputBuffer, outputBuffer;
    std::vector<const float*> inputPointers;
    std::vector<float*> outputPointers;
    std::vector<const float*> capturePointers;
    std::atomic<juce::AudioIODeviceCallback*> callback { nullptr };
    std::atomic<InputSource*> inputSource { nullptr };
    std::atomic<CaptureSink*> captureSink { nullptr };
    std::atomic<int> xruns { 0 };
    std::atomic<std::int64_t> blocksRendered { 0 };
    std::unique_ptr<RenderThread> thread;
    std::unique_ptr<std::int64_t[]> lateness;
    std::atomic<int> latenessCount { 0 };
    juce::CriticalSection renderLock;   // manual renders against stop; never taken by the device's own thread

    JUCE_DECLARE_NON_COPYABLE (SilentAudioIODevice)
};

/** The "Silent" device type, listing the one "Silent Device". The channel counts and the mode
    apply to the devices it creates. */
class SilentAudioIODeviceType : public juce::AudioIODeviceType
{
public:
    struct Options
    {
        int numInputs = 6;
        int numOutputs = 8;
        SilentAudioIODevice::Mode mode = SilentAudioIODevice::Mode::paced;
    };

    SilentAudioIODeviceType();
    explicit SilentAudioIODeviceType (Options options);

    static constexpr const char* typeName = "Silent";

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames = false) const override;
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override;
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

private:
    Options options;
};

} // namespace velqa
