#include "audio/TremoloUnit.h"

#include <algorithm>

namespace audio
{

TremoloUnit::TremoloUnit (int channels) : BusUnit (channels) {}

void TremoloUnit::prepare (const UnitSetup& setup)
{
    sampleRate = setup.sampleRate;
    timeMs = 0.0;
    lastGain = 1.0;
}

void TremoloUnit::release()
{
    sampleRate = 0.0;
    timeMs = 0.0;
    lastGain = 1.0;
}

void TremoloUnit::setKind (int newKind) noexcept
{
    kind.store (std::clamp (newKind, static_cast<int> (square), static_cast<int> (sawtooth)), std::memory_order_relaxed);
    reanchorPending.store (true, std::memory_order_release);
}

void TremoloUnit::setRate (double hertz) noexcept
{
    rate.store (hertz, std::memory_order_relaxed);
    reanchorPending.store (true, std::memory_order_release);
}

void TremoloUnit::setDepth (double newDepth) noexcept
{
    depth.store (newDepth, std::memory_order_relaxed);
}

void TremoloUnit::setInvert (bool shouldInvert) noexcept
{
    invert.store (shouldInvert, std::memory_order_relaxed);
}

double TremoloUnit::shapeAt (int shapeKind, double t) const noexcept
{
    switch (shapeKind)
    {
        case sine: return sineLfo.valueAt (t);
        case triangle: return triangleLfo.valueAt (t);
        case sawtooth: return sawtoothLfo.valueAt (t);
        default: return squareLfo.valueAt (t);
    }
}

void TremoloUnit::process (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    if (sampleRate <= 0.0)
        return;

    const int n = block.getNumSamples();
    const int channels = std::min (block.getNumChannels(), channelCount);
    for (int start = 0; start < n; start += subBlock)
    {
        const int c = std::min (subBlock, n - start);
        const int shapeKind = kind.load (std::memory_order_relaxed);

        // Only the selected shape's oscillator is re-anchored; the others keep their anchor
        // until they are selected and re-anchored in turn.
        if (reanchorPending.exchange (false, std::memory_order_acquire))
        {
            const double hertz = rate.load (std::memory_order_relaxed);
            switch (shapeKind)
            {
                case sine: sineLfo.setRate (hertz, timeMs); break;
                case triangle: triangleLfo.setRate (hertz, timeMs); break;
                case sawtooth: sawtoothLfo.setRate (hertz, timeMs); break;
                default: squareLfo.setRate (hertz, timeMs); break;
            }
        }

        timeMs += c * 1000.0 / sampleRate;
        const double s = shapeAt (shapeKind, timeMs);
        const double d = depth.load (std::memory_order_relaxed);
        const double g = 1.0 - d + d * (invert.load (std::memory_order_relaxed) ? 1.0 - s : s);

        for (int ch = 0; ch < channels; ++ch)
            block.applyGainRamp (ch, start, c, static_cast<float> (lastGain), static_cast<float> (g));
        lastGain = g;
    }
}

} // namespace audio
