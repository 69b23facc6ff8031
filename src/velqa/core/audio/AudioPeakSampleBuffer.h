#pragma once

#include "velqa/core/audio/AudioBuffer.h"

namespace velqa
{

/** 8-bit peak values (a quarter of the memory of floats), written and read directly through the
    channel pointers by the peak analyser and the waveform code. */
class AudioPeakSampleBuffer : public AudioBuffer<unsigned char>
{
public:
    AudioPeakSampleBuffer (int channelCount, int sampleCount) : AudioBuffer<unsigned char> (channelCount, sampleCount) {}

    /** Peaks are not read from audio files. */
    bool read (juce::AudioFormatReader&, const BufferReadRequest&) override { return false; }
    void copyTo (const BufferCopyRequest&, juce::AudioSampleBuffer&) const override {}
};

} // namespace velqa
