#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace video
{

/** The width and height a picture file states in its header (PNG, JPEG, GIF, BMP), read
    without decoding the picture, so that a picture too large to decode can be refused first.
    The bytes are outside input: every length is checked against the bytes given. */
struct PictureSize
{
    std::int64_t width = 0;
    std::int64_t height = 0;
};

/** The size the header states; empty when the bytes are no header of a known format or end
    before the size. */
std::optional<PictureSize> readPictureSize (const std::uint8_t* bytes, size_t size);

} // namespace video
