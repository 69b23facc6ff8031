#pragma once

#include "velqa/engine/player/ReversibleAudioSource.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace velqa
{

/** Plays a loop region seamlessly in either direction: the read position wraps inside one
    block as often as needed, and at each wrap what would have followed the loop's end fades out
    over the loop's first 220 samples (or its whole length when shorter) while they fade in, so
    that a wrap neither clicks nor dips. Forwards it reads [loopStart, loopEnd) and jumps from loopEnd back to loopStart;
    backwards it reads the same samples downwards and jumps from loopStart to loopEnd.

    Audio thread only: the media source calls the setters from the deck's block processing.
    Not copyable. */
class LoopingAudioSource : public ReversibleAudioSource
{
public:
    static constexpr int fadeLength = 220;

    LoopingAudioSource (ReversibleAudioSource* source, bool ownsSource);
    ~LoopingAudioSource() override;

    void setLoopStart (std::int64_t position) noexcept ZINDO_REALTIME { loopStart = position; }
    void setLoopEnd (std::int64_t position) noexcept ZINDO_REALTIME { loopEnd = position; }
    std::int64_t getLoopStart() const noexcept { return loopStart; }
    std::int64_t getLoopEnd() const noexcept { return loopEnd; }

    /** Switches the loop on and restarts the wrap count. */
    void enableLoop() noexcept ZINDO_REALTIME;
    void disableLoop() noexcept ZINDO_REALTIME;
    bool isLoopEnabled() const noexcept { return loopEnabled.load (std::memory_order_relaxed); }
    bool isInLoop() const noexcept { return inLoop; }
    /** Wraps since the loop was switched on: +1 for each forward wrap, -1 for each reverse one. */
    std::int64_t getLoopCount() const noexcept { return loopCount; }

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override;
    void setNextReadPosition (juce::int64 newPosition) ZINDO_REALTIME override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    void setLooping (bool) override {}
    bool isReversed() const override;
    void setReversed (bool shouldPlayBackwards) override;

private:
    void readChunk (const juce::AudioSourceChannelInfo& info, int offset, int n, std::int64_t from) noexcept ZINDO_REALTIME;
    /** Reads what follows the loop's far edge, where the source stands after a pass. */
    void takeTail (int length) noexcept ZINDO_REALTIME;
    /** Fades the tail out under samples [offset, offset + n) of the block. */
    void mixTail (const juce::AudioSourceChannelInfo& info, int offset, int n) noexcept ZINDO_REALTIME;

    ReversibleAudioSource* source;
    bool ownsSource;
    // Read by the message thread (a slot asks whether its sample loops), written by the block.
    std::atomic<bool> loopEnabled { false };
    bool inLoop = false;
    bool justEngaged = false;
    std::int64_t loopStart = 0;
    std::int64_t loopEnd = 0;
    std::int64_t loopCount = 0;
    std::array<std::array<float, fadeLength>, 2> tail {};
    int tailLength = 0;
    int tailDone = 0;

    JUCE_DECLARE_NON_COPYABLE (LoopingAudioSource)
};

} // namespace velqa
