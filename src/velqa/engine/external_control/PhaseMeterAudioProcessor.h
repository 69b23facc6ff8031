#pragma once

#include "core/AudioSharedFlag.h"
#include "core/Realtime.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

namespace velqa
{

/** Hears the phase meter's reading. Audio thread: store the value, repaint elsewhere. */
class PhaseMeterListener
{
public:
    virtual ~PhaseMeterListener() = default;
    virtual void phaseChanged (float correlation) noexcept = 0;
};

/** What the phase meter feeds a scope of the input with: the input's rate (message thread) and
    each block (audio thread, allocation-free); only a showing display is fed. */
class PhaseMeterFeed
{
public:
    virtual ~PhaseMeterFeed() = default;
    virtual void prepare (double sampleRate) = 0;
    virtual void pushSamples (const juce::AudioBuffer<float>& block) ZINDO_REALTIME = 0;
    virtual void clearSamples() = 0;
    /** Any thread. */
    virtual bool isFeedShowing() const noexcept = 0;
};

/** The phase meter of a timecode input: the correlation of the left and right signal (1 in
    phase, -1 in opposite phase, 0 unrelated or silent), told to its listeners once per block.

    Listeners and displays are added and removed on the message thread; process runs on the
    audio thread. Not copyable. */
class PhaseMeterAudioProcessor
{
public:
    PhaseMeterAudioProcessor() = default;

    void prepare (double sampleRate, int blockSize);
    void release();
    void process (const juce::AudioBuffer<float>& input) ZINDO_REALTIME;

    void addListener (PhaseMeterListener* listener);
    void removeListener (PhaseMeterListener* listener);

    /** The displays fed with the input, under the meter's display lock: once removeDisplay has
        returned, the audio thread no longer holds the display (a block that finds the lock
        busy feeds none). Message thread. */
    void addDisplay (PhaseMeterFeed* display);
    void removeDisplay (PhaseMeterFeed* display);
    /** Empties the store of every showing display. */
    void refreshDisplays();
    int getNumDisplays() const;

    float getCorrelation() const noexcept { return correlation.load(); }
    bool isPrepared() const noexcept { return prepared; }

private:
    static constexpr int maximumListeners = 8;

    std::atomic<PhaseMeterListener*> listeners[maximumListeners] {};
    std::atomic<float> correlation { 0.0f };
    bool prepared = false;
    double lastSampleRate = 0.0;
    int lastBlockSize = 0;

    static constexpr int maximumDisplays = 8;

    // The audio thread only tries it (and skips a block's samples when it is held).
    mutable core::AudioSharedFlag displaysInUse;
    std::array<PhaseMeterFeed*, maximumDisplays> displays {};
    int displayCount = 0;

    JUCE_DECLARE_NON_COPYABLE (PhaseMeterAudioProcessor)
};

} // namespace velqa
