#include "audio/SampleRing.h"

#include "vsp/Vsp.h"

#include <algorithm>

namespace audio
{

bool SampleRing::allocate (int channelCount, int capacityFrames)
{
    release();
    if (channelCount <= 0 || channelCount > maxChannels || capacityFrames <= 0 || ! samples.allocate (channelCount, capacityFrames))
    {
        samples.release();
        return false;
    }
    capacity = readLimit = capacityFrames;
    return true;
}

void SampleRing::release()
{
    samples.release();
    capacity = readLimit = 0;
    writePosition = readOffset = available = 0;
}

void SampleRing::appendWrapping (const float* const* source, int frames) noexcept ZINDO_REALTIME
{
    if (capacity <= 0 || frames <= 0)
        return;

    // More than the ring holds: only the newest capacity frames can be kept.
    int skipped = 0;
    if (frames > capacity)
    {
        skipped = frames - capacity;
        writePosition = (writePosition + skipped) % capacity;
        frames = capacity;
    }

    const int first = std::min (frames, capacity - writePosition);
    for (int c = 0; c < samples.getChannels(); ++c)
    {
        vsp::copy_32f (samples.getChannel (c) + writePosition, source[c] + skipped, first);
        if (frames > first)
            vsp::copy_32f (samples.getChannel (c), source[c] + skipped + first, frames - first);
    }

    writePosition += frames;
    if (writePosition >= capacity)
        writePosition -= capacity;

    available += frames + skipped;
    if (available > capacity)
    {
        available = capacity;
        readLimit = capacity;
        readOffset = writePosition;
    }
}

int SampleRing::appendToEnd (const float* const* source, int frames) noexcept ZINDO_REALTIME
{
    const int count = std::clamp (frames, 0, capacity - writePosition);
    for (int c = 0; c < samples.getChannels() && count > 0; ++c)
        vsp::copy_32f (samples.getChannel (c) + writePosition, source[c], count);
    writePosition += count;
    available += count;
    return count;
}

void SampleRing::read (float* const* destination, int frames, bool advance) noexcept ZINDO_REALTIME
{
    if (readLimit <= 0 || frames <= 0)
        return;

    for (int c = 0; c < samples.getChannels(); ++c)
    {
        const float* from = samples.getChannel (c);
        int offset = readOffset;
        int done = 0;
        while (done < frames)
        {
            const int run = std::min (frames - done, readLimit - offset);
            vsp::copy_32f (destination[c] + done, from + offset, run);
            done += run;
            offset += run;
            if (offset >= readLimit)
                offset = 0;
        }
    }

    if (advance)
    {
        readOffset = (readOffset + frames) % readLimit;
        available = std::max (0, available - frames);
    }
}

void SampleRing::reset() noexcept ZINDO_REALTIME
{
    writePosition = readOffset = available = 0;
}

void SampleRing::setReadOffset (int offset) noexcept ZINDO_REALTIME
{
    readOffset = std::clamp (offset, 0, std::max (0, capacity - 1));
}

} // namespace audio
