#pragma once

#include "velqa/engine/media/AsynchronousAudioFormatReader.h"

namespace velqa
{

class CachedAudioReader;

/** The reader that decks, sampler slots, the previewer and media sources receive: the decoder's
    reader wrapped in the reading machinery (an asynchronous reader, and below it a block cache
    for streamed files or a whole-track copy), with the reference count of the media format
    manager's shared-reader table and the part of the track already available.

    Given back with MediaFormatManager::releaseReader, never deleted by its users. referenceCount
    changes only under the manager's table lock. Reads: see AsynchronousAudioFormatReader. */
class ExtendedAudioFormatReader : public AudioFormatReaderDecorator<AsynchronousAudioFormatReader>
{
public:
    /** With sparse, a block cache is made over the source (owning it when told to); without,
        the asynchronous reader wraps the source directly. */
    ExtendedAudioFormatReader (juce::AudioFormatReader* source, bool ownsSource, bool inMemory, bool sparse);

    bool readSamples (int* const* destinations, int numDestinations, int destinationOffset,
                      juce::int64 start, int count) override;

    /** See AsynchronousAudioFormatReader::readFromAudioThread. */
    bool readFromAudioThread (int* const* destinations, int numDestinations, int destinationOffset,
                              std::int64_t start, int count) noexcept ZINDO_REALTIME
    {
        return inner->readFromAudioThread (destinations, numDestinations, destinationOffset, start, count);
    }

    /** The loaded part as fractions of the track (start, length); complete when all of it is
        there. A reader without a copy in memory is always complete with an empty range. */
    virtual juce::Range<double> getLoadedRange (bool& complete) const;
    virtual juce::Range<std::int64_t> getLoadedSampleRange() const;
    /** Samples the in-memory copy holds (0 without one). */
    virtual std::int64_t getCacheSize() const;

    AsynchronousAudioFormatReader& getAsynchronousReader() const noexcept { return *inner; }
    juce::AudioFormatReader* getSourceReader() const noexcept { return sourceReader; }
    bool isInMemory() const noexcept { return inMemory; }

    /** Counted by the media format manager under its table lock. */
    int referenceCount = 1;

protected:
    ExtendedAudioFormatReader (AsynchronousAudioFormatReader* asynchronous, juce::AudioFormatReader* source, bool inMemory);

    bool inMemory;
    juce::AudioFormatReader* sourceReader;
};

/** A file streamed through a block cache; nothing of it is held whole. */
class ExtendedStreamedAudioFormatReader : public ExtendedAudioFormatReader
{
public:
    explicit ExtendedStreamedAudioFormatReader (juce::AudioFormatReader* reader);
};

/** A track decoded whole into memory by a CachedAudioReader (which owns the decoder). */
class ExtendedCachedAudioFormatReader : public ExtendedAudioFormatReader
{
public:
    explicit ExtendedCachedAudioFormatReader (juce::AudioFormatReader* reader);

    juce::Range<double> getLoadedRange (bool& complete) const override;
    juce::Range<std::int64_t> getLoadedSampleRange() const override;
    std::int64_t getCacheSize() const override;

    CachedAudioReader& getCachedReader() const noexcept;
    /** Whether the whole-track copy could be allocated. */
    bool isCopyAllocated() const noexcept;
};

/** Silence standing in for a segment (the given reader is a SilentAudioReader or similar). */
class ExtendedSilentAudioFormatReader : public ExtendedAudioFormatReader
{
public:
    ExtendedSilentAudioFormatReader (juce::AudioFormatReader* reader, bool ownsReader);
};

} // namespace velqa
