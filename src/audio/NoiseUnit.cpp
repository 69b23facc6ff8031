#include "audio/NoiseUnit.h"

#include "audio/BufferProcessor.h"
#include "audio/GainRamp.h"
#include "vsp/IIRFilterFactory.h"
#include "vsp/Vsp.h"

#include <algorithm>
#include <cmath>

namespace audio
{

NoiseUnit::NoiseUnit (int channels) : BusUnit (channels)
{
    const vsp::UniformNoiseGeneratorDesc uniform (0.0f, 1.0f);
    vsp::IIRBandPassDesc band (44100.0, 50.0, 0.5, 2);
    for (int c = 0; c < channels; ++c)
    {
        auto* generator = vsp::createNoiseGenerator();
        vsp::setNoiseGeneratorDesc (generator, uniform);
        generators.push_back (generator);
        bandPasses.push_back (vsp::createIIRFilter (&band));
    }
}

NoiseUnit::~NoiseUnit()
{
    for (auto*& g : generators)
        vsp::deleteNoiseGenerator (&g);
    for (auto*& f : bandPasses)
        vsp::deleteIIRFilter (&f);
}

bool NoiseUnit::hasGenerators() const noexcept
{
    return std::all_of (generators.begin(), generators.end(), [] (auto* g) { return g != nullptr && g->kind() >= 0; });
}

void NoiseUnit::storeIfChanged (std::atomic<double>& field, double value) noexcept
{
    if (std::fabs (field.load (std::memory_order_relaxed) - value) > 2.220446e-16)
    {
        field.store (value, std::memory_order_relaxed);
        filterChanged.store (true, std::memory_order_release);
    }
}

void NoiseUnit::setFrequency (double hertz) noexcept { storeIfChanged (frequency, hertz); }
void NoiseUnit::setQ (double newQ) noexcept { storeIfChanged (q, newQ); }
void NoiseUnit::setNoiseGain (double gain) noexcept { storeIfChanged (noiseGain, gain); }

void NoiseUnit::prepare (const UnitSetup& setup)
{
    sampleRate = setup.sampleRate;
    noise.allocate (channelCount, setup.blockSize);
    ClearBufferProcessor().process (noise);
    appliedDry = static_cast<float> (dry.load (std::memory_order_relaxed));
    appliedNoise = static_cast<float> (mix.load (std::memory_order_relaxed) * noiseGain.load (std::memory_order_relaxed));
    filterChanged.store (true, std::memory_order_relaxed);
}

void NoiseUnit::release()
{
    for (auto* f : bandPasses)
        if (f != nullptr)
            f->reset();
    noise.release();
    sampleRate = 0.0;
    filterChanged.store (true, std::memory_order_relaxed);
}

void NoiseUnit::process (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    const int n = block.getNumSamples();
    if (sampleRate <= 0.0 || n > noise.getFrames())
        return;
    const int channels = std::min (block.getNumChannels(), channelCount);

    if (filterChanged.exchange (false, std::memory_order_acquire))
    {
        const double centre = std::min (frequency.load (std::memory_order_relaxed), std::floor (sampleRate / 2.0) - 1.0);
        vsp::IIRBandPassDesc desc (sampleRate, centre, q.load (std::memory_order_relaxed), 2);
        vsp::designIIRFilter (desc);
        for (auto* f : bandPasses)
            if (f != nullptr)
                f->setDesc (desc);
    }

    const auto dryTarget = static_cast<float> (dry.load (std::memory_order_relaxed));
    const auto noiseTarget = static_cast<float> (mix.load (std::memory_order_relaxed) * noiseGain.load (std::memory_order_relaxed));
    for (int c = 0; c < channels; ++c)
    {
        float* x = block.getWritePointer (c);
        if (dryTarget != appliedDry)
            applyGainRamp (x, n, appliedDry, dryTarget);
        else if (dryTarget > 0.0f)
            vsp::mulConstInPlace_32f (x, dryTarget, n);
        else
            vsp::zero_32f (x, n);

        auto* generator = generators[static_cast<std::size_t> (c)];
        if (generator == nullptr || generator->kind() < 0)
            continue;
        float* row = noise.getChannel (c);
        generator->generate (row, n);
        if (auto* f = bandPasses[static_cast<std::size_t> (c)])
            f->process (row, n);
        if (noiseTarget != appliedNoise)
            addWithGainRamp (x, row, n, appliedNoise, noiseTarget);
        else
            vsp::addProductConst_32f (x, row, noiseTarget, n);
    }
    appliedDry = dryTarget;
    appliedNoise = noiseTarget;
}

} // namespace audio
