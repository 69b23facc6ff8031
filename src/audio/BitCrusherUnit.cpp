#include "audio/BitCrusherUnit.h"

#include "audio/GainRamp.h"
#include "vsp/IIRFilterFactory.h"
#include "vsp/Vsp.h"

#include <algorithm>
#include <cmath>

namespace audio
{

BitCrusherUnit::BitCrusherUnit (int channels) : BusUnit (channels), held (static_cast<std::size_t> (std::max (channels, 0)), 0.0f)
{
    vsp::IIRShelfDesc desc (vsp::highShelf, 44100.0, 22050.0, 0.5, 1.0);
    desc.order = 2;
    for (int c = 0; c < channels; ++c)
        shelves.push_back (vsp::createIIRFilter (&desc));
}

BitCrusherUnit::~BitCrusherUnit()
{
    for (auto*& f : shelves)
        vsp::deleteIIRFilter (&f);
}

void BitCrusherUnit::storeIfChanged (std::atomic<double>& field, double value) noexcept
{
    if (std::fabs (field.load (std::memory_order_relaxed) - value) > 2.220446e-16)
    {
        field.store (value, std::memory_order_relaxed);
        filterChanged.store (true, std::memory_order_release);
    }
}

void BitCrusherUnit::setFilterQ (double q) noexcept { storeIfChanged (filterQ, q); }
void BitCrusherUnit::setFilterGain (double gain) noexcept { storeIfChanged (filterGain, gain); }
void BitCrusherUnit::setHoldFrequency (double hertz) noexcept { storeIfChanged (holdFrequency, hertz); }

void BitCrusherUnit::setBits (int newBits) noexcept
{
    bits.store (std::clamp (newBits, 1, 32), std::memory_order_relaxed);
}

void BitCrusherUnit::prepare (const UnitSetup& setup)
{
    sampleRate = setup.sampleRate;
    dry.allocate (channelCount, setup.blockSize);
    std::fill (held.begin(), held.end(), 0.0f);
    holdPhase = 0.0f;
    appliedWet = static_cast<float> (wet.load (std::memory_order_relaxed));
    filterChanged.store (true, std::memory_order_relaxed);
}

void BitCrusherUnit::release()
{
    for (auto* f : shelves)
        if (f != nullptr)
            f->reset();
    dry.release();
    sampleRate = 0.0;
}

float BitCrusherUnit::quantise (float x, float step, float levels) noexcept
{
    const float u = levels * x + 0.5f;
    const float moved = u >= 0.0f ? u + 0.499999985f : u - 0.499999985f;
    return step * std::nearbyint (moved);
}

void BitCrusherUnit::process (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    const int n = block.getNumSamples();
    if (sampleRate <= 0.0 || n > dry.getFrames())
        return;
    const int channels = std::min (block.getNumChannels(), channelCount);

    if (filterChanged.exchange (false, std::memory_order_acquire))
    {
        // A corner at or above half the rate cannot be designed; keep it just below.
        const double corner = std::min (holdFrequency.load (std::memory_order_relaxed), std::floor (sampleRate / 2.0) - 1.0);
        vsp::IIRShelfDesc desc (vsp::highShelf, sampleRate, corner, filterQ.load (std::memory_order_relaxed),
                                filterGain.load (std::memory_order_relaxed));
        desc.order = 2;
        vsp::designIIRFilter (desc);
        for (auto* f : shelves)
            if (f != nullptr)
                f->setDesc (desc);
    }

    for (int c = 0; c < channels; ++c)
    {
        vsp::copy_32f (dry.getChannel (c), block.getReadPointer (c), n);
        if (auto* f = shelves[static_cast<std::size_t> (c)])
            f->process (block.getWritePointer (c), n);
    }

    const float step = std::pow (0.5f, static_cast<float> (bits.load (std::memory_order_relaxed)));
    const float levels = 1.0f / step;
    const auto h = static_cast<float> (holdFrequency.load (std::memory_order_relaxed) / sampleRate);
    for (int start = 0; start < n; start += subBlock)
    {
        const int count = std::min (subBlock, n - start);
        float phase = holdPhase;
        for (int c = 0; c < channels; ++c)
        {
            float* x = block.getWritePointer (c, start);
            float& value = held[static_cast<std::size_t> (c)];
            phase = holdPhase;
            for (int i = 0; i < count; ++i)
            {
                phase += h;
                if (phase > 1.0f)
                {
                    phase -= 1.0f;
                    value = quantise (x[i], step, levels);
                }
                x[i] = value;
            }
        }
        holdPhase = phase;
    }

    const auto target = static_cast<float> (wet.load (std::memory_order_relaxed));
    for (int c = 0; c < channels; ++c)
    {
        float* x = block.getWritePointer (c);
        if (target == appliedWet)
        {
            vsp::mulConstInPlace_32f (x, target, n);
            vsp::addProductConst_32f (x, dry.getChannel (c), 1.0f - target, n);
        }
        else
        {
            applyGainRamp (x, n, appliedWet, target);
            addWithGainRamp (x, dry.getChannel (c), n, 1.0f - appliedWet, 1.0f - target);
        }
    }
    appliedWet = target;
}

} // namespace audio
