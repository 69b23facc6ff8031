#include "velqa/engine/external_control/TimecodeInputChain.h"

#include "vsp/IIRFilterDesc.h"
#include "vsp/IIRFilterFactory.h"
#include "vsp/IIRFilter.h"

#include <cmath>

namespace velqa
{

TimecodeInputChain::~TimecodeInputChain()
{
    for (auto* f : { &highPass[0], &highPass[1], &lowPass[0], &lowPass[1] })
        vsp::deleteIIRFilter (f);
}

void TimecodeInputChain::setGain (double linear) noexcept
{
    const double clamped = std::isfinite (linear) ? juce::jlimit (0.0, static_cast<double> (maximumGain), linear) : 1.0;
    if (clamped <= 0.0)
    {
        gainDb = lowestGainDb;
        gainLinear = 0.0f;
        return;
    }

    const double db = 20.0 * std::log10 (clamped);
    const double whole = std::round (db);
    // A gain made from whole decibels (10^(6/20)) comes back as 5.9999999: it keeps its
    // decibels instead of losing one to the truncation.
    gainDb = static_cast<int> (std::abs (db - whole) < 1.0e-6 ? whole : std::trunc (db));
    gainLinear = static_cast<float> (std::pow (10.0, gainDb / 20.0));
}

void TimecodeInputChain::balanceGains (float b, float& left, float& right) noexcept
{
    left = right = 1.0f;
    if (b < 0.5f)
        right = juce::jmax (0.0f, 2.0f * b);
    else if (b > 0.5f)
        left = juce::jmax (0.0f, 1.0f - 2.0f * (b - 0.5f));
}

void TimecodeInputChain::designFilters (double sampleRate)
{
    for (int ch = 0; ch < 2; ++ch)
    {
        vsp::IIRBandCutDesc high (vsp::butterworthHighPass, sampleRate, 3, 100.0);
        vsp::IIRBandCutDesc low (vsp::butterworthLowPass, sampleRate, 3, juce::jmin (15000.0, 0.45 * sampleRate));
        vsp::designIIRFilter (high);
        vsp::designIIRFilter (low);
        if (highPass[ch] == nullptr)
            highPass[ch] = vsp::createIIRFilter();
        if (lowPass[ch] == nullptr)
            lowPass[ch] = vsp::createIIRFilter();
        if (highPass[ch] != nullptr)
            vsp::setIIRFilterDesc (highPass[ch], high);
        if (lowPass[ch] != nullptr)
            vsp::setIIRFilterDesc (lowPass[ch], low);
    }
}

void TimecodeInputChain::process (juce::AudioBuffer<float>& block)
{
    const int frames = block.getNumSamples();
    if (block.getNumChannels() < 2 || frames <= 0)
        return;

    float* l = block.getWritePointer (0);
    float* r = block.getWritePointer (1);

    float gains[2];
    balanceGains (balance, gains[0], gains[1]);

    if (stereoInverted)
        for (int i = 0; i < frames; ++i)
            std::swap (l[i], r[i]);

    if (gainLinear != 1.0f)
    {
        juce::FloatVectorOperations::multiply (l, gainLinear, frames);
        juce::FloatVectorOperations::multiply (r, gainLinear, frames);
    }

    if (filtersOn)
    {
        float* channels[2] = { l, r };
        for (int ch = 0; ch < 2; ++ch)
        {
            if (highPass[ch] != nullptr)
                highPass[ch]->process (channels[ch], frames);
            if (lowPass[ch] != nullptr)
                lowPass[ch]->process (channels[ch], frames);
        }
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        if (previousGains[ch] != 1.0f || gains[ch] != 1.0f)
            block.applyGainRamp (ch, 0, frames, previousGains[ch], gains[ch]);
        previousGains[ch] = gains[ch];
    }

    if (phaseInverted)
    {
        juce::FloatVectorOperations::negate (l, l, frames);
        juce::FloatVectorOperations::negate (r, r, frames);
    }
}

} // namespace velqa
