#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>

namespace velqa
{

/** What to read from an audio file into a buffer. */
struct BufferReadRequest
{
    /** First sample in the file. */
    std::int64_t fileStart = 0;
    /** First sample of the buffer to write. */
    int destinationStart = 0;
    int count = 0;
    bool firstChannelOnly = false;
    bool secondChannelOnly = false;
};

/** What to copy out of a buffer into a float buffer. */
struct BufferCopyRequest
{
    int sourceChannel = 0;
    int sourceStart = 0;
    int destinationChannel = 0;
    int destinationStart = 0;
    int count = 0;
};

/** A compact sample store of the media layer. No lock: its owners keep writers and readers
    apart by their own protocols. */
class IBuffer
{
public:
    virtual ~IBuffer() = default;

    virtual int getNumChannels() const = 0;
    virtual int getNumSamples() const = 0;

    /** Fills part of the buffer from an audio file reader. */
    virtual bool read (juce::AudioFormatReader& reader, const BufferReadRequest& request) = 0;

    /** Copies part of one channel into a float buffer. */
    virtual void copyTo (const BufferCopyRequest& request, juce::AudioSampleBuffer& destination) const = 0;
};

} // namespace velqa
