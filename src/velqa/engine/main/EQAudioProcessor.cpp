#include "velqa/engine/main/EQAudioProcessor.h"

#include "vsp/IIRFilterFactory.h"

namespace velqa
{

EQAudioProcessor::EQAudioProcessor (int channels)
    : VelqaAudioProcessor ("EQGain", channels, channels),
      presets (makeEqPreset (0)),
      latestPreset (presets.current()),
      equalizer (channels, bandCount, presets.current()),
      killProcessor (channels, bandCount, presets.current())
{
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
    for (auto& flag : changed)
        flag.store (true, std::memory_order_relaxed);
}

void EQAudioProcessor::updateBand (int band) ZINDO_REALTIME
{
    if (! changed[band].exchange (false, std::memory_order_acquire))
        return;

    auto* preset = presets.current();
    preset->setGain (band, values[band].load (std::memory_order_relaxed), kills[band].load (std::memory_order_relaxed));
    auto* desc = preset->getFilterDesc (band);
    if (desc != nullptr && desc->sampleRate != 0.0)
    {
        vsp::designIIRFilter (*desc);
        equalizer.setBand (*desc, preset->getGain (band), band);
    }
}

void EQAudioProcessor::prepareToPlay (double rate, int blockSize)
{
    takePendingPreset();
    if (rate > 0.0)
    {
        sampleRate.store (rate);
        presets.current()->setSampleRate (rate);
    }
    for (auto& flag : changed)
        flag.store (true, std::memory_order_relaxed);
    for (int b = 0; b < bandCount; ++b)
        updateBand (b);
    equalizer.prepareToPlay (rate, blockSize);
    killProcessor.prepareToPlay (rate, blockSize);
}

void EQAudioProcessor::releaseResources()
{
    equalizer.releaseResources();
    killProcessor.releaseResources();
}

void EQAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME
{
    takePendingPreset();
    for (int b = 0; b < bandCount; ++b)
        updateBand (b);

    equalizer.processBlock (buffer, midi);
    if (presets.current()->usesKillProcessor())
        killProcessor.processBlock (buffer, midi);
}

} // namespace velqa
