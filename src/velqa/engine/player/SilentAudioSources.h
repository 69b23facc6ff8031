#pragma once

#include "velqa/engine/player/ReversibleAudioSource.h"

namespace velqa
{

/** Silence for a connector that has nothing connected, so that it never holds a null source.
    One process-wide instance of each class (getInstance); stateless, so any thread may use
    them at once. */
class SilentAudioSource : public juce::AudioSource
{
public:
    static SilentAudioSource& getInstance() noexcept;

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override { info.clearActiveBufferRegion(); }
};

/** Silence at position 0, of length 0, never looping. */
class SilentPositionableAudioSource : public juce::PositionableAudioSource
{
public:
    static SilentPositionableAudioSource& getInstance() noexcept;

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override { info.clearActiveBufferRegion(); }
    void setNextReadPosition (juce::int64) override {}
    juce::int64 getNextReadPosition() const override { return 0; }
    juce::int64 getTotalLength() const override { return 0; }
    bool isLooping() const override { return false; }
    void setLooping (bool) override {}
};

/** The positionable silence, always playing forwards. */
class SilentReversibleAudioSource : public ReversibleAudioSource
{
public:
    static SilentReversibleAudioSource& getInstance() noexcept;

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override { info.clearActiveBufferRegion(); }
    void setNextReadPosition (juce::int64) override {}
    juce::int64 getNextReadPosition() const override { return 0; }
    juce::int64 getTotalLength() const override { return 0; }
    bool isLooping() const override { return false; }
    void setLooping (bool) override {}
    bool isReversed() const override { return false; }
    void setReversed (bool) override {}
};

} // namespace velqa
