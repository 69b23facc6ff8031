#include "velqa/engine/main/EQAudioProcessor.h"

#include "velqa/core/audio/SampleOps.h"

#include "vsp/IIRFilterFactory.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace velqa
{

namespace
{

std::uint64_t packValue (std::uint32_t presetNumber, float value) noexcept
{
    return (static_cast<std::uint64_t> (presetNumber) << 32) | std::bit_cast<std::uint32_t> (value);
}

float valueOf (std::uint64_t packed) noexcept
{
    return std::bit_cast<float> (static_cast<std::uint32_t> (packed));
}

std::uint32_t presetNumberOf (std::uint64_t packed) noexcept
{
    return static_cast<std::uint32_t> (packed >> 32);
}

/** The preset numbers count on 30 bits and may wrap. */
bool isLater (std::uint32_t number, std::uint32_t than) noexcept
{
    return static_cast<std::int32_t> ((number - than) << 2) > 0;
}

} // namespace

std::unique_ptr<EQAudioProcessor::NumberedPreset> EQAudioProcessor::numbered (std::unique_ptr<EQAudioProcessorPreset> preset, std::uint32_t number)
{
    auto result = std::make_unique<NumberedPreset>();
    result->preset = std::move (preset);
    result->number = number;
    return result;
}

EQAudioProcessor::EQAudioProcessor (int channels)
    : VelqaAudioProcessor ("EQGain", channels, channels),
      presets (numbered (makeEqPreset (0), 0)),
      latestPreset (activePreset()),
      equalizer (channels, bandCount, activePreset()),
      killProcessor (channels, bandCount, activePreset())
{
    for (auto& value : values)
        value.store (packValue (0, 1.0f));
    presetFade.init (1.0f);
}

EQAudioProcessor::~EQAudioProcessor() = default;

void EQAudioProcessor::setValue (int band, float position) ZINDO_REALTIME
{
    if (band < 0 || band >= bandCount)
        return;
    const auto tag = latestPresetTag.load (std::memory_order_relaxed);
    const float value = EQAudioProcessorPreset::getMapping (static_cast<int> (tag & 3u), band).map (position);
    if (valueOf (values[band].exchange (packValue (tag >> 2, value), std::memory_order_relaxed)) != value)
    {
        changed[band].store (true, std::memory_order_release);
        broadcastChange();
    }
}

void EQAudioProcessor::setKill (int band, bool on) ZINDO_REALTIME
{
    if (band < 0 || band >= bandCount)
        return;
    if (kills[band].exchange (on, std::memory_order_relaxed) != on)
    {
        changed[band].store (true, std::memory_order_release);
        broadcastChange();
    }
}

float EQAudioProcessor::getValue (int band) const noexcept
{
    return band >= 0 && band < bandCount ? valueOf (values[band].load (std::memory_order_relaxed)) : 0.0f;
}

float EQAudioProcessor::getPosition (int band) const noexcept
{
    if (band < 0 || band >= bandCount)
        return 0.0f;

    return EQAudioProcessorPreset::getMapping (getPresetIndex(), band).unmap (getValue (band));
}

bool EQAudioProcessor::getKill (int band) const noexcept
{
    return band >= 0 && band < bandCount && kills[band].load (std::memory_order_relaxed);
}

void EQAudioProcessor::setPreset (int index)
{
    const std::uint32_t number = (latestPresetTag.load (std::memory_order_relaxed) >> 2) + 1;
    auto preset = numbered (makeEqPreset (index), number);
    if (const double rate = sampleRate.load(); rate > 0.0)
        preset->preset->setSampleRate (rate);

    latestPreset = preset->preset.get();
    latestPresetTag.store ((number << 2) | static_cast<std::uint32_t> (latestPreset->getIndex()), std::memory_order_relaxed);
    equalizer.rebuildFilters();
    presets.publish (std::move (preset));
    broadcastChange();
}

void EQAudioProcessor::takePendingPreset() ZINDO_REALTIME
{
    // The filters are published before their preset, so they are there when the preset is.
    if (! presets.adopt())
        return;

    auto* preset = activePreset();
    if (const double rate = sampleRate.load (std::memory_order_relaxed); rate > 0.0)
        preset->setSampleRate (rate);
    equalizer.adoptFilters();
    equalizer.setPreset (preset);
    killProcessor.setPreset (preset);
    for (int b = 0; b < bandCount; ++b)
    {
        glides[b].snap = true;
        runningQ[b] = 0.0;
        changed[b].store (true, std::memory_order_relaxed);
    }
}

void EQAudioProcessor::updateBand (int band) ZINDO_REALTIME
{
    auto* preset = activePreset();
    auto& glide = glides[band];
    const bool changedNow = changed[band].exchange (false, std::memory_order_acquire);
    if (! changedNow && glide.stepsLeft <= 0)
        return;

    // A value mapped for a preset that waits to come in is not this preset's: it keeps the value
    // it had until it has faded out (the next one takes the value when it starts). A preset that
    // is just starting, in silence, takes the value as it is.
    const auto packed = values[band].load (std::memory_order_relaxed);
    const float previousValue = glide.value;
    if (glide.snap || ! isLater (presetNumberOf (packed), presets.current()->number))
        glide.value = valueOf (packed);
    const float value = glide.value;
    const bool kill = kills[band].load (std::memory_order_relaxed);
    // The flag only wakes a band at rest: a knob that moves while the band glides can be read
    // here before its flag is raised, and must restart the glide all the same (gliding the few
    // steps left onto the new gain is a jump of the coefficients).
    const bool moved = changedNow || value != previousValue || kill != glide.kill;
    glide.kill = kill;
    const float floor = preset->getKillGain (band);
    const float target = kill || value <= floor ? floor : value;

    if (preset->isParallel() || glide.snap || floor <= 0.0f)
    {
        // The parallel bands ramp their own gains; a new preset starts where its values are.
        glide.designed = target;
        glide.stepsLeft = 0;
        glide.snap = false;
        designBand (band, value, kill);
        return;
    }

    if (moved)
        glide.stepsLeft = glideSteps;
    if (glide.stepsLeft <= 0)
        return;

    // Equal steps in decibels: a cut of 26 dB glides as evenly as a boost of 6.
    glide.designed *= std::pow (target / glide.designed, 1.0f / static_cast<float> (glide.stepsLeft));
    if (--glide.stepsLeft == 0)
    {
        glide.designed = target;
        designBand (band, value, kill);
    }
    else
    {
        designBand (band, glide.designed, false);
    }
}

void EQAudioProcessor::designBand (int band, float value, bool kill) ZINDO_REALTIME
{
    auto* preset = activePreset();
    preset->setGain (band, value, kill);
    auto* desc = preset->getFilterDesc (band);
    if (desc == nullptr || desc->sampleRate == 0.0)
        return;

    if (desc->kind != vsp::peakingEqualiser)
    {
        vsp::designIIRFilter (*desc);
        equalizer.setBand (*desc, preset->getGain (band), band);
        return;
    }

    // A peaking band at unity gain is flat whatever its Q, but the Q that a gain beside unity
    // asks for can be far from the one given at unity: a band that glides onto unity and off it
    // again a few samples later would swap its poles twice and ring at half the sample rate.
    // At unity the running filter keeps the Q it glided with (designed from a copy: the preset's
    // own description stays as the preset defines it).
    auto peaking = static_cast<const vsp::IIRPeakingDesc&> (*desc);
    if (peaking.gain == 1.0 && runningQ[band] > 0.0)
        peaking.q = runningQ[band];
    vsp::designIIRFilter (peaking);
    runningQ[band] = peaking.q;
    equalizer.setBand (peaking, preset->getGain (band), band);
}

bool EQAudioProcessor::isGliding() const noexcept ZINDO_REALTIME
{
    for (int b = 0; b < bandCount; ++b)
        if (glides[b].stepsLeft > 0 || changed[b].load (std::memory_order_relaxed))
            return true;
    return false;
}

void EQAudioProcessor::prepareToPlay (double rate, int blockSize)
{
    takePendingPreset();
    if (rate > 0.0)
    {
        sampleRate.store (rate);
        activePreset()->setSampleRate (rate);
    }
    for (int b = 0; b < bandCount; ++b)
    {
        glides[b].snap = true;
        runningQ[b] = 0.0;
        changed[b].store (true, std::memory_order_relaxed);
        updateBand (b);
    }
    equalizer.prepareToPlay (rate, blockSize);
    killProcessor.prepareToPlay (rate, blockSize);

    presetFade.setSampleRate (rate > 0.0 ? rate : 44100.0);
    presetFade.setRampTime (presetFadeMilliseconds);
    presetFade.jumpTo (1.0f);
    const double samples = (rate > 0.0 ? rate : 44100.0) * glideMilliseconds * 0.001;
    glideSteps = std::max (1, static_cast<int> (std::lround (samples / designStepSamples)));
}

void EQAudioProcessor::releaseResources()
{
    equalizer.releaseResources();
    killProcessor.releaseResources();
}

void EQAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME
{
    const int frames = buffer.getNumSamples();
    int offset = 0;
    while (offset < frames)
    {
        if (presetFade.getCurrent() == 0.0f && presetFade.getTarget() == 0.0f)
        {
            // Faded out: the new preset comes in silence and fades in. (When the audio thread
            // cannot take it yet, the old one fades back in and the next fade tries again.)
            takePendingPreset();
            presetFade.setTarget (1.0f);
        }
        else if (presets.hasPending() && presetFade.getTarget() != 0.0f)
        {
            presetFade.setTarget (0.0f);
        }

        // Up to the end of the running fade, or the whole rest of the block; a step at a time
        // while a band glides.
        const int remaining = presetFade.getRemaining();
        int count = remaining > 0 ? std::min (remaining, frames - offset) : frames - offset;
        if (isGliding())
            count = std::min (count, designStepSamples);
        processPart (buffer, midi, offset, count);
        offset += count;
    }
}

void EQAudioProcessor::processPart (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int offset, int count) ZINDO_REALTIME
{
    auto part = samples::viewRange (buffer, 0, buffer.getNumChannels(), offset, count);
    for (int b = 0; b < bandCount; ++b)
        updateBand (b);

    equalizer.processBlock (part, midi);
    if (activePreset()->usesKillProcessor())
        killProcessor.processBlock (part, midi);

    if (presetFade.getRemaining() > 0)
    {
        for (int i = 0; i < count; ++i)
        {
            const float gain = presetFade.next();
            for (int c = 0; c < part.getNumChannels(); ++c)
                part.getWritePointer (c)[i] *= gain;
        }
    }
    else if (const float gain = presetFade.getCurrent(); gain != 1.0f)
    {
        for (int c = 0; c < part.getNumChannels(); ++c)
            samples::applyRamp (part.getWritePointer (c), count, gain, gain);
    }
}

} // namespace velqa
