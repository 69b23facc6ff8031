#pragma once

#include "core/Realtime.h"

#include <atomic>

namespace fx
{

/** The look-ahead core of the output limiter, for one stereo pair. The gain follows the largest
    peak of the next 64 samples (instant attack, exponential release), is smoothed by two moving
    sums of 38 and 27 gains (1026 gains in all, spanning the look-ahead) and applied to the signal
    delayed by 64 samples, so that with steady settings no peak above the ceiling reaches the
    output; every output is also clamped to -1..1. After a reset the output fades in over the
    first 64 samples. A block of at least 64 frames that finds the limiter without gain
    reduction and brings no peak above the threshold (silence, a quiet passage) skips the peak
    stages and sums, which would keep their values, and gives the same samples; a block of one
    value per side after a delay of the same values (silence, a steady floor) also skips the
    delay.

    configure may run on any thread (its values are picked up sample by sample, threshold and
    ceiling through a smoothing of 0.001 per sample); reset runs off the audio thread; process
    runs on the audio thread with fixed-size state and no allocation. */
class W1Limiter
{
public:
    static constexpr int lookAhead = 64;
    static constexpr int firstSumLength = 38;
    static constexpr int secondSumLength = 27;

    W1Limiter() noexcept;

    void reset() noexcept;
    /** Threshold and ceiling as linear gains, release in seconds. */
    void configure (double threshold, double ceiling, double releaseSeconds, double sampleRate) noexcept;

    /** Limits frames sample pairs (the inputs read at stride steps, the outputs written likewise;
        inputs and outputs may be the same) and returns the block's limit amount: 1.0 without
        gain reduction, falling toward 0 as it grows; 1.0 for an empty block. */
    float process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int frames, int stride) noexcept ZINDO_REALTIME;

    double getReleaseCoefficient() const noexcept { return releaseCoefficient.load (std::memory_order_relaxed); }
    double getInverseThreshold() const noexcept { return inverseThreshold.load (std::memory_order_relaxed); }
    double getOutputScale() const noexcept { return outputScale.load (std::memory_order_relaxed); }
    double getGain() const noexcept { return gain; }

private:
    /** True when the limiter reduces no gain and the block would not make it: then process
        computes the same samples and state by processAtRest, without the peak stages and sums. */
    bool isAtRestFor (const float* inLeft, const float* inRight, int frames, int stride, double targetInverseThreshold,
                      double targetOutputScale) const noexcept ZINDO_REALTIME;
    float processAtRest (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int frames, int stride) noexcept
        ZINDO_REALTIME;
    bool arePeaksBelowThreshold (const float* inLeft, const float* inRight, int frames, int stride) const noexcept ZINDO_REALTIME;
    /** Every frame the bits of value. */
    static bool isSteadyAs (const float* in, int frames, int stride, float value) noexcept ZINDO_REALTIME;
    /** processAtRest for a block of steadyLeft and steadyRight while the delay holds only them
        (silence, or the floor of the filters before the limiter), without the delay. */
    float processSteadyAtRest (float* outLeft, float* outRight, int frames, int stride) noexcept ZINDO_REALTIME;
    /** One frame through the look-ahead delay: the delayed one out at the scale, clamped. */
    void passThroughDelay (float left, float right, double scale, float& outLeft, float& outRight) noexcept ZINDO_REALTIME;

    std::atomic<double> inverseThreshold { 1.0 };
    std::atomic<double> outputScale { 1.0 / 1026.0 };
    std::atomic<double> releaseCoefficient { 0.0 };

    // The running maximum: the held peak and stages of 2, 4, 8, 16 and 32 slots give the largest
    // of the current and the previous 63 peaks.
    double heldPeak = 1.0;
    double stage2[2] {};
    double stage4[4] {};
    double stage8[8] {};
    double stage16[16] {};
    double stage32[32] {};

    double firstHistory[lookAhead] {};
    double firstSum = 0.0;
    double firstAccumulator = 0.0;
    double secondHistory[lookAhead] {};
    double secondSum = 0.0;
    double secondAccumulator = 0.0;
    double delayLeft[lookAhead] {};
    double delayRight[lookAhead] {};

    double gain = 1.0;
    int position = 0;
    // What the last block left: the rest state (seen at rest, held since), a delay holding one
    // value per side only (+0.0 after a reset) and those values.
    bool restStateChecked = false;
    bool delayHoldsSteady = true;
    float steadyLeft = 0.0f;
    float steadyRight = 0.0f;
    float smoothedInverseThreshold = 1.0f;
    float smoothedOutputScale = 1.0f / 1026.0f;
};

} // namespace fx
