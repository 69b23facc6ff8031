#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zindo::test
{

/** Compares a rendered image with a small PNG kept beside the tests. A pixel counts as
    different when a channel differs by more than channelTolerance; the images match when at
    most maxDifferentFraction of the pixels differ (text edges move a little between font
    builds). With ZINDO_UPDATE_GOLDENS set in the environment the PNG is (re)written instead.
    Header only. */
inline ::testing::AssertionResult matchesGolden (const juce::Image& image, const juce::File& png, int channelTolerance = 24,
                                                 double maxDifferentFraction = 0.01)
{
    if (std::getenv ("ZINDO_UPDATE_GOLDENS") != nullptr)
    {
        png.deleteFile();
        juce::FileOutputStream out (png);
        juce::PNGImageFormat format;
        if (! out.openedOk() || ! format.writeImageToStream (image, out))
            return ::testing::AssertionFailure() << "cannot write " << png.getFullPathName();
        return ::testing::AssertionSuccess();
    }

    const auto golden = juce::ImageFileFormat::loadFrom (png);

    if (golden.isNull())
        return ::testing::AssertionFailure() << "no golden image " << png.getFullPathName();

    if (golden.getBounds() != image.getBounds())
        return ::testing::AssertionFailure() << "size " << image.getWidth() << "x" << image.getHeight() << ", golden "
                                             << golden.getWidth() << "x" << golden.getHeight();

    int different = 0;
    juce::Point<int> firstDifference { -1, -1 };

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = image.getPixelAt (x, y);
            const auto b = golden.getPixelAt (x, y);
            const auto far = [channelTolerance] (juce::uint8 p, juce::uint8 q) { return std::abs ((int) p - (int) q) > channelTolerance; };

            if (far (a.getRed(), b.getRed()) || far (a.getGreen(), b.getGreen()) || far (a.getBlue(), b.getBlue())
                || far (a.getAlpha(), b.getAlpha()))
            {
                if (different++ == 0)
                    firstDifference = { x, y };
            }
        }
    }

    const auto fraction = (double) different / (double) std::max (1, image.getWidth() * image.getHeight());

    if (fraction > maxDifferentFraction)
    {
        const auto failed = png.getSiblingFile (png.getFileNameWithoutExtension() + ".actual.png");
        juce::File tempDir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (failed.getFileName());
        tempDir.deleteFile();
        juce::FileOutputStream out (tempDir);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return ::testing::AssertionFailure() << different << " pixels differ from " << png.getFileName() << ", first at ("
                                             << firstDifference.x << ", " << firstDifference.y << "); rendered image in "
                                             << tempDir.getFullPathName();
    }

    return ::testing::AssertionSuccess();
}

} // namespace zindo::test
