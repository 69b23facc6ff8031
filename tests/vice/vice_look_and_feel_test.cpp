#include "vice/ViceLookAndFeel.h"

#include "support/GuiTest.h"

#include <gtest/gtest.h>

namespace
{

constexpr float pi = juce::MathConstants<float>::pi;

struct ViceLook : zindo::test::GuiTest
{
};

juce::Image roleImage (int role, int w = 4, int h = 4)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), juce::Colour::fromRGB ((juce::uint8) role, 10, 20));
    return image;
}

int roleOf (const juce::Image& image)
{
    return image.isValid() ? image.getPixelAt (0, 0).getRed() : -1;
}

juce::Rectangle<int> paintedBounds (const juce::Image& image, int threshold = 0)
{
    juce::Rectangle<int> bounds;
    bool any = false;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > threshold)
            {
                bounds = any ? bounds.getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
                any = true;
            }

    return bounds;
}

TEST_F (ViceLook, ColoursAndChanges)
{
    vice::ViceLookAndFeel lf;
    EXPECT_EQ (lf.getSpecifiedColour (5), juce::Colour (0xffadff2f));
    EXPECT_EQ (lf.getSpecifiedColour (16), juce::Colour (0xffadff2f));
    EXPECT_FALSE (lf.isColourSpecified (16));
    EXPECT_EQ (lf.getSpecifiedColour (2), juce::Colour (0xfff08730));
    EXPECT_EQ (lf.getSpecifiedColour (1), juce::Colour (0xffc6ced9));
    EXPECT_EQ (lf.findColour (0x1000540), juce::Colour (0xff3c3c3c));

    lf.changeColour (0x1002800, juce::Colour (0xff151515));
    EXPECT_EQ (lf.findColour (0x1002800), juce::Colour (0xff151515));

    const auto textBefore = lf.findColour (0x1000201);
    lf.changeColour (2, juce::Colours::red);
    EXPECT_EQ (lf.getSpecifiedColour (2), juce::Colours::red);
    EXPECT_EQ (lf.findColour (0x1000201), textBefore);
    EXPECT_EQ (lf.findColour (0x1000a00), juce::Colour (0xfff08730));

    // Once enabled the propagator spreads a role's colour over its framework ids.
    lf.getRolePropagator().setEnabled (true);
    lf.changeColour (2, juce::Colours::blue);
    EXPECT_EQ (lf.findColour (0x1000201), juce::Colours::blue);
    EXPECT_EQ (lf.findColour (0x1007001), juce::Colours::blue);
}

TEST_F (ViceLook, ChoiceImages)
{
    struct Case
    {
        std::vector<int> roles;
        int index;
        bool underMouse;
        int expected;
    };
    const Case cases[] = {
        { { 101 }, -1, false, 101 }, { { 100 }, -1, false, 100 }, { { 101 }, 0, true, 101 },
        { { 109 }, 0, true, 109 },   { { 103, 105 }, 0, true, -1 }, { { 110, 102 }, 1, true, 110 },
        { { 101 }, 9, false, 101 },
    };

    for (const auto& c : cases)
    {
        vice::ViceLookAndFeel lf;
        for (int role : c.roles)
            lf.setImage (role, roleImage (role));
        EXPECT_EQ (roleOf (lf.getChoiceImage (c.index, c.underMouse)), c.expected) << c.index;
    }
}

TEST_F (ViceLook, RotaryFramesSnap)
{
    vice::ViceLookAndFeel lf;
    float angle = 1.0f;
    EXPECT_FALSE (lf.getRotaryFrame (angle).isValid());
    EXPECT_EQ (angle, 1.0f);

    for (int role = 11; role <= 14; ++role)
        lf.setImage (role, roleImage (role));
    angle = 0.75f * pi;
    EXPECT_EQ (roleOf (lf.getRotaryFrame (angle)), 13);
    EXPECT_NEAR (angle, pi, 1.0e-6f);
}

TEST_F (ViceLook, CopyCarriesTheColourTableNotTheMixIns)
{
    vice::ViceLookAndFeel lf;
    lf.changeColour (0x1000200, juce::Colours::red);
    lf.changeColour (9, juce::Colours::blue);
    lf.vice::Coloured::setColour (1, juce::Colours::green);
    lf.setImage (11, roleImage (11));
    const auto copy = lf.clone();
    auto* vice = dynamic_cast<vice::ViceLookAndFeel*> (copy.get());
    ASSERT_NE (vice, nullptr);
    EXPECT_EQ (vice->findColour (0x1000200), juce::Colours::red);
    EXPECT_EQ (vice->getSpecifiedColour (9), juce::Colours::blue);
    EXPECT_EQ (vice->getColour (1), vice::getPaletteColour1());
    EXPECT_TRUE (vice->getImage (11).isValid());
}

TEST_F (ViceLook, EmptyToggleCentresItsBoxInTheClip)
{
    vice::ViceLookAndFeel lf;
    juce::ToggleButton toggle;
    toggle.setBounds (0, 0, 100, 30);
    juce::Image image (juce::Image::ARGB, 100, 30, true);
    juce::Graphics g (image);
    lf.drawToggleButton (g, toggle, false, false);
    // The box is (40, 5, 20, 20); its 8 × 8 design puts the square at (0, 2, 6, 6) of it.
    const auto bounds = paintedBounds (image, 128);
    EXPECT_NEAR (bounds.getX(), 40, 1);
    EXPECT_NEAR (bounds.getY(), 10, 1);
    EXPECT_NEAR (bounds.getRight(), 55, 1);
    EXPECT_NEAR (bounds.getBottom(), 25, 1);
}

int gripRows (int thumbSize)
{
    vice::ViceLookAndFeel lf;
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lf);
    bar.setBounds (0, 0, 16, 60);
    juce::Image image (juce::Image::ARGB, 16, 60, true);
    {
        juce::Graphics g (image);
        lf.drawScrollbar (g, bar, 0, 0, 16, 60, true, 10, thumbSize, false, false);
    }
    bar.setLookAndFeel (nullptr);

    // Rows inside the thumb whose middle pixel differs from the thumb's plain fill.
    const auto plain = image.getPixelAt (7, 12);
    int rows = 0;
    for (int y = 12; y < 10 + thumbSize - 2; ++y)
        rows += image.getPixelAt (7, y) != plain;
    return rows;
}

TEST_F (ViceLook, ScrollThumbGripsStartAtSeventeenPixels)
{
    EXPECT_EQ (gripRows (16), 0);
    EXPECT_GE (gripRows (17), 3);
}

TEST_F (ViceLook, SortArrowOfATableHeaderColumn)
{
    vice::ViceLookAndFeel lf;
    juce::TableHeaderComponent header;
    juce::Image image (juce::Image::ARGB, 100, 20, true);
    juce::Graphics g (image);
    lf.drawTableHeaderColumn (g, header, {}, 1, 100, 20, false, false, juce::TableHeaderComponent::sortedForwards);
    // top 7, bottom 13, left x = 100 - 4 - 12.5 = 83.5, width 10.
    const auto bounds = paintedBounds (image, 100);
    EXPECT_NEAR (bounds.getX(), 84, 1);
    EXPECT_NEAR (bounds.getRight(), 93, 1);
    EXPECT_NEAR (bounds.getY(), 7, 1);
    EXPECT_NEAR (bounds.getBottom(), 13, 1);
}

TEST_F (ViceLook, FileRowsShowDetailsBeyond450Pixels)
{
    vice::ViceLookAndFeel lf;

    auto detailsDrawn = [&] (int width, bool isDirectory)
    {
        juce::Image image (juce::Image::ARGB, width, 20, true);
        juce::Graphics g (image);
        lf.drawFileRow (g, width, 20, "a.wav", nullptr, "3 MB", "12/12/2026", isDirectory, false);
        return paintedBounds (image).getRight() > (int) (width * 0.7f);
    };

    EXPECT_FALSE (detailsDrawn (450, false));
    EXPECT_TRUE (detailsDrawn (451, false));
    EXPECT_FALSE (detailsDrawn (600, true));
}

TEST_F (ViceLook, EmptyMetersAndInvisibleBars)
{
    vice::ViceLookAndFeel lf;
    juce::Component c;
    juce::Image unlit, lit;
    lf.createVuMeterImages (c, unlit, lit, 0, 50, 0, 0, false);
    EXPECT_FALSE (unlit.isValid());
    EXPECT_FALSE (lit.isValid());
    lf.createVuMeterImages (c, unlit, lit, 8, 50, 0, 0, false);
    EXPECT_NEAR (lit.getPixelAt (4, 0).getRed(), 0xf0, 3);
    EXPECT_NEAR (lit.getPixelAt (4, 0).getBlue(), 0x30, 3);
    EXPECT_EQ (unlit.getPixelAt (4, 0), juce::Colours::black);

    juce::Slider bar (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    bar.setColour (juce::Slider::thumbColourId, juce::Colours::transparentBlack);
    bar.setBounds (0, 0, 80, 20);
    juce::Image image (juce::Image::ARGB, 80, 20, true);
    {
        juce::Graphics g (image);
        lf.drawLinearSlider (g, 0, 0, 80, 20, 40.0f, 0.0f, 80.0f, juce::Slider::LinearBar, bar);
    }
    EXPECT_TRUE (paintedBounds (image).isEmpty());
}

TEST_F (ViceLook, LampImages)
{
    vice::ViceLookAndFeel lf;
    juce::Component c;
    juce::Image lit, unlit;
    lf.createLedImages (c, lit, unlit, 30, 20, 5);
    const auto bounds = paintedBounds (lit, 128);
    EXPECT_NEAR (bounds.getX(), 5, 1);
    EXPECT_NEAR (bounds.getWidth(), 20, 1);
    EXPECT_GT (lit.getPixelAt (15, 12).getRed(), lit.getPixelAt (15, 12).getGreen());
}

} // namespace
