#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "velqa/ui/player/NewPeakTimeLine.h"

#include "support/GuiTest.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <memory>

using velqa::AudioPeakSampleBuffer;
using velqa::NewPeakTimeLine;

namespace
{

/** Counts range notifications. */
struct Changes : velqa::TimeLineListener
{
    void timeLineChanged (velqa::TimeLine*, core::Segment) override { ++count; }
    int count = 0;
};

struct Overview : zindo::test::GuiTest
{
    void SetUp() override { vsp::initialise(); }

    /** A track of `pixels` x 10 peaks at 5 ms, laid over `pixels` columns (10 peaks each). */
    void load (int pixels, const std::function<std::uint8_t (int)>& peak)
    {
        auto buffer = std::make_unique<AudioPeakSampleBuffer> (2, pixels * 10);
        for (int i = 0; i < pixels * 10; ++i)
            buffer->getChannel (0)[i] = peak (i);
        peaks.setTrackLength (pixels * 50.0);
        peaks.setPeakGrain (5.0);
        peaks.setTimeScale (50.0);
        peaks.setPeakBuffer (std::move (buffer), pixels * 10);
    }

    juce::Image render (int width, int height)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        peaks.paintIfVisible (g, image.getBounds(), 0.0, width * 50.0);
        return image;
    }

    NewPeakTimeLine peaks;
};

TEST_F (Overview, LevelsReachedByFewSamplesAreFaint)
{
    // Column 0: one sample in ten at full height (the loudest of the track), the rest at 0.
    // Column 1: every sample at full height.
    load (4, [] (int i) -> std::uint8_t { return i < 10 ? (i == 3 ? 200 : 0) : i < 20 ? 200 : 0; });
    const auto image = render (4, 42); // halfH 21: 200 of 200 reaches level 20

    EXPECT_FLOAT_EQ (peaks.getMaxPeak(), 200.0f);
    EXPECT_NEAR (image.getPixelAt (0, 21 - 20).getFloatAlpha(), 0.235f, 0.01f);
    EXPECT_NEAR (image.getPixelAt (0, 21 + 20).getFloatAlpha(), 0.235f, 0.01f);
    EXPECT_NEAR (image.getPixelAt (0, 21).getFloatAlpha(), 1.0f, 0.01f); // level 0: all ten
    EXPECT_NEAR (image.getPixelAt (1, 1).getFloatAlpha(), 1.0f, 0.01f);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (0xffcccccc)); // the samples' average colour
    EXPECT_EQ (image.getPixelAt (0, 21), juce::Colour (0xffcccccc));
    EXPECT_EQ (image.getPixelAt (2, 1).getAlpha(), 0); // silent column: only its middle
    EXPECT_GT (image.getPixelAt (2, 21).getAlpha(), 0);
}

TEST_F (Overview, ASilentTrackDrawsNothing)
{
    load (8, [] (int) -> std::uint8_t { return 0; });
    const auto image = render (8, 20);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
}

TEST_F (Overview, NothingRightOfTheTrackEndAndNothingWithoutLength)
{
    load (4, [] (int) -> std::uint8_t { return 255; });
    const auto image = render (8, 20); // 8 columns of view, a track of 4
    EXPECT_GT (image.getPixelAt (3, 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (4, 10).getAlpha(), 0);

    peaks.setTrackLength (0.0);
    const auto none = render (8, 20);
    EXPECT_EQ (none.getPixelAt (0, 10).getAlpha(), 0);
}

TEST_F (Overview, LaterPaintsBlitTheKeptImage)
{
    load (100, [] (int i) -> std::uint8_t { return std::uint8_t (i % 256); });
    render (100, 30);
    const int drawn = peaks.getRedrawCount();
    render (100, 30);
    render (100, 30);
    EXPECT_EQ (peaks.getRedrawCount(), drawn);

    peaks.invalidateImage();
    render (100, 30);
    EXPECT_EQ (peaks.getRedrawCount(), drawn + 1);
    render (100, 40); // a new height draws again
    EXPECT_EQ (peaks.getRedrawCount(), drawn + 2);
}

TEST_F (Overview, AGrowingBufferRefreshesPerStepOfPixels)
{
    auto owned = std::make_unique<AudioPeakSampleBuffer> (2, 1000);
    auto* buffer = owned.get();
    peaks.setTrackLength (5000.0);
    peaks.setPeakGrain (5.0);
    peaks.setTimeScale (50.0); // 10 peaks a pixel
    peaks.setRefreshStep (2);  // so a refresh per 20 new peaks

    Changes changes;
    peaks.addListener (&changes);
    peaks.setPeakBuffer (std::move (owned), 0);
    EXPECT_EQ (changes.count, 1);

    struct Step { int filled; int notifications; };
    for (const Step step : { Step { 19, 1 }, Step { 20, 2 }, Step { 39, 2 }, Step { 40, 3 } })
    {
        peaks.setPeakBuffer (std::unique_ptr<AudioPeakSampleBuffer> (buffer), step.filled);
        EXPECT_EQ (changes.count, step.notifications) << step.filled;
    }
    peaks.removeListener (&changes);
}

} // namespace
