#include "velqa/engine/main/ChannelFaderWithVuMeterAudioProcessor.h"

#include "velqa/core/plugin/PluginManager.h"

namespace velqa
{

ChannelFaderWithVuMeterAudioProcessor::ChannelFaderWithVuMeterAudioProcessor (int channels)
    : VelqaAudioProcessor ("ChannelFaderWithVuMeter", channels, channels), fader (channels), meter (channels, 0.4, 0.8, 2.0)
{
}

float ChannelFaderWithVuMeterAudioProcessor::getLevel (bool raw) const ZINDO_REALTIME
{
    float level = fader.getGain();
    if (! raw)
        if (auto* plugins = PluginManager::getInstanceWithoutCreating())
            plugins->getChannelGateVolume (const_cast<ChannelFaderWithVuMeterAudioProcessor*> (this), level);
    return level;
}

void ChannelFaderWithVuMeterAudioProcessor::setLevel (float value, bool raw) ZINDO_REALTIME
{
    if (value == getLevel (raw))
        return;

    auto* plugins = raw ? nullptr : PluginManager::getInstanceWithoutCreating();
    if (plugins == nullptr || ! plugins->setChannelGateVolume (this, value))
        fader.setGain (value);
    broadcastChange();
}

void ChannelFaderWithVuMeterAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    fader.prepareToPlay (sampleRate, blockSize);
    meter.prepareToPlay (sampleRate, blockSize);
}

void ChannelFaderWithVuMeterAudioProcessor::releaseResources()
{
    fader.releaseResources();
    meter.releaseResources();
}

void ChannelFaderWithVuMeterAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME
{
    switch (getMeterPosition())
    {
        case meterBeforeFader:
            meter.processBlock (buffer, midi);
            fader.processBlock (buffer, midi);
            break;
        case meterAfterFader:
            fader.processBlock (buffer, midi);
            meter.processBlock (buffer, midi);
            break;
        default:
            meter.processBlock (buffer, midi);
            break;
    }
}

} // namespace velqa
