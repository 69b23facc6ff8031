#include "ImageSkin.h"

#include "maquillage/BackgroundPainter.h"
#include "maquillage/BorderPainter.h"
#include "maquillage/SkinSource.h"
#include "maquillage/TextPainter.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

using namespace maquillage;
using zindo::test::ImageSkin;
using zindo::test::solid;
using zindo::test::styleOf;

template <typename Painter>
juce::Image paintInto (Painter& painter, int width, int height)
{
    juce::Image canvas (juce::Image::ARGB, width, height, true);
    juce::Graphics g (canvas);
    painter.paint (g);
    return canvas;
}

TEST (BackgroundPainter, ImageMapSlicesAndCells)
{
    const StyleImageMap map { 40, 272, 273, 505, 40, 138, 139, 237 };
    const auto slices = BackgroundPainter::imageMapSlices (map, 545, 277);

    const auto columns = [] (const std::array<juce::Rectangle<int>, 25>& cells) {
        std::vector<std::pair<int, int>> result;
        for (int c = 0; c < 5; ++c)
            result.emplace_back (cells[(size_t) c].getX(), cells[(size_t) c].getWidth());
        return result;
    };
    const auto rows = [] (const std::array<juce::Rectangle<int>, 25>& cells) {
        std::vector<std::pair<int, int>> result;
        for (int r = 0; r < 5; ++r)
            result.emplace_back (cells[(size_t) r * 5].getY(), cells[(size_t) r * 5].getHeight());
        return result;
    };

    const auto large = BackgroundPainter::imageMapCells (slices, 800, 400);
    EXPECT_EQ (columns (large), (std::vector<std::pair<int, int>> { { 0, 40 }, { 40, 359 }, { 399, 1 }, { 400, 360 }, { 760, 40 } }));
    EXPECT_EQ (rows (large), (std::vector<std::pair<int, int>> { { 0, 40 }, { 40, 159 }, { 199, 1 }, { 200, 160 }, { 360, 40 } }));

    // Smaller than the image: the stretchable slices keep their size, the last ones hug the edges.
    const auto small = BackgroundPainter::imageMapCells (slices, 300, 200);
    EXPECT_EQ (columns (small)[1].second, 232);
    EXPECT_EQ (columns (small)[3].second, 232);
    EXPECT_EQ (columns (small)[4], (std::pair<int, int> { 260, 40 }));
    EXPECT_EQ (rows (small)[1].second, 98);
    EXPECT_EQ (rows (small)[4], (std::pair<int, int> { 160, 40 }));

    // Cut positions past the image or out of order never give negative slices.
    for (const auto& slice : BackgroundPainter::imageMapSlices ({ 900, 10, -5, 3 }, 100, 50))
        EXPECT_GE (slice.getWidth(), 0);
}

TEST (BackgroundPainter, FillsImagesPlacementAndDisabledState)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ImageSkin skin;
    skin.images["dot.png"] = solid (10, 10, juce::Colours::red);

    // "no-repeat" puts the image at the left top even when the alignment says centre.
    BackgroundPainter placed;
    placed.setStyle (styleOf ({ { "background-image", "dot.png" }, { "background-repeat", "no-repeat" },
                                { "background-align", "center center" } }), &skin);
    placed.setSize (50, 50);
    auto canvas = paintInto (placed, 50, 50);
    EXPECT_EQ (canvas.getPixelAt (2, 2), juce::Colours::red);
    EXPECT_EQ (canvas.getPixelAt (25, 25).getAlpha(), 0);

    BackgroundPainter centred;
    centred.setStyle (styleOf ({ { "background-image", "dot.png" } }), &skin);
    centred.setSize (50, 50);
    canvas = paintInto (centred, 50, 50);
    EXPECT_EQ (canvas.getPixelAt (2, 2).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (25, 25), juce::Colours::red);

    // Disabled: the fill at full strength, the image at half opacity over it.
    BackgroundPainter disabled;
    disabled.setStyle (styleOf ({ { "background-color", "ff0000ff" }, { "background-image", "dot.png" },
                                  { "background-repeat", "repeat" } }), &skin);
    disabled.setSize (20, 20);
    disabled.setEnabled (false);
    canvas = paintInto (disabled, 20, 20);
    const auto pixel = canvas.getPixelAt (5, 5);
    EXPECT_EQ (pixel.getAlpha(), 255);
    EXPECT_NEAR (pixel.getRed(), 128, 2);
    EXPECT_NEAR (pixel.getBlue(), 127, 2);

    EXPECT_TRUE (disabled.isOpaque());
    EXPECT_TRUE (disabled.hasContent());

    BackgroundPainter active;
    active.setStyle (styleOf ({ { "background-color", "ff0000ff" }, { "background-color-active", "8000ff00" } }), nullptr);
    active.setSize (4, 4);
    active.setActive (true);
    EXPECT_FALSE (active.isOpaque());
    EXPECT_NEAR (paintInto (active, 4, 4).getPixelAt (1, 1).getGreen(), 255, 3);

    BackgroundPainter empty;
    EXPECT_FALSE (empty.hasContent());
}

TEST (BorderPainter, TypesSidesAndCorners)
{
    const auto border = [] (std::initializer_list<std::pair<const char*, const char*>> properties) {
        BorderPainter painter;
        painter.setStyle (styleOf (properties));
        painter.setSize (100, 40);
        return paintInto (painter, 100, 40);
    };

    // No border type: nothing, whatever the widths.
    auto canvas = border ({ { "border", "4" }, { "border-color", "ffff0000" } });
    EXPECT_EQ (canvas.getPixelAt (50, 1).getAlpha(), 0);

    canvas = border ({ { "border", "4" }, { "border-left", "0" }, { "border-color", "ffff0000" }, { "border-type", "solid" } });
    EXPECT_EQ (canvas.getPixelAt (50, 1), juce::Colours::red);
    EXPECT_EQ (canvas.getPixelAt (98, 20), juce::Colours::red);
    EXPECT_EQ (canvas.getPixelAt (1, 20).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (50, 20).getAlpha(), 0);

    // Dashes of 20 with gaps of 10 along the top, starting with a dash.
    canvas = border ({ { "border-top", "4" }, { "border-color", "ffff0000" }, { "border-type", "1" } });
    EXPECT_EQ (canvas.getPixelAt (5, 0), juce::Colours::red);
    EXPECT_EQ (canvas.getPixelAt (25, 0).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (35, 0), juce::Colours::red);

    // A rounded corner leaves its outer tip empty; a square one fills it.
    canvas = border ({ { "border", "3" }, { "border-radius", "10" }, { "border-color", "ffff0000" }, { "border-type", "0" } });
    EXPECT_EQ (canvas.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (canvas.getPixelAt (3, 4).getAlpha(), 128);
    canvas = border ({ { "border", "3" }, { "border-color", "ffff0000" }, { "border-type", "0" } });
    EXPECT_EQ (canvas.getPixelAt (0, 0), juce::Colours::red);
}

class CountingTextPainter : public TextPainter
{
public:
    int repaints = 0;
    double now = 0.0;

    CountingTextPainter() { clock = [this] { return now; }; }

protected:
    void repaintOwner() override { ++repaints; }
};

TEST (TextPainter, ScrollsOnlyATextThatDoesNotFit)
{
    juce::ScopedJuceInitialiser_GUI juce;

    CountingTextPainter painter;
    painter.setStyle (styleOf ({ { "text-elipsis", "2" }, { "color", "ffffffff" } }));
    painter.setSize (200, 20);
    painter.setText ("fits");
    EXPECT_TRUE (painter.textFits());
    EXPECT_FALSE (painter.isTimerRunning());

    painter.setText ("a text far too long to fit into a box of two hundred pixels at thirteen");
    ASSERT_FALSE (painter.textFits());
    EXPECT_TRUE (painter.isTimerRunning());

    // Still for 1.5 s, then 40 pixels per second; repainted only when the offset moves.
    painter.now += 1499.0;
    painter.timerCallback();
    EXPECT_EQ (painter.getScrollOffset(), 0);
    EXPECT_EQ (painter.repaints, 0);

    painter.now += 1001.0;                     // one second of scrolling
    painter.timerCallback();
    EXPECT_EQ (painter.getScrollOffset(), 40);
    EXPECT_EQ (painter.repaints, 1);
    painter.timerCallback();
    EXPECT_EQ (painter.repaints, 1);

    // A new text stands still again.
    painter.setText ("another text far too long to fit into a box of two hundred pixels");
    EXPECT_EQ (painter.getScrollOffset(), 0);
    painter.now += 1000.0;
    painter.timerCallback();
    EXPECT_EQ (painter.getScrollOffset(), 0);

    painter.setText ("short");
    EXPECT_FALSE (painter.isTimerRunning());
}

TEST (TextPainter, ColoursWrappingAndFitting)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // The active colour is used even when the style does not set it: transparent.
    TextPainter active;
    active.setStyle (styleOf ({ { "color", "ffffffff" }, { "text-align", "center center" }, { "font-height", "20" } }));
    active.setSize (100, 30);
    active.setText ("MMMM");
    active.setActive (true);
    juce::Image canvas (juce::Image::ARGB, 100, 30, true);
    {
        juce::Graphics g (canvas);
        active.paint (g, true, false);
    }
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ (canvas.getPixelAt (x, 15).getAlpha(), 0);

    // "left top" wraps a long text onto further lines instead of shortening it.
    TextPainter wrapped;
    wrapped.setStyle (styleOf ({ { "color", "ffffffff" }, { "font-height", "12" } }));
    wrapped.setSize (60, 60);
    wrapped.setText ("MMM MMM MMM MMM");
    wrapped.setIcon (solid (8, 8, juce::Colours::red));
    juce::Image lines (juce::Image::ARGB, 60, 60, true);
    {
        juce::Graphics g (lines);
        wrapped.paint (g, true, true);
    }
    const auto inkOnRow = [&lines] (int y) {
        for (int x = 0; x < 60; ++x)
            if (lines.getPixelAt (x, y).getAlpha() > 0)
                return true;
        return false;
    };
    EXPECT_TRUE (inkOnRow (5));
    EXPECT_TRUE (inkOnRow (5 + 14) || inkOnRow (5 + 12));
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 60; ++y)
            ASSERT_NE (lines.getPixelAt (x, y), juce::Colours::red);    // no icon at left top

    // A font height of -1 fits the text on one line into the box.
    TextPainter fitted;
    fitted.setStyle (styleOf ({ { "color", "ffffffff" }, { "font-height", "-1" }, { "text-align", "center center" } }));
    fitted.setSize (40, 10);
    fitted.setText ("a rather long text");
    EXPECT_EQ (fitted.getTextWidth(), -1);
    juce::Image box (juce::Image::ARGB, 60, 30, true);
    {
        juce::Graphics g (box);
        fitted.paint (g, true, false);
    }
    for (int x = 0; x < 60; ++x)
        for (int y = 10; y < 30; ++y)
            ASSERT_EQ (box.getPixelAt (x, y).getAlpha(), 0);
}

TEST (ScrollAnimator, PositionAt)
{
    velqa::ScrollAnimator animator;
    EXPECT_EQ (animator.positionAt (100.0), 0.0);

    animator.startTime = 1000.0;
    animator.startPosition = 0.25;
    animator.cyclesPerSecond = 2.0;               // a period of 500 ms
    EXPECT_EQ (animator.positionAt (500.0), 0.25);
    EXPECT_NEAR (animator.positionAt (1125.0), 0.5, 1e-9);
    EXPECT_NEAR (animator.positionAt (1500.0), 0.25, 1e-9);
    animator.positionOffset = 0.5;
    EXPECT_NEAR (animator.positionAt (1000.0), 0.75, 1e-9);
}

} // namespace
