// Outside media files open through one whitelist: a file that names another file for the
// demuxer to open opens nothing, and every kind the program plays still opens.

#include "media/FfmpegAudioFormat.h"
#include "media/OutsideMedia.h"
#include "CodecFixtures.h"
#include "support/OpenWatch.h"

#include <gtest/gtest.h>

extern "C"
{
#include <libavformat/avformat.h>
}

using namespace media::test;

namespace
{
class OutsideMedia : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! haveProgram ("ffmpeg") || ! haveProgram ("ffprobe"))
            GTEST_SKIP() << "the ffmpeg programs are not installed";
    }

    TempFolder temp;
};
} // namespace

TEST_F (OutsideMedia, AClipThatNamesAnotherFileOpensNothingAndNeverTouchesIt)
{
    const auto named = ffmpegTone (temp.file ("named.mp3"), 2, 1.0, { "-c:a", "libmp3lame" });
    ASSERT_TRUE (named.existsAsFile());

    struct Case
    {
        const char* title;
        const char* text;
    };

    const Case cases[] = {
        { "HLS playlist", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXTINF:1.0,\nnamed.mp3\n#EXT-X-ENDLIST\n" },
        { "concat script", "ffconcat version 1.0\nfile 'named.mp3'\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        const auto clip = temp.file ("clip.mp4");
        ASSERT_TRUE (clip.replaceWithText (c.text));

        {
            // The FFmpeg program follows the reference, so the file is a real one.
            zindo::test::OpenWatch watch (named);
            ASSERT_TRUE (watch.isWatching());
            ASSERT_TRUE (run ({ "ffprobe", "-v", "error", "-show_format", clip.getFullPathName() }));
            ASSERT_TRUE (watch.wasOpened());
        }

        zindo::test::OpenWatch watch (named);
        {
            media::OutsideMediaFile opened (clip);
            EXPECT_EQ (opened.getFormat(), nullptr);
        }
        {
            ffmpegutils::FfmpegAudioFormat format;
            std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (clip), true));
            EXPECT_EQ (reader, nullptr);
        }
        EXPECT_FALSE (watch.wasOpened());
    }
}

TEST_F (OutsideMedia, EveryKindTheProgramPlaysOpensWithABoundedProbe)
{
    struct Case
    {
        const char* name;
        juce::StringArray encoding;
    };

    const Case cases[] = {
        { "a.m4a", { "-c:a", "aac" } },          { "a.mp3", { "-c:a", "libmp3lame" } }, { "a.ogg", { "-c:a", "libvorbis" } },
        { "a.flac", { "-c:a", "flac" } },        { "a.wav", { "-c:a", "pcm_s16le" } },  { "a.aiff", { "-c:a", "pcm_s16be" } },
        { "a.wma", { "-c:a", "wmav2" } },        { "a.ac3", { "-c:a", "ac3" } },        { "a.aac", { "-c:a", "aac" } },
        { "a.webm", { "-c:a", "libvorbis" } },   { "a.mkv", { "-c:a", "flac" } },       { "a.avi", { "-c:a", "libmp3lame" } },
        { "a.mpg", { "-c:a", "mp2" } },          { "a.flv", { "-c:a", "libmp3lame" } }, { "a.mov", { "-c:a", "aac" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = ffmpegTone (temp.file (c.name), 2, 1.0, c.encoding);
        ASSERT_TRUE (file.existsAsFile());
        media::OutsideMediaFile opened (file);
        ASSERT_NE (opened.getFormat(), nullptr);
        EXPECT_EQ (opened.getFormat()->probesize, media::probeSizeBytes);
        EXPECT_EQ (opened.getFormat()->max_analyze_duration, media::analyzeDurationMicroseconds);
        ASSERT_GE (opened.getFormat()->nb_streams, 1u);
        EXPECT_EQ (opened.getFormat()->streams[0]->codecpar->codec_type, AVMEDIA_TYPE_AUDIO);
    }
}
