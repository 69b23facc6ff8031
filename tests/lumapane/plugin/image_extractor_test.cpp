// The video plug-in's still pictures, on clips made here with ffmpeg: sizes, the chosen moment
// read back from the colour-coded frames, the files that give nothing, and files that would
// make the codec library open something else.

#include "ImageExtractor.h"
#include "support/OpenWatch.h"
#include "../video/VideoFixtures.h"

#include <gtest/gtest.h>

#include <array>

using lumapanecore::ImageExtractor;
using video::test::makeClip;
using video::test::run;

namespace
{
const juce::StringArray h264 { "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "25" };

/** The frame number the picture's centre pixel stands for (the code repeats every 256 frames). */
int frameAt (const juce::Image& image)
{
    const auto colour = image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
    const std::array<std::uint8_t, 4> bgra { colour.getBlue(), colour.getGreen(), colour.getRed(), 255 };
    return video::test::frameNumberOf (bgra.data(), 256);
}

juce::Image extract (const juce::File& file, double position)
{
    ImageExtractor extractor;
    return extractor.extract (file.getFullPathName(), position);
}

class ImageExtractorTest : public ::testing::Test
{
protected:
    video::test::TempFolder temp;
};
} // namespace

TEST_F (ImageExtractorTest, PicturesAreAtMost1080LinesHighAndKeepTheirShape)
{
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };

    for (const auto& c : { Case { 1920, 1080, 1920, 1080 }, Case { 3840, 2160, 1920, 1080 }, Case { 1440, 1920, 810, 1080 },
                           Case { 320, 240, 320, 240 } })
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        const auto clip = makeClip (temp.file ("size.mp4"), c.width, c.height, 25, 0.4, h264);
        ASSERT_TRUE (clip.existsAsFile());

        const auto image = extract (clip, 0);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.expectedWidth);
        EXPECT_EQ (image.getHeight(), c.expectedHeight);
        EXPECT_EQ (image.getFormat(), juce::Image::RGB);
        EXPECT_TRUE (video::test::sameFrame (frameAt (image), 0));
    }
}

TEST_F (ImageExtractorTest, ThePositionChoosesThePictureAndMinusOneMeansATenthOfTheDuration)
{
    const auto clip = makeClip (temp.file ("long.mp4"), 160, 90, 25, 60, h264);
    ASSERT_TRUE (clip.existsAsFile());

    struct Case
    {
        double position;
        int frame;
    };

    // 6 s is frame 150; 2 s frame 50; 59.9 s frame 1497, 217 modulo the code's period.
    for (const auto& c : { Case { -1, 150 }, Case { 0, 0 }, Case { 2000, 50 }, Case { 59900, 1497 % 256 } })
    {
        SCOPED_TRACE (c.position);
        ImageExtractor extractor;
        const auto image = extractor.extract (clip.getFullPathName(), c.position);
        ASSERT_TRUE (image.isValid());
        EXPECT_NEAR (extractor.getDurationMs(), 60000.0, 100.0);
        EXPECT_TRUE (video::test::sameFrame (frameAt (image), c.frame)) << frameAt (image);
    }
}

TEST_F (ImageExtractorTest, AFileWithoutDurationOrOfOnePictureGivesItsFirstPicture)
{
    // A raw H.264 stream states no duration; a 40 ms clip holds a single picture at 25 fps.
    const auto raw = makeClip (temp.file ("raw.h264"), 160, 90, 25, 3, h264);
    const auto single = makeClip (temp.file ("single.mp4"), 160, 90, 25, 0.04, h264);
    ASSERT_TRUE (raw.existsAsFile());
    ASSERT_TRUE (single.existsAsFile());

    for (const auto& file : { raw, single })
    {
        for (const auto position : { -1.0, 0.0, 1500.0, 100000.0 })
        {
            SCOPED_TRACE (file.getFileName() + " at " + juce::String (position));
            ImageExtractor extractor;
            const auto image = extractor.extract (file.getFullPathName(), position);
            ASSERT_TRUE (image.isValid());
            EXPECT_LE (extractor.getDurationMs(), ImageExtractor::shortestSeekableMs);
            EXPECT_TRUE (video::test::sameFrame (frameAt (image), 0));
        }
    }
}

TEST_F (ImageExtractorTest, FailuresGiveANullImage)
{
    const auto clip = makeClip (temp.file ("two.mp4"), 160, 90, 25, 2, h264);
    const auto tone = temp.file ("tone.m4a");
    ASSERT_TRUE (run ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a", "aac",
                        tone.getFullPathName() }));
    // Wider than the largest picture accepted, in a lossless codec that allows the size.
    const auto wide = makeClip (temp.file ("wide.mkv"), ImageExtractor::maximumDimension + 16, 16, 25, 0.2, { "-c:v", "ffv1" });
    const auto garbage = temp.file ("garbage.mp4");
    ASSERT_TRUE (garbage.replaceWithText (juce::String::repeatedString ("not a video ", 1000)));
    ASSERT_TRUE (clip.existsAsFile());
    ASSERT_TRUE (wide.existsAsFile());

    struct Case
    {
        const char* title;
        juce::String path;
        double position;
    };

    const Case cases[] = {
        { "audio only", tone.getFullPathName(), -1 },
        { "past the end", clip.getFullPathName(), 5000 },
        { "too wide", wide.getFullPathName(), 0 },
        { "not a video", garbage.getFullPathName(), 0 },
        { "missing file", temp.file ("missing.mp4").getFullPathName(), 0 },
        { "relative path", "two.mp4", 0 },
        { "empty path", "", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        ImageExtractor extractor;
        EXPECT_FALSE (extractor.extract (c.path, c.position).isValid());
    }

    // The same clip still gives a picture inside its length.
    EXPECT_TRUE (extract (clip, 1000).isValid());
}

TEST_F (ImageExtractorTest, AVideoNamedFileThatReferencesAnotherFileOpensNothing)
{
    const auto named = makeClip (temp.file ("named.mp4"), 160, 90, 25, 1, h264);
    ASSERT_TRUE (named.existsAsFile());

    for (const auto* text : { "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXTINF:1.0,\nnamed.mp4\n#EXT-X-ENDLIST\n",
                              "ffconcat version 1.0\nfile 'named.mp4'\n" })
    {
        SCOPED_TRACE (text);
        const auto disguised = temp.file ("disguised.mp4");
        ASSERT_TRUE (disguised.replaceWithText (text));

        zindo::test::OpenWatch watch (named);
        ASSERT_TRUE (watch.isWatching());
        EXPECT_FALSE (extract (disguised, 0).isValid());
        EXPECT_FALSE (watch.wasOpened());
    }
}
