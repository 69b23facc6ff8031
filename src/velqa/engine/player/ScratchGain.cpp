#include "velqa/engine/player/ScratchGain.h"

#include "audio/ScratchGain.h"

#include <cmath>

namespace velqa
{

namespace
{
// The curves are the ones the effects' scratch processor plays through; only the interface differs.
class SharedCurve : public ScratchGain::SpeedGainFunction
{
public:
    explicit constexpr SharedCurve (int index) noexcept : curveIndex (index) {}

    float gain (double speed) const noexcept ZINDO_REALTIME override
    {
        return audio::ScratchGain::getFunction (curveIndex).getGain (speed);
    }

private:
    int curveIndex;
};

// Built before main, so that the audio thread never meets a guarded first use.
const SharedCurve phono { audio::ScratchGain::phono };
const SharedCurve quick { audio::ScratchGain::quick };
const SharedCurve logarithmic { audio::ScratchGain::logarithmic };
const SharedCurve lowSpeedDown { audio::ScratchGain::lowSpeedDown };
const SharedCurve hiSqrtLogLowLin { audio::ScratchGain::highSqrtLowLin };
} // namespace

const ScratchGain::SpeedGainFunction* ScratchGain::curveAt (int index) noexcept
{
    switch (index)
    {
        case 0: return &phono;
        case 1: return &quick;
        case 2: return &logarithmic;
        case 3: return &lowSpeedDown;
        case 4: return &hiSqrtLogLowLin;
        default: return nullptr;
    }
}

ScratchGain::ScratchGain() noexcept : curve (&phono) {}

void ScratchGain::select (int index) noexcept
{
    if (auto* c = curveAt (index))
        curve = c;
}

void ScratchGain::applyStereo (float* samples, int frames, double speed) noexcept
{
    apply (samples, frames, 2, speed);
}

void ScratchGain::applyMono (float* samples, int frames, double speed) noexcept
{
    apply (samples, frames, 1, speed);
}

void ScratchGain::apply (float* samples, int frames, int channels, double speed) noexcept
{
    previousSpeed = lastSpeed;
    lastSpeed = speed;
    const float target = curve->gain (speed);

    if (target == currentGain && currentGain == 1.0f)
        return;

    if (frames > 0)
    {
        const float step = (target - currentGain) / static_cast<float> (frames);
        for (int i = 0; i < frames; ++i)
        {
            for (int c = 0; c < channels; ++c)
                samples[i * channels + c] *= currentGain;
            currentGain += step;
        }
    }
    // The ramp ends on the target itself: summed steps drift in floats, and a gain left a hair
    // below 1 would be ramped again on every chunk.
    currentGain = target;

    if (currentGain > -1e-24f && currentGain < 1e-24f)
        currentGain = 0.0f;
}

} // namespace velqa
