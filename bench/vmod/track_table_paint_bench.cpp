// One repaint of a visible track table of 40 rows and 10 columns (status mark, artwork, rating
// stars, seven text columns), painted into an image as the window's software renderer paints:
// with the collection's look (whose rating stars come from its image cache, keyed by a text and
// its 64-bit hash per cell) beside the same cells drawn with JUCE's LookAndFeel_V4 and plain
// paths. Target: at most 8 ms, and at most 1.5 times JUCE's table. Beside them, the collection's
// look with the text cells drawn as the program's table cells draw their value texts (through
// lube::Style, which lays each line out itself).

#include "BenchSmoke.h"

#include "lube/Style.h"
#include "vmod/CollectionRepositoryLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
constexpr int rows = 40, columns = 10, rowHeight = 18, columnWidth = 110;

void initialiseGui()
{
    [[maybe_unused]] static auto* gui = new juce::ScopedJuceInitialiser_GUI();
}

juce::Path starsPath (int height, int from, int to)
{
    juce::Path path;
    const auto s = static_cast<int> (static_cast<float> (height) * 0.6f);

    for (int j = from; j < to; ++j)
        path.addStar ({ 2.0f * static_cast<float> (j) + (static_cast<float> (j) + 0.5f) * static_cast<float> (s),
                        static_cast<float> (height) / 2.0f },
                      5, 0.25f * static_cast<float> (s), 0.5f * static_cast<float> (s));

    return path;
}

/** A text cell as JUCE's tables draw it. */
void drawCellText (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.drawText (text, 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

template <class DrawStars, class DrawText = decltype (&drawCellText)>
void paintTable (juce::Graphics& g, juce::LookAndFeel& look, const juce::Image& artwork, DrawStars&& drawStars,
                 DrawText&& drawText = &drawCellText)
{
    const auto background = look.findColour (juce::ListBox::backgroundColourId);
    const auto text = look.findColour (juce::Label::textColourId);
    g.setFont (13.0f);

    for (int row = 0; row < rows; ++row)
    {
        juce::Graphics::ScopedSaveState rowState (g);
        g.setOrigin (0, row * rowHeight);
        g.setColour ((row & 1) != 0 ? background.brighter (0.05f) : background);
        g.fillRect (0, 0, columns * columnWidth, rowHeight);

        for (int column = 0; column < columns; ++column)
        {
            juce::Graphics::ScopedSaveState cellState (g);
            g.reduceClipRegion (column * columnWidth, 0, columnWidth, rowHeight);
            g.setOrigin (column * columnWidth, 0);

            if (column == 0)
            {
                g.setColour (juce::Colour (0xffffa500));
                g.fillEllipse (4.0f, 4.0f, 10.0f, 10.0f);
            }
            else if (column == 1)
            {
                g.drawImage (artwork, 2, 1, rowHeight - 2, rowHeight - 2, 0, 0, artwork.getWidth(), artwork.getHeight());
            }
            else if (column == 2)
            {
                drawStars (g, columnWidth, rowHeight, row % 6);
            }
            else
            {
                g.setColour (text);
                drawText (g, "Track " + juce::String (row) + " column " + juce::String (column), columnWidth, rowHeight);
            }
        }
    }
}

void BM_TrackTable_CollectionLook (benchmark::State& state)
{
    initialiseGui();
    vmod::CollectionRepositoryLookAndFeel look;
    const auto artwork = vmod::CollectionRepositoryLookAndFeel::getDefaultArtworkImage();
    juce::Image image (juce::Image::RGB, columns * columnWidth, rows * rowHeight, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        paintTable (g, look, artwork, [&] (juce::Graphics& cell, int w, int h, int value) { look.drawRatingStars (cell, w, h, 0, value, 5); });
        benchmark::DoNotOptimize (image.getPixelAt (5, 5));
    }
}

void BM_TrackTable_CollectionLookStyleText (benchmark::State& state)
{
    initialiseGui();
    vmod::CollectionRepositoryLookAndFeel look;
    const auto artwork = vmod::CollectionRepositoryLookAndFeel::getDefaultArtworkImage();
    juce::Image image (juce::Image::RGB, columns * columnWidth, rows * rowHeight, true);
    lube::Style style;
    style.setFont (juce::Font (13.0f));
    style.setColour (look.findColour (juce::Label::textColourId));
    style.setJustification (juce::Justification::centredLeft);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        paintTable (
            g, look, artwork, [&] (juce::Graphics& cell, int w, int h, int value) { look.drawRatingStars (cell, w, h, 0, value, 5); },
            [&] (juce::Graphics& cell, const juce::String& text, int width, int height) { style.drawText (cell, text, { 2, 0, width - 4, height }); });
        benchmark::DoNotOptimize (image.getPixelAt (5, 5));
    }
}

void BM_TrackTable_JuceLookAndFeelV4 (benchmark::State& state)
{
    initialiseGui();
    juce::LookAndFeel_V4 look;
    const auto artwork = vmod::CollectionRepositoryLookAndFeel::getDefaultArtworkImage();
    juce::Image image (juce::Image::RGB, columns * columnWidth, rows * rowHeight, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        paintTable (g, look, artwork, [] (juce::Graphics& cell, int, int h, int value) {
            cell.setColour (juce::Colours::white);
            cell.fillPath (starsPath (h, 0, value));
            cell.strokePath (starsPath (h, 0, value), juce::PathStrokeType (1.0f));
            cell.setColour (juce::Colours::grey);
            cell.strokePath (starsPath (h, value, 5), juce::PathStrokeType (1.0f));
        });
        benchmark::DoNotOptimize (image.getPixelAt (5, 5));
    }
}
} // namespace

BENCHMARK (BM_TrackTable_CollectionLook)->Unit (benchmark::kMillisecond)->MinTime (bench_support::minTime (1.0));
BENCHMARK (BM_TrackTable_CollectionLookStyleText)->Unit (benchmark::kMillisecond)->MinTime (bench_support::minTime (1.0));
BENCHMARK (BM_TrackTable_JuceLookAndFeelV4)->Unit (benchmark::kMillisecond)->MinTime (bench_support::minTime (1.0));
