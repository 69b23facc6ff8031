#include "velqa/engine/player/SmoothingAudioFormatReaderSource.h"

#include <algorithm>
#include <array>

namespace velqa
{

SmoothingAudioFormatReaderSource::SmoothingAudioFormatReaderSource (juce::AudioFormatReader* r, bool deleteReader)
    : juce::AudioFormatReaderSource (r, deleteReader)
{
    edgeFader.setRangeStart (0);
    edgeFader.setRangeEnd (r != nullptr ? r->lengthInSamples : 0);
    edgeFader.setReversed (false);
}

void SmoothingAudioFormatReaderSource::readFromReader (juce::AudioBuffer<float>& buffer, int bufferStart, int n,
                                                       juce::int64 readerStart)
{
    if (auto* r = getAudioFormatReader())
        r->read (&buffer, bufferStart, n, readerStart, true, true);
    else
        buffer.clear (bufferStart, n);
}

void SmoothingAudioFormatReaderSource::fade (juce::AudioBuffer<float>& buffer, int bufferStart, int n,
                                             juce::int64 trackPosition) noexcept
{
    if (! smoothingEnabled || n <= 0)
        return;

    // A block that begins before the track's first sample is faded from that sample on.
    if (trackPosition < 0)
    {
        const auto skip = static_cast<int> (std::min<juce::int64> (n, -trackPosition));
        bufferStart += skip;
        n -= skip;
        trackPosition = 0;
    }

    std::array<float*, 9> channels {};
    const int count = std::min (buffer.getNumChannels(), static_cast<int> (channels.size()) - 1);

    for (int c = 0; c < count; ++c)
        channels[static_cast<size_t> (c)] = buffer.getWritePointer (c, bufferStart);

    edgeFader.smoothBlock (trackPosition, n, channels.data());
}

void SmoothingAudioFormatReaderSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    const int n = info.numSamples;

    if (n < 1)
        return;

    auto& buffer = *info.buffer;
    const auto length = getTotalLength();

    if (isLooping() && length > 0)
    {
        const auto start = getNextReadPosition();   // already wrapped into the track
        const auto end = (start + n) % length;

        if (end > start)
        {
            readFromReader (buffer, info.startSample, static_cast<int> (end - start), start);
        }
        else
        {
            const auto head = static_cast<int> (std::min<juce::int64> (n, length - start));
            readFromReader (buffer, info.startSample, head, start);

            // A block longer than the track repeats it; each pass starts from the top.
            for (int done = head; done < n;)
            {
                const auto part = static_cast<int> (std::min<juce::int64> (n - done, length));
                readFromReader (buffer, info.startSample + done, part, 0);
                done += part;
            }
        }

        // The fader follows the track through the seam, once per pass.
        for (int done = 0; done < n;)
        {
            const auto at = (start + done) % length;
            const auto part = static_cast<int> (std::min<juce::int64> (n - done, length - at));
            fade (buffer, info.startSample + done, part, at);
            done += part;
        }

        setNextReadPosition (end);
        return;
    }

    const auto position = getNextReadPosition();
    readFromReader (buffer, info.startSample, n, position);

    if (position < length)
        fade (buffer, info.startSample, static_cast<int> (std::min<juce::int64> (n, length - position)), position);

    setNextReadPosition (position + n);
}

} // namespace velqa
