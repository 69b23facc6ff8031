// The small pieces under the decoders: the stream callbacks FFmpeg reads through, the 16-bit
// to float delivery, and what the MP3 reader does with destinations and streams that end early.

#include "CodecFixtures.h"

#include "media/FfmpegAudioFormat.h"
#include "media/FfmpegDecoding.h"
#include "media/MP3WriterUMCAudioFormat.h"
#include "velqa/engine/media/MP3AudioFormatMPG123.h"
#include "vsp/Vsp.h"

extern "C"
{
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include <gtest/gtest.h>

namespace
{
using namespace media::test;

TEST (StreamCallbacks, SeekAndReadFollowTheLibrarysContract)
{
    juce::MemoryBlock bytes (1000, true);
    juce::MemoryInputStream stream (bytes, false);

    struct Case { std::int64_t from, offset; int whence; std::int64_t result, position; };

    for (const auto& c : { Case { 0, 10, SEEK_SET, 0, 10 },       Case { 10, 5, SEEK_CUR, 0, 15 },
                           Case { 15, -10, SEEK_END, 0, 990 },     Case { 15, 0, SEEK_SET | AVSEEK_FORCE, 0, 0 },
                           Case { 15, 0, AVSEEK_SIZE, 1000, 15 },  Case { 15, -1, SEEK_SET, -1, 15 },
                           Case { 15, -20, SEEK_CUR, -1, 15 },     Case { 15, 0, 7, -1, 15 } })
    {
        stream.setPosition (c.from);
        EXPECT_EQ (media::InputStreamDataReader::seek (&stream, c.offset, c.whence), c.result) << c.offset << " " << c.whence;
        EXPECT_EQ (stream.getPosition(), c.position) << c.offset << " " << c.whence;
    }

    // A stream that may not seek answers its length alone and stays where it is.
    stream.setPosition (15);
    EXPECT_EQ (media::InputStreamDataReader::sizeOnly (&stream, 0, AVSEEK_SIZE), 1000);
    EXPECT_EQ (media::InputStreamDataReader::sizeOnly (&stream, 10, SEEK_SET), -1);
    EXPECT_EQ (stream.getPosition(), 15);

    std::uint8_t buffer[64];
    stream.setPosition (980);
    EXPECT_EQ (media::InputStreamDataReader::read (&stream, buffer, 64), 20);
    EXPECT_EQ (media::InputStreamDataReader::read (&stream, buffer, 64), AVERROR_EOF);
}

TEST (Delivery, SixteenBitFramesBecomeFloatsPerDestination)
{
    vsp::initialise();
    const std::int16_t stereo[] = { 32767, -32768, 0, 16384, -16384, 100 };

    float a[3], b[3], c[3] = { 9, 9, 9 };
    // The vector layer's back ends differ in the last bit for positive values (32767 or 32768
    // as the divisor); either is one LSB at most.
    const auto one = [] (std::int16_t v) { return v / 32768.0f; };
    constexpr float lsb = 1.0f / 32767.0f;

    {
        int* both[] = { reinterpret_cast<int*> (a), reinterpret_cast<int*> (b), reinterpret_cast<int*> (c) };
        media::deinterleave16 (both, 3, 0, stereo, 2, 3);

        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR (a[i], one (stereo[2 * i]), lsb);
            EXPECT_NEAR (b[i], one (stereo[2 * i + 1]), lsb);
            EXPECT_EQ (c[i], 9.0f); // beyond the source's channels: left alone
        }
    }
    {
        // One destination of a two-channel source: their mean.
        int* mono[] = { reinterpret_cast<int*> (a) };
        media::deinterleave16 (mono, 1, 0, stereo, 2, 3);

        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR (a[i], 0.5f * (one (stereo[2 * i]) + one (stereo[2 * i + 1])), lsb);
    }
    {
        // Only the right channel asked for, at an offset.
        float right[4] = { 7, 7, 7, 7 };
        int* onlyRight[] = { nullptr, reinterpret_cast<int*> (right) };
        media::deinterleave16 (onlyRight, 2, 1, stereo, 2, 3);
        EXPECT_EQ (right[0], 7.0f);

        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR (right[i + 1], one (stereo[2 * i + 1]), lsb);
    }
}

/** A stream whose bytes after `cutAt` vanish once `cut` is set: a file shortened while open. */
class ShrinkingStream : public juce::InputStream
{
public:
    ShrinkingStream (const juce::MemoryBlock& b, std::int64_t cutPoint) : bytes (b), cutAt (cutPoint) {}

    juce::int64 getTotalLength() override { return (juce::int64) bytes.getSize(); }
    bool isExhausted() override { return position >= limit(); }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 p) override { position = juce::jlimit ((juce::int64) 0, (juce::int64) bytes.getSize(), p); return true; }

    int read (void* dest, int n) override
    {
        const auto count = (int) juce::jlimit ((juce::int64) 0, (juce::int64) n, limit() - position);
        std::memcpy (dest, static_cast<const char*> (bytes.getData()) + position, (size_t) count);
        position += count;
        return count;
    }

    bool cut = false;

private:
    juce::int64 limit() const { return cut ? cutAt : (juce::int64) bytes.getSize(); }

    juce::MemoryBlock bytes;
    std::int64_t cutAt;
    juce::int64 position = 0;
};

TEST (Mp3Reader, AStreamEndingBeforeItsScannedLengthGivesSilenceAndNeverStops)
{
    vsp::initialise();
    TempFolder temp;
    const auto file = temp.file ("tone.mp3");
    {
        media::MP3WriterUMCAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (file.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        const auto audio = tone (2, 44100.0, 2 * 44100);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    auto* stream = new ShrinkingStream (bytes, (std::int64_t) bytes.getSize() / 2);
    velqa::MP3AudioFormatMPG123 format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (stream, true));
    ASSERT_NE (reader, nullptr);
    const auto length = (int) reader->lengthInSamples;

    // A first read fills the decoder's buffer with sound; after the cut, the rest must be
    // silence, not what that buffer held.
    juce::AudioBuffer<float> all (3, length);
    reader->read (&all, 0, 20000, 0, true, true);
    stream->cut = true;
    for (int c = 0; c < 3; ++c)
        juce::FloatVectorOperations::fill (all.getWritePointer (c), 0.25f, length);

    EXPECT_TRUE (reader->readSamples (reinterpret_cast<int* const*> (all.getArrayOfWritePointers()), 3, 0, 20000, length - 20000));
    const auto read = length - 20000;
    EXPECT_EQ (all.getMagnitude (0, read - 30000, 30000), 0.0f);
    EXPECT_EQ (all.getMagnitude (1, read - 30000, 30000), 0.0f);
    // A third destination of a stereo stream is silence too.
    EXPECT_EQ (all.getMagnitude (2, 0, read), 0.0f);
    EXPECT_GT (all.getMagnitude (0, 0, 10000), 0.1f);
}

TEST (FfmpegReader, AStreamCutShortReportsAFailedReadWhileAWholeOneEndsWell)
{
    vsp::initialise();

    if (! haveProgram ("ffmpeg"))
        GTEST_SKIP() << "the ffmpeg program is not installed";

    TempFolder temp;
    // Longer than the library's read buffer, so that the cut is met while decoding.
    const auto file = ffmpegTone (temp.file ("long.m4a"), 2, 40.0, { "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart" });
    ASSERT_TRUE (file.existsAsFile());
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);

    for (bool cut : { false, true })
    {
        SCOPED_TRACE (cut);
        auto* stream = new ShrinkingStream (bytes, (std::int64_t) bytes.getSize() / 2);
        ffmpegutils::FfmpegAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderForRemoteStream (stream, true));
        ASSERT_NE (reader, nullptr);
        stream->cut = cut;

        juce::AudioBuffer<float> buffer (2, 32768);
        bool allRead = true;

        for (juce::int64 start = 0; start < reader->lengthInSamples; start += 32768)
            allRead = reader->readSamples (reinterpret_cast<int* const*> (buffer.getArrayOfWritePointers()), 2, 0, start,
                                           (int) juce::jmin ((juce::int64) 32768, reader->lengthInSamples - start)) && allRead;

        EXPECT_EQ (allRead, ! cut);
    }
}

} // namespace
