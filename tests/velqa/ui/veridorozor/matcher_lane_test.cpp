#include "tracks-db/AnalysisResult.h"
#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "velqa/ui/veridorozor/MatcherTimeLine.h"

#include "support/GuiTest.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <functional>

using velqa::AudioPeakSampleBuffer;
using velqa::MatcherTimeLine;

namespace
{

struct Changes : velqa::TimeLineListener
{
    void timeLineChanged (velqa::TimeLine*, core::Segment) override { ++count; }
    int count = 0;
};

struct Lane : zindo::test::GuiTest
{
    void SetUp() override { vsp::initialise(); }

    /** `peaks` peaks at 10 ms; a scale of 10 ms a pixel puts one peak on each column. */
    void load (int peaks, const std::function<std::uint8_t (int)>& level, const std::function<std::uint8_t (int)>& onset)
    {
        auto buffer = std::make_unique<AudioPeakSampleBuffer> (2, peaks);
        for (int i = 0; i < peaks; ++i)
        {
            buffer->getChannel (0)[i] = level (i);
            buffer->getChannel (1)[i] = onset (i);
        }
        lane.setTimeScale (10.0);
        lane.setTrackLength (peaks * 10.0);
        lane.setPeakGrain (10.0);
        lane.setPeakBuffer (std::move (buffer), peaks);
    }

    juce::Image render (double start, int width = 40, int height = 40)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        lane.paintIfVisible (g, image.getBounds(), start, width * 10.0);
        return image;
    }

    static int barHeight (const juce::Image& image, int x)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            n += image.getPixelAt (x, y).getAlpha() > 0;
        return n;
    }

    MatcherTimeLine lane;
};

TEST_F (Lane, WithoutPeaksNothingIsDrawn)
{
    lane.setTrackLength (400.0);
    const auto image = render (0.0);
    for (int x = 0; x < 40; ++x)
        ASSERT_EQ (barHeight (image, x), 0);
}

TEST_F (Lane, BarsStayWithinTheTrack)
{
    load (20, [] (int) { return std::uint8_t (200); }, [] (int) { return std::uint8_t (0); });
    const auto before = render (-100.0); // time 0 at pixel 10, the end at pixel 30
    EXPECT_EQ (barHeight (before, 9), 0);
    EXPECT_GT (barHeight (before, 10), 0);
    EXPECT_GT (barHeight (before, 29), 0);
    EXPECT_EQ (barHeight (before, 30), 0);
}

TEST_F (Lane, LevelZeroIsOnePixelAndOnsetZeroIsNothing)
{
    // Level 0 everywhere but column 5; onsets only in column 7.
    load (40, [] (int i) { return std::uint8_t (i == 5 ? 200 : 0); }, [] (int i) { return std::uint8_t (i == 7 ? 100 : 0); });
    const auto image = render (0.0);
    EXPECT_EQ (barHeight (image, 2), 1);
    EXPECT_EQ (image.getPixelAt (2, 39).getAlpha() > 0, true); // standing on the bottom edge
    EXPECT_EQ (barHeight (image, 5), 20);                      // the loudest reaches half height
    EXPECT_EQ (barHeight (image, 7), 40);                      // the strongest onset: full height
    EXPECT_LT (image.getPixelAt (5, 30).getFloatAlpha(), 0.5f); // level bars are translucent with onsets

    lane.setFlipped (true);
    const auto hanging = render (0.0);
    EXPECT_GT (hanging.getPixelAt (2, 0).getAlpha(), 0);
    EXPECT_EQ (hanging.getPixelAt (2, 39).getAlpha(), 0);
}

TEST_F (Lane, WithoutOnsetsLevelsTakeThePlainColour)
{
    load (40, [] (int) { return std::uint8_t (100); }, [] (int) { return std::uint8_t (0); });
    const auto image = render (0.0);
    EXPECT_EQ (barHeight (image, 3), 20);
    EXPECT_EQ (image.getPixelAt (3, 30), juce::Colour (0xffcccccc));
}

TEST_F (Lane, FlippingToTheSameValueTellsNobody)
{
    Changes changes;
    lane.addListener (&changes);
    lane.setFlipped (false);
    EXPECT_EQ (changes.count, 0);
    lane.setFlipped (true);
    EXPECT_EQ (changes.count, 1);
    lane.removeListener (&changes);
}

TEST_F (Lane, AGrowingBufferRepaintsOncePerFivePixelsOfPeaks)
{
    auto owned = std::make_unique<AudioPeakSampleBuffer> (2, 100);
    auto* buffer = owned.get();
    lane.setTimeScale (10.0);
    lane.setPeakGrain (10.0); // one peak a pixel: a repaint per 5 new peaks
    Changes changes;
    lane.addListener (&changes);
    lane.setPeakBuffer (std::move (owned), 0);
    EXPECT_EQ (changes.count, 1);

    struct Step { int filled; int notifications; };
    for (const Step step : { Step { 4, 1 }, Step { 5, 2 }, Step { 9, 2 }, Step { 10, 3 } })
    {
        lane.setPeakBuffer (std::unique_ptr<AudioPeakSampleBuffer> (buffer), step.filled);
        EXPECT_EQ (changes.count, step.notifications) << step.filled;
    }
    lane.removeListener (&changes);
}

TEST_F (Lane, ASegmentOfALongerFileShowsOnlyItsOwnPeaksWithColoursFromItsPlace)
{
    // 100 grains of 5 ms, each holding its own index; the deck plays 100 ms from 200 ms on,
    // at 48 kHz (240 samples a grain), and a segment reaching past the file's end.
    std::vector<std::uint8_t> rows[5];
    const std::uint8_t* channels[5];
    for (int c = 0; c < 5; ++c)
    {
        rows[c].resize (100);
        for (int i = 0; i < 100; ++i)
            rows[c][(size_t) i] = static_cast<std::uint8_t> (c < 2 ? i : 0);
        channels[c] = rows[c].data();
    }
    core::Ref<tracks_db::AnalysisResult> result (new tracks_db::AnalysisResult());
    result->setPeaks (channels, 100, 5.0);

    lane.setSegment (true, 200.0, 100.0, 48000.0);
    lane.updatePeaks (result.get());
    const auto* buffer = lane.getPeakBuffer();
    ASSERT_NE (buffer, nullptr);
    ASSERT_EQ (buffer->getNumSamples(), 20);
    EXPECT_EQ (buffer->getChannel (0)[0], 40);
    EXPECT_EQ (buffer->getChannel (0)[19], 59);
    EXPECT_EQ (buffer->getChannel (1)[0], 40);
    EXPECT_DOUBLE_EQ (lane.getAnalysisOffset(), 200.0);

    lane.setSegment (true, 490.0, 20.0, 48000.0);
    lane.updatePeaks (result.get());
    ASSERT_EQ (lane.getPeakBuffer()->getNumSamples(), 4);
    EXPECT_EQ (lane.getPeakBuffer()->getChannel (0)[1], 99);
    EXPECT_EQ (lane.getPeakBuffer()->getChannel (0)[2], 0) << "past the analysis: zeros";

    lane.setSegment (false, 0.0, 0.0, 0.0);
    lane.updatePeaks (result.get());
    EXPECT_EQ (lane.getPeakBuffer()->getNumSamples(), 100);
    EXPECT_DOUBLE_EQ (lane.getAnalysisOffset(), 0.0);
    lane.setAnalysis (nullptr, 255, 0.0);
}

} // namespace
