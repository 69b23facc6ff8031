#include "audio/AutoFilterUnit.h"

#include "audio/GainRamp.h"
#include "audio/MelScale.h"
#include "vsp/IIRFilterFactory.h"
#include "vsp/Vsp.h"

#include <algorithm>
#include <cmath>

namespace audio
{

namespace
{

constexpr double defaults[AutoFilterUnit::parameterCount] = {
    1.0,   // dry
    0.0,   // depth
    0.5,   // lfo rate
    0.5,   // low Q
    1.0,   // low mix
    50.0,  // low min frequency
    500.0, // low max frequency
    1.0,   // low min gain
    1.0,   // low max gain
    0.5,   // high Q
    1.0,   // high mix
    500.0, // high min frequency
    5000.0,// high max frequency
    1.0,   // high min gain
    1.0,   // high max gain
};

/** Scales a row by a gain that moves from `from` to `to` across it. */
void scale (float* samples, int count, float from, float to) ZINDO_REALTIME
{
    if (from == to)
        vsp::mulConstInPlace_32f (samples, to, count);
    else
        applyGainRamp (samples, count, from, to);
}

void addScaled (float* destination, const float* source, int count, float from, float to) ZINDO_REALTIME
{
    if (from == to)
        vsp::addProductConst_32f (destination, source, to, count);
    else
        addWithGainRamp (destination, source, count, from, to);
}

} // namespace

AutoFilterUnit::AutoFilterUnit (int channels) : BusUnit (channels)
{
    for (int p = 0; p < parameterCount; ++p)
        parameters[p].store (defaults[p], std::memory_order_relaxed);

    vsp::IIRShelfDesc low (vsp::lowShelf, 44100.0, 200.0, 0.5, 1.0);
    vsp::IIRShelfDesc high (vsp::highShelf, 44100.0, 2000.0, 0.5, 1.0);
    low.order = high.order = 2;
    for (int c = 0; c < channels; ++c)
    {
        lowShelves.push_back (vsp::createIIRFilter (&low));
        highShelves.push_back (vsp::createIIRFilter (&high));
    }
}

AutoFilterUnit::~AutoFilterUnit()
{
    for (auto* shelves : { &lowShelves, &highShelves })
        for (auto*& f : *shelves)
            vsp::deleteIIRFilter (&f);
}

void AutoFilterUnit::set (Parameter parameter, double newValue) noexcept
{
    if (parameter == lfoRate)
        setLfoRate (newValue);
    else if (parameter >= 0 && parameter < parameterCount)
        parameters[parameter].store (newValue, std::memory_order_relaxed);
}

double AutoFilterUnit::get (Parameter parameter) const noexcept
{
    return parameter >= 0 && parameter < parameterCount ? value (parameter) : 0.0;
}

void AutoFilterUnit::setLfoKind (int kind) noexcept
{
    if (lfoKind.exchange (kind, std::memory_order_relaxed) != kind)
        lfoChanged.store (true, std::memory_order_release);
}

void AutoFilterUnit::setLfoRate (double hertz) noexcept
{
    if (std::fabs (parameters[lfoRate].load (std::memory_order_relaxed) - hertz) > 2.220446e-16)
    {
        parameters[lfoRate].store (hertz, std::memory_order_relaxed);
        lfoChanged.store (true, std::memory_order_release);
    }
}

void AutoFilterUnit::prepare (const UnitSetup& setup)
{
    sampleRate = setup.sampleRate;
    lowBranch.allocate (channelCount, setup.blockSize);
    highBranch.allocate (channelCount, setup.blockSize);
    timeMs = 0.0;
    lfoChanged.store (true, std::memory_order_relaxed);
    appliedDry = static_cast<float> (value (dryGain));
    appliedLowMix = static_cast<float> (value (lowMix));
    appliedHighMix = static_cast<float> (value (highMix));
}

void AutoFilterUnit::release()
{
    for (auto* shelves : { &lowShelves, &highShelves })
        for (auto* f : *shelves)
            if (f != nullptr)
                f->reset();
    lowBranch.release();
    highBranch.release();
    sampleRate = 0.0;
    timeMs = 0.0;
}

void AutoFilterUnit::process (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    const int n = block.getNumSamples();
    if (sampleRate <= 0.0 || n > lowBranch.getFrames() || n > highBranch.getFrames())
        return;

    const int kind = lfoKind.load (std::memory_order_relaxed);
    if (lfoChanged.exchange (false, std::memory_order_acquire))
    {
        const double hertz = value (lfoRate);
        switch (kind)
        {
            case 0: squareLfo.setRate (hertz, timeMs); break;
            case 1: sineLfo.setRate (hertz, timeMs); break;
            case 2: triangleLfo.setRate (hertz, timeMs); break;
            default: break;
        }
    }

    const double mL = mel (value (lowMinFrequency));
    const double ML = mel (value (lowMaxFrequency));
    const double mH = mel (value (highMinFrequency));
    const double MH = mel (value (highMaxFrequency));
    const int channels = std::min (block.getNumChannels(), channelCount);

    for (int start = 0; start < n; start += subBlock)
    {
        const int c = std::min (subBlock, n - start);
        timeMs += c * 1000.0 / sampleRate;

        double s = 0.0;
        switch (kind)
        {
            case 1: s = sineLfo.valueAt (timeMs); break;
            case 2: s = triangleLfo.valueAt (timeMs); break;
            default: s = squareLfo.valueAt (timeMs); break;
        }
        const double o = s * value (depth);

        lowShelfHz = hertzFromMel (ML - o * (ML - mL));
        highShelfHz = hertzFromMel (mH + o * (MH - mH));
        vsp::IIRShelfDesc low (vsp::lowShelf, sampleRate, lowShelfHz, value (lowQ),
                               value (lowMinGain) + o * (value (lowMaxGain) - value (lowMinGain)));
        vsp::IIRShelfDesc high (vsp::highShelf, sampleRate, highShelfHz, value (highQ),
                                value (highMinGain) + o * (value (highMaxGain) - value (highMinGain)));
        low.order = high.order = 2;
        vsp::designIIRFilter (low);
        vsp::designIIRFilter (high);

        const auto dry = static_cast<float> (value (dryGain));
        const auto lowLevel = static_cast<float> (value (lowMix));
        const auto highLevel = static_cast<float> (value (highMix));

        for (int ch = 0; ch < channels; ++ch)
        {
            float* x = block.getWritePointer (ch, start);
            float* lowRow = lowBranch.getChannel (ch);
            float* highRow = highBranch.getChannel (ch);
            auto* lowShelf = lowShelves[static_cast<std::size_t> (ch)];
            auto* highShelf = highShelves[static_cast<std::size_t> (ch)];

            vsp::copy_32f (lowRow, x, c);
            vsp::copy_32f (highRow, x, c);
            if (lowShelf != nullptr)
            {
                lowShelf->setDesc (low);
                lowShelf->process (lowRow, c);
            }
            if (highShelf != nullptr)
            {
                highShelf->setDesc (high);
                highShelf->process (highRow, c);
            }
            scale (x, c, appliedDry, dry);
            addScaled (x, lowRow, c, appliedLowMix, lowLevel);
            addScaled (x, highRow, c, appliedHighMix, highLevel);
        }
        appliedDry = dry;
        appliedLowMix = lowLevel;
        appliedHighMix = highLevel;
    }
}

} // namespace audio
