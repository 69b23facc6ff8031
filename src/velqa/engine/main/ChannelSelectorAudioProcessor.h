#pragma once

#include "audio/ChannelsBuffer.h"
#include "velqa/core/audio/TripleBuffer.h"
#include "velqa/core/audio/VelqaAudioProcessor.h"

#include <array>
#include <vector>

namespace velqa
{

/** Picks which channels of a block feed its n outputs and where they go ("ChannelSelector"):
    work channel i takes buffer channel inputMap[i] and is written to buffer channel
    outputMap[i] (-1 meaning channel i itself). A new input map cross-fades from the old inputs
    to the new ones over the first 256 samples of the next block (over the whole block when it
    is shorter), so switching a source never clicks.

    The maps are set on the message thread and taken by the audio thread at the start of its
    next block; a map is never torn, however often it is set. Setters broadcast. */
class ChannelSelectorAudioProcessor : public VelqaAudioProcessor
{
public:
    static constexpr int maxChannels = 32;
    static constexpr int crossFadeLength = 256;

    explicit ChannelSelectorAudioProcessor (int channels);

    /** n entries (missing ones are -1, extra ones ignored). */
    void setInputMap (const std::vector<int>& map);
    void setOutputMap (const std::vector<int>& map);

    /** The maps as last set. Message thread. */
    std::vector<int> getInputMap() const;
    std::vector<int> getOutputMap() const;

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

private:
    using Map = std::array<int, maxChannels>;

    static Map toMap (const std::vector<int>& map, int channels);
    void processChunk (juce::AudioBuffer<float>& buffer, int offset, int count, bool switchInputs) noexcept;

    const int channelCount;
    Map latestInput {};
    Map latestOutput {};
    TripleBuffer<Map> pendingInput;
    TripleBuffer<Map> pendingOutput;
    Map input {};          // audio thread
    Map previousInput {};  // audio thread, during a switch
    Map output {};         // audio thread
    audio::ChannelsBuffer<float> work;
};

} // namespace velqa
