#pragma once

#include "core/Realtime.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace velqa
{

/** A positionable source played at another sample rate: it reads a positionable source of a
    known rate and answers positions and lengths in samples of the output rate (the rate it is
    prepared with), so that everything above it counts in one rate.

    Resamples two channels by linear interpolation, with a low-pass on the input when reading
    faster than the output rate; the state lives in buffers sized by prepareToPlay, so a block
    neither allocates nor locks (a longer block than prepared is rendered in several passes).

    Set up and prepared on the thread that owns the chain; read and positioned on the thread that
    renders it. Not copyable. */
class PositionableResamplingAudioSource : public juce::PositionableAudioSource
{
public:
    /** Without a source yet: setSource gives it one. */
    explicit PositionableResamplingAudioSource (double outputSampleRate = 0.0);
    /** Over a source of the given rate (deleted with this object when owned), rewound to 0. */
    PositionableResamplingAudioSource (juce::PositionableAudioSource* source, bool ownsSource, double sourceSampleRate);
    ~PositionableResamplingAudioSource() override;

    /** Stores the source's rate, works out the ratio, wraps the source (not owned) and rewinds
        it to 0. A null source leaves the wrapper silent. */
    void setSource (juce::PositionableAudioSource* source, double sourceRate);

    juce::PositionableAudioSource* getSource() const noexcept { return source; }
    double getSourceSampleRate() const noexcept { return sourceSampleRate; }
    double getTargetSampleRate() const noexcept { return outputSampleRate; }
    /** Source samples per output sample: source rate / output rate, or 1 while either is not
        above 0. */
    double getRatio() const noexcept { return ratio; }

    /** A count of source samples in output samples, rounded. */
    int toOutputSamples (int sourceSamples) const noexcept;
    /** The read position in seconds of the output rate; 0 before the first prepare. */
    double getPositionSeconds() const;
    /** The total length in output samples over the output rate; 0 without an output rate. */
    double getLengthInSeconds() const;

    // juce::PositionableAudioSource. prepareToPlay takes the output rate from the host and
    // prepares the source at its own rate, with blocks scaled by the ratio.
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override;
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    void setLooping (bool shouldLoop) override;

private:
    static constexpr int numChannels = 2;

    void updateRatio();
    void allocate();
    void prepareSource();
    void flush() noexcept;
    void renderChunk (juce::AudioBuffer<float>& out, int start, int n) noexcept ZINDO_REALTIME;
    void lowPass (int channel, float* samples, int n) noexcept ZINDO_REALTIME;

    juce::PositionableAudioSource* source = nullptr;
    bool ownsSource = false;
    double sourceSampleRate = 0.0;
    double outputSampleRate = 0.0;
    double ratio = 1.0;
    int blockSize = 512;
    bool prepared = false;

    // Input read from the source and not yet passed: index 0 is the sample the interpolation
    // stands on, `available` samples are valid.
    juce::AudioBuffer<float> input;
    int available = 0;
    double fraction = 0.0;
    bool sourceBackwards = false;

    struct Biquad
    {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    } filter;
    std::array<std::array<float, 4>, numChannels> filterState {};
    bool filtering = false;

    JUCE_DECLARE_NON_COPYABLE (PositionableResamplingAudioSource)
};

} // namespace velqa
