#include "video/PictureHeader.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<std::uint8_t> pngHeader (std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> bytes = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
    for (const auto value : { width, height })
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back ((std::uint8_t) (value >> shift));
    return bytes;
}

TEST (PictureHeader, SizesComeFromTheHeaderOfEachFormat)
{
    const auto png = pngHeader (9000, 20);
    auto size = video::readPictureSize (png.data(), png.size());
    ASSERT_TRUE (size);
    EXPECT_EQ (size->width, 9000);
    EXPECT_EQ (size->height, 20);

    // An APP0 segment, then a baseline frame header of 300 x 200.
    const std::vector<std::uint8_t> jpeg = { 0xff, 0xd8, 0xff, 0xe0, 0, 4, 1, 2, 0xff, 0xc0, 0, 11, 8, 0, 200, 1, 44, 3 };
    size = video::readPictureSize (jpeg.data(), jpeg.size());
    ASSERT_TRUE (size);
    EXPECT_EQ (size->width, 300);
    EXPECT_EQ (size->height, 200);

    const std::vector<std::uint8_t> gif = { 'G', 'I', 'F', '8', '9', 'a', 0x10, 0x27, 5, 0 };
    size = video::readPictureSize (gif.data(), gif.size());
    ASSERT_TRUE (size);
    EXPECT_EQ (size->width, 10000);

    std::vector<std::uint8_t> bmp (26, 0);
    bmp[0] = 'B', bmp[1] = 'M', bmp[14] = 40, bmp[18] = 0x20, bmp[19] = 0x03, bmp[22] = 0xff, bmp[23] = 0xff, bmp[24] = 0xff, bmp[25] = 0xff;
    size = video::readPictureSize (bmp.data(), bmp.size());
    ASSERT_TRUE (size);
    EXPECT_EQ (size->width, 800);
    EXPECT_EQ (size->height, 1) << "a negative height counts rows from the top";
}

TEST (PictureHeader, ShortOrUnknownBytesStateNoSize)
{
    const auto png = pngHeader (1, 1);
    for (size_t cut = 0; cut < png.size(); ++cut)
        EXPECT_FALSE (video::readPictureSize (png.data(), cut)) << cut;

    const std::vector<std::uint8_t> jpegWithoutFrame = { 0xff, 0xd8, 0xff, 0xe0, 0, 4, 1, 2, 0xff, 0xda, 0, 2 };
    EXPECT_FALSE (video::readPictureSize (jpegWithoutFrame.data(), jpegWithoutFrame.size()));
    const std::vector<std::uint8_t> jpegLooping = { 0xff, 0xd8, 0xff, 0xe0, 0, 0 };
    EXPECT_FALSE (video::readPictureSize (jpegLooping.data(), jpegLooping.size()));
    const std::vector<std::uint8_t> text = { 'h', 'e', 'l', 'l', 'o' };
    EXPECT_FALSE (video::readPictureSize (text.data(), text.size()));
    EXPECT_FALSE (video::readPictureSize (nullptr, 10));
}

} // namespace
