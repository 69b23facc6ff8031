// The direct image copy gives what Graphics::drawImageAt gives, pixel for pixel, on every pair of
// formats, clip and position it copies itself, and hands everything else to drawImageAt.

#include "velqa/ui/widgets/ImageBlit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using velqa::BlitSource;

/** A target with a different colour in every pixel, so that a pixel written where it should be
    left, or left where it should be written, shows. */
juce::Image target (juce::Image::PixelFormat format, int w = 40, int h = 30)
{
    juce::Image image (format, w, h, false, juce::SoftwareImageType());

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour::fromRGBA ((juce::uint8) (x * 6), (juce::uint8) (y * 8), (juce::uint8) (x * y), (juce::uint8) (format == juce::Image::ARGB ? 40 + (x + y) % 200 : 255)));

    return image;
}

/** A source with transparent, opaque and half-transparent pixels, or one fully opaque. */
juce::Image source (juce::Image::PixelFormat format, bool opaque, int w = 23, int h = 11)
{
    juce::Image image (format, w, h, false, juce::SoftwareImageType());

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Stretches of transparent and of opaque pixels, then every kind side by side.
            const auto mixed = x < 6 ? 0 : (x < 11 ? 255 : (x % 3 == 0 ? 0 : (x % 3 == 1 ? 255 : 30 + 20 * y)));
            const auto alpha = opaque ? 255 : mixed;
            image.setPixelAt (x, y, juce::Colour::fromRGBA ((juce::uint8) (200 - x * 9), (juce::uint8) (y * 20), (juce::uint8) (90 + x), (juce::uint8) alpha));
        }

    return image;
}

juce::String firstDifference (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return "(" + juce::String (x) + ", " + juce::String (y) + "): " + a.getPixelAt (x, y).toDisplayString (true)
                       + " drawn, " + b.getPixelAt (x, y).toDisplayString (true) + " copied";

    return {};
}

using Setup = std::function<void (juce::Graphics&)>;

struct Case
{
    const char* name;
    juce::Image::PixelFormat destFormat;
    juce::Image::PixelFormat srcFormat;
    BlitSource kind;
    int x, y;
    Setup setup;
};

/** Draws the case with drawImageAt and with blitImageAt on two equal targets; returns what
    blitImageAt returned and fails the test on the first pixel that differs. */
bool drawBoth (const Case& c)
{
    const auto image = source (c.srcFormat, c.kind == BlitSource::opaque);
    auto drawn = target (c.destFormat);
    auto copied = drawn.createCopy();

    {
        juce::Graphics g (drawn);
        if (c.setup)
            c.setup (g);
        g.drawImageAt (image, c.x, c.y);
    }

    bool direct = false;
    {
        juce::Graphics g (copied);
        if (c.setup)
            c.setup (g);
        direct = velqa::blitImageAt (g, image, c.x, c.y, c.kind);
    }

    EXPECT_EQ (firstDifference (drawn, copied), juce::String()) << c.name;
    return direct;
}

const Setup twoRectangles = [] (juce::Graphics& g) {
    juce::RectangleList<int> clip;
    clip.add ({ 2, 3, 9, 8 });
    clip.add ({ 15, 10, 20, 6 });
    g.reduceClipRegion (clip);
};

const Setup holeAndOrigin = [] (juce::Graphics& g) {
    g.setOrigin ({ 5, 4 });
    g.excludeClipRegion ({ 3, 3, 4, 4 });
};

TEST (ImageBlit, CopiesAsDrawImageAtDrawsOnEveryFormatClipAndPosition)
{
    using F = juce::Image::PixelFormat;
    const Case cases[] = {
        { "mixed ARGB onto ARGB", F::ARGB, F::ARGB, BlitSource::mixed, 6, 5, {} },
        { "opaque ARGB onto ARGB", F::ARGB, F::ARGB, BlitSource::opaque, 6, 5, {} },
        { "RGB onto ARGB", F::ARGB, F::RGB, BlitSource::mixed, 6, 5, {} },
        { "mixed ARGB onto RGB", F::RGB, F::ARGB, BlitSource::mixed, 6, 5, {} },
        { "opaque ARGB onto RGB", F::RGB, F::ARGB, BlitSource::opaque, 6, 5, {} },
        { "RGB onto RGB", F::RGB, F::RGB, BlitSource::mixed, 6, 5, {} },
        { "over the top-left corner", F::ARGB, F::ARGB, BlitSource::mixed, -7, -4, {} },
        { "over the bottom-right corner", F::ARGB, F::RGB, BlitSource::mixed, 33, 25, {} },
        { "wholly outside", F::ARGB, F::ARGB, BlitSource::opaque, 60, 2, {} },
        { "two clip rectangles", F::ARGB, F::ARGB, BlitSource::mixed, 4, 4, twoRectangles },
        { "two clip rectangles, opaque", F::ARGB, F::ARGB, BlitSource::opaque, 12, 6, twoRectangles },
        { "moved origin and a hole", F::ARGB, F::ARGB, BlitSource::mixed, 1, 1, holeAndOrigin },
        { "moved origin and a hole onto RGB", F::RGB, F::RGB, BlitSource::mixed, -2, 1, holeAndOrigin },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (drawBoth (c)) << c.name << ": not copied directly";
}

TEST (ImageBlit, LeavesTransformsFadesAndPathClipsToDrawImageAt)
{
    using F = juce::Image::PixelFormat;
    const Case cases[] = {
        { "scaled", F::ARGB, F::ARGB, BlitSource::mixed, 3, 2, [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (1.5f)); } },
        { "half opacity", F::ARGB, F::ARGB, BlitSource::opaque, 3, 2, [] (juce::Graphics& g) { g.setOpacity (0.5f); } },
        { "elliptic clip", F::ARGB, F::RGB, BlitSource::mixed, 3, 2, [] (juce::Graphics& g) {
             juce::Path p;
             p.addEllipse (0.0f, 0.0f, 20.0f, 15.0f);
             g.reduceClipRegion (p);
         } },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (drawBoth (c)) << c.name << ": copied directly";
}

TEST (ImageBlit, AnImageDrawnIntoItselfIsLeftToDrawImageAt)
{
    auto image = source (juce::Image::ARGB, true, 20, 20);
    juce::Graphics g (image);
    EXPECT_FALSE (velqa::blitImageAt (g, image, 3, 3, BlitSource::opaque));
}
} // namespace
