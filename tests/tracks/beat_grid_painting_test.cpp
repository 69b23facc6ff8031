#include "GridFixtures.h"

#include "tracks/BeatGridMarkers.h"
#include "tracks/ComposedBeatGrid.h"
#include "tracks/StraightBeatGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{

using tracks::StraightBeatGrid;

constexpr int width = 400;
constexpr int height = 40;

/** A transparent picture that a grid paints into, with readers for what was painted. */
struct Canvas
{
    Canvas() : image (juce::Image::ARGB, width, height, true) {}

    juce::Graphics graphics() { return juce::Graphics (image); }

    /** Alpha (0..255) at mid-height, where only full-height lines reach. */
    int lineAlpha (int x) const { return image.getPixelAt (x, height / 2).getAlpha(); }

    std::set<int> lineColumns() const
    {
        std::set<int> columns;
        for (int x = 0; x < width; ++x)
            if (lineAlpha (x) > 0)
                columns.insert (x);
        return columns;
    }

    /** Columns painted in the top row but not at mid-height: ticks (and pictures). */
    std::set<int> shortMarkColumns() const
    {
        std::set<int> columns;
        for (int x = 0; x < width; ++x)
            if (image.getPixelAt (x, 0).getAlpha() > 0 && lineAlpha (x) == 0)
                columns.insert (x);
        return columns;
    }

    bool isBlank() const
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return false;
        return true;
    }

    juce::Image image;
};

// A beat of 500 ms from 0, master downbeat on the first beat, a ten-minute track.
struct Grid120 : StraightBeatGrid
{
    Grid120() : StraightBeatGrid (120.0, 0.0, 600000.0, 0.0) { setMasterDownBeat (0.0); }
};

int expectedAlpha (float alpha)
{
    return juce::Colours::white.withAlpha (alpha).getAlpha();
}

TEST (BeatGridPainting, BeatsLandOnTheirMappedColumns)
{
    // An uneven view and area, so that the rounding of the mapping shows.
    const juce::Rectangle<int> area (17, 0, 333, height);
    const double start = 1234.0, length = 7777.0;
    Grid120 grid;
    Canvas canvas;
    auto g = canvas.graphics();
    grid.paintBeats (g, area, start, length, 4, false, false, 0.0, false);

    std::set<int> expected;
    for (int k = 3; k * 500.0 < start + length; ++k)
    {
        const auto x = 17 + static_cast<int> (std::lround (static_cast<float> (k * 500.0 - start) / static_cast<float> (length) * 333.0f));
        // Phrase and bar markers sit one column left of the mapped one, beat and mid-bar lines on it.
        expected.insert (k % 4 == 0 ? x - 1 : x);
    }
    EXPECT_EQ (canvas.lineColumns(), expected);
}

struct DetailCase
{
    int detail;
    std::set<int> columns;
};

TEST (BeatGridPainting, DetailChoosesTheMarkers)
{
    // 32 beats in view, 12.5 pixels apart: beat k maps to column 12.5 k (rounded).
    const DetailCase cases[] = {
        { -1, {} },
        { 0, { 199 } },                       // phrase starts (beat 0 maps left of the image)
        { 1, { 99, 199, 299 } },               // every eighth beat
        { 2, { 49, 99, 149, 199, 249, 299, 349 } }, // bar starts
        { 3, { 25, 49, 75, 99, 125, 149, 175, 199, 225, 249, 275, 299, 325, 349, 375 } },
    };
    for (const auto& c : cases)
    {
        Grid120 grid;
        Canvas canvas;
        auto g = canvas.graphics();
        grid.paintBeats (g, canvas.image.getBounds(), 0.0, 16000.0, c.detail, false, false, 0.0, false);
        EXPECT_EQ (canvas.lineColumns(), c.columns) << c.detail;
    }
}

TEST (BeatGridPainting, LineStrengthFollowsTheMarker)
{
    Grid120 grid;
    Canvas canvas;
    auto g = canvas.graphics();
    grid.paintBeats (g, canvas.image.getBounds(), 0.0, 16000.0, 4, false, false, 0.0, false);

    EXPECT_EQ (canvas.lineAlpha (199), expectedAlpha (0.7f)); // phrase start
    EXPECT_EQ (canvas.lineAlpha (99), expectedAlpha (0.5f));  // bar
    EXPECT_EQ (canvas.lineAlpha (25), expectedAlpha (0.3f));  // middle of the bar
    EXPECT_EQ (canvas.lineAlpha (13), expectedAlpha (0.3f));  // beat

    Canvas highlighted;
    auto h = highlighted.graphics();
    grid.paintBeats (h, highlighted.image.getBounds(), 0.0, 16000.0, 4, false, true, 0.0, false);
    EXPECT_EQ (highlighted.lineAlpha (199), expectedAlpha (0.8f));
    EXPECT_EQ (highlighted.lineAlpha (99), expectedAlpha (0.6f));
    EXPECT_EQ (highlighted.lineAlpha (25), expectedAlpha (0.5f));
    EXPECT_EQ (highlighted.lineAlpha (13), expectedAlpha (0.3f));
}

TEST (BeatGridPainting, FirstBeatMarkerOnlyWhileTheDisplayFlagIsSet)
{
    StraightBeatGrid grid (120.0, 1000.0, 600000.0, 0.0); // first beat at column 100
    grid.setMasterDownBeat (1000.0);

    Canvas hidden;
    auto g = hidden.graphics();
    grid.paintBeats (g, hidden.image.getBounds(), 0.0, 4000.0, -1, false, false, 0.0, false);
    EXPECT_TRUE (hidden.isBlank());

    grid.setDisplayFlag (true);
    Canvas shown;
    auto h = shown.graphics();
    grid.paintBeats (h, shown.image.getBounds(), 0.0, 4000.0, -1, false, false, 0.0, false);
    EXPECT_EQ (shown.lineColumns(), (std::set<int> { 99 }));
    EXPECT_EQ (shown.lineAlpha (99), expectedAlpha (0.3f));
    // The pennant flies to the right of its pole, at the top and (upside down) at the bottom.
    EXPECT_GT (shown.image.getPixelAt (103, 0).getAlpha(), 0);
    EXPECT_EQ (shown.image.getPixelAt (95, 0).getAlpha(), 0);
    EXPECT_GT (shown.image.getPixelAt (103, height - 1).getAlpha(), 0);
}

TEST (BeatGridPainting, PicturesFollowTheSideFlags)
{
    struct Case { bool oneSide, bottomSide, top, bottom; };
    const Case cases[] = { { false, false, true, true }, { false, true, true, true },
                           { true, false, true, false }, { true, true, false, true } };
    for (const auto& c : cases)
    {
        Grid120 grid;
        Canvas canvas;
        auto g = canvas.graphics();
        // The phrase start at 0 maps to column 200: line and pictures at 199.
        grid.paintBeats (g, canvas.image.getBounds(), -4000.0, 8000.0, 0, c.bottomSide, false, 0.0, c.oneSide);

        const auto topPixel = canvas.image.getPixelAt (197, 0);
        const auto bottomPixel = canvas.image.getPixelAt (197, height - 1);
        EXPECT_EQ (topPixel.getAlpha() == 255, c.top) << c.oneSide << c.bottomSide;
        EXPECT_EQ (bottomPixel.getAlpha() == 255, c.bottom) << c.oneSide << c.bottomSide;
        if (c.top)
        {
            EXPECT_EQ (topPixel, juce::Colour (0xffb3b3b3));
        }
        EXPECT_EQ (canvas.image.getPixelAt (196, 0).getAlpha(), 0); // five pixels wide, centred on 199
    }
}

TEST (BeatGridPainting, TicksSubdivideTheBeatsByDetail)
{
    // Two beats in view, 400 pixels apart: eighths every 50 pixels.
    const std::pair<int, std::set<int>> cases[] = {
        { 4, {} },
        { 5, { 200 } },
        { 6, { 100, 200, 300 } },
        { 7, { 50, 100, 150, 200, 250, 300, 350 } },
    };
    for (const auto& [detail, expected] : cases)
    {
        Grid120 grid;
        Canvas canvas;
        auto g = canvas.graphics();
        grid.paintBeats (g, canvas.image.getBounds(), 0.0, 500.0, detail, false, false, 0.0, false);
        std::set<int> ticks;
        for (const auto x : canvas.shortMarkColumns())
            if (x > 10 && x < 390)
                ticks.insert (x);
        EXPECT_EQ (ticks, expected) << detail;
    }

    // A half-beat tick is four pixels long at each end, an eighth-beat tick two.
    Grid120 grid;
    Canvas canvas;
    auto g = canvas.graphics();
    grid.paintBeats (g, canvas.image.getBounds(), 0.0, 500.0, 7, false, false, 0.0, false);
    EXPECT_GT (canvas.image.getPixelAt (200, 3).getAlpha(), 0);
    EXPECT_EQ (canvas.image.getPixelAt (200, 4).getAlpha(), 0);
    EXPECT_GT (canvas.image.getPixelAt (200, height - 4).getAlpha(), 0);
    EXPECT_GT (canvas.image.getPixelAt (50, 1).getAlpha(), 0);
    EXPECT_EQ (canvas.image.getPixelAt (50, 2).getAlpha(), 0);
}

TEST (BeatGridPainting, NothingAfterTheTrackEnds)
{
    Grid120 grid;
    grid.setDisplayFlag (true);
    Canvas canvas;
    auto g = canvas.graphics();
    grid.paintBeats (g, canvas.image.getBounds(), 600000.0, 10000.0, 7, false, true, 0.0, false);
    grid.paintFirstBeat (g, canvas.image.getBounds(), 600000.0, 10000.0, false, true, 0.0, false);
    grid.paintBars (g, canvas.image.getBounds(), 600000.0, 10000.0, 2);
    grid.paintBars (g, canvas.image.getBounds(), 600000.0, 10000.0, 3);
    EXPECT_TRUE (canvas.isBlank());
}

std::set<int> overviewColumns (StraightBeatGrid& grid, double length, int imageWidth, int mode)
{
    juce::Image image (juce::Image::ARGB, imageWidth, 10, true);
    juce::Graphics g (image);
    grid.paintBars (g, image.getBounds(), 0.0, length, mode);

    std::set<int> columns;
    for (int x = 0; x < imageWidth; ++x)
    {
        if (image.getPixelAt (x, 5).getAlpha() > 0)
        {
            columns.insert (x);
            EXPECT_EQ (image.getPixelAt (x, 5).getAlpha(), expectedAlpha (0.4f));
        }
    }
    return columns;
}

TEST (BeatGridPainting, OverviewLinesAtMinutesOrPhrases)
{
    // A six-minute track in a ten-minute view, one pixel per second.
    StraightBeatGrid track (120.0, 0.0, 360000.0, 0.0);
    track.setMasterDownBeat (0.0);
    EXPECT_EQ (overviewColumns (track, 600000.0, 600, 3), (std::set<int> { 60, 120, 180, 240, 300 }));
    EXPECT_EQ (overviewColumns (track, 600000.0, 600, 4), (std::set<int> {}));

    // 128 s in 640 pixels: 200 ms per pixel; a phrase of 16 beats every 8 s (40 pixels).
    Grid120 grid;
    EXPECT_EQ (overviewColumns (grid, 128000.0, 640, 0), (std::set<int> { 0, 160, 320, 480 }));
    EXPECT_EQ (overviewColumns (grid, 128000.0, 640, 1), (std::set<int> { 0, 80, 160, 240, 320, 400, 480, 560 }));
    EXPECT_EQ (overviewColumns (grid, 128000.0, 640, 2).size(), 16u);
    EXPECT_EQ (overviewColumns (grid, 128000.0, 640, -1), (std::set<int> {}));
}

TEST (BeatGridPainting, PerBeatGridPaintsFromItsBeatFlags)
{
    // The same labels as a constant grid: phrase starts at beats 0 and 16.
    auto grid = zindo::test::perBeatGrid (zindo::test::evenBeats (40, 0, 500, 0), 0);
    Canvas canvas;
    auto g = canvas.graphics();
    grid->paintBeats (g, canvas.image.getBounds(), 0.0, 16000.0, 1, false, false, 0.0, false);
    EXPECT_EQ (canvas.lineColumns(), (std::set<int> { 99, 199, 299 }));
}

TEST (BeatGridPainting, ComposedGridHighlightsOnlyTheSelectedSection)
{
    // 120 bpm from 0 and from 20000; phrases at 0, 8000, 16000 and 20000, 28000. One pixel
    // per 100 ms.
    tracks::ComposedBeatGrid grid (0.0, 600000.0);
    grid.split (0.0, 120.0);
    grid.split (20000.0, 0.0);

    Canvas canvas;
    auto g = canvas.graphics();
    grid.paintBeats (g, juce::Rectangle<int> (0, 0, 320, height), 0.0, 32000.0, 0, false, true, 25000.0, false);

    EXPECT_EQ (canvas.lineAlpha (79), expectedAlpha (0.7f));
    EXPECT_EQ (canvas.lineAlpha (159), expectedAlpha (0.7f));
    EXPECT_EQ (canvas.lineAlpha (279), expectedAlpha (0.8f));
    // Every painted section shows its first-beat marker: the second one's pennant at 200.
    EXPECT_GT (canvas.image.getPixelAt (203, 0).getAlpha(), 0);
    EXPECT_TRUE (grid.getSubGrid (0)->getDisplayFlag());
    EXPECT_TRUE (grid.getSubGrid (1)->getDisplayFlag());
}

TEST (BeatGridPainting, MarkerPicturesMatchTheirPixelRows)
{
    const auto& pictures = tracks::getMarkerPictures();
    const auto& strong = pictures[tracks::MarkerPicture::strongTop];
    ASSERT_EQ (strong.getWidth(), 5);
    ASSERT_EQ (strong.getHeight(), 5);
    EXPECT_EQ (strong.getPixelAt (0, 2), juce::Colour (0xffb3b3b3));
    EXPECT_EQ (strong.getPixelAt (0, 3).getAlpha(), 0);
    EXPECT_EQ (strong.getPixelAt (2, 4), juce::Colour (0xffb3b3b3));
    EXPECT_EQ (pictures[tracks::MarkerPicture::strongBottom].getPixelAt (2, 0), juce::Colour (0xffb3b3b3));

    const auto& bar = pictures[tracks::MarkerPicture::barTop];
    EXPECT_EQ (bar.getWidth(), 5);
    EXPECT_EQ (bar.getHeight(), 3);
    EXPECT_EQ (bar.getPixelAt (4, 0), juce::Colour (0xff7b7b7b));

    const auto& pennant = pictures[tracks::MarkerPicture::firstBeatTop];
    EXPECT_EQ (pennant.getWidth(), 9);
    EXPECT_EQ (pennant.getHeight(), 4);
    EXPECT_NEAR (pennant.getPixelAt (4, 3).getFloatAlpha(), 0.9f, 0.01f); // the pole
    EXPECT_NEAR (pennant.getPixelAt (8, 0).getFloatAlpha(), 0.6f, 0.01f); // the fly end, fainter
    EXPECT_EQ (pennant.getPixelAt (3, 0).getAlpha(), 0);
    EXPECT_NEAR (pictures[tracks::MarkerPicture::firstBeatBottom].getPixelAt (5, 3).getFloatAlpha(), 0.9f, 0.01f);
}

} // namespace

namespace
{
TEST (BeatGridPainting, APerBeatGridOfAMillionBeatsInViewPaintsNothing)
{
    std::vector<std::pair<double, int>> beats;
    for (int i = 0; i < 1000000; ++i)
        beats.emplace_back (i * 1.0, (i % 4) == 0 ? 0x02 : 0);
    const auto grid = zindo::test::perBeatGrid (beats, 0, 0x04, 120.0, 2.0e6);

    Canvas canvas;
    auto g = canvas.graphics();
    grid->paintBeats (g, canvas.image.getBounds(), 0.0, 1.0e6, 7, false, false, 0.0, false);
    EXPECT_TRUE (canvas.lineColumns().empty());

    // A view of a few hundred beats still paints them.
    grid->paintBeats (g, canvas.image.getBounds(), 0.0, 400.0, 4, false, false, 0.0, false);
    EXPECT_FALSE (canvas.lineColumns().empty());
}
} // namespace
