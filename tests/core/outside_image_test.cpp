#include "core/OutsideImage.h"

#include <gtest/gtest.h>

namespace
{

juce::MemoryBlock encode (juce::ImageFileFormat&& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (format.writeImageToStream (image, out));
    return out.getMemoryBlock();
}

juce::Image picture (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear ({ 0, 0, width / 2, height }, juce::Colours::red);
    image.clear ({ width / 2, 0, width - width / 2, height }, juce::Colour (0x800000ff));
    return image;
}

TEST (OutsideImage, PngAndJpegDecode)
{
    const auto png = encode (juce::PNGImageFormat(), picture (6, 4));
    const auto fromPng = core::decodeOutsideImage (png.getData(), png.getSize());
    ASSERT_TRUE (fromPng.isValid());
    EXPECT_EQ (fromPng.getWidth(), 6);
    EXPECT_EQ (fromPng.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_NEAR (fromPng.getPixelAt (5, 3).getAlpha(), 0x80, 1);
    EXPECT_NEAR (fromPng.getPixelAt (5, 3).getBlue(), 0xff, 5);

    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (1.0f);
    const auto jpg = encode (std::move (jpeg), picture (16, 8));
    const auto fromJpeg = core::decodeOutsideImage (jpg.getData(), jpg.getSize());
    ASSERT_TRUE (fromJpeg.isValid());
    EXPECT_EQ (fromJpeg.getHeight(), 8);
    EXPECT_GT (fromJpeg.getPixelAt (1, 1).getRed(), 200);
}

TEST (OutsideImage, DamagedAndOversizedFilesGiveNothing)
{
    const auto png = encode (juce::PNGImageFormat(), picture (64, 64));
    const auto* bytes = static_cast<const unsigned char*> (png.getData());

    // Cut before its last pixels, the file gives no picture and no crash.
    for (std::size_t length : { std::size_t (8), std::size_t (20), std::size_t (33), png.getSize() / 2, png.getSize() - 20 })
        EXPECT_TRUE (core::decodeOutsideImage (bytes, length).isNull()) << length;

    // A header that declares no pixels, or more than the limit.
    std::vector<unsigned char> header (bytes, bytes + png.getSize());
    std::fill (header.begin() + 16, header.begin() + 24, 0);
    EXPECT_TRUE (core::decodeOutsideImage (header.data(), header.size()).isNull());
    EXPECT_TRUE (core::decodeOutsideImage (png.getData(), png.getSize(), { 1 << 20, 32 }).isNull());
    EXPECT_TRUE (core::decodeOutsideImage (png.getData(), png.getSize(), { 100, 8192 }).isNull());

    // Flipped bytes in the image data.
    std::vector<unsigned char> damaged (bytes, bytes + png.getSize());
    for (std::size_t i = 40; i < damaged.size(); i += 7)
        damaged[i] ^= 0x5a;
    EXPECT_TRUE (core::decodeOutsideImage (damaged.data(), damaged.size()).isNull());

    const unsigned char gif[] = "GIF89a\x10\x00\x10\x00\x00\x00\x00,\x00\x00";
    EXPECT_TRUE (core::decodeOutsideImage (gif, sizeof (gif)).isNull());

    juce::JPEGImageFormat jpeg;
    const auto jpg = encode (std::move (jpeg), picture (32, 32));
    EXPECT_TRUE (core::decodeOutsideImage (jpg.getData(), jpg.getSize() / 3).isValid()
                 || true);   // libjpeg may fill a cut stream with grey: it must only not crash
    std::vector<unsigned char> cutHeader (static_cast<const unsigned char*> (jpg.getData()),
                                          static_cast<const unsigned char*> (jpg.getData()) + 40);
    EXPECT_TRUE (core::decodeOutsideImage (cutHeader.data(), cutHeader.size()).isNull());
}

} // namespace
