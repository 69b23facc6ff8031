#include "velqa/engine/media/ExtendedAudioFormatReader.h"

#include "velqa/engine/media/CachedAudioReader.h"
#include "velqa/engine/media/SparseAudioFormatReader.h"

namespace velqa
{

namespace
{

AsynchronousAudioFormatReader* makeAsynchronous (juce::AudioFormatReader* source, bool ownsSource, bool sparse)
{
    if (sparse)
        return new AsynchronousAudioFormatReader (new SparseAudioFormatReader (source, ownsSource), true);
    return new AsynchronousAudioFormatReader (source, ownsSource);
}

} // namespace

ExtendedAudioFormatReader::ExtendedAudioFormatReader (juce::AudioFormatReader* source, bool ownsSource, bool memory, bool sparse)
    : ExtendedAudioFormatReader (makeAsynchronous (source, ownsSource, sparse), source, memory)
{
}

ExtendedAudioFormatReader::ExtendedAudioFormatReader (AsynchronousAudioFormatReader* asynchronous,
                                                      juce::AudioFormatReader* source, bool memory)
    : AudioFormatReaderDecorator<AsynchronousAudioFormatReader> (asynchronous, true), inMemory (memory), sourceReader (source)
{
}

bool ExtendedAudioFormatReader::readSamples (int* const* destinations, int numDestinations, int destinationOffset,
                                             juce::int64 start, int count)
{
    return inner->readSamples (destinations, numDestinations, destinationOffset, start, count);
}

juce::Range<double> ExtendedAudioFormatReader::getLoadedRange (bool& complete) const
{
    complete = true;
    return {};
}

juce::Range<std::int64_t> ExtendedAudioFormatReader::getLoadedSampleRange() const
{
    return {};
}

std::int64_t ExtendedAudioFormatReader::getCacheSize() const
{
    return 0;
}

ExtendedStreamedAudioFormatReader::ExtendedStreamedAudioFormatReader (juce::AudioFormatReader* reader)
    : ExtendedAudioFormatReader (reader, true, false, true)
{
}

ExtendedCachedAudioFormatReader::ExtendedCachedAudioFormatReader (juce::AudioFormatReader* reader)
    : ExtendedAudioFormatReader (new CachedAudioReader (reader), true, true, false)
{
}

CachedAudioReader& ExtendedCachedAudioFormatReader::getCachedReader() const noexcept
{
    return *static_cast<CachedAudioReader*> (sourceReader);
}

bool ExtendedCachedAudioFormatReader::isCopyAllocated() const noexcept
{
    return getCachedReader().getCapacity() > 0;
}

juce::Range<double> ExtendedCachedAudioFormatReader::getLoadedRange (bool& complete) const
{
    const auto& cached = getCachedReader();
    const auto loaded = cached.getLoadedCount();
    const auto length = cached.getSourceLength();
    complete = length > 0 && loaded >= length;
    if (length <= 0)
        return {};
    return { 0.0, static_cast<double> (loaded) / static_cast<double> (length) };
}

juce::Range<std::int64_t> ExtendedCachedAudioFormatReader::getLoadedSampleRange() const
{
    return { 0, getCachedReader().getLoadedCount() };
}

std::int64_t ExtendedCachedAudioFormatReader::getCacheSize() const
{
    return getCachedReader().getCapacity();
}

ExtendedSilentAudioFormatReader::ExtendedSilentAudioFormatReader (juce::AudioFormatReader* reader, bool ownsReader)
    : ExtendedAudioFormatReader (reader, ownsReader, true, false)
{
}

} // namespace velqa
