#include "audio/GainUnit.h"

#include "vsp/Vsp.h"

#include <cmath>

namespace audio
{

void GainUnit::prepare (const UnitSetup&)
{
    rampFraction = 0.25;
}

void GainUnit::process (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    const bool toUnity = unity.load (std::memory_order_relaxed);
    const double target = toUnity ? 1.0 : gain.load (std::memory_order_relaxed);
    const int n = block.getNumSamples();
    const int channels = block.getNumChannels();

    if (toUnity && currentGain == 1.0)
        return;

    if (target == currentGain)
    {
        if (currentGain != 1.0)
            for (int c = 0; c < channels; ++c)
                vsp::mulConstInPlace_32f (block.getWritePointer (c), static_cast<float> (currentGain), n);
        return;
    }

    const double delta = target - currentGain;
    const double newGain = currentGain + delta * rampFraction;
    // A change of more than 4 (from 1 to 6, say) would ask for a ramp longer than the block.
    auto rampLength = static_cast<long long> (std::fabs (delta) * n * rampFraction);
    const int h = static_cast<int> (rampLength < n ? rampLength : n);

    for (int c = 0; c < channels; ++c)
    {
        if (h > 0)
            block.applyGainRamp (c, 0, h, static_cast<float> (currentGain), static_cast<float> (newGain));
        if (newGain != 1.0 && n > h)
            vsp::mulConstInPlace_32f (block.getWritePointer (c) + h, static_cast<float> (newGain), n - h);
    }
    currentGain = newGain;
}

} // namespace audio
