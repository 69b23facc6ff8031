#pragma once

#include "velqa/core/audio/AudioBuffer.h"

namespace velqa
{

class PositionableResamplingAudioSource;

/** Decoded audio kept as 16-bit samples (half the memory of floats), filled from a file reader,
    a resampling source or a float buffer, and read back as floats.
    Filling allocates scratch rows and runs on reader threads; copyTo allocates nothing. */
class CachedAudioSampleBuffer : public AudioBuffer<short>
{
public:
    CachedAudioSampleBuffer (int channelCount, int sampleCount);

    /** Reads request.count samples from the file's start sample. With both channel flags equal
        the file's first two channels go to channels 0 and 1 (channel 1 only when the file and
        the buffer both have two); with the first-channel flag, or from a mono file, the file's
        first channel goes to channel 0; with the second-channel flag its second channel does.
        When only channel 0 was written and the buffer has more, channel 1 gets a copy. A count
        of 0 answers true; a range outside the buffer answers false and writes nothing;
        otherwise the reader's result. */
    bool read (juce::AudioFormatReader& reader, const BufferReadRequest& request) override;

    /** Samples x 1/32768 into the destination channel. A range outside either buffer copies
        nothing. */
    void copyTo (const BufferCopyRequest& request, juce::AudioSampleBuffer& destination) const override;

    /** Positions the source at sourcePosition, pulls count samples of as many channels as this
        buffer has, and stores them from firstSample. */
    void renderFrom (PositionableResamplingAudioSource& source, int firstSample, int count, std::int64_t sourcePosition);

    /** Stores count samples of each channel of the float buffer, from sourceStart, from
        firstSample on. */
    void writeFrom (const juce::AudioSampleBuffer& floatBuffer, int firstSample, int count, int sourceStart);

    /** x >= 0: 32767 above 1, else x x 32767 truncated; x < 0: -32768 below -1, else x x 32768
        truncated. */
    static short floatToShort (float x) noexcept;

private:
    void storeFloats (int channel, const float* source, int firstSample, int count);
    bool validRange (int firstSample, int count) const noexcept;
};

} // namespace velqa
