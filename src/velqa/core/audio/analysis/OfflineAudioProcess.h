#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace velqa
{

/** An analyser fed a decoded track block by block, off the audio thread. */
class OfflineAudioProcess
{
public:
    virtual ~OfflineAudioProcess() = default;

    /** Consumes info.numSamples frames of info.buffer from info.startSample; returns the frames used. */
    virtual int process (const juce::AudioSourceChannelInfo& info) = 0;
};

} // namespace velqa
