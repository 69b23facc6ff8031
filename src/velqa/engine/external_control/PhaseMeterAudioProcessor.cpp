#include "velqa/engine/external_control/PhaseMeterAudioProcessor.h"

#include <cmath>

namespace velqa
{

void PhaseMeterAudioProcessor::prepare (double sampleRate, int blockSize)
{
    const core::AudioSharedFlag::Taken inUse (displaysInUse);
    lastSampleRate = sampleRate;
    lastBlockSize = blockSize;
    for (int i = 0; i < displayCount; ++i)
        displays[static_cast<size_t> (i)]->prepare (sampleRate);
    prepared = true;
}

void PhaseMeterAudioProcessor::release()
{
    const core::AudioSharedFlag::Taken inUse (displaysInUse);
    prepared = false;
    correlation = 0.0f;
}

void PhaseMeterAudioProcessor::process (const juce::AudioBuffer<float>& input)
{
    float value = 0.0f;

    if (input.getNumChannels() >= 2)
    {
        const auto* left = input.getReadPointer (0);
        const auto* right = input.getReadPointer (1);
        double product = 0.0, leftPower = 0.0, rightPower = 0.0;

        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            product += static_cast<double> (left[i]) * right[i];
            leftPower += static_cast<double> (left[i]) * left[i];
            rightPower += static_cast<double> (right[i]) * right[i];
        }

        if (leftPower > 0.0 && rightPower > 0.0)
            value = static_cast<float> (product / std::sqrt (leftPower * rightPower));
    }

    correlation = value;

    for (auto& slot : listeners)
        if (auto* listener = slot.load (std::memory_order_acquire))
            listener->phaseChanged (value);

    if (input.getNumChannels() >= 2)
    {
        const core::AudioSharedFlag::Tried inUse (displaysInUse);
        if (inUse.isTaken())
            for (int i = 0; i < displayCount; ++i)
                if (auto* display = displays[static_cast<size_t> (i)]; display->isFeedShowing())
                    display->pushSamples (input);
    }
}

void PhaseMeterAudioProcessor::addDisplay (PhaseMeterFeed* display)
{
    const core::AudioSharedFlag::Taken inUse (displaysInUse);
    if (display == nullptr || displayCount >= maximumDisplays)
        return;
    displays[static_cast<size_t> (displayCount++)] = display;
    if (prepared)
        display->prepare (lastSampleRate);
}

void PhaseMeterAudioProcessor::removeDisplay (PhaseMeterFeed* display)
{
    const core::AudioSharedFlag::Taken inUse (displaysInUse);
    int kept = 0;
    for (int i = 0; i < displayCount; ++i)
        if (displays[static_cast<size_t> (i)] != display)
            displays[static_cast<size_t> (kept++)] = displays[static_cast<size_t> (i)];
    for (int i = kept; i < displayCount; ++i)
        displays[static_cast<size_t> (i)] = nullptr;
    displayCount = kept;
}

void PhaseMeterAudioProcessor::refreshDisplays()
{
    const core::AudioSharedFlag::Taken inUse (displaysInUse);
    for (int i = 0; i < displayCount; ++i)
        if (displays[static_cast<size_t> (i)]->isFeedShowing())
            displays[static_cast<size_t> (i)]->clearSamples();
}

int PhaseMeterAudioProcessor::getNumDisplays() const
{
    const core::AudioSharedFlag::Taken inUse (displaysInUse);
    return displayCount;
}

void PhaseMeterAudioProcessor::addListener (PhaseMeterListener* listener)
{
    if (listener == nullptr)
        return;

    for (auto& slot : listeners)
        if (slot.load() == listener)
            return;

    for (auto& slot : listeners)
    {
        PhaseMeterListener* empty = nullptr;

        if (slot.compare_exchange_strong (empty, listener))
            return;
    }

    jassertfalse;   // more listeners than a meter has room for
}

void PhaseMeterAudioProcessor::removeListener (PhaseMeterListener* listener)
{
    for (auto& slot : listeners)
    {
        auto* expected = listener;
        slot.compare_exchange_strong (expected, nullptr);
    }
}

} // namespace velqa
