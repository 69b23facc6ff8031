#pragma once

#include "velqa/core/audio/VelqaAudioProcessor.h"
#include "velqa/core/audio/VuMeterView.h"

#include <memory>

namespace velqa
{

/** Level, held peak and clip indication of n channels ("VuMeter"), for the meter views.

    Constructed as (channels, decay half-life, peak hold, clip hold), times in seconds: the level
    falls by half every half-life once the signal drops, a peak is held for the peak hold and
    then falls back to the level, and a sample at full scale shows clipping for the clip hold.
    The signal is taken in chunks of 256 samples.

    prepareToPlay, releaseResources and processBlock run on the audio thread; it leaves the
    signal as it is. The values are written there and read from any thread (a reader may see the
    previous block's). The view is updated at most every 10 ms of audio, while visible. */
class VuMeterAudioProcessor : public VelqaAudioProcessor
{
public:
    VuMeterAudioProcessor (int channels, double decayHalfLife, double peakHold, double clipHold);
    ~VuMeterAudioProcessor() override;

    /** The channel's level; for -1 the mean of all channels. */
    float getLevel (int channel) const noexcept;
    float getPeak (int channel) const noexcept;
    /** The channel's clip indication; for -1 whether any channel clips. */
    bool isClipping (int channel) const noexcept;

    /** Message thread. From the return on, the former view is no longer called. */
    void setView (VuMeterView* view);

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

    static constexpr int chunkLength = 256;
    static constexpr float silence = 0.00001f;

private:
    struct ChannelState
    {
        std::atomic<float> level { 0.0f };
        std::atomic<float> peak { 0.0f };
        std::atomic<bool> clip { false };
        int peakHold = 0; // audio thread
        int clipHold = 0; // audio thread
    };

    void tellView() noexcept;

    const int channelCount;
    const double halfLife;
    const double peakHoldSeconds;
    const double clipHoldSeconds;
    std::unique_ptr<ChannelState[]> states;

    double sampleRate = 0.0;
    double decay = 1.0;
    float decayPerChunk = 1.0f;
    int peakHoldSamples = 0;
    int clipHoldSamples = 0;
    double elapsedMs = 0.0;
    double lastUpdateMs = 0.0;

    std::atomic<VuMeterView*> view { nullptr };
    std::atomic<bool> callingView { false };
};

} // namespace velqa
