#include "velqa/engine/main/EQAudioProcessorPreset.h"

#include <cmath>

namespace velqa
{

namespace
{

constexpr double classicQ = 0.9999;
constexpr float classicKill = 0.1f;
constexpr float djmKill = 0.0501f;
constexpr float isolatorKnee = 0.05f;
constexpr double isolatorMidQ = 0.155;

bool validBand (int band) noexcept
{
    return band >= 0 && band < EQAudioProcessorPreset::bandCount;
}

} // namespace

EQAudioProcessorPreset::EQAudioProcessorPreset (int presetIndex, bool isParallel, bool hasKillProcessor)
    : index (presetIndex), parallel (isParallel), killProcessor (hasKillProcessor)
{
}

EQAudioProcessorPreset::~EQAudioProcessorPreset() = default;

const AsymmetricParameterMapping<float>& EQAudioProcessorPreset::getMapping (int presetIndex, int band) noexcept
{
    static const AsymmetricParameterMapping<float> classicLow (0.0f, 1.0f, 1.4f);
    static const AsymmetricParameterMapping<float> straight (0.0f, 1.0f, 2.0f);
    static const AsymmetricParameterMapping<float> djm (djmKill, 1.0f, 2.0f);

    switch (normaliseIndex (presetIndex))
    {
        case 1:
        case 2:
            return djm;
        case 3:
            return straight;
        default:
            return band == lowBand ? classicLow : straight;
    }
}

int EQAudioProcessorPreset::normaliseIndex (int presetIndex) noexcept
{
    return presetIndex >= 0 && presetIndex <= 3 ? presetIndex : 0;
}

std::unique_ptr<EQAudioProcessorPreset> EQAudioProcessorPreset::make (int presetIndex)
{
    switch (normaliseIndex (presetIndex))
    {
        case 1: return std::make_unique<DJM2000EQPreset>();
        case 2: return std::make_unique<DJM2000EQISOPreset>();
        case 3: return std::make_unique<DJM2000ISOPreset>();
        default: return std::make_unique<ClassicEQPreset>();
    }
}

float EQAudioProcessorPreset::map (int band, float position) const noexcept
{
    return getMapping (index, band).map (position);
}

float EQAudioProcessorPreset::unmap (int band, float value) const noexcept
{
    return getMapping (index, band).unmap (value);
}

bool EQAudioProcessorPreset::isKilled (int band) const noexcept
{
    return validBand (band) && gains[band] == settings[band].killGain;
}

vsp::IIRFilterDesc* EQAudioProcessorPreset::getFilterDesc (int band) const noexcept
{
    return validBand (band) ? descriptors[band].get() : nullptr;
}

float EQAudioProcessorPreset::getGain (int band) const noexcept
{
    return validBand (band) ? gains[band] : 0.0f;
}

float EQAudioProcessorPreset::getKillGain (int band) const noexcept
{
    return validBand (band) ? settings[band].killGain : 0.0f;
}

bool EQAudioProcessorPreset::isKillChanged (int band) const noexcept
{
    return validBand (band) && killChanged[band];
}

void EQAudioProcessorPreset::clearKillChanged (int band) noexcept
{
    if (validBand (band))
        killChanged[band] = false;
}

void EQAudioProcessorPreset::trackKill (int band, bool kill) noexcept
{
    killChanged[band] = kill != lastKill[band];
    lastKill[band] = kill;
}

void EQAudioProcessorPreset::setSampleRate (double rate) noexcept
{
    for (auto& desc : descriptors)
        if (desc != nullptr)
            desc->sampleRate = rate;
}

//==============================================================================
ClassicEQPreset::ClassicEQPreset() : EQAudioProcessorPreset (0, false, false)
{
    descriptors[lowBand] = std::make_unique<vsp::IIRShelfDesc> (vsp::lowShelf, 44100.0, 200.0, classicQ, 1.0);
    descriptors[midBand] = std::make_unique<vsp::IIRPeakingDesc> (44100.0, 2000.0, classicQ, 1.0);
    descriptors[highBand] = std::make_unique<vsp::IIRShelfDesc> (vsp::highShelf, 44100.0, 5000.0, classicQ, 1.0);
    const double frequencies[] = { 200.0, 2000.0, 5000.0 };
    for (int b = 0; b < bandCount; ++b)
        settings[b] = { frequencies[b], 0.0f, 0.0f, classicKill };
}

void ClassicEQPreset::setGain (int band, float value, bool kill) ZINDO_REALTIME
{
    if (! validBand (band))
        return;
    const float k = settings[band].killGain;
    const float u = kill || value <= k ? k : value;
    gains[band] = u * u;
    static_cast<vsp::IIRPeakingDesc&> (*descriptors[band]).gain = gains[band];
}

//==============================================================================
DJM2000EQPreset::DJM2000EQPreset() : DJM2000EQPreset (1, false)
{
}

DJM2000EQPreset::DJM2000EQPreset (int presetIndex, bool hasKillProcessor)
    : EQAudioProcessorPreset (presetIndex, false, hasKillProcessor)
{
    const double frequencies[] = { 70.0, 1000.0, 12000.0 };
    const float boosts[] = { 0.0193f, 0.0241f, 0.0267f };
    const float cuts[] = { -0.0143f, -0.02f, -0.014f };
    for (int b = 0; b < bandCount; ++b)
    {
        descriptors[b] = std::make_unique<vsp::IIRPeakingDesc> (44100.0, frequencies[b], 1.0, 1.0);
        settings[b] = { frequencies[b], boosts[b], cuts[b], djmKill };
    }
}

void DJM2000EQPreset::setGain (int band, float value, bool kill) ZINDO_REALTIME
{
    if (! validBand (band))
        return;
    const float k = settings[band].killGain;
    const float g = kill || value <= k ? k : value;
    gains[band] = g;

    auto& desc = static_cast<vsp::IIRPeakingDesc&> (*descriptors[band]);
    desc.gain = g;
    if (g == 1.0f)
        desc.q = 1.0;
    else
        desc.q = 20.0 * std::log10 (static_cast<double> (g))
                 * static_cast<double> (g > 1.0f ? settings[band].boostFactor : settings[band].cutFactor);
}

//==============================================================================
DJM2000EQISOPreset::DJM2000EQISOPreset() : DJM2000EQPreset (2, true)
{
}

void DJM2000EQISOPreset::setGain (int band, float value, bool kill) ZINDO_REALTIME
{
    if (! validBand (band))
        return;
    trackKill (band, kill);
    DJM2000EQPreset::setGain (band, value, kill);
}

//==============================================================================
DJM2000ISOPreset::DJM2000ISOPreset() : EQAudioProcessorPreset (3, true, false)
{
    descriptors[lowBand] = std::make_unique<vsp::IIRBandCutDesc> (vsp::butterworthLowPass, 44100.0, 4, 250.0, true);
    descriptors[midBand] = std::make_unique<vsp::IIRBandPassDesc> (44100.0, 1200.0, isolatorMidQ, 8, true);
    descriptors[highBand] = std::make_unique<vsp::IIRBandCutDesc> (vsp::butterworthHighPass, 44100.0, 4, 4800.0, true);
    settings[lowBand] = { 250.0, 0.0f, 0.0f, isolatorKnee };
    settings[midBand] = { 1200.0, static_cast<float> (isolatorMidQ), static_cast<float> (isolatorMidQ), isolatorKnee };
    settings[highBand] = { 4800.0, 0.0f, 0.0f, isolatorKnee };
}

void DJM2000ISOPreset::setGain (int band, float value, bool kill) ZINDO_REALTIME
{
    if (! validBand (band))
        return;
    trackKill (band, kill);
    const float k = settings[band].killGain;
    if (kill)
        gains[band] = 0.0f;
    else
        gains[band] = value > k ? value : value * (value / k) * (value / k);

    if (band == midBand)
        static_cast<vsp::IIRBandPassDesc&> (*descriptors[midBand]).q = isolatorMidQ;
}

bool DJM2000ISOPreset::isKilled (int band) const noexcept
{
    return validBand (band) && gains[band] == 0.0f;
}

//==============================================================================
std::unique_ptr<EQAudioProcessorPreset> makeEqPreset (int index)
{
    return EQAudioProcessorPreset::make (index);
}

juce::String getEqPresetName (int index)
{
    static const char* const names[] = { "BX classic", "DJM", "DJM EQ + ISO KILLS", "ISOLATOR" };
    return index >= 0 && index <= 3 ? juce::String (names[index]) : juce::String();
}

} // namespace velqa
