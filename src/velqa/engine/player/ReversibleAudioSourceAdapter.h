#pragma once

#include "velqa/engine/player/ReversibleAudioSource.h"

#include <memory>

namespace velqa
{

/** Gives a forward-only positionable source a direction. Backwards it reads each block forwards
    from n samples before its position and reverses it in place, so reading n samples back from
    p delivers p - 1 down to p - n and leaves the position at p - n.

    The position is the adapter's own; the source below is only repositioned when it is not
    already where the next block starts. Used by the audio thread alone (prepare and release
    excepted); no lock. Not copyable. */
class ReversibleAudioSourceAdapter : public ReversibleAudioSource
{
public:
    ReversibleAudioSourceAdapter (juce::PositionableAudioSource* source, bool ownsSource);
    ~ReversibleAudioSourceAdapter() override;

    juce::PositionableAudioSource* getSource() const noexcept { return source; }

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override;
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override { return position; }
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    /** Does nothing: looping belongs to the links above. */
    void setLooping (bool) override {}
    bool isReversed() const override { return reversed; }
    void setReversed (bool shouldPlayBackwards) override { reversed = shouldPlayBackwards; }

private:
    juce::PositionableAudioSource* source;
    bool ownsSource;
    bool reversed = false;
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE (ReversibleAudioSourceAdapter)
};

} // namespace velqa
