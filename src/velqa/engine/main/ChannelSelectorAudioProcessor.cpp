#include "velqa/engine/main/ChannelSelectorAudioProcessor.h"

#include "velqa/core/audio/SampleOps.h"

#include <algorithm>

namespace velqa
{

namespace
{

std::array<int, ChannelSelectorAudioProcessor::maxChannels> unmapped()
{
    std::array<int, ChannelSelectorAudioProcessor::maxChannels> map;
    map.fill (-1);
    return map;
}

} // namespace

ChannelSelectorAudioProcessor::ChannelSelectorAudioProcessor (int channels)
    : VelqaAudioProcessor ("ChannelSelector", channels, channels),
      channelCount (std::clamp (channels, 0, maxChannels)),
      latestInput (unmapped()),
      latestOutput (unmapped()),
      pendingInput (unmapped()),
      pendingOutput (unmapped()),
      input (unmapped()),
      previousInput (unmapped()),
      output (unmapped())
{
}

ChannelSelectorAudioProcessor::Map ChannelSelectorAudioProcessor::toMap (const std::vector<int>& map, int channels)
{
    Map result = unmapped();
    for (int i = 0; i < channels && i < static_cast<int> (map.size()); ++i)
        result[static_cast<std::size_t> (i)] = map[static_cast<std::size_t> (i)];
    return result;
}

void ChannelSelectorAudioProcessor::setInputMap (const std::vector<int>& map)
{
    latestInput = toMap (map, channelCount);
    pendingInput.write (latestInput);
    broadcastChange();
}

void ChannelSelectorAudioProcessor::setOutputMap (const std::vector<int>& map)
{
    latestOutput = toMap (map, channelCount);
    pendingOutput.write (latestOutput);
    broadcastChange();
}

std::vector<int> ChannelSelectorAudioProcessor::getInputMap() const
{
    return { latestInput.begin(), latestInput.begin() + channelCount };
}

std::vector<int> ChannelSelectorAudioProcessor::getOutputMap() const
{
    return { latestOutput.begin(), latestOutput.begin() + channelCount };
}

void ChannelSelectorAudioProcessor::prepareToPlay (double, int blockSize)
{
    work.allocate (channelCount, 2 * std::max (blockSize, 1));

    // Maps set before audio starts hold from the first block: nothing to fade from yet.
    if (pendingInput.update())
        input = previousInput = pendingInput.read();
    if (pendingOutput.update())
        output = pendingOutput.read();
}

void ChannelSelectorAudioProcessor::releaseResources()
{
    work.release();
}

void ChannelSelectorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    const int capacity = work.getFrames();
    if (capacity <= 0 || channelCount == 0)
        return;

    bool switchInputs = false;
    if (pendingInput.update())
    {
        previousInput = input;
        input = pendingInput.read();
        switchInputs = true;
    }
    if (pendingOutput.update())
        output = pendingOutput.read();

    for (int offset = 0; offset < buffer.getNumSamples(); offset += capacity)
    {
        processChunk (buffer, offset, std::min (capacity, buffer.getNumSamples() - offset), switchInputs);
        switchInputs = false;
    }
}

void ChannelSelectorAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, int offset, int count, bool switchInputs) noexcept
{
    const int bufferChannels = buffer.getNumChannels();
    auto source = [&] (const Map& map, int i) -> const float* {
        const int channel = map[static_cast<std::size_t> (i)] < 0 ? i : map[static_cast<std::size_t> (i)];
        return channel < bufferChannels ? buffer.getReadPointer (channel, offset) : nullptr;
    };

    for (int i = 0; i < channelCount; ++i)
    {
        float* destination = work.getChannel (i);
        const float* fresh = source (input, i);
        if (! switchInputs)
        {
            if (fresh != nullptr)
                samples::copy (destination, fresh, count);
            else
                samples::clear (destination, count);
            continue;
        }

        const float* former = source (previousInput, i);
        const int fade = std::min (count, crossFadeLength);
        samples::clear (destination, fade);
        if (former != nullptr)
            samples::addWithRamp (destination, former, fade, 1.0f, 0.0f);
        if (fresh != nullptr)
        {
            samples::addWithRamp (destination, fresh, fade, 0.0f, 1.0f);
            samples::copy (destination + fade, fresh + fade, count - fade);
        }
        else
        {
            samples::clear (destination + fade, count - fade);
        }
    }

    for (int i = 0; i < channelCount; ++i)
    {
        const int channel = output[static_cast<std::size_t> (i)] < 0 ? i : output[static_cast<std::size_t> (i)];
        if (channel < bufferChannels)
            samples::copy (buffer.getWritePointer (channel, offset), work.getChannel (i), count);
    }
}

} // namespace velqa
