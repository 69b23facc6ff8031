#include "velqa/engine/main/CrossFaderMixerAudioProcessor.h"

#include "velqa/ui/mixer/CrossfaderCurves.h"

#include "velqa/core/audio/SampleOps.h"

#include <algorithm>

namespace velqa
{

CrossFaderMixerAudioProcessor::CrossFaderMixerAudioProcessor (bool withThroughPair)
    : VelqaAudioProcessor ("CrossFader", withThroughPair ? 6 : 4, 2), through (withThroughPair)
{
}

bool CrossFaderMixerAudioProcessor::setGains (float leftGain, float rightGain, float newPosition)
{
    bool taken = false;
    if (leftGain >= 0.0f && leftGain <= 1.0f && leftGain != left.load (std::memory_order_relaxed))
    {
        left.store (leftGain, std::memory_order_relaxed);
        taken = true;
    }
    if (rightGain >= 0.0f && rightGain <= 1.0f && rightGain != right.load (std::memory_order_relaxed))
    {
        right.store (rightGain, std::memory_order_relaxed);
        taken = true;
    }
    if (! taken)
        return false;

    position.store (newPosition, std::memory_order_relaxed);
    broadcastChange();
    return true;
}

void CrossFaderMixerAudioProcessor::getGains (float& leftGain, float& rightGain) const noexcept
{
    leftGain = left.load (std::memory_order_relaxed);
    rightGain = right.load (std::memory_order_relaxed);
}

void CrossFaderMixerAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    lastSampleRate = sampleRate;
    lastBlockSize = blockSize;
}

void CrossFaderMixerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    const int needed = through ? 6 : 4;
    if (buffer.getNumChannels() < needed)
        return;

    const int frames = buffer.getNumSamples();
    const float leftGain = left.load (std::memory_order_relaxed);
    const float rightGain = right.load (std::memory_order_relaxed);
    const int leftBus = through ? 2 : 0;
    const int rightBus = through ? 4 : 2;

    for (int c = 0; c < 2; ++c)
    {
        float* master = buffer.getWritePointer (c);
        if (through)
            samples::addWithRamp (master, buffer.getReadPointer (leftBus + c), frames, previousLeft, leftGain);
        else
            samples::applyRamp (master, frames, previousLeft, leftGain);
        samples::addWithRamp (master, buffer.getReadPointer (rightBus + c), frames, previousRight, rightGain);
    }
    previousLeft = leftGain;
    previousRight = rightGain;
}

//==============================================================================
CueingAudioProcessor::CueingAudioProcessor (int channels)
    : VelqaAudioProcessor ("Cueing", channels, channels), channelCount (std::max (channels, 0))
{
}

void CueingAudioProcessor::setEnabled (bool on) ZINDO_REALTIME
{
    if (enabled.exchange (on, std::memory_order_relaxed) != on)
        broadcastChange();
}

void CueingAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    if (! isEnabled() || buffer.getNumChannels() < 2 * channelCount)
        return;
    for (int c = 0; c < channelCount; ++c)
        vsp::addInPlace_32f (buffer.getWritePointer (c), buffer.getReadPointer (channelCount + c), buffer.getNumSamples());
}

//==============================================================================
PhaseInversionAudioProcessor::PhaseInversionAudioProcessor() : VelqaAudioProcessor ("PhaseInversionAudioProcessor", 2, 2)
{
}

void PhaseInversionAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        vsp::mulConstInPlace_32f (buffer.getWritePointer (c), -1.0f, buffer.getNumSamples());
}

//==============================================================================
BalanceAudioProcessor::BalanceAudioProcessor() : VelqaAudioProcessor ("Balance", 2, 2)
{
}

void BalanceAudioProcessor::setGains (float leftGain, float rightGain, float balancePosition)
{
    bool changed = left.exchange (leftGain) != leftGain;
    changed = right.exchange (rightGain) != rightGain || changed;
    changed = position.exchange (balancePosition) != balancePosition || changed;
    if (changed)
        broadcastChange();
}

void BalanceAudioProcessor::setBalance (float balancePosition)
{
    if (balancePosition == position.load (std::memory_order_relaxed))
        return;

    double leftGain = 1.0, rightGain = 1.0;
    MixCrossfaderCurve().getGains (balancePosition, leftGain, rightGain, 0.0);
    setGains ((float) leftGain, (float) rightGain, balancePosition);
}

void BalanceAudioProcessor::getGains (float& leftGain, float& rightGain) const noexcept
{
    leftGain = left.load (std::memory_order_relaxed);
    rightGain = right.load (std::memory_order_relaxed);
}

void BalanceAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    const int frames = buffer.getNumSamples();
    const float gains[2] = { left.load (std::memory_order_relaxed), right.load (std::memory_order_relaxed) };
    float* previous[2] = { &previousLeft, &previousRight };
    for (int c = 0; c < 2 && c < buffer.getNumChannels(); ++c)
    {
        if (*previous[c] != 1.0f || gains[c] != 1.0f)
            samples::applyRamp (buffer.getWritePointer (c), frames, *previous[c], gains[c]);
        *previous[c] = gains[c];
    }
}

double getBalancePosition (double ratio, bool forRight) noexcept
{
    if (ratio == 1.0)
        return 0.5;
    if (forRight)
    {
        if (ratio <= 0.0)
            return 1.0;
        return ratio < 1.0 ? 1.0 - ratio / 2.0 : 0.5 / ratio;
    }
    if (ratio <= 0.0)
        return 0.0;
    return ratio < 1.0 ? ratio / 2.0 : 1.0 - 0.5 / ratio;
}

} // namespace velqa
