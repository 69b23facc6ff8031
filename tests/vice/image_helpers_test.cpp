#include "vice/ImageHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace
{

constexpr float pi = juce::MathConstants<float>::pi;

// Each column (or row) its own opaque grey level, so that a copied column can be recognised.
juce::Image columnsImage (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);

    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            image.setPixelAt (x, y, juce::Colour::fromRGB ((juce::uint8) (20 * x + 5), (juce::uint8) (40 * y), 77));

    return image;
}

juce::Image drawCache (vice::ScaledImageCache& cache, int w, int h)
{
    juce::Image target (juce::Image::ARGB, w, h, true);
    juce::Graphics g (target);
    cache.draw (g, {});
    return target;
}

TEST (ScaledImageCache, TargetOfTheSourceSizeDrawsTheSourceUnchanged)
{
    const auto source = columnsImage (10, 4);
    vice::ScaledImageCache cache;
    cache.setSourceImage (source, 2, 5, false);
    const auto drawn = drawCache (cache, 10, 4);

    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ (drawn.getPixelAt (x, y), source.getPixelAt (x, y)) << x << "," << y;
}

TEST (ScaledImageCache, ExtraColumnsRepeatTheStretchColumn)
{
    const auto source = columnsImage (10, 4);
    vice::ScaledImageCache cache;
    cache.setSourceImage (source, -1, 5, false);
    cache.setTargetSize (13, 4);
    const auto drawn = drawCache (cache, 13, 4);

    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (drawn.getPixelAt (x, y), source.getPixelAt (x, y));
        // Three extra columns, then column 5 itself starts the right part.
        for (int x = 5; x <= 8; ++x)
            EXPECT_EQ (drawn.getPixelAt (x, y), source.getPixelAt (5, y)) << x;
        for (int x = 9; x < 13; ++x)
            EXPECT_EQ (drawn.getPixelAt (x, y), source.getPixelAt (x - 3, y)) << x;
    }
}

TEST (ScaledImageCache, RendersOnlyAfterAChange)
{
    vice::ScaledImageCache cache;
    cache.setSourceImage (columnsImage (6, 6), 3, 3, false);
    cache.setTargetSize (20, 12);
    drawCache (cache, 20, 12);
    drawCache (cache, 20, 12);
    EXPECT_EQ (cache.getRenderCount(), 1);

    cache.setTint (juce::Colour (0x40ff0000));
    const auto tinted = drawCache (cache, 20, 12);
    EXPECT_EQ (cache.getRenderCount(), 2);
    EXPECT_GT (tinted.getPixelAt (0, 0).getRed(), columnsImage (6, 6).getPixelAt (0, 0).getRed());

    drawCache (cache, 20, 12);
    EXPECT_EQ (cache.getRenderCount(), 2);

    cache.setTargetSize (21, 12);
    drawCache (cache, 21, 12);
    EXPECT_EQ (cache.getRenderCount(), 3);
    EXPECT_EQ (cache.getImage().getWidth(), 21);
}

TEST (ScaledImageCache, StretchingBothWaysRepeatsTheRowAndTheColumn)
{
    const auto source = columnsImage (6, 4); // red by column, green by row
    vice::ScaledImageCache cache;
    cache.setSourceImage (source, 2, 3, false);
    cache.setTargetSize (10, 9);
    const auto drawn = drawCache (cache, 10, 9);

    auto sourceOf = [] (int t, int line, int extra) { return t < line ? t : (t < line + extra ? line : t - extra); };

    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ (drawn.getPixelAt (x, y), source.getPixelAt (sourceOf (x, 3, 4), sourceOf (y, 2, 5)))
                << x << "," << y;
}

TEST (ScaledImageCache, ANewHeightOrTransformRendersAgainOnce)
{
    vice::ScaledImageCache cache;
    cache.setSourceImage (columnsImage (6, 6), 3, 3, false);
    drawCache (cache, 6, 6);
    EXPECT_TRUE (cache.setTargetSize (6, 10));
    drawCache (cache, 6, 10);
    EXPECT_EQ (cache.getRenderCount(), 2);
    EXPECT_EQ (cache.getImage().getHeight(), 10);
    EXPECT_FALSE (cache.setTargetSize (6, 10));

    juce::Image target (juce::Image::ARGB, 6, 10, true);
    juce::Graphics g (target);
    const auto shifted = juce::AffineTransform::translation (2.0f, 0.0f);
    cache.draw (g, shifted);
    cache.draw (g, shifted);
    EXPECT_EQ (cache.getRenderCount(), 3);
    // The translation shifts the pieces inside the cached picture.
    EXPECT_EQ (cache.getImage().getPixelAt (2, 0), columnsImage (6, 6).getPixelAt (0, 0));
}

// A layout switched back and forth, or a button going between its states' images, draws what
// it rendered before: each picture is rendered once, and the one drawn again is the same.
TEST (ScaledImageCache, SizesAndSourcesDrawnBeforeAreDrawnAgainWithoutRendering)
{
    const auto up = columnsImage (6, 6), down = columnsImage (5, 6);
    vice::ScaledImageCache cache;
    cache.setSourceImage (up, 3, 3, false);
    cache.setTargetSize (20, 12);
    const auto wide = drawCache (cache, 20, 12);
    cache.setTargetSize (9, 12);
    const auto narrow = drawCache (cache, 9, 12);
    cache.setSourceImage (down, 3, 2, false);
    cache.setTargetSize (9, 12);
    const auto pressed = drawCache (cache, 9, 12);
    EXPECT_EQ (cache.getRenderCount(), 3);

    for (int round = 0; round < 3; ++round)
    {
        cache.setSourceImage (up, 3, 3, false);
        cache.setTargetSize (20, 12);
        const auto wideAgain = drawCache (cache, 20, 12);
        cache.setTargetSize (9, 12);
        const auto narrowAgain = drawCache (cache, 9, 12);
        cache.setSourceImage (down, 3, 2, false);
        cache.setTargetSize (9, 12);
        const auto pressedAgain = drawCache (cache, 9, 12);

        for (int y = 0; y < 12; ++y)
        {
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ (wideAgain.getPixelAt (x, y), wide.getPixelAt (x, y)) << x << "," << y;

            for (int x = 0; x < 9; ++x)
            {
                ASSERT_EQ (narrowAgain.getPixelAt (x, y), narrow.getPixelAt (x, y)) << x << "," << y;
                ASSERT_EQ (pressedAgain.getPixelAt (x, y), pressed.getPixelAt (x, y)) << x << "," << y;
            }
        }
    }

    EXPECT_EQ (cache.getRenderCount(), 3);
    EXPECT_NE (narrow.getPixelAt (8, 0), pressed.getPixelAt (8, 0));

    // A tint or an opacity of its own is a picture of its own.
    cache.setTint (juce::Colour (0x40ff0000));
    const auto tinted = drawCache (cache, 9, 12);
    EXPECT_EQ (cache.getRenderCount(), 4);
    EXPECT_NE (tinted.getPixelAt (0, 0), pressed.getPixelAt (0, 0));
    cache.setTint (juce::Colour (0x00000000));
    cache.setOpacity (0.5f);
    const auto faded = drawCache (cache, 9, 12);
    EXPECT_EQ (cache.getRenderCount(), 5);
    EXPECT_LT (faded.getPixelAt (0, 0).getAlpha(), pressed.getPixelAt (0, 0).getAlpha());

    // Only the last few are kept: the first picture, used longest ago, is rendered anew.
    cache.setOpacity (1.0f);
    cache.setSourceImage (up, 3, 3, false);
    cache.setTargetSize (20, 12);
    drawCache (cache, 20, 12);
    EXPECT_EQ (cache.getRenderCount(), 6);
}

// A button's picture larger than the button is scaled down once per size, and what is drawn is
// what drawing the picture scaled at every paint drew.
TEST (ScaledImageCache, WithoutLinesTheWholeImageIsScaledLargerOrSmaller)
{
    const auto source = columnsImage (12, 8);

    for (const auto& [w, h] : { std::pair { 5, 3 }, std::pair { 12, 5 }, std::pair { 7, 8 }, std::pair { 20, 10 } })
    {
        vice::ScaledImageCache cache;
        cache.setSourceImage (source, -1, -1, false);
        cache.setTargetSize (w, h);
        drawCache (cache, w, h);
        const auto drawn = drawCache (cache, w, h);
        EXPECT_EQ (cache.getRenderCount(), 1);

        juce::Image direct (juce::Image::ARGB, w, h, true);
        {
            juce::Graphics g (direct);
            g.drawImage (source, 0, 0, w, h, 0, 0, source.getWidth(), source.getHeight());
        }

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ (drawn.getPixelAt (x, y), direct.getPixelAt (x, y)) << w << "x" << h << " at " << x << "," << y;
    }
}

TEST (ScaledImageCache, NothingWithoutASource)
{
    vice::ScaledImageCache cache;
    cache.setSourceImage ({}, 2, 2, false);
    drawCache (cache, 4, 4);
    EXPECT_EQ (cache.getRenderCount(), 0);
    EXPECT_FALSE (cache.getImage().isValid());
}

TEST (ImageHelpers, RoleMaps)
{
    vice::RoleImageMap map;
    vice::setImage (map, 3, columnsImage (2, 2));
    vice::setImage (map, 4, {});
    EXPECT_TRUE (vice::hasImage (map, 3));
    EXPECT_FALSE (vice::hasImage (map, 4));
    EXPECT_TRUE (vice::isImageMissing (map, 4));
    EXPECT_TRUE (vice::isImageMissing (map, 5));
    EXPECT_FALSE (vice::findImage (map, 5).isValid());
    EXPECT_EQ (vice::getImageRef (map, 3).getWidth(), 2);
}

TEST (ImageHelpers, BlendColour)
{
    const juce::Colour c (0xff806040);
    EXPECT_EQ (vice::blendColour (c, 0.4f, 0.6f, 0.5f), c);
    EXPECT_EQ (vice::blendColour (c, 0.4f, 0.6f, 0.0f), c.darker (0.4f));
    EXPECT_EQ (vice::blendColour (c, 0.4f, 0.6f, 1.0f), c.brighter (0.6f));
    EXPECT_EQ (vice::blendColour (c, 0.4f, 0.6f, 0.25f), c.darker (0.2f));
}

TEST (ImageHelpers, RotaryFrameChoice)
{
    struct Case
    {
        float angle;
        int frames, frame;
        float snapped;
    };
    const Case cases[] = {
        { pi, 32, 16, pi },          { 2.0f * pi, 32, 0, 0.0f },   { 0.75f * pi, 4, 2, pi },
        { -0.5f * pi, 4, 3, 1.5f * pi }, { 0.1f, 1, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        float angle = c.angle;
        EXPECT_EQ (vice::chooseRotaryFrame (angle, c.frames), c.frame) << c.angle;
        EXPECT_NEAR (angle, c.snapped, 1.0e-5f) << c.angle;
    }

    float angle = 1.0f;
    EXPECT_EQ (vice::chooseRotaryFrame (angle, 0), -1);
    EXPECT_EQ (angle, 1.0f);
}

juce::Image fillPath (const juce::Path& path)
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.fillPath (path);
    return image;
}

TEST (ImageHelpers, ArrowHeadInsideTheBandIsTheGivenTriangle)
{
    juce::Path triangle;
    triangle.addTriangle (30.0f, 20.0f, 10.0f, 5.0f, 10.0f, 35.0f);
    const auto arrow = vice::makeArrowHeadPath (30.0f, 10.0f, 5.0f, 20.0f, 35.0f, 0.0f, 40.0f);
    EXPECT_EQ (arrow.getBounds(), triangle.getBounds());

    const auto a = fillPath (arrow), b = fillPath (triangle);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << "," << y;
}

TEST (ImageHelpers, ArrowHeadCutByTheBand)
{
    // The band cuts the tip off 10 pixels from it: a quadrilateral with a vertical edge at x = 20.
    const auto cut = vice::makeArrowHeadPath (30.0f, 0.0f, 5.0f, 20.0f, 35.0f, 0.0f, 20.0f);
    const auto bounds = cut.getBounds();
    EXPECT_FLOAT_EQ (bounds.getRight(), 20.0f);
    EXPECT_FLOAT_EQ (bounds.getY(), 5.0f);
    const auto image = fillPath (cut);
    EXPECT_NE (image.getPixelAt (19, 16).getAlpha(), 0); // 20 - 15 × 10 / 30 = 15 .. 25 at x = 20
    EXPECT_EQ (image.getPixelAt (21, 20).getAlpha(), 0);

    EXPECT_TRUE (vice::makeArrowHeadPath (30.0f, 0.0f, 5.0f, 20.0f, 35.0f, 31.0f, 40.0f).isEmpty());
}

TEST (ImageHelpers, ArrowHeadWithItsBaseCutOff)
{
    // Tip inside the band, base beyond it: a triangle from the tip to a vertical cut at x = 20,
    // 10 from the tip: half-height 15 × 10 / 30 = 5 around y = 20.
    const auto cut = vice::makeArrowHeadPath (10.0f, 40.0f, 5.0f, 20.0f, 35.0f, 0.0f, 20.0f);
    const auto bounds = cut.getBounds();
    EXPECT_FLOAT_EQ (bounds.getX(), 10.0f);
    EXPECT_FLOAT_EQ (bounds.getRight(), 20.0f);
    EXPECT_FLOAT_EQ (bounds.getY(), 15.0f);
    EXPECT_FLOAT_EQ (bounds.getBottom(), 25.0f);

    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    vice::fillArrowHead (g, 10.0f, 40.0f, 5.0f, 20.0f, 35.0f, 0.0f, 20.0f);
    EXPECT_EQ (image.getPixelAt (18, 20), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (18, 12).getAlpha(), 0);
    g.setColour (juce::Colours::red);
    vice::strokeArrowHead (g, 10.0f, 40.0f, 5.0f, 20.0f, 35.0f, 0.0f, 40.0f, 2.0f);
    const auto edge = image.getPixelAt (39, 6);
    EXPECT_EQ (edge.getGreen(), 0);
    EXPECT_GT (edge.getAlpha(), 200);
}

TEST (ImageHelpers, TextWidthsAtThreeHeights)
{
    const juce::Font font (20.0f);
    int a = 0, w = 0, b = 0;
    vice::measureTextWidths ("Deck A", font, 0.5f, 2.0f, a, w, b);
    EXPECT_EQ (w, (int) std::ceil (font.getStringWidthFloat ("Deck A")));
    EXPECT_EQ (a, (int) std::ceil (font.withHeight (10.0f).getStringWidthFloat ("Deck A")));
    EXPECT_EQ (b, (int) std::ceil (font.withHeight (40.0f).getStringWidthFloat ("Deck A")));
    EXPECT_LT (a, w);
    EXPECT_LT (w, b);
}

TEST (ImageHelpers, ShrunkTextIsCentredInItsArea)
{
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (12.0f));
    vice::drawTextShrunkToFit (g, { 0, 0, 200, 40 }, "HH", juce::Justification::centred, 0.5f, 1.0f);

    int left = 200, right = -1, top = 40, bottom = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    ASSERT_GE (right, 0);
    EXPECT_NEAR ((left + right) / 2.0, 100.0, 3.0);
    EXPECT_NEAR ((top + bottom) / 2.0, 20.0, 4.0);
}

TEST (ImageHelpers, ShrinkToFitWithEqualScalesUsesTheFittedFallback)
{
    auto draw = [] (bool shrink)
    {
        juce::Image image (juce::Image::ARGB, 60, 20, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (14.0f));
        if (shrink)
            vice::drawTextShrunkToFit (g, { 0, 0, 60, 20 }, "a rather long text", juce::Justification::centred, 1.0f, 1.0f);
        else
            g.drawFittedText ("a rather long text", { 0, 0, 60, 20 }, juce::Justification::centred, 1);
        return image;
    };

    const auto a = draw (true), b = draw (false);
    int painted = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
        {
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y));
            painted += a.getPixelAt (x, y).getAlpha() != 0;
        }
    EXPECT_GT (painted, 0);
}

TEST (ImageHelpers, ShrinkToFitPicksTheLargestFittingHeight)
{
    juce::Image image (juce::Image::ARGB, 200, 20, true);
    juce::Graphics g (image);
    g.setFont (juce::Font (10.0f));
    vice::drawTextShrunkToFit (g, { 0, 0, 200, 20 }, "abc", juce::Justification::centredLeft, 0.5f, 3.0f);
    // 30 and the heights down to 20 are not below the area's height of 20; 19 is.
    EXPECT_FLOAT_EQ (g.getCurrentFont().getHeight(), 19.0f);
}

juce::Image argb2x2 (juce::PixelARGB p)
{
    juce::Image image (juce::Image::ARGB, 2, 2, true);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            *reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y)) = p;
    return image;
}

juce::PixelARGB rawPixel (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
}

TEST (ImageHelpers, InverseAlphaMaskIsExactIntegerArithmetic)
{
    const auto source = argb2x2 ({ 200, 200, 100, 0 });
    const auto mask = argb2x2 ({ 128, 0, 0, 0 });
    juce::Image destination (juce::Image::ARGB, 2, 2, true);
    ASSERT_TRUE (vice::applyInverseAlphaMask (source, mask, destination));
    const auto p = rawPixel (destination, 1, 1);
    EXPECT_EQ (p.getAlpha(), 100);
    EXPECT_EQ (p.getRed(), 100);
    EXPECT_EQ (p.getGreen(), 50);
    EXPECT_EQ (p.getBlue(), 0);

    juce::Image wrongSize (juce::Image::ARGB, 3, 2, true);
    EXPECT_FALSE (vice::applyInverseAlphaMask (source, wrongSize, destination));
    juce::Image rgb (juce::Image::RGB, 2, 2, true);
    EXPECT_FALSE (vice::applyInverseAlphaMask (source, mask, rgb));
}

TEST (ImageHelpers, CompositeOverIsExactIntegerArithmetic)
{
    auto destination = argb2x2 ({ 200, 200, 200, 200 });
    const auto source = argb2x2 ({ 128, 100, 0, 28 });
    ASSERT_TRUE (vice::compositeOver (destination, source));
    const auto p = rawPixel (destination, 0, 1);
    EXPECT_EQ (p.getAlpha(), 128 + 100);
    EXPECT_EQ (p.getRed(), 100 + 100);
    EXPECT_EQ (p.getGreen(), 100);
    EXPECT_EQ (p.getBlue(), 28 + 100);

    const auto before = rawPixel (destination, 0, 0);
    juce::Image small (juce::Image::ARGB, 1, 1, true);
    EXPECT_FALSE (vice::compositeOver (destination, small));
    EXPECT_EQ (rawPixel (destination, 0, 0).getNativeARGB(), before.getNativeARGB());
}

} // namespace
