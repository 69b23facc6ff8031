#include "velqa/core/audio/CachedAudioSampleBuffer.h"

#include "velqa/core/audio/PositionableResamplingAudioSource.h"

#include <algorithm>

namespace velqa
{

namespace
{

/** Aligned 32-bit rows for one read, freed with the object. */
class ScratchRows
{
public:
    ScratchRows (int rowCount, int length)
    {
        for (int r = 0; r < rowCount; ++r)
            rows[static_cast<std::size_t> (r)] = vsp::malloc_32s (length, 32);
    }

    ~ScratchRows()
    {
        for (auto* row : rows)
            if (row != nullptr)
                vsp::free (row);
    }

    ScratchRows (const ScratchRows&) = delete;
    ScratchRows& operator= (const ScratchRows&) = delete;

    bool valid (int rowCount) const
    {
        return std::all_of (rows.begin(), rows.begin() + rowCount, [] (auto* row) { return row != nullptr; });
    }

    int* const* get() const noexcept { return rows.data(); }

private:
    std::array<int*, 2> rows {};
};

} // namespace

CachedAudioSampleBuffer::CachedAudioSampleBuffer (int channelCount, int sampleCount)
    : AudioBuffer<short> (channelCount, sampleCount)
{
}

short CachedAudioSampleBuffer::floatToShort (float x) noexcept
{
    if (x >= 0.0f)
        return x > 1.0f ? short { 32767 } : static_cast<short> (x * 32767.0f);
    return x < -1.0f ? short { -32768 } : static_cast<short> (x * 32768.0f);
}

bool CachedAudioSampleBuffer::validRange (int firstSample, int count) const noexcept
{
    return channels > 0 && firstSample >= 0 && count >= 0 && count <= samples - firstSample;
}

bool CachedAudioSampleBuffer::read (juce::AudioFormatReader& reader, const BufferReadRequest& request)
{
    if (request.count == 0)
        return true;
    if (! validRange (request.destinationStart, request.count) || request.fileStart < 0)
        return false;

    const int fileChannels = static_cast<int> (reader.numChannels);
    const bool bothFlagsEqual = request.firstChannelOnly == request.secondChannelOnly;

    // Which file channel goes to buffer channel 0, and whether channel 1 is written too.
    int firstFileChannel = 0;
    bool writeSecond = false;
    if (fileChannels <= 1)
        firstFileChannel = 0;
    else if (bothFlagsEqual)
        writeSecond = channels >= 2;
    else if (request.secondChannelOnly)
        firstFileChannel = 1;

    // The reader fills missing channels with copies, so two rows are always safe to ask for.
    const int rowCount = firstFileChannel == 1 || writeSecond ? 2 : 1;
    ScratchRows rows (rowCount, request.count);
    if (! rows.valid (rowCount))
        return false;

    const bool ok = reader.read (rows.get(), rowCount, request.fileStart, request.count, true);

    auto convertRow = [&] (const int* row, int channel) {
        short* destination = getChannel (channel) + request.destinationStart;
        if (reader.usesFloatingPointData)
        {
            const auto* floats = reinterpret_cast<const float*> (row);
            for (int i = 0; i < request.count; ++i)
                destination[i] = floatToShort (floats[i]);
        }
        else
        {
            for (int i = 0; i < request.count; ++i)
                destination[i] = static_cast<short> (row[i] >> 16);
        }
    };

    convertRow (rows.get()[firstFileChannel], 0);
    if (writeSecond)
        convertRow (rows.get()[1], 1);
    else if (channels > 1)
        vsp::copy_16s (getChannel (1) + request.destinationStart, getChannel (0) + request.destinationStart, request.count);

    return ok;
}

void CachedAudioSampleBuffer::copyTo (const BufferCopyRequest& request, juce::AudioSampleBuffer& destination) const
{
    if (request.sourceChannel < 0 || request.sourceChannel >= channels || ! validRange (request.sourceStart, request.count))
        return;
    if (request.destinationChannel < 0 || request.destinationChannel >= destination.getNumChannels()
        || request.destinationStart < 0 || request.count > destination.getNumSamples() - request.destinationStart)
        return;
    if (request.count == 0)
        return;

    vsp::convert_16s32f (destination.getWritePointer (request.destinationChannel, request.destinationStart),
                         getChannel (request.sourceChannel) + request.sourceStart, request.count);
}

void CachedAudioSampleBuffer::storeFloats (int channel, const float* source, int firstSample, int count)
{
    short* destination = getChannel (channel) + firstSample;
    for (int i = 0; i < count; ++i)
        destination[i] = floatToShort (source[i]);
}

void CachedAudioSampleBuffer::renderFrom (PositionableResamplingAudioSource& source, int firstSample, int count,
                                          std::int64_t sourcePosition)
{
    if (count <= 0 || ! validRange (firstSample, count))
        return;

    juce::AudioSampleBuffer scratch (channels, count);
    scratch.clear();
    source.setNextReadPosition (sourcePosition);
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (&scratch, 0, count));

    for (int c = 0; c < channels; ++c)
        storeFloats (c, scratch.getReadPointer (c), firstSample, count);
}

void CachedAudioSampleBuffer::writeFrom (const juce::AudioSampleBuffer& floatBuffer, int firstSample, int count, int sourceStart)
{
    if (count <= 0 || ! validRange (firstSample, count) || sourceStart < 0 || count > floatBuffer.getNumSamples() - sourceStart)
        return;

    const int shared = std::min (channels, floatBuffer.getNumChannels());
    for (int c = 0; c < shared; ++c)
        storeFloats (c, floatBuffer.getReadPointer (c, sourceStart), firstSample, count);
}

} // namespace velqa
