#include "VideoFixtures.h"

#include "video/BlockCache.h"
#include "video/SourceVideoClientImageCache.h"
#include "video/SourceVideoServerBxVideo.h"

#include "support/MessageLoop.h"
#include "support/OpenWatch.h"

extern "C"
{
#include <libavutil/pixfmt.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

using video::test::makeClip;

class VideoServer : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new video::test::TempFolder();
        const auto mpeg4 = juce::StringArray { "-c:v", "mpeg4", "-q:v", "2" };
        clip = makeClip (folder->file ("clip.mp4"), 160, 120, 25, 4, mpeg4);
        bFrames = makeClip (folder->file ("bframes.mp4"), 160, 120, 25, 2,
                            { "-c:v", "libx264", "-bf", "3", "-pix_fmt", "yuv420p" });
    }

    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    static juce::File make (const juce::String& name, const juce::StringArray& args)
    {
        auto target = folder->file (name);
        juce::StringArray all { "ffmpeg", "-v", "error", "-y" };
        all.addArray (args);
        all.add (target.getFullPathName());
        return video::test::run (all) ? target : juce::File();
    }

    static inline video::test::TempFolder* folder = nullptr;
    static inline juce::File clip, bFrames;
};

TEST_F (VideoServer, PicturesTallerThan1200LinesAreScaledDownInProportion)
{
    const auto big = makeClip (folder->file ("big.mp4"), 1920, 1440, 25, 0.2, { "-c:v", "mpeg4" });
    ASSERT_TRUE (big.existsAsFile());

    video::SourceVideoServerBxVideo server (AV_PIX_FMT_BGRA, 0);
    ASSERT_TRUE (server.open (big.getFullPathName(), 0));
    EXPECT_EQ (server.getWidth(), 1600);
    EXPECT_EQ (server.getHeight(), 1200);
    EXPECT_EQ (server.getFrameBytes(), 1600 * 1200 * 4);
}

// Stream rates of 300 and 1000 frames per second are clocks, not frame rates.
TEST_F (VideoServer, ClockLikeFrameRatesAreReplaced)
{
    struct Case { int rate; double expected; };
    for (auto c : { Case { 1000, 20.0 }, Case { 300, 3.0 }, Case { 25, 25.0 } })
    {
        const auto file = makeClip (folder->file ("rate" + juce::String (c.rate) + ".mp4"), 64, 48, c.rate, 0.2, { "-c:v", "mpeg4" });
        ASSERT_TRUE (file.existsAsFile()) << c.rate;

        video::SourceVideoServerBxVideo server (AV_PIX_FMT_BGRA, 0);
        ASSERT_TRUE (server.open (file.getFullPathName(), 0)) << c.rate;
        EXPECT_EQ (server.getFrameRate(), c.expected) << c.rate;
    }
}

// An MP4 holding only sound opens without picture (the client then refuses it for its frame
// size); an MP3 without video is refused at once.
TEST_F (VideoServer, AudioFilesOpenWithoutPictureOnlyForTheirExtensions)
{
    const auto aac = make ("sound.mp4", { "-f", "lavfi", "-i", "sine=d=1", "-c:a", "aac" });
    const auto mp3 = make ("sound.mp3", { "-f", "lavfi", "-i", "sine=d=1", "-c:a", "libmp3lame" });
    ASSERT_TRUE (aac.existsAsFile());
    ASSERT_TRUE (mp3.existsAsFile());

    video::SourceVideoServerBxVideo server (AV_PIX_FMT_BGRA, 0);
    EXPECT_TRUE (server.open (aac.getFullPathName(), 0));
    EXPECT_FALSE (server.hasError());
    EXPECT_EQ (server.getFrameBytes(), 0);

    EXPECT_FALSE (server.open (mp3.getFullPathName(), 0));
    EXPECT_TRUE (server.hasError());

    EXPECT_FALSE (server.open (folder->file ("missing.mp4").getFullPathName(), 0));
    EXPECT_TRUE (server.hasError());
}

TEST_F (VideoServer, PositioningWithinTheFirstFrameDecodesNothing)
{
    video::SourceVideoServerBxVideo server (AV_PIX_FMT_BGRA, 0);
    ASSERT_TRUE (server.open (clip.getFullPathName(), 0));

    ASSERT_TRUE (server.seekAndDecodeTo (1000.0, 0, nullptr));
    const auto afterDecoding = server.getPosition();
    EXPECT_NEAR (afterDecoding, 1000.0 + server.getStartOffset(), 0.001);

    ASSERT_TRUE (server.seekAndDecodeTo (10.0, 0, nullptr));
    EXPECT_EQ (server.getSeekTarget(), 10.0 + server.getStartOffset());

    // The reader went back to the start: the next decoded frame is the first one.
    video::BlockCache blocks (4 * server.getFrameBytes(), server.getFrameBytes(), video::BlockCache::memory);
    video::SourceVideoClientImageCache cache (&blocks, nullptr, true);
    cache.configure (0, 4u * (std::uint32_t) server.getFrameBytes(), server.getFrameBytes());
    cache.clear (0);
    ASSERT_GE (server.decodeFrames (&cache, 0, 1, false, 0), 0.0);
    ASSERT_NE (cache.firstFrame (0), nullptr);
    EXPECT_EQ (video::test::frameNumberOf (static_cast<const std::uint8_t*> (cache.firstFrame (0)->block), 100), 0);
}

// Decoding a whole file one frame per call: each call stores one picture, the delayed
// pictures of a B-frame stream included, in increasing time, each showing its own frame.
TEST_F (VideoServer, EveryFrameComesOutInOrderUpToTheDelayedOnesAtTheEnd)
{
    for (const auto& file : { clip, bFrames })
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        ASSERT_TRUE (file.existsAsFile());

        video::SourceVideoServerBxVideo server (AV_PIX_FMT_BGRA, 0);
        ASSERT_TRUE (server.open (file.getFullPathName(), 0));
        const auto frames = juce::roundToInt (server.getDuration() / 1000.0 * 25.0);
        const auto bytes = server.getFrameBytes();

        video::BlockCache blocks ((std::int64_t) (frames + 2) * bytes, bytes, video::BlockCache::memory);
        video::SourceVideoClientImageCache cache (&blocks, nullptr, true);
        cache.configure (0, (std::uint32_t) (frames + 2) * (std::uint32_t) bytes, bytes);
        cache.clear (0);
        ASSERT_EQ (server.seek (0.0, 0), 0);

        int calls = 0;
        for (; server.decodeFrames (&cache, 0, 1, false, 0) >= 0.0 && calls < frames + 10; ++calls)
            ASSERT_EQ (cache.countFrames (0, true), calls + 1) << "one picture per call";

        EXPECT_EQ (calls, frames);
        EXPECT_EQ (server.decodeFrames (&cache, 0, 1, false, 0), -1.0) << "nothing more at the end";

        double previous = -1.0;
        int number = 0;
        for (double t = 0.0; t < server.getDuration(); t += 40.0, ++number)
        {
            auto* slot = cache.getList (0)->findNear (t + server.getStartOffset() - 0.5, 25.0, 1.0);
            ASSERT_NE (slot, nullptr) << t;
            EXPECT_GT (slot->time, previous);
            previous = slot->time;
            EXPECT_NEAR (video::test::frameNumberOf (static_cast<const std::uint8_t*> (slot->block), frames), number, 1) << t;
        }

        EXPECT_EQ (cache.firstFrame (0)->time, server.getStartOffset());
        EXPECT_EQ (server.getFirstFrameTime(), server.getStartOffset());
    }
}

// An audio stream that starts later than the picture moves the picture's times back by the
// difference (here the half second the sound was delayed, less the encoder's priming).
TEST_F (VideoServer, ALaterAudioStartShiftsTheFrameTimes)
{
    const auto late = make ("late-audio.mp4", { "-f", "lavfi", "-i", video::test::colourCodedSource (160, 120, 25, 2),
                                                "-itsoffset", "0.5", "-f", "lavfi", "-i", "sine=d=2", "-map", "0", "-map", "1",
                                                "-c:v", "mpeg4", "-c:a", "aac", "-shortest" });
    ASSERT_TRUE (late.existsAsFile());

    video::SourceVideoServerBxVideo plain (AV_PIX_FMT_BGRA, 0), shifted (AV_PIX_FMT_BGRA, 0);
    ASSERT_TRUE (plain.open (clip.getFullPathName(), 0));
    ASSERT_TRUE (shifted.open (late.getFullPathName(), 0));

    // One second into the picture (12800 ticks, plus the one-tick shift of frame times).
    EXPECT_NEAR (plain.ticksToMs (12801), 1000.0, 0.001);
    const auto shift = 1000.0 - shifted.ticksToMs (12801);
    EXPECT_GT (shift, 400.0);
    EXPECT_LT (shift, 500.0);
    EXPECT_NEAR (shifted.getStartOffset(), shifted.getFirstFrameTime(), 0.001);
}

// A file that names other files (an HLS playlist, an ffconcat script) opens nothing else, under
// whatever name it comes.
TEST_F (VideoServer, FilesThatNameOtherFilesFailWithoutOpeningThem)
{
    const auto target = clip;
    const juce::String hls = "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4.0,\n" + target.getFullPathName() + "\n#EXT-X-ENDLIST\n";
    const juce::String concat = "ffconcat version 1.0\nfile '" + target.getFullPathName() + "'\n";

    for (const auto& text : { hls, concat })
    {
        auto crafted = folder->file ("clip-named.mp4");
        ASSERT_TRUE (crafted.replaceWithText (text));

        zindo::test::OpenWatch watch (target);
        ASSERT_TRUE (watch.isWatching());

        video::SourceVideoServerBxVideo server (AV_PIX_FMT_BGRA, 0);
        EXPECT_FALSE (server.open (crafted.getFullPathName(), 0)) << text;
        EXPECT_TRUE (server.hasError());
        EXPECT_FALSE (watch.wasOpened()) << text;
    }
}

// Headers written to hurt: a picture past 8192 x 4320 is refused before any size arithmetic;
// a frame rate or time base of zero, which the AVI reader repairs to 1/25 itself, opens with a
// usable rate. Timestamps at the ends of the 64-bit range give finite times and clamped ticks.
TEST_F (VideoServer, CraftedHeadersFailOrOpenSanelyNeverCrash)
{
    const auto base = make ("crafted.avi", { "-f", "lavfi", "-i", "color=c=red:s=64x48:r=25:d=0.4", "-c:v", "mjpeg" });
    juce::MemoryBlock bytes;
    ASSERT_TRUE (base.loadFileAsData (bytes));
    auto* data = static_cast<std::uint8_t*> (bytes.getData());
    const auto find = [&] (const char* tag, size_t from = 0)
    {
        for (auto i = from; i + 4 <= bytes.getSize(); ++i)
            if (std::memcmp (data + i, tag, 4) == 0)
                return i;
        return bytes.getSize();
    };
    const auto put32 = [&] (size_t at, std::uint32_t v) { for (int b = 0; b < 4; ++b) data[at + (size_t) b] = (std::uint8_t) (v >> (8 * b)); };

    struct Case { const char* name; bool opens; };
    for (auto c : { Case { "huge", false }, Case { "rate-0-0", true }, Case { "time-base-1-0", true } })
    {
        ASSERT_TRUE (base.loadFileAsData (bytes));
        data = static_cast<std::uint8_t*> (bytes.getData());
        const auto strh = find ("strh"), strf = find ("strf"), avih = find ("avih");
        ASSERT_LT (strh, bytes.getSize());

        if (juce::String (c.name) == "huge")
        {
            put32 (strf + 12, 9000);
            put32 (strf + 16, 5000);
            put32 (avih + 40, 9000);
            put32 (avih + 44, 5000);
            for (size_t i = 0; i + 9 <= bytes.getSize(); ++i)
                if (data[i] == 0xff && data[i + 1] == 0xc0)
                {
                    data[i + 5] = 5000 >> 8; data[i + 6] = 5000 & 0xff;
                    data[i + 7] = 9000 >> 8; data[i + 8] = 9000 & 0xff;
                }
        }
        else
        {
            put32 (strh + 28, juce::String (c.name) == "rate-0-0" ? 0u : 1u);
            put32 (strh + 32, 0);
        }

        const auto file = folder->file (juce::String (c.name) + ".avi");
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        video::SourceVideoServerBxVideo server (AV_PIX_FMT_BGRA, 0);
        EXPECT_EQ (server.open (file.getFullPathName(), 0), c.opens) << c.name;
        if (c.opens)
        {
            EXPECT_GT (server.getFrameRate(), 0.0) << c.name;
            EXPECT_TRUE (std::isfinite (server.getDuration())) << c.name;
        }
        else
            EXPECT_EQ (server.getFrameBytes(), 0) << c.name;
    }

    video::SourceVideoServerBxVideo server (AV_PIX_FMT_BGRA, 0);
    ASSERT_TRUE (server.open (clip.getFullPathName(), 0));
    EXPECT_TRUE (std::isfinite (server.ticksToMs (std::numeric_limits<std::int64_t>::max())));
    EXPECT_EQ (server.ticksToMs (std::numeric_limits<std::int64_t>::min()), 0.0);
    EXPECT_GT (server.msToTicks (1.0e300), 0);
    EXPECT_EQ (server.msToTicks (std::nan ("")), 0);
}

TEST_F (VideoServer, ThePositioningThreadMovesTheServerInTheBackground)
{
    video::SourceVideoServerBxVideo server (AV_PIX_FMT_BGRA, 0);
    server.requestSeek (2000.0, 0);
    EXPECT_FALSE (server.isServerThreadRunning()) << "nothing open yet";

    ASSERT_TRUE (server.openAsync (clip.getFullPathName(), 0));
    // The positioning thread's move, however long a busy machine keeps it waiting (30 s at most).
    const auto moved = [&] { return ! (server.getSeekTarget() < 0.0); };
    zindo::test::waitUntil (moved, 30000);
    EXPECT_NEAR (server.getPosition(), 2000.0 + server.getStartOffset(), 0.001) << "the request made before the open";

    server.requestSeek (3000.0, 0);
    zindo::test::waitUntil (moved, 30000);
    EXPECT_NEAR (server.getPosition(), 3000.0 + server.getStartOffset(), 0.001);
}

} // namespace
