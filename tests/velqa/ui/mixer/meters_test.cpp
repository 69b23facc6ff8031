#include "support/AllocationCounter.h"
#include "MeterPixels.h"
#include "support/GuiTest.h"
#include "velqa/ui/mixer/MeterScale.h"
#include "velqa/ui/mixer/VuMeters.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"
#include "vice/RefreshManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{

using zindo::test::paintOf;
using zindo::test::sameRgb;

/** A level whose meter-scale position is the given one, for positions of the top range (0 dB
    and the 20 dB below it, 0.425 and up). */
float levelAtPosition (double position)
{
    const double db = (position / 0.85 - 0.5) / 0.025 - 20.0;
    return (float) std::pow (10.0, db / 20.0);
}

struct Meters : zindo::test::GuiTest
{
    Meters() { vice::RefreshManager::getInstance(); }

    velqa::VelqaLookAndFeel lookAndFeel;
};

//==============================================================================


//==============================================================================
TEST_F (Meters, SegmentedBarsSnapToTheNearerSegmentBoundaryATieGoingUp)
{
    using M = velqa::SegmentedStereoVuMeter;
    const int pitch = 4;
    const struct
    {
        double pixel;
        int length, bar;
    } cases[] = {
        { 62.0, 100, 64 },   // halfway between 60 and 64
        { 61.0, 100, 60 },
        { 63.0, 100, 64 },
        { 64.0, 100, 64 },
        { 97.0, 98, 98 },    // halfway to a boundary past the end: the end
        { 97.6, 98, 98 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (M::barLength (levelAtPosition (c.pixel / c.length), c.length, pitch), c.bar)
            << c.pixel << " of " << c.length;

    for (int length : { 98, 100, 101 })
        EXPECT_LE (M::barLength (100.0f, length, pitch), length);
    EXPECT_EQ (M::barLength (0.0f, 100, pitch), 0);
    EXPECT_EQ (M::barLength (-1.0f, 100, pitch), 0);
    EXPECT_EQ (M::barLength (1.0f, 100, 1), 85) << "0 dB at 85 % of the length";
    EXPECT_EQ (M::peakSegment (1.0f, 100, pitch), 84);
}

struct SegmentedMeter : Meters
{
    SegmentedMeter()
    {
        background.clear (background.getBounds(), juce::Colours::blue);
        meter.setLookAndFeel (&lookAndFeel);
        meter.setBounds (0, 0, 30, 104);
    }
    ~SegmentedMeter() override { meter.setLookAndFeel (nullptr); }

    bool rowIsBackground (const juce::Image& image, int y) const
    {
        for (int x = 2; x < 5; ++x)
            if (! sameRgb (image.getPixelAt (x, y), juce::Colours::blue))
                return false;
        return true;
    }

    juce::Image background { juce::Image::ARGB, 30, 104, true };
    // The mixer's channel meters: +3 dB reference, segments of 2 with a gap of 1, bars 3 wide.
    velqa::SegmentedStereoVuMeter meter { 3.0, 2, 3, 1, true, background, true, 9 };
};

TEST_F (SegmentedMeter, APeakMarkerShowsOnlyBeyondTheBarAndFadesWithItsHold)
{
    ASSERT_TRUE (meter.getLitImage().isValid());
    EXPECT_EQ (meter.getLitImage().getWidth(), 3);
    EXPECT_EQ (meter.getLitImage().getHeight(), 100);

    // Silence with a peak at 0 dB: its segment starts at 84 of 100, drawn at rows 18 to 20.
    meter.setLevels (0, 0.0f, 1.0f, 1.0f, false);
    auto image = paintOf (meter);
    EXPECT_FALSE (rowIsBackground (image, 18) && rowIsBackground (image, 19) && rowIsBackground (image, 20));
    EXPECT_TRUE (rowIsBackground (image, 17));
    EXPECT_TRUE (rowIsBackground (image, 21));
    EXPECT_TRUE (rowIsBackground (image, 101)) << "no bar for silence";

    meter.setLevels (0, 0.0f, 1.0f, 0.0f, false);
    image = paintOf (meter);
    for (int y = 16; y < 23; ++y)
        EXPECT_TRUE (rowIsBackground (image, y)) << "a fade of 0 hides the marker, row " << y;

    // A bar as long as the peak's segment: the bar ends where it ends, nothing above it.
    const float level = levelAtPosition (84.0 / 100.0);
    ASSERT_EQ (velqa::SegmentedStereoVuMeter::barLength (level, 100, 3), 84);
    meter.setLevels (0, level, 1.0f, 1.0f, false);
    image = paintOf (meter);
    EXPECT_TRUE (rowIsBackground (image, 17));
    EXPECT_FALSE (rowIsBackground (image, 101));
}

TEST_F (Meters, AHorizontalSegmentedMeterGrowsFromTheLeftWithItsPeakMarkerBeyond)
{
    juce::Image background (juce::Image::ARGB, 104, 20, true);
    background.clear (background.getBounds(), juce::Colours::blue);
    const auto isBackground = [] (const juce::Image& image, int x, int y) { return sameRgb (image.getPixelAt (x, y), juce::Colours::blue); };

    for (bool showPeak : { true, false })
    {
        velqa::SegmentedStereoVuMeter meter (3.0, 2, 3, 1, showPeak, background, false, 9);
        meter.setLookAndFeel (&lookAndFeel);
        meter.setBounds (0, 0, 104, 20);
        ASSERT_EQ (meter.getLitImage().getWidth(), 100) << "turned a quarter: as long as the background less 4";
        ASSERT_EQ (meter.getLitImage().getHeight(), 3);

        // Channel 0: silence with a peak at 0 dB (segment 84); channel 1 at 0 dB.
        meter.setLevels (0, 0.0f, 1.0f, 1.0f, false);
        meter.setLevels (1, 1.0f, 0.0f, 0.0f, false);
        auto image = paintOf (meter);
        EXPECT_TRUE (isBackground (image, 3, 3)) << "no bar for silence";
        EXPECT_EQ (! isBackground (image, 85, 3), showPeak) << "the peak's square at (84, 2)";
        EXPECT_TRUE (isBackground (image, 90, 3));
        EXPECT_FALSE (isBackground (image, 3, 12)) << "channel 1's bar from the left at y = 11";
        EXPECT_FALSE (isBackground (image, 80, 12));
        EXPECT_TRUE (isBackground (image, 90, 12)) << "0 dB ends at 85 % of the length";

        meter.setLevels (0, 0.0f, 1.0f, 0.0f, false);
        image = paintOf (meter);
        EXPECT_TRUE (isBackground (image, 85, 3)) << "a fade of 0 hides it";
        meter.setLookAndFeel (nullptr);
    }
}

TEST_F (Meters, AMeterWithoutAnAreaBuildsNoImagesAndPaintsItsEmptyFill)
{
    velqa::SegmentedStereoVuMeter meter (3.0, 2, 3, 1, true, {}, true, 9);
    meter.setLookAndFeel (&lookAndFeel);
    meter.setSize (30, 0);
    meter.setSize (0, 104);
    EXPECT_TRUE (meter.getLitImage().isNull());

    juce::Image image (juce::Image::ARGB, 8, 8, true);
    juce::Graphics g (image);
    meter.paint (g);
    EXPECT_TRUE (sameRgb (image.getPixelAt (4, 4), juce::Colour (21, 21, 21)));
    meter.setLookAndFeel (nullptr);
}

TEST_F (Meters, UnchangedLevelsAskForNoRefreshAndAChannelOutOfRangeIsIgnored)
{
    velqa::ContinuousStereoVuMeter meter (0.0, true, false, 2);
    // A pass refreshes a meter at most once a millisecond.
    const auto pass = [] {
        std::this_thread::sleep_for (std::chrono::milliseconds (3));
        vice::RefreshManager::getInstance()->timerCallback();
    };
    pass();
    ASSERT_FALSE (meter.isDirty());

    meter.setLevels (1, 0.5f, 0.7f, 1.0f, true);
    EXPECT_TRUE (meter.isDirty());
    pass();
    ASSERT_FALSE (meter.isDirty());

    meter.setLevels (1, 0.5f, 0.7f, 1.0f, true);
    EXPECT_FALSE (meter.isDirty()) << "the same four values";
    meter.setLevels (2, 0.9f, 0.9f, 1.0f, false);
    meter.setLevels (-1, 0.9f, 0.9f, 1.0f, false);
    EXPECT_FALSE (meter.isDirty()) << "no such channel";
    EXPECT_EQ (meter.getChannel (1).level, 0.5f);
    EXPECT_TRUE (meter.getChannel (1).clip);

    meter.setLevels (1, 0.5f, 0.7f, 0.5f, true);
    EXPECT_TRUE (meter.isDirty()) << "a fade alone is a change";
}

//==============================================================================
/** Whether the painted rows [from, to) of columns [x0, x1) are the source rows from + shift. */
bool rowsCopied (const juce::Image& painted, const juce::Image& source, int x0, int x1, int sx0, int from, int to, int shift)
{
    for (int y = from; y < to; ++y)
        for (int x = x0; x < x1; ++x)
            if (painted.getPixelAt (x, y) != source.getPixelAt (sx0 + x - x0, y + shift))
                return false;
    return true;
}

bool columnsCopied (const juce::Image& painted, const juce::Image& source, int from, int to)
{
    for (int x = from; x < to; ++x)
        for (int y = 0; y < painted.getHeight(); ++y)
            if (painted.getPixelAt (x, y) != source.getPixelAt (x, y))
                return false;
    return true;
}

TEST_F (Meters, ContinuousStereoBarsCopyTheirRectanglesBottomUpAndTopDown)
{
    for (bool topDown : { false, true })
    {
        velqa::ContinuousStereoVuMeter meter (0.0, false, topDown, 2);
        meter.setLookAndFeel (&lookAndFeel);
        meter.setBounds (0, 0, 22, 50);
        const auto& lit = meter.getLitImage();
        const auto& unlit = meter.getUnlitImage();
        ASSERT_EQ (lit.getWidth(), 10);
        ASSERT_NE (lit.getPixelAt (0, 10), lit.getPixelAt (0, 40)) << "a gradient, so rows can be told apart";

        meter.setLevels (0, 0.5f, 0.0f, 0.0f, false);   // 25 of 50 pixels
        meter.setLevels (1, 2.0f, 0.0f, 0.0f, false);   // above the reference: full
        const auto image = paintOf (meter);
        const juce::String which = topDown ? "top-down" : "bottom-up";

        if (topDown)
        {
            EXPECT_TRUE (rowsCopied (image, lit, 0, 10, 0, 0, 25, 25)) << which;
            EXPECT_TRUE (rowsCopied (image, unlit, 0, 10, 0, 25, 50, -25)) << which;
        }
        else
        {
            EXPECT_TRUE (rowsCopied (image, unlit, 0, 10, 0, 0, 25, 0)) << which;
            EXPECT_TRUE (rowsCopied (image, lit, 0, 10, 0, 25, 50, 0)) << which;
        }

        EXPECT_TRUE (rowsCopied (image, lit, 12, 22, 0, 0, 50, 0)) << which << ": a level above the reference fills the bar";
        meter.setLookAndFeel (nullptr);
    }
}

TEST_F (Meters, SingleChannelMetersFillFromTheBottomTheTopOrTheLeft)
{
    {
        velqa::ContinuousVuMeter meter (0.0, false, false, true);
        meter.setLookAndFeel (&lookAndFeel);
        meter.setBounds (0, 0, 10, 50);
        meter.setLevels (0, 4.0f, 0.0f, 0.0f, false);
        EXPECT_TRUE (rowsCopied (paintOf (meter), meter.getLitImage(), 0, 10, 0, 0, 50, 0)) << "full above the reference";
        meter.setLevels (0, 0.5f, 0.0f, 0.0f, false);
        EXPECT_TRUE (rowsCopied (paintOf (meter), meter.getLitImage(), 0, 10, 0, 25, 50, 0)) << "bottom-up";
        meter.setLookAndFeel (nullptr);
    }
    {
        velqa::ContinuousVuMeter meter (0.0, false, true, true);
        meter.setLookAndFeel (&lookAndFeel);
        meter.setBounds (0, 0, 10, 50);
        meter.setLevels (0, 0.5f, 0.0f, 0.0f, false);
        EXPECT_TRUE (rowsCopied (paintOf (meter), meter.getLitImage(), 0, 10, 0, 0, 25, 0)) << "top-down";
        meter.setLookAndFeel (nullptr);
    }
    {
        // The external-control input meter: 0 dB, peak shown, horizontal.
        velqa::ContinuousVuMeter meter (0.0, true, false, false);
        meter.setLookAndFeel (&lookAndFeel);
        meter.setBounds (0, 0, 50, 10);
        meter.setLevels (0, 0.5f, 0.5f, 1.0f, false);
        const auto image = paintOf (meter);
        const auto lit = meter.getLitImage();
        ASSERT_NE (lit.getPixelAt (5, 5), lit.getPixelAt (45, 5));
        EXPECT_TRUE (columnsCopied (image, lit, 0, 25)) << "the lit part grows from the left";
        EXPECT_FALSE (columnsCopied (image, lit, 25, 50));

        // The peak's marker: a lit slice two pixels wide ending at the peak's pixel (45 of 50).
        meter.setLevels (0, 0.5f, 0.9f, 1.0f, false);
        EXPECT_TRUE (columnsCopied (paintOf (meter), lit, 43, 45));
        meter.setLevels (0, 0.5f, 0.9f, 0.0f, false);
        EXPECT_FALSE (columnsCopied (paintOf (meter), lit, 43, 45)) << "a fade of 0 hides it";
        meter.setLookAndFeel (nullptr);
    }
}


//==============================================================================
TEST_F (Meters, TheShowingFlagFollowsTheMeterAndEveryAncestor)
{
    juce::Component window, panel;
    velqa::ContinuousStereoVuMeter meter (0.0, true, false, 2);
    window.setBounds (0, 0, 200, 200);
    panel.setBounds (0, 0, 100, 100);
    meter.setBounds (0, 0, 30, 100);
    window.addChildComponent (panel);
    panel.addAndMakeVisible (meter);
    EXPECT_FALSE (meter.isMeterVisible()) << "not on the desktop";

    window.addToDesktop (0);
    window.setVisible (true);
    EXPECT_FALSE (meter.isMeterVisible()) << "its panel is hidden";
    panel.setVisible (true);
    EXPECT_TRUE (meter.isMeterVisible()) << "the panel shown: the processor feeds it";
    window.setVisible (false);
    EXPECT_FALSE (meter.isMeterVisible());
    window.setVisible (true);
    meter.setVisible (false);
    EXPECT_FALSE (meter.isMeterVisible());
    meter.setVisible (true);
    EXPECT_TRUE (meter.isMeterVisible());
    window.removeFromDesktop();
}

TEST_F (Meters, AMeterThreadSetsLevelsAtOneKilohertzWhileTheMessageThreadPaints)
{
    velqa::SegmentedStereoVuMeter meter (3.0, 2, 3, 1, true, {}, true, 9);
    meter.setLookAndFeel (&lookAndFeel);
    meter.setBounds (0, 0, 30, 200);
    ASSERT_FALSE (meter.isMeterVisible()) << "not on screen";

    std::atomic<bool> stop { false };
    std::atomic<std::size_t> allocations { 0 };
    std::atomic<int> updates { 0 };
    std::thread audio ([&] {
        zindo::test::ScopedAllocationCounter counter;
        int i = 0;
        auto next = std::chrono::steady_clock::now();
        while (! stop.load())
        {
            const float level = (float) (i % 100) / 100.0f;
            meter.setLevels (0, level, 1.0f - level, 0.5f, (i & 1) != 0);
            meter.setLevels (1, 1.0f - level, level, 0.25f, false);
            meter.setLevels (2, 1.0f, 1.0f, 1.0f, true);   // past the channels: ignored
            ++i;
            updates.store (i);
            next += std::chrono::milliseconds (1);
            std::this_thread::sleep_until (next);
        }
        allocations.store (counter.count());
    });

    const auto end = juce::Time::getMillisecondCounter() + 10000;
    int paints = 0;
    juce::Image image (juce::Image::ARGB, 30, 200, true);
    while (juce::Time::getMillisecondCounter() < end)
    {
        juce::Graphics g (image);
        meter.paint (g);
        vice::RefreshManager::getInstance()->timerCallback();
        ++paints;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    stop.store (true);
    audio.join();

    EXPECT_GT (updates.load(), 5000);
    EXPECT_GT (paints, 100);
    if (zindo::test::allocationCounterSeesMalloc)
        EXPECT_EQ (allocations.load(), 0u) << "the meter thread allocates nothing";
    const auto record = meter.getChannel (0);
    EXPECT_GE (record.level, 0.0f);
    EXPECT_LT (record.level, 1.0f);
    meter.setLookAndFeel (nullptr);
}

} // namespace
