// Bytes of an outside file opened by each decoder the decks read through: mpg123 for MP3,
// FFmpeg (seekable and as a remote stream) and the AAC/MP4 reader. The first byte chooses the
// reader. A reader that opens must describe a sound the program can play, and reads at the
// start, in the middle, backwards and past the end must come back, filling what they were
// asked for.
#include "FuzzTarget.h"

#include "media/FfmpegAudioFormat.h"
#include "media/SeekableUMCAudioFormat.h"
#include "velqa/engine/media/MP3AudioFormatMPG123.h"
#include "vsp/Vsp.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
[[maybe_unused]] const bool vectorLayerReady = [] { vsp::initialise(); return true; }();

std::unique_ptr<juce::AudioFormatReader> open (std::uint8_t selector, juce::InputStream* stream)
{
    switch (selector % 4)
    {
        case 0: return std::unique_ptr<juce::AudioFormatReader> (velqa::MP3AudioFormatMPG123().createReaderFor (stream, true));
        case 1: return std::unique_ptr<juce::AudioFormatReader> (ffmpegutils::FfmpegAudioFormat().createReaderFor (stream, true));
        case 2: return std::unique_ptr<juce::AudioFormatReader> (ffmpegutils::FfmpegAudioFormat().createReaderForRemoteStream (stream, true));
        default: return std::unique_ptr<juce::AudioFormatReader> (media::SeekableUMCAudioFormat().createReaderFor (stream, true));
    }
}
} // namespace

ZINDO_FUZZ_TARGET
{
    if (size == 0)
        return 0;

    auto reader = open (data[0], new juce::MemoryInputStream (data + 1, size - 1, true));

    if (reader == nullptr)
        return 0;

    if (reader->numChannels < 1 || reader->numChannels > 2 || ! (reader->sampleRate > 0) || reader->lengthInSamples < 0)
        std::abort();

    constexpr int block = 2048;
    juce::AudioBuffer<float> buffer (3, block);
    const auto length = reader->lengthInSamples;

    for (const auto start : { (juce::int64) -100, (juce::int64) 0, length / 2, (juce::int64) 0, length - 100, length + 10 })
    {
        buffer.clear();
        reader->readSamples (reinterpret_cast<int* const*> (buffer.getArrayOfWritePointers()), 3, 0, start, block);

        for (int c = 0; c < 3; ++c)
        {
            const auto* samples = buffer.getReadPointer (c);

            for (int i = 0; i < block; ++i)
                if (! std::isfinite (samples[i]) || std::abs (samples[i]) > 1.0f)
                    std::abort();
        }
    }

    return 0;
}
