// Audio conversions: the copy in blocks, the writer's settings, cancels and failures, and the
// private temporary file of a video.

#include "support/OpenWatch.h"
#include "transcode/Manager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <vector>

namespace
{
/** A folder of the test's own, the private folder of core inside it, removed afterwards. */
class JobFiles : public ::testing::Test
{
protected:
    JobFiles() : folder (juce::File::createTempFile ("zindo-transcode"))
    {
        folder.createDirectory();
        runtime = folder.getChildFile ("runtime");
        runtime.createDirectory();
        previousRuntime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
        ::setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
    }

    ~JobFiles() override
    {
        ::setenv ("XDG_RUNTIME_DIR", previousRuntime.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    /** A WAV file of a sine with a different frequency per channel. */
    juce::File wav (const juce::String& name, int samples, int channels = 1, int bits = 16, double rate = 44100.0) const
    {
        const auto target = file (name);
        target.deleteFile();
        juce::AudioBuffer<float> buffer (channels, samples);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, (float) (0.5 * std::sin (0.01 * (c + 1) * i)));

        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::FileOutputStream (target), rate, (unsigned int) channels, bits, {}, 0));
        EXPECT_NE (writer, nullptr);

        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (buffer, 0, samples);

        return target;
    }

    static std::unique_ptr<juce::AudioFormatReader> read (const juce::File& f)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (f));
    }

    juce::File folder, runtime;
    juce::String previousRuntime;
};

struct Progress
{
    std::vector<std::int64_t> written;
    std::int64_t total = -1;
    int cancelAt = -1;

    static bool record (void* data, std::int64_t written, std::int64_t total)
    {
        auto& self = *static_cast<Progress*> (data);
        self.written.push_back (written);
        self.total = total;
        return (int) self.written.size() != self.cancelAt;
    }
};
} // namespace

TEST_F (JobFiles, TheSourceIsCopiedInBlocksOf8192SamplesWithProgressBetweenThem)
{
    transcode::Manager manager;

    struct Case
    {
        int samples;
        int blocks;
    };

    for (const auto c : { Case { 100000, 13 }, Case { 8192, 1 }, Case { 8193, 2 }, Case { 16384, 2 } })
    {
        SCOPED_TRACE (c.samples);
        const auto source = wav ("source.wav", c.samples);
        const auto target = file ("copy.wav");
        target.deleteFile();

        auto job = manager.createJob (source.getFullPathName(), target.getFullPathName(), {});
        ASSERT_NE (job, nullptr);
        Progress progress;
        ASSERT_TRUE (job->run (&Progress::record, &progress));

        // One call after every block but the last.
        ASSERT_EQ ((int) progress.written.size(), c.blocks - 1);
        for (size_t i = 0; i < progress.written.size(); ++i)
            EXPECT_EQ (progress.written[i], (std::int64_t) (i + 1) * 8192);
        if (c.blocks > 1)
        {
            EXPECT_EQ (progress.total, c.samples);
        }
        EXPECT_EQ (job->getSamplesWritten(), c.samples);

        // Every block lands where it belongs.
        auto original = read (source), copy = read (target);
        ASSERT_NE (copy, nullptr);
        ASSERT_EQ (copy->lengthInSamples, c.samples);
        juce::AudioBuffer<float> a (1, c.samples), b (1, c.samples);
        original->read (&a, 0, c.samples, 0, true, false);
        copy->read (&b, 0, c.samples, 0, true, false);
        for (int i = 0; i < c.samples; i += 997)
            ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << "sample " << i;
        if (c.samples == 100000)
        {
            EXPECT_EQ (copy->lengthInSamples - 12 * 8192, 1696);
        }
    }
}

TEST_F (JobFiles, TheWriterTakesTheSourcesRateAndDepthWhenListedAndAtMostTwoChannels)
{
    transcode::Manager manager;
    const auto formats = manager.getAudioTargetFormats();
    auto* wavFormat = formats[0];
    auto* flacFormat = formats[2];
    auto* oggFormat = formats[3];
    ASSERT_TRUE (oggFormat->getFileExtensions().contains (".ogg"));

    struct Case
    {
        const char* name;
        int channels, bits;
        double rate;
        juce::AudioFormat* target;
        transcode::Job::WriterSettings expected;
    };

    const Case cases[] = {
        { "6ch.wav", 6, 24, 44100.0, oggFormat, { 44100.0, 32, 2, 5 } },
        { "mono.wav", 1, 16, 48000.0, oggFormat, { 48000.0, 32, 1, 5 } },
        { "float.wav", 2, 32, 96000.0, flacFormat, { 96000.0, 24, 2, 4 } },
        { "odd.wav", 2, 16, 44100.0, wavFormat, { 44100.0, 16, 2, 0 } },
        { "rate.wav", 2, 16, 12345.0, flacFormat, { 12345.0, 16, 2, 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto reader = read (wav (c.name, 100, c.channels, c.bits, c.rate));
        ASSERT_NE (reader, nullptr);
        const auto chosen = transcode::Job::chooseWriterSettings (*reader, *c.target);
        const auto rates = c.target->getPossibleSampleRates();
        auto expected = c.expected;
        if (! rates.contains ((int) c.rate))
            expected.sampleRate = rates.isEmpty() ? 0.0 : rates.getLast();
        EXPECT_EQ (chosen.sampleRate, expected.sampleRate);
        EXPECT_EQ (chosen.bitsPerSample, expected.bitsPerSample);
        EXPECT_EQ (chosen.channels, expected.channels);
        EXPECT_EQ (chosen.qualityIndex, expected.qualityIndex);
    }

    // Through a whole job: a six-channel 24-bit source becomes stereo Ogg Vorbis at 44100 Hz.
    const auto target = file ("six.ogg");
    auto job = manager.createJob (wav ("six.wav", 50000, 6, 24).getFullPathName(), target.getFullPathName(), {});
    ASSERT_NE (job, nullptr);
    ASSERT_TRUE (job->run (nullptr, nullptr));
    auto written = read (target);
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->numChannels, 2u);
    EXPECT_EQ (written->sampleRate, 44100.0);
    EXPECT_NEAR ((double) written->lengthInSamples, 50000.0, 1.0);
}

TEST_F (JobFiles, ACancelOrAFailureAnswersFalseAndLeavesNoFileBehind)
{
    transcode::Manager manager;
    const auto source = wav ("long.wav", 100000, 2);
    const auto privateFolder = runtime.getChildFile ("zindo");

    // A cancelled audio conversion leaves no half-written target.
    {
        const auto target = file ("cancelled.flac");
        auto job = manager.createJob (source.getFullPathName(), target.getFullPathName(), {});
        ASSERT_NE (job, nullptr);
        Progress progress;
        progress.cancelAt = 3;
        EXPECT_FALSE (job->run (&Progress::record, &progress));
        EXPECT_EQ (progress.written.size(), 3u);
        EXPECT_FALSE (target.exists());
    }

    // A video's sound goes first into a file of the private folder, made before the job runs
    // and only readable by the user; a cancel or a failure deletes it and leaves no video.
    struct Case
    {
        const char* title;
        juce::File source;
        int cancelAt;
    };

    file ("noise.wav").replaceWithText ("RIFF and nothing a reader takes");
    const Case cases[] = {
        { "cancelled", source, 2 },
        { "unreadable source", file ("noise.wav"), -1 },
        { "missing source", file ("missing.wav"), -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        const auto target = file ("set.webm");
        auto job = manager.createJob (c.source.getFullPathName(), target.getFullPathName(), {});
        ASSERT_NE (job, nullptr);

        const juce::File audio (job->getAudioPath());
        EXPECT_EQ (audio.getParentDirectory(), privateFolder);
        EXPECT_TRUE (audio.getFileName().matchesWildcard ("temp_*.brelvox", false)) << audio.getFileName();
        const auto number = audio.getFileNameWithoutExtension().fromFirstOccurrenceOf ("temp_", false, false);
        EXPECT_TRUE (number.isNotEmpty() && number.trimCharactersAtStart ("-").containsOnly ("0123456789")) << number;
        struct stat info {};
        ASSERT_EQ (::lstat (audio.getFullPathName().toRawUTF8(), &info), 0) << "made exclusively by the job";
        EXPECT_EQ (info.st_mode & 0777, 0600u);
        EXPECT_EQ (job->getFinalPath(), target.getFullPathName());

        Progress progress;
        progress.cancelAt = c.cancelAt;
        EXPECT_FALSE (job->run (&Progress::record, &progress));
        EXPECT_FALSE (audio.exists());
        EXPECT_FALSE (target.exists());
        EXPECT_TRUE (privateFolder.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
    }

    // An output that cannot be made, and a source that is not there.
    for (const auto& [from, to] : { std::pair { source, file ("no/such/folder/out.wav") }, std::pair { file ("missing.wav"), file ("out.wav") } })
    {
        auto job = manager.createJob (from.getFullPathName(), to.getFullPathName(), {});
        ASSERT_NE (job, nullptr);
        EXPECT_FALSE (job->run (nullptr, nullptr));
        EXPECT_FALSE (to.exists());
    }
}

TEST_F (JobFiles, ATargetMadeBeforeTheJobIsWrittenFromItsStart)
{
    // The share command makes the target exclusively before the job runs; whatever it held
    // goes.
    const auto target = file ("made.wav");
    juce::MemoryBlock junk (1 << 20);
    junk.fillWith (0x5a);
    ASSERT_TRUE (target.replaceWithData (junk.getData(), junk.getSize()));

    transcode::Manager manager;
    auto job = manager.createJob (wav ("short.wav", 1000).getFullPathName(), target.getFullPathName(), {});
    ASSERT_NE (job, nullptr);
    ASSERT_TRUE (job->run (nullptr, nullptr));
    EXPECT_LT (target.getSize(), 4000);
    auto copy = read (target);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->lengthInSamples, 1000);
}

TEST_F (JobFiles, AClipThatNamesAnotherFileIsNoSourceAndOpensNothing)
{
    const auto named = wav ("named.wav", 44100, 2);
    transcode::Manager manager;

    for (const char* text : { "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXTINF:1.0,\nnamed.wav\n#EXT-X-ENDLIST\n",
                              "ffconcat version 1.0\nfile 'named.wav'\n" })
    {
        SCOPED_TRACE (text);
        const auto clip = file ("clip.mp4");
        ASSERT_TRUE (clip.replaceWithText (text));
        zindo::test::OpenWatch watch (named);
        ASSERT_TRUE (watch.isWatching());

        for (const char* target : { "out.wav", "out.webm" })
        {
            auto job = manager.createJob (clip.getFullPathName(), file (target).getFullPathName(), {});
            ASSERT_NE (job, nullptr) << "the FFmpeg format takes an .mp4";
            EXPECT_FALSE (job->run (nullptr, nullptr));
            EXPECT_FALSE (file (target).exists());
        }

        EXPECT_FALSE (watch.wasOpened());
    }
}
