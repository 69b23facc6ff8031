#pragma once

#include "velqa/engine/player/ReversibleAudioSource.h"

#include <atomic>

namespace velqa
{

/** Lets the owner swap the source under a running chain: setSource only chooses the next
    source, and the audio thread adopts it at the start of its next block, so a switch always
    falls between two blocks. Never holds a null source (silence stands in) and never owns what
    it holds; a source handed over must outlive the block in which the audio thread lets go of
    it.

    setSource, prepareToPlay, releaseResources: the owner's thread. getNextAudioBlock: the audio
    thread. Not copyable. */
class AudioSourceConnector : public juce::AudioSource
{
public:
    AudioSourceConnector() noexcept;

    /** Chooses the source read from the next block on (null: silence). Choosing the current
        source again cancels a switch still waiting; with prepareNow the new source is prepared
        with the last prepare arguments first (when there were any). */
    void setSource (juce::AudioSource* source, bool prepareNow);

    juce::AudioSource* getCurrentSource() const noexcept { return current.load (std::memory_order_acquire); }
    juce::AudioSource* getSelectedSource() const noexcept { return selected.load (std::memory_order_acquire); }
    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }
    double getPreparedSampleRate() const noexcept { return preparedSampleRate; }

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override;

private:
    std::atomic<juce::AudioSource*> current;
    std::atomic<juce::AudioSource*> selected { nullptr };
    int preparedBlockSize = 0;
    double preparedSampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE (AudioSourceConnector)
};

/** The connector for positionable sources: the audio switches at the next block like the plain
    connector's, while position questions go to the newly chosen source at once. */
class PositionableAudioSourceConnector : public juce::PositionableAudioSource
{
public:
    PositionableAudioSourceConnector() noexcept;
    /** Releases the connected source and leaves silence connected. */
    ~PositionableAudioSourceConnector() override;

    /** Connects a source (null: silence); see AudioSourceConnector::setSource. */
    void setSource (juce::PositionableAudioSource* source, bool prepareNow);
    juce::PositionableAudioSource* getPositionable() const noexcept { return positionable.load (std::memory_order_acquire); }
    AudioSourceConnector& getAudioConnector() noexcept { return connector; }

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override;
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    /** Does nothing: looping belongs to the connected source. */
    void setLooping (bool) override {}

private:
    std::atomic<juce::PositionableAudioSource*> positionable;
    AudioSourceConnector connector;

    JUCE_DECLARE_NON_COPYABLE (PositionableAudioSourceConnector)
};

/** The connector for reversible sources: the direction survives a change of source, and a newly
    connected source starts at read position 0. */
class ReversibleAudioSourceConnector : public ReversibleAudioSource
{
public:
    ReversibleAudioSourceConnector() noexcept;
    /** Releases the connected source and leaves silence connected. */
    ~ReversibleAudioSourceConnector() override;

    /** Connects a source (null: silence), which takes over the direction of the one it
        replaces and is rewound to 0. Connecting the connected source again does nothing. */
    void setSource (ReversibleAudioSource* source, bool prepareNow);
    ReversibleAudioSource* getSource() const noexcept { return reversible.load (std::memory_order_acquire); }

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override;
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    void setLooping (bool) override {}
    bool isReversed() const override;
    void setReversed (bool shouldPlayBackwards) override;

private:
    bool reversedFlag = false;
    std::atomic<ReversibleAudioSource*> reversible;
    PositionableAudioSourceConnector positionableConnector;

    JUCE_DECLARE_NON_COPYABLE (ReversibleAudioSourceConnector)
};

} // namespace velqa
