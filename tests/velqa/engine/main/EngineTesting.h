#pragma once

#include "velqa/core/audio/VelqaAudioProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

namespace enginetest
{

/** A block of channels x frames samples, every channel holding its own constant. */
juce::AudioBuffer<float> constants (const std::vector<float>& values, int frames);

/** Counts the change messages of a broadcaster while alive. Changes raised before it was made
    (by construction and set-up) are delivered first, uncounted: a processor announces them at
    its next 10 ms poll, to whoever listens by then. */
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& b);
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    /** Lets every change raised so far arrive, then the count. */
    int settle();

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};

/** Runs a mono signal through a processor in 512-sample blocks and measures its gain in dB at
    one frequency (see zindo::test::measureGainDb). The processor is given stereo blocks with
    the signal on both channels; channel 0 is measured. */
double gainDbThrough (velqa::VelqaAudioProcessor& processor, double frequency, double sampleRate = 44100.0);

} // namespace enginetest
