#include "vice/Coloured.h"
#include "vice/CopyableLookAndFeel.h"
#include "vice/FocusedCaret.h"
#include "vice/ViceLookAndFeel.h"
#include "vice/ViceBaseLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{

struct TestLookAndFeel : vice::ViceBaseLookAndFeel
{
    std::unique_ptr<juce::LookAndFeel> clone() const override { return std::make_unique<TestLookAndFeel>(); }
};

juce::Image blankImage (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    return image;
}

// The bounds of the pixels that are not transparent.
juce::Rectangle<int> paintedBounds (const juce::Image& image)
{
    juce::Rectangle<int> bounds;
    bool any = false;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                bounds = any ? bounds.getUnion (pixel) : pixel;
                any = true;
            }

    return bounds;
}

TEST (ViceBaseLookAndFeel, TreeBoxIsOddSizedAtOddOffsets)
{
    TestLookAndFeel lf;

    {
        auto image = blankImage (10, 30);
        juce::Graphics g (image);
        lf.drawTreeviewPlusMinusBox (g, 0, 0, 10, 30, true, false);
        EXPECT_EQ (paintedBounds (image), juce::Rectangle<int> (1, 11, 7, 7));
    }

    {
        auto image = blankImage (40, 40);
        juce::Graphics g (image);
        lf.drawTreeviewPlusMinusBox (g, 0, 0, 40, 40, false, false);
        // 11-pixel box at ((40 - 11) >> 1) | 1 = 15.
        EXPECT_EQ (paintedBounds (image), juce::Rectangle<int> (15, 15, 11, 11));

        // The minus bar: 6 pixels on row 15 + 5, from 15 + (11 - 6) / 2 = 17.5; no vertical bar.
        const auto inside = image.getPixelAt (15 + 2, 15 + 2);
        const auto bar = image.getPixelAt (15 + 5, 15 + 5);
        EXPECT_NE (bar, inside);
        EXPECT_EQ (image.getPixelAt (15 + 5, 15 + 3), inside);
        EXPECT_EQ (image.getPixelAt (15 + 9, 15 + 5), inside);
        EXPECT_NE (image.getPixelAt (15 + 8, 15 + 5), inside);
    }

    {
        auto image = blankImage (40, 40);
        juce::Graphics g (image);
        lf.drawTreeviewPlusMinusBox (g, 0, 0, 40, 40, true, false);
        EXPECT_NE (image.getPixelAt (15 + 5, 15 + 3), image.getPixelAt (15 + 2, 15 + 2));
    }
}

TEST (ViceBaseLookAndFeel, DropIndicatorModes)
{
    TestLookAndFeel lf;
    const juce::Rectangle<int> area (10, 10, 30, 12);

    auto draw = [&] (int mode)
    {
        auto image = blankImage (60, 40);
        juce::Graphics g (image);
        lf.drawTreeViewDropIndicator (g, area, mode);
        return image;
    };

    EXPECT_TRUE (paintedBounds (draw (1)).isEmpty());

    const auto above = draw (32);
    const auto below = draw (64);
    EXPECT_EQ (paintedBounds (above), juce::Rectangle<int> (10, 9, 30, 2));
    EXPECT_EQ (paintedBounds (below), paintedBounds (above));
    EXPECT_EQ (above.getPixelAt (20, 9), juce::Colour (0xff555555));

    const auto onto = paintedBounds (draw (16));
    EXPECT_EQ (onto.getPosition(), juce::Point<int> (9, 9));
    EXPECT_EQ (onto.getHeight(), 14);
}

TEST (ViceBaseLookAndFeel, ColoursHeaderAndCatalog)
{
    TestLookAndFeel lf;

    auto image = blankImage (20, 10);
    {
        juce::Graphics g (image);
        lf.drawHeaderBackground (g, 20, 10, true);
    }
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0xffff0000));

    {
        juce::Graphics g (image);
        lf.drawHeaderBackground (g, 20, 10, false);
    }
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0xff); // 0x88 over the red

    EXPECT_EQ (lf.findColour (vice::ViceLookAndFeelColourCatalog::headerTextColourId), juce::Colour (0xff000000));
    EXPECT_EQ (lf.findColour (vice::ViceLookAndFeelColourCatalog::scrollBoxOutlineColourId), juce::Colour (0xb2808080));
    EXPECT_EQ (lf.findColour (vice::ViceLookAndFeelColourCatalog::flashOverlayColour1Id), juce::Colour (0x33ffffff));
    EXPECT_EQ (lf.getColourCatalog(), vice::ViceLookAndFeelColourCatalog::getInstance());
    EXPECT_NE (lf.clone(), nullptr);
}

struct CountingColoured : vice::Coloured
{
    int changes = 0;
    void colourChanged() override { ++changes; }
};

TEST (ViceColourPalette, DefaultsAndSetIfChanged)
{
    EXPECT_EQ (vice::ViceColourPalette().colours[2], juce::Colour (0xffc6ced9));
    EXPECT_EQ (vice::getPaletteColour2(), juce::Colour (0xffc6ced9));
    EXPECT_EQ (vice::getPaletteColour3(), juce::Colour (0xfff08730));

    CountingColoured coloured;
    EXPECT_EQ (coloured.getColour (7), juce::Colour (0xffff0000));
    coloured.setColour (0, juce::Colour (0xff151515));
    EXPECT_EQ (coloured.changes, 0);
    coloured.setColour (0, juce::Colours::blue);
    EXPECT_EQ (coloured.changes, 1);
    coloured.setColour (8, juce::Colours::blue);
    EXPECT_EQ (coloured.changes, 1);
}

TEST (ViceBaseLookAndFeel, TheProgramsLooksAndTheirCopiesMakeTheCaretThatBlinksOnlyWithTheFocus)
{
    TestLookAndFeel base;
    vice::ViceLookAndFeel vice;
    juce::LookAndFeel_V4 plain;
    const std::pair<const char*, std::unique_ptr<juce::LookAndFeel>> looks[] = {
        { "base", nullptr }, { "vice", nullptr }, { "copy of base", vice::copyLookAndFeel (base) },
        { "copy of vice", vice::copyLookAndFeel (vice) }, { "copy of JUCE's own", vice::copyLookAndFeel (plain) } };

    for (const auto& [name, copy] : looks)
    {
        juce::LookAndFeel& look = copy != nullptr ? *copy : (std::string (name) == "base" ? static_cast<juce::LookAndFeel&> (base) : vice);
        juce::Component owner;
        std::unique_ptr<juce::CaretComponent> caret (look.createCaretComponent (&owner));
        auto* focused = dynamic_cast<vice::FocusedCaret*> (caret.get());
        ASSERT_NE (focused, nullptr) << name;
        caret->setCaretPosition ({ 0, 0, 8, 12 });
        EXPECT_FALSE (focused->isBlinking()) << name << ": the owner has no focus";
        EXPECT_FALSE (caret->isVisible()) << name;
    }
}

} // namespace
