#include "TestLookAndFeel.h"
#include "lube/ImageComponent.h"
#include "lube/LubeLookAndFeelColourCatalog.h"
#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/objects/ImageObject.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{

using namespace lube;
using zindo::test::GuiTest;
using zindo::test::runMessageLoopUntil;

class ImageObjects : public GuiTest
{
protected:
    juce::TemporaryFile folder;

    void TearDown() override { folder.getFile().deleteRecursively(); }

    // A small real PNG file in a folder whose name holds a backslash and a quote.
    juce::File writePicture (int w, int h)
    {
        const auto dir = folder.getFile().getChildFile ("a\\b\"c");
        dir.createDirectory();
        const auto file = dir.getChildFile ("pic.png");
        juce::Image picture (juce::Image::ARGB, w, h, true);
        picture.clear (picture.getBounds(), juce::Colours::orange);
        juce::FileOutputStream out (file);
        out.setPosition (0);
        out.truncate();
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
        return file;
    }
};

TEST_F (ImageObjects, DefaultObjectPaintsNoArtworkInTheTopLeftSquare)
{
    const core::Ref<ImageObject> object (new ImageObject());
    EXPECT_EQ (object->getWidth(), 0);
    EXPECT_EQ (object->getHeight(), 0);
    EXPECT_EQ (object->getClassName(), "ImageObject");

    juce::Image canvas (juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g (canvas);
        object->paint (g, { 0, 0, 200, 100 }, Style());
    }

    EXPECT_EQ (canvas.getPixelAt (0, 0), juce::Colour (0xffd3d3d3));
    EXPECT_EQ (canvas.getPixelAt (99, 50), juce::Colour (0xffd3d3d3));
    EXPECT_EQ (canvas.getPixelAt (50, 99), juce::Colour (0xffd3d3d3));
    EXPECT_EQ (canvas.getPixelAt (5, 5), juce::Colour (0xff000000));
    EXPECT_EQ (canvas.getPixelAt (100, 50).getAlpha(), 0);

    // Some text was drawn in the square.
    int grey = 0;
    for (int y = 2; y < 98; ++y)
        for (int x = 2; x < 98; ++x)
            grey += canvas.getPixelAt (x, y) != juce::Colour (0xff000000) ? 1 : 0;
    EXPECT_GT (grey, 20);
}

TEST_F (ImageObjects, TextFormIsTheQuotedPathAndReadsBackTheSamePicture)
{
    const auto file = writePicture (30, 20);
    const core::Ref<ImageObject> object (new ImageObject (file));
    ASSERT_EQ (object->getWidth(), 30);

    const auto text = object->serialize();
    const auto path = file.getFullPathName();
    EXPECT_EQ (text, "\"" + path.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"");

    const core::Ref<ImageObject> parsed (new ImageObject());
    StringTextSource source (text);
    TokenStream tokens (source, ValueScanner::getInstance());
    ASSERT_TRUE (parsed->deserialize (tokens));
    EXPECT_EQ (parsed->getSource(), path);
    EXPECT_EQ (parsed->getWidth(), 30);
    EXPECT_EQ (parsed->getHeight(), 20);

    // Not a quoted string: refused, nothing changes.
    StringTextSource number ("12");
    TokenStream numberTokens (number, ValueScanner::getInstance());
    EXPECT_FALSE (parsed->deserialize (numberTokens));
    EXPECT_EQ (parsed->getSource(), path);
}

TEST_F (ImageObjects, ComparedBySourceAndWrittenAsPng)
{
    const auto file = writePicture (10, 10);
    const core::Ref<ImageObject> loaded (new ImageObject (file));
    const char junk[] = "not a picture";
    const core::Ref<ImageObject> failed (new ImageObject (file.getFullPathName(), junk, sizeof (junk)));
    const core::Ref<ImageObject> other (new ImageObject ("zzz", junk, sizeof (junk)));

    EXPECT_EQ (failed->getWidth(), 0);
    EXPECT_TRUE (loaded->canCompareWith (*failed));
    EXPECT_EQ (loaded->compareTo (*failed), 0);
    EXPECT_LT (loaded->compareTo (*other), 0);
    EXPECT_GT (other->compareTo (*loaded), 0);

    juce::MemoryBlock block ("ab", 2);
    EXPECT_FALSE (failed->writePng (block));
    EXPECT_EQ (block, juce::MemoryBlock ("ab", 2));
    EXPECT_FALSE (ImageObject (juce::Image()).writePng (block));
    EXPECT_EQ (block.getSize(), 2u);

    ASSERT_TRUE (loaded->writePng (block));
    EXPECT_EQ (block[0], 'a');
    const core::Ref<ImageObject> again (new ImageObject ("again", (const char*) block.getData() + 2, block.getSize() - 2));
    EXPECT_EQ (again->getWidth(), 10);
    EXPECT_EQ (again->getImage().getPixelAt (3, 3), juce::Colours::orange);
}

TEST_F (ImageObjects, ImageComponentCentresThePictureAndFollowsItsPorts)
{
    juce::Component window;
    window.setBounds (0, 0, 101, 101);
    ImageComponent component;
    window.addAndMakeVisible (component);
    component.setBounds (0, 0, 101, 101);
    window.addToDesktop (0);
    window.setVisible (true);

    bool self = true, children = true;
    component.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    auto snapshot = [&] { return component.createComponentSnapshot (component.getLocalBounds()); };
    EXPECT_EQ (snapshot().getPixelAt (50, 50).getAlpha(), 0);

    juce::Image picture (juce::Image::ARGB, 50, 40, true);
    picture.clear (picture.getBounds(), juce::Colours::red);
    component.image.setValue (core::Ref<ImageObject> (new ImageObject (picture)));

    const auto shown = snapshot();
    EXPECT_EQ (shown.getPixelAt (25, 30), juce::Colours::red);
    EXPECT_EQ (shown.getPixelAt (74, 69), juce::Colours::red);
    EXPECT_EQ (shown.getPixelAt (24, 30).getAlpha(), 0);
    EXPECT_EQ (shown.getPixelAt (25, 29).getAlpha(), 0);
    EXPECT_EQ (shown.getPixelAt (75, 69).getAlpha(), 0);

    component.bufferedToImage.setValue (true);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return component.getCachedComponentImage() != nullptr; }));

    component.image.setValue (core::Ref<ImageObject> (new ImageObject()));
    EXPECT_EQ (snapshot().getPixelAt (50, 50).getAlpha(), 0);
}

TEST_F (ImageObjects, LubeLookAndFeelColoursAndMeasures)
{
    TestLubeLookAndFeel lf;
    using Catalog = LubeLookAndFeelColourCatalog;

    const auto background = lf.findColour (juce::TextEditor::backgroundColourId);
    EXPECT_EQ (lf.findColour (Catalog::tableEditorRowAlternateBackgroundColourId), background.contrasting (0.2f));
    EXPECT_EQ (lf.findColour (Catalog::tableEditorRowBackgroundColourId), background);
    EXPECT_EQ (lf.findColour (Catalog::tableEditorHeaderSortingIndicatorColourId), juce::Colour (0x99000000));

    for (int colour = 0; colour < 8; ++colour)
        EXPECT_EQ (lf.findColour (0x20200300 + colour), lf.findColour (0x20200100 + colour)) << colour;

    EXPECT_EQ (lf.getColourCatalog(), Catalog::getInstance());

    Style style;
    SizeRequirement plain, measured;
    style.measure ("Artist", plain);
    lf.measureText (measured, "Artist", style);
    EXPECT_EQ (measured.preferred, plain.preferred + 6);

    SizeRequirement limits;
    limits.set (10, 20, 30);
    limits.setPreferred (5);
    EXPECT_EQ (limits, (SizeRequirement { 5, 30, 5 }));
    limits.setPreferred (40);
    EXPECT_EQ (limits, (SizeRequirement { 5, 40, 40 }));
    limits.reset();
    EXPECT_EQ (limits, (SizeRequirement { -1, -1, 0 }));
}

} // namespace
