#include "velqa/core/audio/GainStageAudioProcessor.h"

#include "velqa/core/audio/SampleOps.h"

#include <cmath>

namespace velqa
{

GainStageAudioProcessor::GainStageAudioProcessor (int channels, float maximumGain, float minimumGain)
    : VelqaAudioProcessor ("Gain", channels, channels), maximum (maximumGain), minimum (minimumGain)
{
}

void GainStageAudioProcessor::setGain (float value) ZINDO_REALTIME
{
    if (gain.exchange (value, std::memory_order_relaxed) != value)
        broadcastChange();
}

void GainStageAudioProcessor::setNormalisedGain (float normalised) ZINDO_REALTIME
{
    setGain (minimum + (maximum - minimum) * normalised);
}

float GainStageAudioProcessor::getNormalisedGain() const noexcept
{
    return maximum != minimum ? (getGain() - minimum) / (maximum - minimum) : 0.0f;
}

void GainStageAudioProcessor::getRange (float& minimumGain, float& maximumGain) const noexcept
{
    minimumGain = minimum;
    maximumGain = maximum;
}

void GainStageAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    const float target = getGain();
    const int frames = buffer.getNumSamples();
    if (target > 0.0f || lastGain > 0.0f)
    {
        if (! (target == 1.0f && lastGain == 1.0f))
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                samples::applyRamp (buffer.getWritePointer (c), frames, lastGain, target);
        lastGain = target;
        return;
    }

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        samples::clear (buffer.getWritePointer (c), frames);
}

//==============================================================================
PaddingAudioProcessor::PaddingAudioProcessor (int channels, float pad, bool padInDecibels)
    : GainStageAudioProcessor (channels, padInDecibels ? std::pow (10.0f, pad / 20.0f) : pad, 0.0f)
{
    setGain (getMaximum());
}

void PaddingAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME
{
    setGain (isEnabled() ? getMaximum() : 1.0f);
    GainStageAudioProcessor::processBlock (buffer, midi);
}

//==============================================================================
VolumeStageAudioProcessor::VolumeStageAudioProcessor (int channels) : VolumeStageAudioProcessor ("Volume", channels)
{
}

VolumeStageAudioProcessor::VolumeStageAudioProcessor (const juce::String& name, int channels)
    : VelqaAudioProcessor (name, channels, channels), stage (channels, 2.0f, 0.0f)
{
}

void VolumeStageAudioProcessor::setGain (float value) ZINDO_REALTIME
{
    if (stage.getGain() == value)
        return;
    stage.setGain (value);
    broadcastChange();
}

//==============================================================================
MutingAudioProcessor::MutingAudioProcessor (int channels) : VolumeStageAudioProcessor ("Mute", channels)
{
}

void MutingAudioProcessor::setMuted (bool muted) ZINDO_REALTIME
{
    if (muted != isMuted())
        setGain (muted ? 0.0f : 1.0f);
}

} // namespace velqa
