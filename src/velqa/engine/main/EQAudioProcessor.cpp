#include "velqa/engine/main/EQAudioProcessor.h"

#include "velqa/core/audio/SampleOps.h"

#include "vsp/IIRFilterFactory.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

EQAudioProcessor::EQAudioProcessor (int channels)
    : VelqaAudioProcessor ("EQGain", channels, channels),
      presets (makeEqPreset (0)),
      latestPreset (presets.current()),
      equalizer (channels, bandCount, presets.current()),
      killProcessor (channels, bandCount, presets.current())
{
    presetFade.init (1.0f);
}

EQAudioProcessor::~EQAudioProcessor() = default;

void EQAudioProcessor::setValue (int band, float position) ZINDO_REALTIME
{
    if (band < 0 || band >= bandCount)
        return;
    const float value = EQAudioProcessorPreset::getMapping (getPresetIndex(), band).map (position);
    if (values[band].exchange (value, std::memory_order_relaxed) != value)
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
    return band >= 0 && band < bandCount ? values[band].load (std::memory_order_relaxed) : 0.0f;
}

bool EQAudioProcessor::getKill (int band) const noexcept
{
    return band >= 0 && band < bandCount && kills[band].load (std::memory_order_relaxed);
}

void EQAudioProcessor::setPreset (int index)
{
    auto preset = makeEqPreset (index);
    if (const double rate = sampleRate.load(); rate > 0.0)
        preset->setSampleRate (rate);

    latestPreset = preset.get();
    presetIndex.store (preset->getIndex(), std::memory_order_relaxed);
    equalizer.rebuildFilters();
    presets.publish (std::move (preset));
    broadcastChange();
}

void EQAudioProcessor::takePendingPreset() ZINDO_REALTIME
{
    // The filters are published before their preset, so they are there when the preset is.
    if (! presets.adopt())
        return;

    auto* preset = presets.current();
    if (const double rate = sampleRate.load (std::memory_order_relaxed); rate > 0.0)
        preset->setSampleRate (rate);
    equalizer.adoptFilters();
    equalizer.setPreset (preset);
    killProcessor.setPreset (preset);
    for (int b = 0; b < bandCount; ++b)
    {
        glides[b].snap = true;
        changed[b].store (true, std::memory_order_relaxed);
    }
}

void EQAudioProcessor::updateBand (int band) ZINDO_REALTIME
{
    auto* preset = presets.current();
    auto& glide = glides[band];
    const bool changedNow = changed[band].exchange (false, std::memory_order_acquire);
    if (! changedNow && glide.stepsLeft <= 0)
        return;

    const float value = values[band].load (std::memory_order_relaxed);
    const bool kill = kills[band].load (std::memory_order_relaxed);
    const float floor = preset->getKillGain (band);
    const float target = kill || value <= floor ? floor : value;

    if (preset->isParallel() || glide.snap || floor <= 0.0f)
    {
        // The parallel bands ramp their own gains; a new preset starts where its values are.
        glide = { target, 0, false };
        designBand (band, value, kill);
        return;
    }

    if (changedNow)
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
    auto* preset = presets.current();
    preset->setGain (band, value, kill);
    auto* desc = preset->getFilterDesc (band);
    if (desc != nullptr && desc->sampleRate != 0.0)
    {
        vsp::designIIRFilter (*desc);
        equalizer.setBand (*desc, preset->getGain (band), band);
    }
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
        presets.current()->setSampleRate (rate);
    }
    for (int b = 0; b < bandCount; ++b)
    {
        glides[b].snap = true;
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
    if (presets.current()->usesKillProcessor())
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
