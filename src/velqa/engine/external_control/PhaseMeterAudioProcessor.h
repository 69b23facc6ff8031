#pragma once

#include "core/Realtime.h"

#include <juce_audio_basics/juce_audio_basics.h>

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

/** The phase meter of a timecode input: the correlation of the left and right signal (1 in
    phase, -1 in opposite phase, 0 unrelated or silent), told to its listeners once per block.

    Listeners are added and removed on the message thread while the meter is released or not
    running; process runs on the audio thread. Not copyable. */
class PhaseMeterAudioProcessor
{
public:
    PhaseMeterAudioProcessor() = default;

    void prepare (double sampleRate, int blockSize);
    void release();
    void process (const juce::AudioBuffer<float>& input) ZINDO_REALTIME;

    void addListener (PhaseMeterListener* listener);
    void removeListener (PhaseMeterListener* listener);

    float getCorrelation() const noexcept { return correlation.load(); }
    bool isPrepared() const noexcept { return prepared; }

private:
    static constexpr int maximumListeners = 8;

    std::atomic<PhaseMeterListener*> listeners[maximumListeners] {};
    std::atomic<float> correlation { 0.0f };
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE (PhaseMeterAudioProcessor)
};

} // namespace velqa
