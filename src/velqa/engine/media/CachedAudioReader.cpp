#include "velqa/engine/media/CachedAudioReader.h"

#include "velqa/engine/media/MediaFormatManager.h"
#include "vsp/Vsp.h"

#include "velqa/engine/media/ReaderSamples.h"

#include <algorithm>
#include <cstring>

namespace velqa
{

CachedAudioReader::CachedAudioReader (juce::AudioFormatReader* sourceReader)
    : juce::AudioFormatReader (nullptr, "Cached"), source (sourceReader)
{
    if (source == nullptr)
        return;

    sourceLength = source->lengthInSamples;
    const int channels = static_cast<int> (source->numChannels);
    if (sourceLength <= 0 || sourceLength > std::numeric_limits<int>::max() || channels <= 0
        || channels > CachedAudioSampleBuffer::maxChannels)
        return;

    auto buffer = std::make_unique<CachedAudioSampleBuffer> (channels, static_cast<int> (sourceLength));
    if (buffer->getNumSamples() != sourceLength || buffer->getNumChannels() != channels)
        return;

    copy = std::move (buffer);
    scratch = std::make_unique<juce::AudioBuffer<float>> (channels, blockLength);
    countedBytes = static_cast<std::int64_t> (channels) * sourceLength * 2;
    MediaFormatManager::addCachedBytes (countedBytes);

    sampleRate = source->sampleRate;
    lengthInSamples = sourceLength;
    numChannels = source->numChannels;
    metadataValues = source->metadataValues;
    bitsPerSample = 32;
    usesFloatingPointData = true;

    SharedCachableLoadingThread::addItem (this);
    registered = true;
}

CachedAudioReader::~CachedAudioReader()
{
    if (registered)
        SharedCachableLoadingThread::removeItem (this);
    if (countedBytes != 0)
        MediaFormatManager::addCachedBytes (-countedBytes);
}

bool CachedAudioReader::isStillLoading() const noexcept
{
    return copy != nullptr && getLoadedCount() < sourceLength;
}

bool CachedAudioReader::loadNextBlock()
{
    const std::int64_t done = loaded.load (std::memory_order_relaxed);
    if (copy == nullptr || done >= sourceLength)
        return false;

    const int n = static_cast<int> (std::min<std::int64_t> (sourceLength - done, blockLength));
    const int channels = copy->getNumChannels();
    scratch->clear();
    auto* const* rows = reinterpret_cast<int* const*> (scratch->getArrayOfWritePointers());
    const bool ok = source->read (rows, channels, done, n, true);

    for (int c = 0; c < channels; ++c)
    {
        auto* destination = copy->getChannel (c) + done;
        // A part the decoder could not deliver is stored as silence, never as whatever the
        // scratch rows held.
        if (! ok)
            vsp::zero_16s (destination, n);
        else if (source->usesFloatingPointData)
            for (int i = 0; i < n; ++i)
                destination[i] = CachedAudioSampleBuffer::floatToShort (reinterpret_cast<const float*> (rows[c])[i]);
        else
            for (int i = 0; i < n; ++i)
                destination[i] = static_cast<short> (rows[c][i] >> 16);
    }

    loaded.store (done + n, std::memory_order_release);
    return true;
}

bool CachedAudioReader::readFromMemory (int* const* destinations, int numDestinations, int destinationOffset,
                                        std::int64_t start, int count) noexcept
{
    if (count <= 0)
        return true;

    const std::int64_t available = getLoadedCount();
    if (start > available || copy == nullptr)
    {
        zeroSampleRange (destinations, numDestinations, destinationOffset, count);
        return false;
    }

    zeroBeforeTrackStart (destinations, numDestinations, destinationOffset, start, count);

    if (count == 0)
        return true;

    const int copied = static_cast<int> (std::max<std::int64_t> (0, std::min<std::int64_t> (count, available - start)));
    zeroSampleRange (destinations, numDestinations, destinationOffset + copied, count - copied);
    if (copied < 1)
        return false;

    // The decoders' own conversion (v / 32767 from 0 up, v / 32768 below), so that a track
    // reads the same from its copy as from its decoder.
    const int channels = copy->getNumChannels();
    for (int c = 0; c < numDestinations; ++c)
    {
        if (destinations[c] == nullptr)
            continue;
        auto* out = reinterpret_cast<float*> (destinations[c] + destinationOffset);
        const short* in = copy->getChannel (std::min (c, channels - 1)) + start;
        for (int i = 0; i < copied; ++i)
            out[i] = in[i] >= 0 ? static_cast<float> (in[i]) * (1.0f / 32767.0f) : static_cast<float> (in[i]) * (1.0f / 32768.0f);
    }

    // Short of the end of the track, a shortfall means that part is not loaded yet.
    return copied == count || start + copied >= sourceLength;
}

bool CachedAudioReader::readSamples (int* const* destinations, int numDestinations, int destinationOffset,
                                     juce::int64 start, int count)
{
    return readFromMemory (destinations, numDestinations, destinationOffset, start, count);
}

} // namespace velqa
