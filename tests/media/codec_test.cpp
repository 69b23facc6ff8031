// The codec layer on real files made in the test: MP3 through the program's writer (LAME) and
// mpg123, AAC in MP4 and ADTS through FFmpeg, video files through FFmpeg, and damaged files.

#include "CodecFixtures.h"

#include "media/FfmpegAudioFormat.h"
#include "media/MP3WriterUMCAudioFormat.h"
#include "media/SeekableUMCAudioFormat.h"
#include "support/Signals.h"
#include "tracks/MP3AudioFormatMPG123.h"
#include "velqa/engine/media/MP3AudioFormatMPG123.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using namespace media::test;

class Codecs : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { vsp::initialise(); }

    juce::File writeMp3 (const juce::String& name, const juce::AudioBuffer<float>& audio, double rate = 44100.0, int quality = 0)
    {
        auto file = temp.file (name);
        media::MP3WriterUMCAudioFormat format;
        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (stream.get(), rate, (unsigned int) audio.getNumChannels(), 16, {}, quality));

        if (writer == nullptr)
            return {};

        stream.release();
        EXPECT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
        return file;
    }

    /** A slice of a whole decoding, zeros outside the track. */
    static std::vector<std::int16_t> slice (const std::vector<std::int16_t>& whole, int channels, juce::int64 start, int count)
    {
        std::vector<std::int16_t> out ((size_t) count * (size_t) channels, 0);
        const auto frames = (juce::int64) whole.size() / channels;

        for (int i = 0; i < count; ++i)
            if (start + i >= 0 && start + i < frames)
                for (int c = 0; c < channels; ++c)
                    out[(size_t) i * (size_t) channels + (size_t) c] = whole[(size_t) (start + i) * (size_t) channels + (size_t) c];

        return out;
    }

    static std::vector<std::int16_t> readAt (juce::AudioFormatReader& reader, juce::int64 start, int count, bool* result = nullptr)
    {
        const auto channels = (int) reader.numChannels;
        juce::AudioBuffer<float> buffer (channels, count);
        buffer.clear();
        // Stale values, so that a read that leaves a part untouched shows.
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.25f, count);

        const auto ok = reader.readSamples (reinterpret_cast<int* const*> (buffer.getArrayOfWritePointers()), channels, 0, start, count);

        if (result != nullptr)
            *result = ok;

        std::vector<std::int16_t> out;

        for (int i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                out.push_back (to16 (buffer.getSample (c, i)));

        return out;
    }

    static int maxDifference (const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b)
    {
        if (a.size() != b.size())
            return 65536;

        int worst = 0;

        for (size_t i = 0; i < a.size(); ++i)
            worst = std::max (worst, std::abs ((int) a[i] - (int) b[i]));

        return worst;
    }

    /** Reads at positions across the track, each compared with the same part of one decoding
        from the start: seeking lands on the exact sample. */
    void expectExactSeeks (juce::AudioFormatReader& reader, const std::vector<std::int16_t>& whole, int tolerance)
    {
        const auto length = reader.lengthInSamples;
        const auto channels = (int) reader.numChannels;
        std::vector<juce::int64> starts { 0, -100, 1, 1023, 1024, 1151, 1152, 4097, 44100, 44099, length / 2 + 7, length - 10, length + 5 };
        std::mt19937 random (7);

        for (int i = 0; i < 12; ++i)
            starts.push_back ((juce::int64) (random() % (std::uint32_t) length));

        for (auto start : starts)
        {
            SCOPED_TRACE ("start " + std::to_string (start));
            bool ok = false;
            const auto got = readAt (reader, start, 1500, &ok);
            EXPECT_TRUE (ok);
            EXPECT_LE (maxDifference (slice (whole, channels, start, 1500), got), tolerance);
        }
    }

    TempFolder temp;
};

//==============================================================================
TEST_F (Codecs, TenSecondsWrittenAt128kbpsReopenThroughMpg123WithTheirToneAndBitRate)
{
    const auto source = tone (2, 44100.0, 441000);
    const auto file = writeMp3 ("tone.mp3", source);
    ASSERT_TRUE (file.existsAsFile());

    auto reader = openWith<velqa::MP3AudioFormatMPG123> (file);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName(), "velqa MP3 file (mpg123)");
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    // Gapless decoding is off: the encoder's delay and padding are part of the track, in
    // whole frames of 1152 samples.
    EXPECT_GE (reader->lengthInSamples, 441000);
    EXPECT_LT (reader->lengthInSamples, 441000 + 3 * 1152);
    EXPECT_EQ (reader->lengthInSamples % 1152, 0);

    tracks::MP3AudioFormatMPG123 info (true);
    std::unique_ptr<juce::AudioFormatReader> infoReader (info.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (infoReader, nullptr);
    EXPECT_EQ (infoReader->metadataValues["bitrate"], "128");
    EXPECT_EQ (infoReader->metadataValues["is_cbr"], "true");

    juce::AudioBuffer<float> middle (2, 44100);
    reader->read (&middle, 0, 44100, 200000, true, true);
    EXPECT_NEAR (zindo::test::goertzelAmplitude (middle.getReadPointer (0), 44100, 1000.0, 44100.0), 0.5, 0.03);
    EXPECT_NEAR (zindo::test::goertzelAmplitude (middle.getReadPointer (1), 44100, 2000.0, 44100.0), 0.5, 0.03);
    EXPECT_LT (zindo::test::goertzelAmplitude (middle.getReadPointer (1), 44100, 1000.0, 44100.0), 0.01);
}

TEST_F (Codecs, WriterTakesMonoAndRefusesWhatMp3CannotHold)
{
    media::MP3WriterUMCAudioFormat format;
    EXPECT_EQ (format.getFormatName(), "UMC MP3 Writer");
    EXPECT_EQ (format.getQualityOptions(), juce::StringArray ("128 kbps"));

    for (auto [channels, rate] : { std::pair { 3, 44100.0 }, { 0, 44100.0 }, { 2, 96000.0 }, { 2, 44000.0 } })
    {
        juce::MemoryOutputStream stream;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (&stream, rate, (unsigned int) channels, 16, {}, 0));
        EXPECT_EQ (writer, nullptr) << channels << " channels at " << rate;
    }

    const auto file = writeMp3 ("mono.mp3", tone (1, 48000.0, 48000), 48000.0, 5);
    auto reader = openWith<velqa::MP3AudioFormatMPG123> (file);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
}

TEST_F (Codecs, Mpg123DecodingEqualsTheMpg123ProgramWithoutGaplessSampleForSample)
{
    if (! haveProgram ("mpg123"))
        GTEST_SKIP() << "the mpg123 program is not installed";

    for (int channels : { 2, 1 })
    {
        SCOPED_TRACE (channels);
        const auto file = writeMp3 ("c" + juce::String (channels) + ".mp3", tone (channels, 44100.0, 3 * 44100));
        const auto reference = temp.file ("reference.wav");
        ASSERT_TRUE (run ({ "mpg123", "--no-gapless", "-q", "-w", reference.getFullPathName(), file.getFullPathName() }));

        auto referenceReader = openWith<juce::WavAudioFormat> (reference);
        ASSERT_NE (referenceReader, nullptr);
        juce::AudioBuffer<float> expected ((int) referenceReader->numChannels, (int) referenceReader->lengthInSamples);
        referenceReader->read (&expected, 0, expected.getNumSamples(), 0, true, true);

        auto reader = openWith<velqa::MP3AudioFormatMPG123> (file);
        ASSERT_NE (reader, nullptr);
        ASSERT_EQ (reader->numChannels, referenceReader->numChannels);
        ASSERT_EQ (reader->lengthInSamples, referenceReader->lengthInSamples);

        // Odd-sized reads, so that reads continue in the middle of frames.
        const auto ours = decodeAll (*reader, 3001);
        size_t mismatches = 0;

        for (int i = 0; i < expected.getNumSamples(); ++i)
            for (int c = 0; c < channels; ++c)
                mismatches += ours[(size_t) i * (size_t) channels + (size_t) c]
                              != (std::int16_t) std::lround (expected.getSample (c, i) * 32768.0f);

        EXPECT_EQ (mismatches, 0u);
        EXPECT_EQ (dynamic_cast<velqa::Mpg123MP3Reader&> (*reader).getSeekCount(), 1);
    }
}

TEST_F (Codecs, Mpg123SeeksToTheExactSampleAndGivesZerosOutsideTheTrack)
{
    const auto file = writeMp3 ("seek.mp3", tone (2, 44100.0, 5 * 44100, 440.0));
    auto reader = openWith<velqa::MP3AudioFormatMPG123> (file);
    ASSERT_NE (reader, nullptr);
    const auto whole = decodeAll (*reader);
    expectExactSeeks (*reader, whole, 0);

    // A read at -100: 100 zeros, then the first samples.
    const auto early = readAt (*reader, -100, 300);
    EXPECT_EQ (early, slice (whole, 2, -100, 300));
    EXPECT_TRUE (std::all_of (early.begin(), early.begin() + 200, [] (auto v) { return v == 0; }));

    // The same range twice seeks; consecutive ranges do not.
    auto& mp3 = dynamic_cast<velqa::Mpg123MP3Reader&> (*reader);
    readAt (*reader, 10000, 1000);
    const auto seeks = mp3.getSeekCount();
    readAt (*reader, 11000, 1000);
    readAt (*reader, 12000, 1000);
    EXPECT_EQ (mp3.getSeekCount(), seeks);
    readAt (*reader, 12000, 1000);
    EXPECT_EQ (mp3.getSeekCount(), seeks + 1);
}

TEST_F (Codecs, Mp3KeepsItsOpeningChannelCountWhenTheStreamChangesToMono)
{
    // Callers size their buffers by the count reported at opening: a stream that goes from
    // stereo to mono must not start writing a different layout.
    const auto stereo = writeMp3 ("stereo.mp3", tone (2, 44100.0, 44100));
    const auto mono = writeMp3 ("mono.mp3", tone (1, 44100.0, 44100, 3000.0));
    juce::MemoryBlock joined;
    stereo.loadFileAsData (joined);
    juce::MemoryBlock second;
    mono.loadFileAsData (second);
    joined.append (second.getData(), second.getSize());

    velqa::MP3AudioFormatMPG123 format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::MemoryInputStream (joined, true), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_GE (reader->lengthInSamples, 2 * 44100);

    juce::AudioBuffer<float> all (2, (int) reader->lengthInSamples);
    all.clear();
    EXPECT_TRUE (reader->readSamples (reinterpret_cast<int* const*> (all.getArrayOfWritePointers()), 2, 0, 0, all.getNumSamples()));
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 44100.0);

    // The mono part plays on both channels.
    const auto late = all.getNumSamples() - 30000;
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR (zindo::test::goertzelAmplitude (all.getReadPointer (c, late), 22050, 3000.0, 44100.0), 0.5, 0.05) << c;
}

TEST_F (Codecs, DamagedMp3sOpenWhatIsThereAndNeverStopReading)
{
    const auto good = writeMp3 ("good.mp3", tone (2, 44100.0, 2 * 44100));
    juce::MemoryBlock bytes;
    good.loadFileAsData (bytes);
    const auto size = bytes.getSize();

    juce::MemoryBlock cut (bytes.getData(), size / 2);
    juce::MemoryBlock garbled (bytes);
    std::mt19937 random (3);

    for (size_t i = size / 3; i < size / 3 + 3000; ++i)
        static_cast<std::uint8_t*> (garbled.getData())[i] = (std::uint8_t) random();

    for (auto* damaged : { &cut, &garbled })
    {
        velqa::MP3AudioFormatMPG123 format;
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::MemoryInputStream (*damaged, true), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_GT (reader->lengthInSamples, 0);
        const auto whole = decodeAll (*reader, 5000);
        EXPECT_EQ (whole.size(), (size_t) reader->lengthInSamples * 2);
        bool ok = false;
        readAt (*reader, reader->lengthInSamples - 100, 1000, &ok);
        EXPECT_TRUE (ok);
    }

    // Not MP3 at all: no reader, and the caller keeps a stream it did not give away.
    juce::MemoryBlock noise (20000);
    for (size_t i = 0; i < noise.getSize(); ++i)
        static_cast<std::uint8_t*> (noise.getData())[i] = (std::uint8_t) (random() & 0x7f);

    for (const auto* block : { &noise, new juce::MemoryBlock() })
    {
        auto stream = std::make_unique<juce::MemoryInputStream> (*block, false);
        velqa::MP3AudioFormatMPG123 format;
        EXPECT_EQ (format.createReaderFor (stream.get(), false), nullptr);
        EXPECT_GE (stream->getTotalLength(), 0); // still ours and alive

        if (block != &noise)
            delete block;
    }
}

//==============================================================================
class FfmpegCodecs : public Codecs
{
protected:
    void SetUp() override
    {
        if (! haveProgram ("ffmpeg"))
            GTEST_SKIP() << "the ffmpeg program is not installed";
    }

    std::vector<std::int16_t> ffmpegDecoding (const juce::File& file)
    {
        const auto raw = temp.file (file.getFileNameWithoutExtension() + ".raw");
        EXPECT_TRUE (run ({ "ffmpeg", "-v", "error", "-y", "-i", file.getFullPathName(), "-f", "s16le", raw.getFullPathName() }));
        return readRaw16 (raw);
    }

    /** The FFmpeg format's reader, then the codec-kit format's. */
    static std::vector<std::unique_ptr<juce::AudioFormatReader>> bothReaders (const juce::File& file)
    {
        std::vector<std::unique_ptr<juce::AudioFormatReader>> readers;
        readers.push_back (openWith<ffmpegutils::FfmpegAudioFormat> (file));
        readers.push_back (openWith<media::SeekableUMCAudioFormat> (file));
        return readers;
    }
};

TEST_F (FfmpegCodecs, AacInMp4MatchesTheFfmpegProgramThroughBothFormats)
{
    const auto file = ffmpegTone (temp.file ("tone.m4a"), 2, 3.0, { "-c:a", "aac", "-b:a", "192k" });
    ASSERT_TRUE (file.existsAsFile());
    const auto reference = ffmpegDecoding (file);

    for (auto& reader : bothReaders (file))
    {
        ASSERT_NE (reader, nullptr);
        SCOPED_TRACE (reader->getFormatName());
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->bitsPerSample, 16u);
        EXPECT_TRUE (reader->usesFloatingPointData);
        // The track's own length; the program also delivers the encoder's padding after it.
        EXPECT_EQ (reader->lengthInSamples, 3 * 44100);
        ASSERT_GE (reference.size(), (size_t) reader->lengthInSamples * 2);

        const auto ours = decodeAll (*reader, 3001);
        EXPECT_GE (snrDb (reference, ours, ours.size()), 80.0);
        // AAC's noise substitution draws from a generator the decoder does not reset on a
        // seek, so a few LSB (up to 16, -66 dBFS) of difference are the decoder's, not a misplaced sample.
        expectExactSeeks (*reader, ours, 16);
    }

    EXPECT_EQ (openWith<ffmpegutils::FfmpegAudioFormat> (file)->getFormatName(), "FFMPEG Audio format");
    EXPECT_EQ (openWith<media::SeekableUMCAudioFormat> (file)->getFormatName(), "Seekable UMC file");
}

TEST_F (FfmpegCodecs, AdtsStreamsOpenThroughBothFormats)
{
    const auto file = ffmpegTone (temp.file ("tone.aac"), 2, 2.0, { "-c:a", "aac", "-f", "adts" });
    ASSERT_TRUE (file.existsAsFile());
    const auto reference = ffmpegDecoding (file);

    for (auto& reader : bothReaders (file))
    {
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_NEAR ((double) reader->lengthInSamples, 2.0 * 44100, 4096);
        const auto ours = decodeAll (*reader);
        EXPECT_GE (snrDb (reference, ours, std::min (ours.size(), reference.size())), 80.0);
    }
}

TEST_F (FfmpegCodecs, ChannelCountsAreMonoOrStereo)
{
    struct Case { int channels; juce::StringArray encoding; unsigned int expected; };

    for (const auto& c : { Case { 1, { "-c:a", "aac" }, 1 }, Case { 6, { "-c:a", "aac" }, 2 }, Case { 6, { "-c:a", "pcm_s16le", "-f", "mov" }, 2 } })
    {
        const auto file = ffmpegTone (temp.file ("c" + juce::String (c.channels) + c.encoding[1] + ".m4a"), c.channels, 1.0, c.encoding);
        ASSERT_TRUE (file.existsAsFile());

        for (auto& reader : bothReaders (file))
        {
            ASSERT_NE (reader, nullptr) << c.channels << " " << c.encoding[1];
            EXPECT_EQ (reader->numChannels, c.expected);

            // Destination channels beyond the reader's are silence; the tone is there.
            juce::AudioBuffer<float> buffer (3, 4410);
            for (int ch = 0; ch < 3; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, 4410);

            reader->readSamples (reinterpret_cast<int* const*> (buffer.getArrayOfWritePointers()), 3, 0, 10000, 4410);
            EXPECT_GT (zindo::test::goertzelAmplitude (buffer.getReadPointer (0), 4410, 1000.0, 44100.0), 0.02);
            EXPECT_EQ (buffer.getMagnitude (2, 0, 4410), 0.0f);

            if (c.expected == 1)
            {
                EXPECT_EQ (buffer.getMagnitude (1, 0, 4410), 0.0f);
            }
        }
    }
}

TEST_F (FfmpegCodecs, UmcReaderContinuesConsecutiveReadsAndSeeksForAnyOther)
{
    const auto file = ffmpegTone (temp.file ("tone.m4a"), 2, 2.0, { "-c:a", "aac" });
    media::SeekableUMCAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    auto& umc = dynamic_cast<media::SeekableUMCReader&> (*reader);

    const auto first = readAt (*reader, 0, 1000);
    readAt (*reader, 1000, 3000);
    readAt (*reader, 4000, 777);
    EXPECT_EQ (umc.getSeekCount(), 0);
    EXPECT_LE (maxDifference (readAt (*reader, 0, 1000), first), 16);
    EXPECT_EQ (umc.getSeekCount(), 1);

    // A request running past the end ends with zeros.
    bool ok = false;
    const auto tail = readAt (*reader, reader->lengthInSamples - 10, 100, &ok);
    EXPECT_TRUE (ok);
    EXPECT_TRUE (std::all_of (tail.begin() + 20, tail.end(), [] (auto v) { return v == 0; }));
}

TEST_F (FfmpegCodecs, UmcFormatTakesOnlyMp4AndAdts)
{
    const auto mp3 = writeMp3 ("tone.mp3", tone (2, 44100.0, 44100));
    const auto matroska = ffmpegTone (temp.file ("tone.mka"), 2, 1.0, { "-c:a", "aac" });
    const auto mp3InMp4 = ffmpegTone (temp.file ("mp3.mp4"), 2, 1.0, { "-c:a", "libmp3lame" });
    ASSERT_TRUE (matroska.existsAsFile() && mp3InMp4.existsAsFile());

    for (const auto& file : { mp3, matroska, mp3InMp4 })
    {
        auto stream = file.createInputStream();
        media::SeekableUMCAudioFormat format;
        EXPECT_EQ (format.createReaderFor (stream.get(), false), nullptr) << file.getFileName();
    }

    // The FFmpeg format opens either.
    EXPECT_NE (openWith<ffmpegutils::FfmpegAudioFormat> (matroska), nullptr);
}

TEST_F (FfmpegCodecs, AVideoWithoutSoundIsSilenceOneFrameShorterThanTheVideo)
{
    const auto file = temp.file ("video.mp4");
    ASSERT_TRUE (run ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=10:size=64x48:rate=25",
                        "-c:v", "mpeg4", file.getFullPathName() }));

    auto reader = openWith<ffmpegutils::FfmpegAudioFormat> (file);
    ASSERT_NE (reader, nullptr);
    EXPECT_TRUE (dynamic_cast<ffmpegutils::FfmpegAudioFormatReader&> (*reader).isSilentVideo());
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->lengthInSamples, 439236);

    bool ok = false;
    const auto read = readAt (*reader, 1000, 2000, &ok);
    EXPECT_TRUE (ok);
    EXPECT_TRUE (std::all_of (read.begin(), read.end(), [] (auto v) { return v == 0; }));

    // The codec-kit format has no silent readers.
    EXPECT_EQ (openWith<media::SeekableUMCAudioFormat> (file), nullptr);
}

TEST_F (FfmpegCodecs, AVideoWithoutAContainerDurationIsScannedToItsLastFrame)
{
    const auto file = temp.file ("raw.m4v");
    ASSERT_TRUE (run ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=4:size=64x48:rate=25",
                        "-c:v", "mpeg4", "-f", "m4v", file.getFullPathName() }));

    auto reader = openWith<ffmpegutils::FfmpegAudioFormat> (file);
    ASSERT_NE (reader, nullptr);
    EXPECT_TRUE (dynamic_cast<ffmpegutils::FfmpegAudioFormatReader&> (*reader).isSilentVideo());
    // 100 frames of 40 ms: the last one ends at 4 s, less one tick of the stream's clock.
    EXPECT_NEAR ((double) reader->lengthInSamples, 4.0 * 44100, 50.0);
}

TEST_F (FfmpegCodecs, DamagedAndForeignBytesNeverCrashOrHang)
{
    const auto file = ffmpegTone (temp.file ("front.m4a"), 2, 3.0, { "-c:a", "aac", "-movflags", "+faststart" });
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);

    // Cut short: the track still opens from its index at the front; what is missing is zeros.
    // Reading ends having consumed the whole stream, which is a complete read.
    juce::MemoryBlock cut (bytes.getData(), bytes.getSize() * 2 / 3);

    for (bool codecKit : { false, true })
    {
        SCOPED_TRACE (codecKit);
        std::unique_ptr<juce::AudioFormat> format;

        if (codecKit)
            format = std::make_unique<media::SeekableUMCAudioFormat>();
        else
            format = std::make_unique<ffmpegutils::FfmpegAudioFormat>();

        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (new juce::MemoryInputStream (cut, true), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 3 * 44100);
        const auto whole = decodeAll (*reader);
        const auto last = readAt (*reader, reader->lengthInSamples - 2000, 2000);
        EXPECT_TRUE (std::all_of (last.begin(), last.end(), [] (auto v) { return v == 0; }));
        EXPECT_FALSE (std::all_of (whole.begin(), whole.begin() + 20000, [] (auto v) { return v == 0; }));
    }

    // Bytes of no known kind: no reader, and a stream not given away stays with the caller.
    juce::MemoryBlock noise (50000);
    std::mt19937 random (5);
    for (size_t i = 0; i < noise.getSize(); ++i)
        static_cast<std::uint8_t*> (noise.getData())[i] = (std::uint8_t) random();

    for (bool codecKit : { false, true })
    {
        auto stream = std::make_unique<juce::MemoryInputStream> (noise, false);
        std::unique_ptr<juce::AudioFormat> format;

        if (codecKit)
            format = std::make_unique<media::SeekableUMCAudioFormat>();
        else
            format = std::make_unique<ffmpegutils::FfmpegAudioFormat>();

        EXPECT_EQ (format->createReaderFor (stream.get(), false), nullptr);
        EXPECT_EQ (stream->getTotalLength(), 50000);
    }
}

TEST_F (FfmpegCodecs, ARemoteStreamReadsFromTheStartWithoutSeeking)
{
    const auto file = ffmpegTone (temp.file ("remote.m4a"), 2, 2.0, { "-c:a", "aac", "-movflags", "+faststart" });
    ffmpegutils::FfmpegAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderForRemoteStream (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 2 * 44100);

    auto local = openWith<ffmpegutils::FfmpegAudioFormat> (file);
    EXPECT_EQ (decodeAll (*reader, 3001), decodeAll (*local));

    // Reads that continue where the last ended never seek; any other start does.
    auto& ffmpeg = dynamic_cast<ffmpegutils::FfmpegAudioFormatReader&> (*reader);
    EXPECT_EQ (ffmpeg.getSeekCount(), 0);
    auto& seekable = dynamic_cast<ffmpegutils::FfmpegAudioFormatReader&> (*local);
    readAt (*local, 500, 100);
    const auto seeks = seekable.getSeekCount();
    readAt (*local, 600, 100);
    EXPECT_EQ (seekable.getSeekCount(), seeks);
    readAt (*local, 600, 100);
    EXPECT_EQ (seekable.getSeekCount(), seeks + 1);
}

// A remote stream may not seek, but its length is known: a file whose length comes from its size
// and bit rate (WAV, MP3 without a frame count, as streaming services serve) gets its length,
// and reading from the start still never seeks.
TEST_F (FfmpegCodecs, ARemoteStreamWithoutAFrameCountTakesItsLengthFromItsSize)
{
    struct Case { const char* name; juce::StringArray encoding; double tolerance; };

    for (const auto& c : { Case { "tone.wav", { "-c:a", "pcm_s16le" }, 0.0 },
                           Case { "tone.mp3", { "-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0" }, 0.02 } })
    {
        SCOPED_TRACE (c.name);
        const auto file = ffmpegTone (temp.file (c.name), 2, 4.0, c.encoding);
        ASSERT_TRUE (file.existsAsFile());
        ffmpegutils::FfmpegAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderForRemoteStream (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_NEAR ((double) reader->lengthInSamples, 4 * 44100.0, 4 * 44100.0 * c.tolerance + 1);
        decodeAll (*reader, 3001);
        EXPECT_EQ (dynamic_cast<ffmpegutils::FfmpegAudioFormatReader&> (*reader).getSeekCount(), 0);
    }
}

} // namespace
