#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace velqa
{

/** A positionable source played at another sample rate: it wraps a positionable source of a
    known rate in a two-channel juce::ResamplingAudioSource and answers positions and lengths
    in samples of the target rate (the rate it is prepared with).
    The wrapped source is not owned. Set up on the thread that owns the chain; read on the
    thread that renders it. Not copyable. */
class PositionableResamplingAudioSource : public juce::PositionableAudioSource
{
public:
    explicit PositionableResamplingAudioSource (double targetSampleRate = 0.0);
    ~PositionableResamplingAudioSource() override;

    /** Stores the source's rate, sets the ratio to sourceRate / target rate when both are above
        0 (else 1), wraps the source (not owned) and rewinds it to 0. A null source leaves the
        wrapper silent. */
    void setSource (juce::PositionableAudioSource* source, double sourceRate);

    juce::PositionableAudioSource* getSource() const noexcept { return source; }
    double getSourceSampleRate() const noexcept { return sourceSampleRate; }
    double getTargetSampleRate() const noexcept { return targetSampleRate; }
    /** Source samples per target sample. */
    double getRatio() const noexcept { return ratio; }

    /** The total length in target-rate samples over the target rate; 0 without a target rate. */
    double getLengthInSeconds() const;

    // juce::PositionableAudioSource. prepareToPlay takes the target rate from the host.
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    void setLooping (bool shouldLoop) override;

private:
    void updateRatio();

    juce::PositionableAudioSource* source = nullptr;
    std::unique_ptr<juce::ResamplingAudioSource> resampler;
    double sourceSampleRate = 0.0;
    double targetSampleRate = 0.0;
    double ratio = 1.0;
    int blockSize = 512;
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE (PositionableResamplingAudioSource)
};

} // namespace velqa
