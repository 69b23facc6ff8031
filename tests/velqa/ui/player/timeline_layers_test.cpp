// The composed time line and its tiles, the loop, lead and cue markers, the played-part shading
// and the media waveform layer.

#include "WaveformTesting.h"

#include "support/MessageLoop.h"
#include "velqa/ui/player/MediaWaveform.h"
#include "velqa/ui/widgets/Coloured.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace
{
using namespace velqa;

::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto off = [tolerance] (int a, int b) { return std::abs (a - b) > tolerance; };
    if (off (actual.getRed(), expected.getRed()) || off (actual.getGreen(), expected.getGreen()) || off (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
    return ::testing::AssertionSuccess();
}

using wavetest::Changes;

/** A layer that fills its area in one colour and counts its paints. */
struct FillLayer : TimeLine
{
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double, double) override
    {
        ++paints;
        g.setColour (juce::Colours::red);
        g.fillRect (area);
    }
    int paints = 0;
};

juce::Image blank (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

juce::Image paintLayer (TimeLine& layer, double start, double length, int w = 200, int h = 60)
{
    auto image = blank (w, h);
    juce::Graphics g (image);
    layer.setTimeScale (length / w);
    layer.paintIfVisible (g, { 0, 0, w, h }, start, length);
    return image;
}

int countColumnsWith (const juce::Image& image, const std::function<bool (juce::Colour)>& test, int y)
{
    int n = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        n += test (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

//==============================================================================
TEST (ComposedTimeLine, WithoutLayersItDrawsNothingAndWithCachingItStillMakesTransparentTiles)
{
    ComposedTimeLine composed;
    auto image = paintLayer (composed, 0.0, 1000.0);
    EXPECT_TRUE (composed.getTiles().empty());
    EXPECT_EQ (image.getPixelAt (100, 30).getAlpha(), 0);

    composed.setCaching (true, 2);
    image = paintLayer (composed, 0.0, 1000.0);
    ASSERT_EQ (composed.getTiles().size(), 1u) << "one tile covers a view that starts on it";
    EXPECT_EQ (composed.getTiles()[0]->range, (core::Segment { 0.0, 1000.0 }));
    paintLayer (composed, 500.0, 1000.0);
    ASSERT_EQ (composed.getTiles().size(), 2u);
    EXPECT_EQ (composed.getTiles()[1]->range.start, 1000.001) << "the next tile 0.001 ms on";
    EXPECT_EQ (composed.getTiles()[0]->image.getPixelAt (10, 10).getAlpha(), 0);
    EXPECT_EQ (composed.getTiles()[1]->image.getWidth(), 200);
}

TEST (ComposedTimeLine, TilesFollowTheScrollKeepAtMostTheirNumberAndAnEmptyChangeDropsThem)
{
    FillLayer layer;
    ComposedTimeLine composed;
    Changes changes (composed);
    composed.addLayer (&layer);
    composed.setCaching (true, 2);

    auto image = paintLayer (composed, 10000.0, 1000.0);
    EXPECT_EQ (image.getPixelAt (199, 30), juce::Colours::red);
    EXPECT_EQ (composed.getNumTileRenders(), 1);

    // On by half a view: the tile is reused and the next one comes; then on by a whole view:
    // a third tile comes and the first one goes.
    paintLayer (composed, 10500.0, 1000.0);
    EXPECT_EQ (composed.getNumTileRenders(), 2);
    paintLayer (composed, 11500.0, 1000.0);
    EXPECT_EQ (composed.getNumTileRenders(), 3);
    ASSERT_EQ (composed.getTiles().size(), 2u);
    EXPECT_NEAR (composed.getTiles()[0]->range.start, 11000.001, 1e-9);

    // Back by less than a tile: the new tile ends 0.001 ms before the first one.
    const double first = composed.getTiles()[0]->range.start;
    paintLayer (composed, first - 300.0, 1000.0);
    ASSERT_EQ (composed.getTiles().size(), 2u);
    EXPECT_NEAR (composed.getTiles()[0]->range.start + composed.getTiles()[0]->range.length, first - 0.001, 1e-9);
    EXPECT_NEAR (composed.getTiles()[1]->range.start, first, 1e-9);

    const int renders = composed.getNumTileRenders();
    layer.notifyRangeChanged ({ first + 10.0, 5.0 });
    EXPECT_EQ (composed.getNumTileRenders(), renders + 1) << "only the tile the range overlaps";
    EXPECT_EQ (changes.ranges.back(), (core::Segment { first + 10.0, 5.0 }));

    layer.notifyRangeChanged ({});
    EXPECT_TRUE (composed.getTiles().empty());
    EXPECT_TRUE (changes.ranges.back().isEmptyRange());

    composed.setCaching (false);
    layer.paints = 0;
    paintLayer (composed, 0.0, 1000.0);
    EXPECT_EQ (layer.paints, 1) << "without caching the layers draw straight";
    composed.removeLayer (&layer);
}

/** A half-transparent fill with a half-transparent antialiased stroke over it: where the two
    meet, drawing straight onto a colour rounds otherwise than blending the pair over it. */
struct HalfLayer : TimeLine
{
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double, double) override
    {
        g.setColour (juce::Colour (0x80f08030));
        g.fillRect (area.toFloat().reduced (3.3f, 5.6f));
        g.setColour (juce::Colour (0x6a30a0ff));
        g.drawLine (0.0f, 0.0f, (float) area.getWidth(), (float) area.getHeight(), 2.7f);
    }
};

TEST (ComposedTimeLine, TilesLaidOverTheirBackgroundHoldWhatTransparentTilesBlendedOverItShow)
{
    const juce::Colour band (0xff101114);
    HalfLayer layer;

    const auto onBand = [&] (std::optional<bool> laidOver) {
        ComposedTimeLine composed;
        composed.addLayer (&layer);
        composed.setCaching (true, 2);

        if (laidOver.has_value())
            composed.setTileBackground (band, *laidOver);

        auto image = blank (200, 60);
        {
            juce::Graphics g (image);
            g.fillAll (band);
            composed.setTimeScale (5.0);
            composed.paintIfVisible (g, { 0, 0, 200, 60 }, 250.0, 1000.0);
        }
        const bool opaqueTiles = ! composed.getTiles().empty() && composed.getTiles()[0]->image.getPixelAt (0, 0).isOpaque();
        composed.removeLayer (&layer);
        return std::pair { image, opaqueTiles };
    };

    const auto [blended, transparentTiles] = onBand (std::nullopt);
    const auto [laidOver, laidOverTiles] = onBand (true);
    const auto [straight, straightTiles] = onBand (false);
    EXPECT_FALSE (transparentTiles);
    EXPECT_TRUE (laidOverTiles);
    EXPECT_TRUE (straightTiles);

    int differ = 0, straightDiffers = 0;

    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
        {
            differ += laidOver.getPixelAt (x, y) != blended.getPixelAt (x, y) ? 1 : 0;
            straightDiffers += straight.getPixelAt (x, y) != blended.getPixelAt (x, y) ? 1 : 0;
        }

    EXPECT_EQ (differ, 0) << "pixels of the laid-over tiles that a transparent tile over the band does not show";
    EXPECT_GT (straightDiffers, 0) << "the layers drawn straight onto the band round otherwise: the scene tells the two apart";
}

//==============================================================================
struct LoopMarkerTest : ::testing::Test
{
    wavetest::WaveformSettingsStore settings;

    static Loop loopOf (double start, double length, bool active, bool anchoredAtOut)
    {
        Loop loop;
        loop.set (start, length);
        loop.setActive (active);
        loop.setAnchoredAtOut (anchoredAtOut);
        return loop;
    }

    static bool isTinted (juce::Colour c) { return c.getAlpha() > 0 && c.getRed() > 0 && c.getRed() == c.getBlue(); }
};

TEST_F (LoopMarkerTest, AnInPointAloneDrawsItsEdgeAndFlagButNoRegion)
{
    LoopMarker marker;
    Loop loop;
    loop.setIn (500.0);
    marker.setLoop (loop);

    const auto image = paintLayer (marker, 0.0, 1000.0);   // 5 ms per pixel: the in point at x 100
    EXPECT_TRUE (near (image.getPixelAt (100, 30), juce::Colour (0xfff79300)));
    EXPECT_GT (image.getPixelAt (100, 30).getAlpha(), 100);
    EXPECT_GT (image.getPixelAt (104, 57).getAlpha(), 0) << "the flag at the bottom";
    EXPECT_EQ (image.getPixelAt (150, 30).getAlpha(), 0) << "no region";
}

TEST_F (LoopMarkerTest, ALoopAnchoredAtItsOutPointFillsTheSameBlockAndItsWedgePointsLeft)
{
    LoopMarker forward, backward;
    forward.setLoop (loopOf (200.0, 400.0, true, false));
    backward.setLoop (loopOf (200.0, 400.0, true, true));

    const auto a = paintLayer (forward, 0.0, 1000.0);
    const auto b = paintLayer (backward, 0.0, 1000.0);
    for (const int x : { 45, 80, 115 })
        EXPECT_EQ (a.getPixelAt (x, 20), b.getPixelAt (x, 20)) << x;
    EXPECT_GT (a.getPixelAt (80, 20).getAlpha(), 0);

    settings.set (waveformSettings::loopDisplayKey, 1);
    const auto wedgeRight = paintLayer (forward, 0.0, 1000.0);
    const auto wedgeLeft = paintLayer (backward, 0.0, 1000.0);
    // Near the in point the wedge is tall, near the out point it has narrowed to the middle.
    EXPECT_GT (wedgeRight.getPixelAt (45, 5).getAlpha(), 0);
    EXPECT_EQ (wedgeRight.getPixelAt (115, 5).getAlpha(), 0);
    EXPECT_GT (wedgeLeft.getPixelAt (115, 5).getAlpha(), 0);
    EXPECT_EQ (wedgeLeft.getPixelAt (45, 5).getAlpha(), 0);
}

TEST_F (LoopMarkerTest, EdgesAreOrangeInWhiteModeOrWithoutAnIndexAndTheLocatorColourInMulticolor)
{
    LoopMarker marker;
    marker.setColourIndex (3);
    EXPECT_EQ (marker.getEdgeColour(), juce::Colour (0xfff79300));
    settings.set (waveformSettings::locatorColorsKey, 1);
    EXPECT_EQ (marker.getEdgeColour(), juce::Colour (0xffcc0099));
    marker.setColourIndex (-1);
    EXPECT_EQ (marker.getEdgeColour(), juce::Colour (0xfff79300));
}

TEST_F (LoopMarkerTest, ALoopOfLengthZeroDrawsOneEdgeAndALoopDisplayChangeRepaintsEveryMarker)
{
    LoopMarker marker, other;
    Loop zero;
    zero.setIn (500.0);
    marker.setLoop (zero);
    const auto image = paintLayer (marker, 0.0, 1000.0);
    const auto edges = countColumnsWith (image, [] (juce::Colour c) { return c.getRed() > 200 && c.getAlpha() > 100; }, 30);
    EXPECT_EQ (edges, 1);

    Changes a (marker), b (other);
    settings.set (waveformSettings::loopDisplayKey, 1);
    EXPECT_EQ (a.ranges.size(), 1u);
    EXPECT_EQ (b.ranges.size(), 1u);
    EXPECT_TRUE (a.ranges[0].isEmptyRange());
}

//==============================================================================
TEST (LeadInOutMarker, ALeadOfASecondOrMoreIsAGreyWedgeEvenWhenItOnlyTouchesTheView)
{
    LeadInOutMarker leads;
    leads.setMediaLength (60000.0);

    leads.setLeads (999.4, 0.0);
    auto image = paintLayer (leads, -2000.0, 4000.0);
    EXPECT_EQ (countColumnsWith (image, [] (juce::Colour c) { return c.getAlpha() > 0; }, 30), 0);

    leads.setLeads (999.6, 0.0);
    image = paintLayer (leads, -2000.0, 4000.0);   // 20 ms per pixel: the lead-in from x 50 to 100
    EXPECT_GT (countColumnsWith (image, [] (juce::Colour c) { return c.getAlpha() > 0; }, 30), 40);
    EXPECT_TRUE (near (image.getPixelAt (90, 30), juce::Colour (51, 51, 51))) << "filled";
    EXPECT_TRUE (near (image.getPixelAt (100, 20), juce::Colour (102, 102, 102))) << "stroked";

    // A lead-out that starts exactly where the view ends.
    leads.setLeads (0.0, 2000.0);
    image = paintLayer (leads, 56000.0, 4000.0);
    EXPECT_GT (image.getPixelAt (199, 30).getAlpha(), 0);

    LeadInOutMarker unloaded;
    unloaded.setLeads (5000.0, 5000.0);
    image = paintLayer (unloaded, -4000.0, 8000.0);
    EXPECT_EQ (countColumnsWith (image, [] (juce::Colour c) { return c.getAlpha() > 0; }, 30), 0) << "no media, no leads";
}

//==============================================================================
struct CueMarkers : ::testing::Test
{
    wavetest::WaveformSettingsStore settings;
};

TEST_F (CueMarkers, ColoursFollowLocatorColorsAndALoopAtALocatorTakesTheLoopColour)
{
    CueMarker cue (0, false), locator (3, false), loopLocator (3, false);
    locator.update (100.0, false, true);
    loopLocator.update (100.0, true, true);
    EXPECT_EQ (cue.getColour(), juce::Colours::white);
    EXPECT_EQ (locator.getColour(), juce::Colours::white);
    EXPECT_EQ (loopLocator.getColour(), juce::Colour (0xfff79300));

    settings.set (waveformSettings::locatorColorsKey, 1);
    Changes changes (locator);
    locator.refreshColour();
    loopLocator.refreshColour();
    EXPECT_EQ (locator.getColour(), juce::Colour (0xffcc0099));
    EXPECT_EQ (loopLocator.getColour(), juce::Colour (0xffcc0099));
    EXPECT_EQ (changes.ranges.size(), 1u);
    locator.refreshColour();
    EXPECT_EQ (changes.ranges.size(), 1u) << "no change, no notification";
}

TEST_F (CueMarkers, SizesAndTheDrawingRangeAroundTheArea)
{
    struct Case
    {
        int index;
        bool compact;
        int size;
    };
    for (const auto& c : { Case { 0, true, 13 }, Case { 0, false, 17 }, Case { 1, true, 11 }, Case { 5, false, 14 } })
        EXPECT_EQ (CueMarker (c.index, c.compact).getSize(), c.size) << c.index << c.compact;

    // 5 ms per pixel over 200 pixels: a locator 5 pixels left of the area shows its label box.
    CueMarker near (2, false), far (2, false);
    near.update (-25.0, false, true);
    far.update (-100.0, false, true);
    EXPECT_GT (paintLayer (near, 0.0, 1000.0).getPixelAt (2, 3).getAlpha(), 0);
    const auto farImage = paintLayer (far, 0.0, 1000.0);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ (farImage.getPixelAt (x, 3).getAlpha(), 0) << x;
}

TEST_F (CueMarkers, AMoveWithinTheToleranceTellsNobody)
{
    CueMarker marker (1, false);
    marker.update (100.0, false, true);
    Changes changes (marker);
    marker.update (100.0 + 1e-17, false, true);
    EXPECT_TRUE (changes.ranges.empty());
    marker.update (101.0, false, true);
    marker.update (101.0, false, false);
    EXPECT_EQ (changes.ranges.size(), 2u);
}

TEST (ActiveRangeTimeLine, ThePlayedPartShadingTellsOnlyAMoveOfHalfAPixelAndDarkensAllWhenItLiesBefore)
{
    ActiveRangeTimeLine shading;
    shading.setTimeScale (10.0);
    shading.setRange ({ 5000.0, 20000.0 });
    paintLayer (shading, 0.0, 2000.0);
    shading.setTimeScale (10.0);
    Changes changes (shading);

    shading.setRange ({ 5002.5, 19997.5 });
    EXPECT_TRUE (changes.ranges.empty()) << "a quarter of a pixel";
    shading.setRange ({ 5010.0, 19990.0 });
    ASSERT_EQ (changes.ranges.size(), 1u);
    EXPECT_EQ (changes.ranges[0], (core::Segment { 5010.0, 19990.0 }));

    shading.setRange ({ -5000.0, 1000.0 });
    const auto image = paintLayer (shading, 0.0, 2000.0);
    EXPECT_EQ (countColumnsWith (image, [] (juce::Colour c) { return c.getAlpha() > 100; }, 30), 200);
}

//==============================================================================
struct MediaWaveformTest : ::testing::Test
{
    void SetUp() override { vsp::initialise(); }
};

TEST_F (MediaWaveformTest, TheWaveformKeepsItsMarginsAndFollowsTheViewClippedToTheTrack)
{
    auto source = wavetest::makeToneSource (44100 * 20);
    MediaWaveform waveform;
    Changes changes (waveform);

    EXPECT_EQ (paintLayer (waveform, 0.0, 1000.0).getPixelAt (100, 30).getAlpha(), 0) << "no media, nothing";

    waveform.setTimeScale (10.0);
    waveform.setMediaSource (source.get());
    EXPECT_DOUBLE_EQ (waveform.getMediaLength(), 20000.0);
    ASSERT_FALSE (changes.ranges.empty());

    // A view that starts 3 s before the track: the reader's window starts at 0.
    waveform.setVisibleRange ({ -3000.0, 10000.0 });
    EXPECT_EQ (waveform.getReader().getWindowStart(), 0);

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! waveform.getReader().isPending(); }, 10000));
    const auto before = changes.ranges.size();
    waveform.waxelsChanged (&waveform.getReader(), {});
    EXPECT_EQ (changes.ranges.size(), before) << "an empty range repaints nothing";

    const auto image = paintLayer (waveform, 0.0, 2000.0, 200, 60);
    int covered = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 60; ++y)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                ++covered;
                EXPECT_TRUE (y >= 12 && y < 48) << x << ", " << y;
            }
    EXPECT_GT (covered, 1000);
    waveform.setMediaSource (nullptr);
}

} // namespace
