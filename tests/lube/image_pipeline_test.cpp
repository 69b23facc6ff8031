#include "lube/ImagePipeline.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

namespace
{

using namespace lube;

juce::Image filled (int width, int height, juce::Colour colour)
{
    juce::Image picture (juce::Image::ARGB, width, height, true);
    juce::Graphics g (picture);
    g.fillAll (colour);
    return picture;
}

core::Ref<ImageObject> object (const juce::Image& picture)
{
    return core::Ref<ImageObject> (new ImageObject (picture));
}

juce::Image imageOf (ImagePort& port)
{
    auto* picture = port.getPointer();
    return picture != nullptr ? picture->getImage() : juce::Image();
}

std::unique_ptr<juce::Drawable> rectangleDrawing (float width, float height, juce::Colour colour)
{
    auto shape = std::make_unique<juce::DrawableRectangle>();
    shape->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (width, height)));
    shape->setFill (colour);
    return shape;
}

// Edges are antialiased and alpha is stored premultiplied: channels may be off by a few.
::testing::AssertionResult near (juce::Colour actual, juce::Colour expected)
{
    const auto close = [] (int a, int b) { return std::abs (a - b) <= 3; };

    if (close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
        && close (actual.getBlue(), expected.getBlue()) && close (actual.getAlpha(), expected.getAlpha()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

struct ImagePipelineTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (ImagePipelineTest, RotatorStepsTruncateTowardZeroAndKeepTheSign)
{
    EXPECT_EQ (ImageRotator::stepOf (1.7f, 200), 0);
    EXPECT_EQ (ImageRotator::stepOf (0.1f, 200), 0);
    EXPECT_EQ (ImageRotator::stepOf (361.9f, 200), 1);
    EXPECT_EQ (ImageRotator::stepOf (-1.9f, 200), -1);
    EXPECT_EQ (ImageRotator::stepOf (90.0f, 4), 1);
    // An angle computed from nothing turns nothing.
    EXPECT_EQ (ImageRotator::stepOf (std::numeric_limits<float>::quiet_NaN(), 200), 0);
    EXPECT_EQ (ImageRotator::stepOf (std::numeric_limits<float>::infinity(), 200), 0);
}

TEST_F (ImagePipelineTest, RotatorRendersEachStepOnceAndForgetsItsCacheWhenTheStepsChange)
{
    core::Ref<ImageRotator> rotator (new ImageRotator);
    rotator->image.setValue (object (filled (40, 40, juce::Colours::red)));

    rotator->angle.setValue (1.7f);
    const auto first = rotator->output.getValue();
    rotator->angle.setValue (0.1f);
    const auto second = rotator->output.getValue();
    EXPECT_EQ (rotator->getRenderCount(), 1);
    EXPECT_EQ (rotator->getCachedStepCount(), 1u);
    // A new object each time, over the same kept picture.
    EXPECT_NE (first.get(), second.get());
    EXPECT_EQ (first->getImage().getPixelData(), second->getImage().getPixelData());

    rotator->angle.setValue (45.0f);
    rotator->output.getValue();
    EXPECT_EQ (rotator->getCachedStepCount(), 2u);

    rotator->steps.setValue (100);
    EXPECT_EQ (rotator->getCachedStepCount(), 0u);
    rotator->output.getValue();
    EXPECT_EQ (rotator->getRenderCount(), 3);
}

TEST_F (ImagePipelineTest, RotatorTurnsAboutTheCentreAndLeavesEarlierPicturesAlone)
{
    // Left half red, right half blue: half a turn swaps them.
    auto picture = filled (40, 40, juce::Colours::blue);
    {
        juce::Graphics g (picture);
        g.setColour (juce::Colours::red);
        g.fillRect (0, 0, 20, 40);
    }

    core::Ref<ImageRotator> rotator (new ImageRotator);
    rotator->image.setValue (object (picture));
    rotator->steps.setValue (4);
    const auto upright = rotator->output.getValue();
    rotator->angle.setValue (180.0f);
    const auto turned = rotator->output.getValue();

    EXPECT_EQ (turned->getImage().getPixelAt (5, 20), juce::Colours::blue);
    EXPECT_EQ (turned->getImage().getPixelAt (35, 20), juce::Colours::red);
    EXPECT_EQ (upright->getImage().getPixelAt (5, 20), juce::Colours::red);
    EXPECT_EQ (picture.getPixelAt (5, 20), juce::Colours::red);
}

TEST_F (ImagePipelineTest, RotatorWithoutStepsOrPicturePassesItsInputThrough)
{
    core::Ref<ImageRotator> rotator (new ImageRotator);
    EXPECT_EQ (rotator->output.getPointer(), nullptr);

    const auto input = object (filled (10, 10, juce::Colours::green));
    rotator->image.setValue (input);

    for (const auto steps : { 0, -3 })
    {
        rotator->steps.setValue (steps);
        rotator->angle.setValue (33.0f);
        EXPECT_EQ (rotator->output.getPointer(), input.get()) << steps;
    }
}

TEST_F (ImagePipelineTest, RotatorKeepsABoundedNumberOfSteps)
{
    core::Ref<ImageRotator> rotator (new ImageRotator);
    rotator->image.setValue (object (filled (8, 8, juce::Colours::red)));
    rotator->steps.setValue (360);

    for (int degree = 0; degree < 200; ++degree)
    {
        rotator->angle.setValue ((float) degree + 0.5f);
        rotator->output.getValue();
    }

    EXPECT_EQ (rotator->getCachedStepCount(), ImageRotator::maximumCachedSteps);
    EXPECT_EQ (rotator->getRenderCount(), 200);
}

TEST_F (ImagePipelineTest, MergerCoversTheUnionOfBothAreasWithTheSecondOnTop)
{
    core::Ref<ImageMerger> merger (new ImageMerger);
    merger->secondArea.setValue ({ 50, 50, 100, 100 });

    const auto empty = merger->output.getValue();
    ASSERT_NE (empty.get(), nullptr);
    EXPECT_EQ (empty->getWidth(), 150);
    EXPECT_EQ (empty->getHeight(), 150);
    EXPECT_EQ (empty->getImage().getPixelAt (75, 75).getAlpha(), 0);

    merger->firstImage.setValue (object (filled (10, 10, juce::Colours::red)));
    merger->secondImage.setValue (object (filled (10, 10, juce::Colours::blue)));
    const auto both = merger->output.getValue();
    EXPECT_NE (both.get(), empty.get());
    EXPECT_EQ (both->getImage().getPixelAt (10, 10), juce::Colours::red);
    EXPECT_EQ (both->getImage().getPixelAt (75, 75), juce::Colours::blue);
    EXPECT_EQ (both->getImage().getPixelAt (140, 140), juce::Colours::blue);
    EXPECT_EQ (both->getImage().getPixelAt (140, 10).getAlpha(), 0);
    EXPECT_EQ (empty->getImage().getPixelAt (75, 75).getAlpha(), 0);
}

// Premultiplied pixels of every alpha, fully transparent and opaque ones included.
juce::Image noise (int width, int height, int seed)
{
    juce::Image picture (juce::Image::ARGB, width, height, true);
    juce::Random random (seed);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto pick = random.nextInt (4);
            const auto alpha = pick == 0 ? 0 : (pick == 1 ? 255 : random.nextInt (256));
            picture.setPixelAt (x, y, juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                    (juce::uint8) random.nextInt (256), (juce::uint8) alpha));
        }

    return picture;
}

TEST_F (ImagePipelineTest, MergerGivesExactlyThePixelsOfDrawingBothPictures)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> firstArea, secondArea;
        bool withFirst;
        bool firstInRgb = false;
    };

    // Odd widths leave a tail after the four-pixel groups; a scaled first picture is drawn by
    // the renderer and the second is then laid over it.
    const Case cases[] = {
        { "overlapping, unscaled", { 0, 0, 37, 21 }, { 9, 5, 37, 21 }, true },
        { "second alone", { 0, 0, 37, 21 }, { 3, 2, 37, 21 }, false },
        { "first scaled", { 0, 0, 60, 40 }, { 1, 1, 37, 21 }, true },
        { "second above and left of the first", { 20, 20, 37, 21 }, { 0, 0, 37, 21 }, true },
        { "first stretched in width only", { 0, 0, 60, 21 }, { 5, 3, 37, 21 }, true },
        { "first stretched in height only", { 0, 0, 37, 40 }, { 5, 3, 37, 21 }, true },
        { "first in RGB", { 0, 0, 37, 21 }, { 9, 5, 37, 21 }, true, true },
    };

    const auto argbFirst = noise (37, 21, 1);
    const auto rgbFirst = argbFirst.convertedToFormat (juce::Image::RGB);
    const auto second = noise (37, 21, 2);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& first = c.firstInRgb ? rgbFirst : argbFirst;
        core::Ref<ImageMerger> merger (new ImageMerger);
        merger->firstArea.setValue (c.firstArea);
        merger->secondArea.setValue (c.secondArea);
        merger->firstImage.setValue (c.withFirst ? object (first) : core::Ref<ImageObject>());
        merger->secondImage.setValue (object (second));
        const auto merged = imageOf (merger->output);

        const auto bounds = c.firstArea.getUnion (c.secondArea);
        juce::Image expected (juce::Image::ARGB, bounds.getRight(), bounds.getBottom(), true);
        {
            juce::Graphics g (expected);

            if (c.withFirst)
                g.drawImage (first, c.firstArea.getX(), c.firstArea.getY(), c.firstArea.getWidth(), c.firstArea.getHeight(),
                             0, 0, first.getWidth(), first.getHeight());

            g.drawImage (second, c.secondArea.getX(), c.secondArea.getY(), c.secondArea.getWidth(), c.secondArea.getHeight(),
                         0, 0, second.getWidth(), second.getHeight());
        }

        ASSERT_EQ (merged.getBounds(), expected.getBounds());
        ASSERT_EQ (merged.getFormat(), juce::Image::ARGB);
        const juce::Image::BitmapData got (merged, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData want (expected, juce::Image::BitmapData::readOnly);
        int differing = 0;

        // Raw premultiplied words: reading colours back would hide differences in the faint pixels.
        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
                if (std::memcmp (got.getPixelPointer (x, y), want.getPixelPointer (x, y), 4) != 0)
                    ++differing;

        EXPECT_EQ (differing, 0);
    }

    // Areas wholly left of the origin leave nothing to draw into.
    core::Ref<ImageMerger> merger (new ImageMerger);
    merger->firstArea.setValue ({ -60, 0, 37, 21 });
    merger->secondArea.setValue ({ -50, 0, 37, 21 });
    merger->secondImage.setValue (object (second));
    EXPECT_EQ (merger->output.getPointer(), nullptr);
}

TEST_F (ImagePipelineTest, ResizerStretchesIntoTheSizeAndGivesNothingForAnEmptySize)
{
    core::Ref<ImageResizer> resizer (new ImageResizer);
    resizer->image.setValue (object (filled (10, 20, juce::Colours::red)));
    resizer->size.setValue ({ 30, 30 });
    resizer->setPlacement (juce::RectanglePlacement::stretchToFit);
    const auto resized = resizer->output.getValue();
    ASSERT_NE (resized.get(), nullptr);
    EXPECT_EQ (resized->getWidth(), 30);
    EXPECT_TRUE (near (resized->getImage().getPixelAt (29, 29), juce::Colours::red));

    resizer->size.setValue ({ 0, 50 });
    EXPECT_EQ (resizer->output.getPointer(), nullptr);
}

TEST_F (ImagePipelineTest, MaskerKeepsTheCentredOpaqueAreaOfTheMask)
{
    core::Ref<ImageMasker> masker (new ImageMasker);
    masker->image.setValue (object (filled (100, 100, juce::Colours::red)));

    masker->mask.setValue (object (juce::Image (juce::Image::ARGB, 50, 50, true)));
    const auto whole = masker->output.getValue();
    EXPECT_EQ (whole->getImage().getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (whole->getImage().getPixelAt (99, 99), juce::Colours::red);

    masker->mask.setValue (object (filled (50, 50, juce::Colours::black)));
    const auto centre = masker->output.getValue();
    EXPECT_EQ (centre->getImage().getPixelAt (24, 50).getAlpha(), 0);
    EXPECT_EQ (centre->getImage().getPixelAt (25, 25), juce::Colours::red);
    EXPECT_EQ (centre->getImage().getPixelAt (74, 74), juce::Colours::red);
    EXPECT_EQ (centre->getImage().getPixelAt (75, 50).getAlpha(), 0);
    EXPECT_EQ (whole->getImage().getPixelAt (0, 0), juce::Colours::red);
}

juce::Image discOf (int side)
{
    juce::Image disc (juce::Image::ARGB, side, side, true);
    juce::Graphics g (disc);
    g.setColour (juce::Colours::white);
    g.fillEllipse (0.0f, 0.0f, (float) side, (float) side);
    return disc;
}

TEST_F (ImagePipelineTest, MaskerCopiesExactlyWhatAClippedDrawGives)
{
    // ARGB artwork, and RGB as JPEG covers decode; then a smaller mask replaces the first.
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        SCOPED_TRACE (format == juce::Image::ARGB ? "ARGB" : "RGB");
        auto picture = juce::Image (format, 60, 40, true);
        {
            juce::Graphics g (picture);
            g.setGradientFill (juce::ColourGradient (juce::Colours::red.withAlpha (0.5f), 0, 0, juce::Colours::blue, 60, 40, false));
            g.fillAll();
        }

        core::Ref<ImageMasker> masker (new ImageMasker);
        masker->image.setValue (object (picture));

        for (const auto side : { 30, 10 })
        {
            SCOPED_TRACE (side);
            const auto disc = discOf (side);
            masker->mask.setValue (object (disc));
            const auto masked = masker->output.getValue()->getImage();

            juce::RectangleList<int> region;
            disc.createSolidAreaMask (region, 0.99f);
            region.offsetAll ((60 - side) / 2, (40 - side) / 2);
            juce::Image expected (juce::Image::ARGB, 60, 40, true);
            {
                juce::Graphics g (expected);
                g.reduceClipRegion (region);
                g.drawImageAt (picture, 0, 0);
            }

            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 60; ++x)
                    ASSERT_EQ (masked.getPixelAt (x, y).getARGB(), expected.getPixelAt (x, y).getARGB()) << x << ", " << y;
        }
    }
}

TEST_F (ImagePipelineTest, EveryNodeRecomputesWhenAnyOfItsInputsChanges)
{
    const auto picture = object (filled (20, 20, juce::Colours::red));
    const auto other = object (filled (20, 20, juce::Colours::blue));

    core::Ref<ImageMerger> merger (new ImageMerger);
    core::Ref<ImageRotator> rotator (new ImageRotator);
    core::Ref<ImageMasker> masker (new ImageMasker);
    core::Ref<ImageMaskBlender> blender (new ImageMaskBlender);
    core::Ref<ImageResizer> resizer (new ImageResizer);
    core::Ref<DrawableRenderer> renderer (new DrawableRenderer);
    renderer->drawable.setValue (core::Ref<pipes::RefCountedDrawable> (new pipes::RefCountedDrawable (rectangleDrawing (10, 10, juce::Colours::red))));
    renderer->size.setValue ({ 20, 20 });
    renderer->area.setValue ({ 0, 0, 20, 20 });
    merger->firstImage.setValue (picture);
    merger->secondImage.setValue (picture);
    rotator->image.setValue (picture);
    masker->image.setValue (picture);
    masker->mask.setValue (object (discOf (10)));
    blender->mask.setValue (object (discOf (10)));
    resizer->image.setValue (picture);

    struct Case
    {
        const char* name;
        ImagePort& output;
        std::function<void()> change;
    };

    const Case cases[] = {
        { "merger first image", merger->output, [&] { merger->firstImage.setValue (other); } },
        { "merger first area", merger->output, [&] { merger->firstArea.setValue ({ 0, 0, 50, 50 }); } },
        { "merger second image", merger->output, [&] { merger->secondImage.setValue (other); } },
        { "merger second area", merger->output, [&] { merger->secondArea.setValue ({ 10, 10, 50, 50 }); } },
        { "rotator image", rotator->output, [&] { rotator->image.setValue (other); } },
        { "rotator angle", rotator->output, [&] { rotator->angle.setValue (90.0f); } },
        { "rotator steps", rotator->output, [&] { rotator->steps.setValue (8); } },
        { "masker image", masker->output, [&] { masker->image.setValue (other); } },
        { "masker mask", masker->output, [&] { masker->mask.setValue (object (discOf (12))); } },
        { "blender mask", blender->output, [&] { blender->mask.setValue (object (discOf (12))); } },
        { "blender colour", blender->output, [&] { blender->colour.setValue (juce::Colours::red); } },
        { "blender alpha", blender->output, [&] { blender->alpha.setValue (0.5f); } },
        { "resizer image", resizer->output, [&] { resizer->image.setValue (other); } },
        { "resizer size", resizer->output, [&] { resizer->size.setValue ({ 30, 30 }); } },
        { "renderer drawable", renderer->image, [&] { renderer->drawable.setValue (core::Ref<pipes::RefCountedDrawable> (
                                                          new pipes::RefCountedDrawable (rectangleDrawing (10, 10, juce::Colours::blue)))); } },
        { "renderer size", renderer->image, [&] { renderer->size.setValue ({ 30, 30 }); } },
        { "renderer area", renderer->image, [&] { renderer->area.setValue ({ 5, 5, 10, 10 }); } },
    };

    for (const auto& c : cases)
    {
        const auto before = c.output.getValue();
        c.change();
        EXPECT_NE (c.output.getValue().get(), before.get()) << c.name;
    }
}

TEST_F (ImagePipelineTest, MaskBlenderFillsTheMoreThanHalfOpaqueAreaAtTheGivenAlpha)
{
    auto mask = juce::Image (juce::Image::ARGB, 20, 10, true);
    {
        juce::Graphics g (mask);
        g.setColour (juce::Colours::white);
        g.fillRect (0, 0, 10, 10);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 100));
        g.fillRect (10, 0, 10, 10);
    }

    core::Ref<ImageMaskBlender> blender (new ImageMaskBlender);
    blender->mask.setValue (object (mask));
    blender->colour.setValue (juce::Colour (0xffff0000));

    struct Case { float alpha; int expected; };
    for (const auto [alpha, expected] : { Case { 0.5f, 128 }, Case { 1.0f, 255 }, Case { 3.0f, 255 }, Case { -1.0f, 0 } })
    {
        blender->alpha.setValue (alpha);
        const auto blended = blender->output.getValue()->getImage();
        EXPECT_EQ (blended.getPixelAt (5, 5).getAlpha(), expected) << alpha;
        EXPECT_EQ (blended.getPixelAt (15, 5).getAlpha(), 0) << alpha;

        if (expected > 0)
            EXPECT_TRUE (near (blended.getPixelAt (5, 5).withAlpha (1.0f), juce::Colours::red)) << alpha;
    }
}

TEST_F (ImagePipelineTest, LoaderReadsPicturesAndLeavesItsOutputsForFoldersAndMissingFiles)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("pipeline-" + juce::String (static_cast<int> (getpid())), "");
    ASSERT_TRUE (folder.createDirectory());
    const auto png = folder.getChildFile ("a.png");
    {
        juce::FileOutputStream out (png);
        juce::PNGImageFormat().writeImageToStream (filled (6, 4, juce::Colours::green), out);
    }

    core::Ref<ImageLoader> loader (new ImageLoader);
    loader->path.setValue (png.getFullPathName());
    const auto loaded = loader->image.getValue();
    ASSERT_NE (loaded.get(), nullptr);
    EXPECT_EQ (loaded->getWidth(), 6);
    EXPECT_EQ (loaded->getSource(), png.getFullPathName());
    const auto drawing = loader->drawable.getValue();
    ASSERT_NE (drawing.get(), nullptr);

    // The drawing of a picture file is the picture: rendered, it is green.
    core::Ref<DrawableRenderer> renderer (new DrawableRenderer);
    renderer->drawable.connectTo (loader->drawable, true);
    renderer->size.setValue ({ 6, 4 });
    renderer->area.setValue ({ 0, 0, 6, 4 });
    EXPECT_TRUE (near (renderer->image.getValue()->getImage().getPixelAt (3, 2), juce::Colours::green));

    for (const auto& path : { folder.getFullPathName(), folder.getChildFile ("missing.png").getFullPathName(), juce::String() })
    {
        loader->path.setValue (path);
        EXPECT_EQ (loader->image.getPointer(), loaded.get()) << path;
        EXPECT_EQ (loader->drawable.getPointer(), drawing.get()) << path;
    }

    // An SVG file is drawn by the checked renderer: its drawing, rendered, is the document; a
    // damaged one gives no drawing.
    const auto svg = folder.getChildFile ("b.svg");
    ASSERT_TRUE (svg.replaceWithText ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6\" height=\"4\">"
                                      "<rect width=\"3\" height=\"4\" fill=\"#0000ff\"/></svg>"));
    loader->path.setValue (svg.getFullPathName());
    const auto rendered = renderer->image.getValue()->getImage();
    EXPECT_TRUE (near (rendered.getPixelAt (1, 2), juce::Colours::blue));
    EXPECT_EQ (rendered.getPixelAt (5, 2).getAlpha(), 0);

    ASSERT_TRUE (svg.replaceWithText ("<svg width=\"6\" height=\"4\"><rect"));
    loader->path.setValue ({});
    loader->path.setValue (svg.getFullPathName());
    EXPECT_EQ (loader->drawable.getPointer(), nullptr);

    folder.deleteRecursively();
}

TEST_F (ImagePipelineTest, RendererCoversTheImageAndCutsWhatOverflows)
{
    core::Ref<DrawableRenderer> renderer (new DrawableRenderer);
    EXPECT_EQ (renderer->image.getPointer(), nullptr);

    renderer->drawable.setValue (core::Ref<pipes::RefCountedDrawable> (new pipes::RefCountedDrawable (rectangleDrawing (10, 10, juce::Colours::red))));
    renderer->size.setValue ({ 100, 100 });
    renderer->area.setValue ({ 0, 0, 100, 100 });
    const auto square = renderer->image.getValue()->getImage();
    EXPECT_TRUE (near (square.getPixelAt (0, 0), juce::Colours::red));
    EXPECT_TRUE (near (square.getPixelAt (99, 99), juce::Colours::red));

    // Red left quarter, blue middle, green right quarter of a 2:1 drawing.
    auto wide = std::make_unique<juce::DrawableComposite>();
    const std::pair<float, juce::Colour> bands[] = { { 0.0f, juce::Colours::red }, { 50.0f, juce::Colours::blue }, { 150.0f, juce::Colours::lime } };
    for (const auto& [x, colour] : bands)
    {
        auto band = rectangleDrawing (x == 50.0f ? 100.0f : 50.0f, 100.0f, colour);
        band->setTransform (juce::AffineTransform::translation (x, 0.0f));
        wide->addAndMakeVisible (band.release());
    }
    wide->resetBoundingBoxToContentArea();
    renderer->drawable.setValue (core::Ref<pipes::RefCountedDrawable> (new pipes::RefCountedDrawable (std::move (wide))));
    const auto cut = renderer->image.getValue()->getImage();
    EXPECT_EQ (cut.getPixelAt (1, 50), juce::Colours::blue);
    EXPECT_EQ (cut.getPixelAt (98, 50), juce::Colours::blue);

    // An area inside the picture cuts the drawing at the area's edges.
    renderer->area.setValue ({ 40, 0, 20, 100 });
    const auto narrow = renderer->image.getValue()->getImage();
    EXPECT_EQ (narrow.getPixelAt (39, 50).getAlpha(), 0);
    EXPECT_EQ (narrow.getPixelAt (60, 50).getAlpha(), 0);
    EXPECT_EQ (narrow.getPixelAt (50, 50), juce::Colours::blue);

    renderer->size.setValue ({ 100, 0 });
    EXPECT_EQ (renderer->image.getPointer(), nullptr);
}

} // namespace
