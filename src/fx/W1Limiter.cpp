#include "fx/W1Limiter.h"

#include "vsp/RestPaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace fx
{

namespace
{

constexpr double amountScale = 1.0 / (W1Limiter::firstSumLength * W1Limiter::secondSumLength); // 1/1026
constexpr double smoothing = 0.001;
constexpr int mask = W1Limiter::lookAhead - 1;

inline double passStage (double* slots, int slot, double value) noexcept
{
    const double earlier = slots[slot];
    slots[slot] = value;
    return earlier > value ? earlier : value;
}

} // namespace

W1Limiter::W1Limiter() noexcept
{
    reset();
    inverseThreshold.store (1.0, std::memory_order_relaxed);
    outputScale.store (amountScale, std::memory_order_relaxed);
    releaseCoefficient.store (std::pow (0.1, 1.0 / 8820.0), std::memory_order_relaxed);
    smoothedInverseThreshold = 1.0f;
    smoothedOutputScale = static_cast<float> (amountScale);
}

void W1Limiter::reset() noexcept
{
    firstSum = secondSum = 0.0;
    firstAccumulator = secondAccumulator = 0.0;
    position = 0;

    for (int i = 0; i < lookAhead; ++i)
        firstHistory[i] = secondHistory[i] = delayLeft[i] = delayRight[i] = 0.0;
    delayHoldsSteady = true;
    steadyLeft = steadyRight = 0.0f;
    restStateChecked = false;

    heldPeak = 1.0;
    for (auto& v : stage2)
        v = 1.0;
    for (auto& v : stage4)
        v = 1.0;
    for (auto& v : stage8)
        v = 1.0;
    for (auto& v : stage16)
        v = 1.0;
    for (auto& v : stage32)
        v = 1.0;

    gain = 1.0;
    smoothedInverseThreshold = static_cast<float> (inverseThreshold.load (std::memory_order_relaxed));
    smoothedOutputScale = static_cast<float> (outputScale.load (std::memory_order_relaxed));
}

void W1Limiter::configure (double threshold, double ceiling, double releaseSeconds, double sampleRate) noexcept
{
    inverseThreshold.store (1.0 / threshold, std::memory_order_relaxed);
    outputScale.store (ceiling / (threshold * 1026.0), std::memory_order_relaxed);
    releaseCoefficient.store (std::pow (0.1, 1.0 / (releaseSeconds * sampleRate)), std::memory_order_relaxed);
}

float W1Limiter::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int frames, int stride) noexcept ZINDO_REALTIME
{
    const double targetInverseThreshold = inverseThreshold.load (std::memory_order_relaxed);
    const double targetOutputScale = outputScale.load (std::memory_order_relaxed);
    const double release = releaseCoefficient.load (std::memory_order_relaxed);

    if (frames >= lookAhead && vsp::restPathsEnabled())
    {
        // A block of the delay's values has one peak: its first frame says it for all.
        const bool steady = delayHoldsSteady && isSteadyAs (inLeft, frames, stride, steadyLeft)
                            && isSteadyAs (inRight, frames, stride, steadyRight);
        if (isAtRestFor (inLeft, inRight, steady ? 1 : frames, stride, targetInverseThreshold, targetOutputScale))
            return steady ? processSteadyAtRest (outLeft, outRight, frames, stride)
                          : processAtRest (inLeft, inRight, outLeft, outRight, frames, stride);
    }

    restStateChecked = false;
    delayHoldsSteady = false;
    double amount = 1.0;
    bool any = false;

    for (int n = 0; n < frames; ++n)
    {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t> (n) * stride;
        const float left = inLeft[at];
        const float right = inRight[at];

        smoothedInverseThreshold = static_cast<float> (smoothedInverseThreshold + (targetInverseThreshold - smoothedInverseThreshold) * smoothing);
        smoothedOutputScale = static_cast<float> (smoothedOutputScale + (targetOutputScale - smoothedOutputScale) * smoothing);

        double p = std::max (std::fabs (left), std::fabs (right)) * static_cast<double> (smoothedInverseThreshold);
        if (p < 1.0)
            p = 1.0;

        const double held = heldPeak;
        heldPeak = p;
        double h = held > p ? held : p;
        h = passStage (stage2, position & 1, h);
        h = passStage (stage4, position & 3, h);
        h = passStage (stage8, position & 7, h);
        h = passStage (stage16, position & 15, h);
        h = passStage (stage32, position & 31, h);

        const double target = 1.0 / h;
        if (target > gain)
        {
            // Near the target a release step rounds back onto the gain it started from (one
            // below 1 stays there for good): the gain has then landed on the target.
            const double released = target + release * (gain - target);
            gain = released == gain ? target : released;
        }
        else
        {
            gain = target;
        }

        if (position == 0)
            firstAccumulator = secondAccumulator = 0.0;

        const double w = smoothedOutputScale * secondSum;

        // Moving sums with exact resynchronisation once per cycle, so rounding cannot drift.
        firstSum -= firstHistory[(position + (lookAhead - firstSumLength)) & mask];
        firstSum += gain;
        firstAccumulator += gain;
        firstHistory[position] = gain;
        if (position == firstSumLength - 1)
            firstSum = firstAccumulator;

        secondSum -= secondHistory[(position - secondSumLength) & mask];
        secondSum += firstSum;
        secondAccumulator += firstSum;
        secondHistory[position] = firstSum;
        if (position == secondSumLength - 1)
            secondSum = secondAccumulator;

        passThroughDelay (left, right, w, outLeft[at], outRight[at]);

        const double a = secondSum * amountScale;
        if (! any || a < amount)
            amount = a;
        any = true;
    }

    return static_cast<float> (amount);
}

bool W1Limiter::isAtRestFor (const float* inLeft, const float* inRight, int frames, int stride, double targetInverseThreshold,
                             double targetOutputScale) const noexcept ZINDO_REALTIME
{
    // The smoothings have landed: one more step leaves them as they are, bit for bit.
    const auto settled = [] (float smoothed, double target) {
        const auto next = static_cast<float> (smoothed + (target - smoothed) * smoothing);
        return std::memcmp (&next, &smoothed, sizeof (float)) == 0;
    };
    if (! settled (smoothedInverseThreshold, targetInverseThreshold) || ! settled (smoothedOutputScale, targetOutputScale)
        || ! std::isfinite (smoothedInverseThreshold))
        return false;

    // No gain reduction anywhere in the look-ahead: every peak held is 1, the gain is 1 and has
    // been for the whole history, so the moving sums hold exact whole numbers (38 gains of 1,
    // 27 first sums of 38), as do the accumulators of this cycle so far. A block taken at rest
    // leaves all of it so, which spares the scan of the histories on the next one.
    if (restStateChecked)
        return arePeaksBelowThreshold (inLeft, inRight, frames, stride);
    if (gain != 1.0 || heldPeak != 1.0 || firstSum != firstSumLength || secondSum != firstSumLength * secondSumLength)
        return false;
    const auto allOne = [] (const auto& slots) { return std::all_of (std::begin (slots), std::end (slots), [] (double v) { return v == 1.0; }); };
    if (! allOne (stage2) || ! allOne (stage4) || ! allOne (stage8) || ! allOne (stage16) || ! allOne (stage32))
        return false;
    for (int i = 0; i < lookAhead; ++i)
        if (firstHistory[i] != 1.0 || secondHistory[i] != firstSumLength)
            return false;
    if (position != 0 && (firstAccumulator != position || secondAccumulator != static_cast<double> (firstSumLength) * position))
        return false;

    return arePeaksBelowThreshold (inLeft, inRight, frames, stride);
}

bool W1Limiter::arePeaksBelowThreshold (const float* inLeft, const float* inRight, int frames, int stride) const noexcept ZINDO_REALTIME
{
    // No sample of the block raises a peak above 1, computed as the full loop does.
    for (int n = 0; n < frames; ++n)
    {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t> (n) * stride;
        const double p = std::max (std::fabs (inLeft[at]), std::fabs (inRight[at])) * static_cast<double> (smoothedInverseThreshold);
        if (! (p < 1.0))
            return false;
    }
    return true;
}

bool W1Limiter::isSteadyAs (const float* in, int frames, int stride, float value) noexcept ZINDO_REALTIME
{
    // By bit pattern: a -0.0 would come out of the delay with its sign.
    if (std::memcmp (in, &value, sizeof (float)) != 0)
        return false;
    // Side by side, each frame the same bits as the next: the library's vector compare.
    if (stride == 1)
        return frames <= 1 || std::memcmp (in, in + 1, sizeof (float) * static_cast<std::size_t> (frames - 1)) == 0;
    std::uint32_t bits, any = 0;
    std::memcpy (&bits, &value, sizeof bits);
    for (int n = 1; n < frames; ++n)
    {
        std::uint32_t v;
        std::memcpy (&v, in + static_cast<std::ptrdiff_t> (n) * stride, sizeof v);
        any |= v ^ bits;
    }
    return any == 0;
}

void W1Limiter::passThroughDelay (float left, float right, double scale, float& outLeft, float& outRight) noexcept ZINDO_REALTIME
{
    // The delayed frame goes out at the scale, within full scale; the new frame takes its place.
    const double outL = delayLeft[position] * scale;
    const double outR = delayRight[position] * scale;
    delayLeft[position] = left;
    delayRight[position] = right;
    position = (position + 1) & mask;

    outLeft = static_cast<float> (outL > 1.0 ? 1.0 : (outL < -1.0 ? -1.0 : outL));
    outRight = static_cast<float> (outR > 1.0 ? 1.0 : (outR < -1.0 ? -1.0 : outR));
}

float W1Limiter::processAtRest (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int frames, int stride) noexcept
    ZINDO_REALTIME
{
    // What the full loop computes from the rest state: the peaks, stages, gain, histories and
    // sums keep their values (each sum loses and gains the same whole number, and its
    // resynchronisation finds the same number in its accumulator); the accumulators count on,
    // and the delayed signal goes out at the steady gain.
    const double w = smoothedOutputScale * secondSum;
    const double sumOfFirstSums = firstSum;

    // The block fills the whole delay (it is at least as long), which then holds the block's
    // tail; read before the loop, which may write the outputs over the inputs.
    const std::ptrdiff_t tail = static_cast<std::ptrdiff_t> (frames - lookAhead) * stride;
    steadyLeft = inLeft[tail];
    steadyRight = inRight[tail];
    delayHoldsSteady = isSteadyAs (inLeft + tail, lookAhead, stride, steadyLeft) && isSteadyAs (inRight + tail, lookAhead, stride, steadyRight);

    for (int n = 0; n < frames; ++n)
    {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t> (n) * stride;
        const float left = inLeft[at];
        const float right = inRight[at];

        if (position == 0)
            firstAccumulator = secondAccumulator = 0.0;
        firstAccumulator += gain;
        secondAccumulator += sumOfFirstSums;

        passThroughDelay (left, right, w, outLeft[at], outRight[at]);
    }

    restStateChecked = true;
    return static_cast<float> (secondSum * amountScale);
}

float W1Limiter::processSteadyAtRest (float* outLeft, float* outRight, int frames, int stride) noexcept ZINDO_REALTIME
{
    // processAtRest on a block of one value per side after a delay of that value only: every
    // frame goes out as that value at the steady gain, and the delay keeps it in every slot.
    // The block passes the cycle's start at least once; the accumulators then hold the frames
    // since the last start, each a whole number summed exactly (gains of 1, first sums of 38).
    const double w = smoothedOutputScale * secondSum;
    float left, right;
    const int slot = position;
    passThroughDelay (steadyLeft, steadyRight, w, left, right);
    position = slot;
    for (int n = 0; n < frames; ++n)
    {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t> (n) * stride;
        outLeft[at] = left;
        outRight[at] = right;
    }
    position = (position + frames) & mask;
    const int sinceStart = position == 0 ? lookAhead : position;
    firstAccumulator = gain * sinceStart;
    secondAccumulator = firstSum * sinceStart;
    restStateChecked = true;
    return static_cast<float> (secondSum * amountScale);
}

} // namespace fx
