// The waxel painters, drawn into images.

#include "WaveformTesting.h"

#include "support/AllocationCounter.h"
#include "velqa/ui/player/WaxelPainters.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

namespace
{
using namespace velqa;

/** A buffer of 100-sample waxels from sample start on, numWaxels of them; the first `read` are
    filled from the tone. */
WaxelBuffer makeBuffer (std::int64_t start, int numWaxels, int read, float amplitude = 0.8f)
{
    vsp::initialise();
    WaxelBuffer buffer;
    buffer.clear (100);
    buffer.alignStartSample (start);
    int length = numWaxels * 100;
    buffer.alignNumSamples (length);

    juce::AudioBuffer<float> block (1, read * 100);
    for (int i = 0; i < read * 100; ++i)
        block.setSample (0, i, amplitude * (float) std::sin (0.06 * (double) (start + i)));
    buffer.addSamples (block, 0, read * 100, start);
    return buffer;
}

juce::Image paintInto (WaxelPainter& painter, const WaxelBuffer& buffer, double startMs, double lengthMs, double msPerPixel,
                       int width = 200, int height = 40)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    painter.paint (g, { 0, 0, width, height }, buffer, startMs, lengthMs, msPerPixel);
    return image;
}

bool columnIsBlack (const juce::Image& image, int x)
{
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (x, y) != juce::Colours::black)
            return false;
    return true;
}

TEST (WaxelPainters, AColumnWalksThePixelsShareOfWaxels)
{
    struct Walk : WaxelPainter
    {
        void paintDownSampled (WaxelCanvas&, juce::Rectangle<int>, const WaxelBuffer&, int first, int count, double perPixel,
                               double) override
        {
            firstWaxel = first;
            waxelCount = count;
            waxelsPerPixel = perPixel;
        }
        int firstWaxel = -1, waxelCount = -1;
        double waxelsPerPixel = 0.0;
    } walk;

    walk.setSampleRate (44100.0);
    const auto buffer = makeBuffer (0, 1000, 1000);
    paintInto (walk, buffer, 100.0, 1000.0, 5.0);
    EXPECT_DOUBLE_EQ (walk.waxelsPerPixel, 2.205);
    EXPECT_EQ (walk.firstWaxel, 44) << "the waxel under the visible start";
    EXPECT_EQ (walk.waxelCount, 441);

    Walk unrated;
    paintInto (unrated, buffer, 100.0, 1000.0, 5.0);
    EXPECT_EQ (unrated.firstWaxel, -1) << "nothing without a sample rate";
}

TEST (WaxelPainters, TheRmsBarFadesInFromFiveToTenMillisecondsPerPixel)
{
    ShadingWaxelPainter painter;
    const std::pair<double, float> cases[] = { { 4.9, 0.0f }, { 5.0, 0.0f }, { 7.5, 0.15f }, { 10.0, 0.3f }, { 40.0, 0.3f } };
    for (const auto& [scale, alpha] : cases)
        EXPECT_FLOAT_EQ (painter.getRmsAlpha (scale), alpha) << scale;

    painter.setRmsFactor (0.0f);
    EXPECT_EQ (painter.getRmsAlpha (20.0), 0.0f);
}

TEST (WaxelPainters, WithoutAColourMapTheWaveformIsLightGreyAndAMapShadesByMode)
{
    ShadingWaxelPainter painter;
    EXPECT_EQ (painter.getColour (0.0, 5.0, 0), juce::Colour (204, 204, 204));
    EXPECT_EQ (painter.getColour (0.0, 5.0, 2), juce::Colour (204, 204, 204)) << "no shading without a map";

    ColourMap map;
    map.set (0.0, juce::Colour (100, 50, 0));
    map.set (100.0, juce::Colour (0, 0, 200));
    painter.setColourMap (map, 100.0);
    EXPECT_EQ (painter.getColour (0.0, 5.0, 0), juce::Colour (0, 0, 200)) << "looked up at the offset";
    EXPECT_EQ (painter.getColour (-100.0, 5.0, 1), juce::Colour (100, 50, 0).darker (0.4f));
    EXPECT_EQ (painter.getColour (-100.0, 5.0, 2), juce::Colour (100, 50, 0).brighter (0.4f));

    // Drawn: the read columns' line is light grey without a map.
    ShadingWaxelPainter plain;
    plain.setSampleRate (44100.0);
    const auto image = paintInto (plain, makeBuffer (0, 1000, 1000), 0.0, 2000.0, 10.0);
    EXPECT_EQ (image.getPixelAt (50, 20).getRed(), image.getPixelAt (50, 20).getBlue());
    EXPECT_GT (image.getPixelAt (50, 20).getRed(), 150);
}

TEST (WaxelPainters, UnreadColumnsShowAGreyDotOnTheCentreLineUnderAFaintOverlay)
{
    ShadingWaxelPainter painter;
    painter.setSampleRate (44100.0);
    const auto buffer = makeBuffer (0, 1000, 500);   // the second half unread
    const auto image = paintInto (painter, buffer, 0.0, 2000.0, 10.0);

    // Read columns: a waveform line; unread columns (from 500 waxels = 113 pixels on): a dot on
    // the centre row in light grey, the rest 20 % light grey over black.
    const int unread = 150;
    EXPECT_EQ (image.getPixelAt (unread, 20), juce::Colour (204, 204, 204));
    const auto overlay = image.getPixelAt (unread, 1);
    EXPECT_NEAR (overlay.getRed(), 41, 2);
    EXPECT_EQ (overlay.getRed(), overlay.getGreen());
    EXPECT_NEAR (image.getPixelAt (50, 1).getRed(), 0, 2) << "no overlay over read columns";
}

TEST (WaxelPainters, ABufferStartingRightOfTheVisibleStartIsDrawnFromItsOwnPixel)
{
    ShadingWaxelPainter painter;
    painter.setSampleRate (44100.0);
    // At 10 ms per pixel 40 pixels are 400 ms before the buffer's first waxel.
    const auto buffer = makeBuffer (17600, 500, 500);
    const auto image = paintInto (painter, buffer, 17600.0 / 44.1 - 400.0, 2000.0, 10.0);

    int firstDrawn = -1;
    for (int x = 0; x < image.getWidth() && firstDrawn < 0; ++x)
        if (! columnIsBlack (image, x))
            firstDrawn = x;

    EXPECT_EQ (firstDrawn, 40);
}

TEST (WaxelPainters, AWaxelWiderThanAPixelIsDrawnOverEachColumnItSpans)
{
    ShadingWaxelPainter painter;
    painter.setSampleRate (44100.0);
    // 100 samples per pixel exactly: a waxel per pixel, the up-sampled path.
    const auto buffer = makeBuffer (0, 200, 200);
    const auto image = paintInto (painter, buffer, 0.0, 100.0 / 44.1 * 200.0, 100.0 / 44.1);

    int drawn = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        drawn += columnIsBlack (image, x) ? 0 : 1;
    EXPECT_GT (drawn, 190);
}

TEST (WaxelPainters, RepaintingAViewOntoItsCanvasAllocatesNothing)
{
    ShadingWaxelPainter painter;
    painter.setSampleRate (44100.0);
    ColourMap map;
    for (int k = 0; k < 2000; ++k)
        map.set (k * 5.0, juce::Colour ((juce::uint8) k, 200, 100));
    painter.setColourMap (map, 0.0);
    const auto buffer = makeBuffer (0, 3000, 2000);

    juce::Image image (juce::Image::ARGB, 400, 60, true, juce::SoftwareImageType());
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    WaxelCanvas canvas (data, {});

    for (const double scale : { 2.0, 7.5, 20.0 })
    {
        zindo::test::ScopedAllocationCounter allocations;
        canvas.clear();
        painter.paint (canvas, { 0, 0, 400, 60 }, buffer, 100.0, 400.0 * scale, scale);
        if (zindo::test::allocationCounterSeesMalloc)
            EXPECT_EQ (allocations.count(), 0u) << scale;
    }
}
} // namespace
