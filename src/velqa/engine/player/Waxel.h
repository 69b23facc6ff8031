#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace velqa
{

/** A waveform pixel: the summary of one run of a track's samples that waveform painters draw
    from. The extremes are kept as bytes (x × 127 + 128, rounded and limited to 0..255, so 0 is
    128 and full scale ±1 gives 255 and 1), the sums of the negative and positive parts and of
    the squares as floats. A plain value; any thread that owns it. */
struct Waxel
{
    std::uint8_t minByte = 255;
    std::uint8_t maxByte = 0;
    std::uint16_t sampleCount = 0;
    float negativeSum = 0.0f;
    float positiveSum = 0.0f;
    float sumOfSquares = 0.0f;

    /** The byte a sample value maps to. */
    static std::uint8_t toByte (float sample) noexcept;

    /** Mixes the buffer's channels into its first channel in place over the run (each channel
        weighted 1 / channel count), then adds the run's count mixed samples: the extremes widen
        the bytes, the sums grow, and sampleCount grows by count. Nothing for count 0 or less.
        Needs the vector-operation layer initialised. */
    void accumulate (juce::AudioBuffer<float>& buffer, int startSample, int count);

    /** The lowest and highest level, scaled: scale × (byte − 128) / 127; (0, 0) while empty. */
    std::pair<float, float> peaks (float scale) const noexcept;

    /** scale × √(sumOfSquares / sampleCount); 0 while empty. */
    float rms (float scale) const noexcept;

    /** The same over sums gathered from several waxels; 0 for a count of 0 or less. */
    static float rms (float sumOfSquares, int count, float scale) noexcept;

    /** Adds this waxel's sum of squares to the running total; answers its sample count. */
    int addSquares (float& total) const noexcept;
};

/** A buffer's run of waxels: samplesPerWaxel track samples per waxel, the first from the track
    sample start, length samples in all. A plain value; the waveform views' WaxelBuffer keeps
    its window in one. */
struct WaxelRun
{
    int samplesPerWaxel = 1;
    std::int64_t start = 0;
    std::int64_t length = 0;
    std::vector<Waxel> waxels;

    /** The track index of the first waxel: start / samplesPerWaxel. */
    std::int64_t firstWaxelIndex() const noexcept { return start / samplesPerWaxel; }
    juce::Range<std::int64_t> range() const noexcept { return juce::Range<std::int64_t>::withStartAndLength (start, length); }
    bool isEmpty() const noexcept { return length == 0; }
    int waxelCount() const noexcept { return (int) waxels.size(); }

    /** False when a waxel holds more than samplesPerWaxel samples, or when start or length is
        not a multiple of samplesPerWaxel (and for a samplesPerWaxel of 0 or less). */
    bool isConsistent() const noexcept;
};

} // namespace velqa
