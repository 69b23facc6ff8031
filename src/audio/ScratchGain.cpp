#include "audio/ScratchGain.h"

#include <cmath>

namespace audio
{

double linearTransitionShape (double progress) noexcept
{
    if (progress < 0.0)
        return 0.0;
    if (progress > 1.0)
        return 1.0;
    return progress;
}

namespace
{

// Worked out while the program loads, so that no curve computes (or locks) on the audio thread.
const double logOfTen = std::log (10.0);
const double logOfOnePointSix = std::log (1.6);
const double tenthCubed = 0.1 * 0.1 * 0.1;
const double sqrtLogShift = std::exp (1.0) - 1.5;
const double sqrtLogOffset = 1.5 - std::sqrt (1.0 / logOfOnePointSix);

class PhonoSpeedGainFunction final : public ScratchGain::SpeedGainFunction
{
public:
    float getGain (double s) const noexcept ZINDO_REALTIME override
    {
        return static_cast<float> (s <= 1.0 ? s : 0.3238 * s + 0.6762);
    }
};

class QuickSpeedGainFunction final : public ScratchGain::SpeedGainFunction
{
public:
    float getGain (double s) const noexcept ZINDO_REALTIME override
    {
        return static_cast<float> (s <= 0.1 ? s / 0.1 : 1.0);
    }
};

class LogSpeedGainFunction final : public ScratchGain::SpeedGainFunction
{
public:
    float getGain (double s) const noexcept ZINDO_REALTIME override
    {
        return static_cast<float> (std::log (9.0 * s + 1.0) / logOfTen);
    }
};

class LowSpeedDownGainFunction final : public ScratchGain::SpeedGainFunction
{
public:
    float getGain (double s) const noexcept ZINDO_REALTIME override
    {
        return static_cast<float> (s <= 0.1 ? s * s * s / tenthCubed : 1.0);
    }
};

class HiSqrtLogLowLinSpeedGainFunction final : public ScratchGain::SpeedGainFunction
{
public:
    float getGain (double s) const noexcept ZINDO_REALTIME override
    {
        if (s <= 1.5)
            return static_cast<float> (s);
        return static_cast<float> (std::sqrt (std::log (s + sqrtLogShift) / logOfOnePointSix) + sqrtLogOffset);
    }
};

const PhonoSpeedGainFunction phonoCurve;
const QuickSpeedGainFunction quickCurve;
const LogSpeedGainFunction logCurve;
const LowSpeedDownGainFunction lowSpeedDownCurve;
const HiSqrtLogLowLinSpeedGainFunction highSqrtCurve;

const ScratchGain::SpeedGainFunction* const curves[ScratchGain::curveCount] = { &phonoCurve, &quickCurve, &logCurve,
                                                                                 &lowSpeedDownCurve, &highSqrtCurve };

} // namespace

const ScratchGain::SpeedGainFunction& ScratchGain::getFunction (int curve) noexcept
{
    return *curves[curve >= 0 && curve < curveCount ? curve : phono];
}

ScratchGain::ScratchGain() noexcept : function (&phonoCurve) {}

void ScratchGain::apply (float* const* channels, int channelCount, int frames, double speed) noexcept ZINDO_REALTIME
{
    const float target = function->getGain (speed);
    if (frames <= 0 || (target == 1.0f && lastGain == 1.0f))
        return;

    const float step = (target - lastGain) / static_cast<float> (frames);
    float reached = lastGain;
    for (int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channelCount; ++c)
            channels[c][i] *= reached;
        reached += step;
    }

    // The ramp ends on its target: float steps summed fall just short of it, and a gain left
    // a hair below 1 would ramp again on every later piece.
    lastGain = target > -1.0e-24f && target < 1.0e-24f ? 0.0f : target;
}

} // namespace audio
