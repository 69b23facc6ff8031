#include "control/ControllerInfo.h"

#include <gtest/gtest.h>

namespace
{

using control::ControllerInfo;

// Each pixel carries its own source position, so the test can tell which part of the picture
// landed where.
juce::Image positionImage (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) x, (juce::uint8) y, (juce::uint8) 0, (juce::uint8) 255));
    return image;
}

TEST (ControllerInfoTest, FieldsHaveTheirKeysAndDefaults)
{
    EXPECT_EQ (ControllerInfo::getNumFields (true), 4);
    EXPECT_EQ (ControllerInfo::getNumFields (false), 7);

    const char* keys[] = { "Model", "Manufacturer", "Version", "Publisher", "PCDevice", "MacDevice", "HiRes" };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (ControllerInfo::getFieldName (i), keys[i]);
    EXPECT_EQ (ControllerInfo::getFieldName (7), "");

    ControllerInfo info;
    info.setField (ControllerInfo::manufacturer, "Maker");
    info.fillDefaults();
    EXPECT_EQ (info.getField (0), "Model");
    EXPECT_EQ (info.getField (1), "Maker");
    EXPECT_EQ (info.getField (2), "0.0");
    EXPECT_EQ (info.getField (3), "Publisher");
    EXPECT_EQ (info.getField (4), "");
    EXPECT_EQ (info.getField (5), "");
    EXPECT_EQ (info.getField (6), "off");
}

TEST (ControllerInfoTest, SmallIconIsCentredOnATransparentSquare)
{
    ControllerInfo info;
    info.setIcon (positionImage (10, 20));
    const auto& icon = info.getIcon();
    ASSERT_EQ (icon.getWidth(), 64);
    ASSERT_EQ (icon.getHeight(), 64);
    EXPECT_EQ (icon.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (icon.getPixelAt (27, 22).getRed(), 0);   // (64 - 10) / 2, (64 - 20) / 2
    EXPECT_EQ (icon.getPixelAt (27, 22).getGreen(), 0);
    EXPECT_EQ (icon.getPixelAt (36, 41).getRed(), 9);
    EXPECT_EQ (icon.getPixelAt (36, 41).getGreen(), 19);
    EXPECT_EQ (icon.getPixelAt (37, 41).getAlpha(), 0);
}

TEST (ControllerInfoTest, WideIconKeepsItsMiddleColumns)
{
    ControllerInfo info;
    info.setIcon (positionImage (100, 40));
    const auto& icon = info.getIcon();
    ASSERT_EQ (icon.getWidth(), 64);
    ASSERT_EQ (icon.getHeight(), 64);
    EXPECT_EQ (icon.getPixelAt (0, 11).getAlpha(), 0);        // above the picture
    EXPECT_EQ (icon.getPixelAt (0, 12).getRed(), 18);         // (100 - 64) / 2
    EXPECT_EQ (icon.getPixelAt (0, 12).getGreen(), 0);
    EXPECT_EQ (icon.getPixelAt (63, 51).getRed(), 18 + 63);
    EXPECT_EQ (icon.getPixelAt (63, 51).getGreen(), 39);
    EXPECT_EQ (icon.getPixelAt (63, 52).getAlpha(), 0);
}

TEST (ControllerInfoTest, TallIconKeepsItsMiddleRows)
{
    ControllerInfo info;
    info.setIcon (positionImage (30, 80));
    const auto& icon = info.getIcon();
    EXPECT_EQ (icon.getPixelAt (17, 0).getRed(), 0);
    EXPECT_EQ (icon.getPixelAt (17, 0).getGreen(), 8);
    EXPECT_EQ (icon.getPixelAt (16, 0).getAlpha(), 0);
}

TEST (ControllerInfoTest, LargeIconIsCutToItsCentredSquareAndScaled)
{
    // Left half red, right half blue, and a green band above and below the centred square.
    juce::Image image (juce::Image::ARGB, 200, 300, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::lime);
        g.setColour (juce::Colours::red);
        g.fillRect (0, 50, 100, 200);
        g.setColour (juce::Colours::blue);
        g.fillRect (100, 50, 100, 200);
    }
    ControllerInfo info;
    info.setIcon (image);
    const auto& icon = info.getIcon();
    ASSERT_EQ (icon.getWidth(), 64);
    ASSERT_EQ (icon.getHeight(), 64);
    for (int y : { 0, 32, 63 })
    {
        EXPECT_EQ (icon.getPixelAt (2, y).getARGB(), juce::Colours::red.getARGB()) << y;
        EXPECT_EQ (icon.getPixelAt (61, y).getARGB(), juce::Colours::blue.getARGB()) << y;
    }
}

TEST (ControllerInfoTest, NullImageLeavesTheIconAndCopiesKeepIt)
{
    ControllerInfo info;
    info.setIcon (positionImage (64, 64));
    info.setIcon ({});
    ASSERT_TRUE (info.getIcon().isValid());
    info.setField (ControllerInfo::model, "M");

    ControllerInfo copy (info);
    EXPECT_EQ (copy.getField (0), "M");
    EXPECT_EQ (copy.getIcon().getPixelAt (5, 7).getGreen(), 7);
}

} // namespace
