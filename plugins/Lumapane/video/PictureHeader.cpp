#include "PictureHeader.h"

#include <cstring>

namespace video
{

namespace
{
std::uint32_t bigEndian32 (const std::uint8_t* p)
{
    return (std::uint32_t) p[0] << 24 | (std::uint32_t) p[1] << 16 | (std::uint32_t) p[2] << 8 | p[3];
}

std::uint16_t bigEndian16 (const std::uint8_t* p)
{
    return (std::uint16_t) (p[0] << 8 | p[1]);
}

std::uint16_t littleEndian16 (const std::uint8_t* p)
{
    return (std::uint16_t) (p[0] | p[1] << 8);
}

std::int32_t littleEndian32 (const std::uint8_t* p)
{
    return (std::int32_t) ((std::uint32_t) p[0] | (std::uint32_t) p[1] << 8 | (std::uint32_t) p[2] << 16
                           | (std::uint32_t) p[3] << 24);
}

std::optional<PictureSize> readPng (const std::uint8_t* bytes, size_t size)
{
    // Signature, then the first chunk, which must be IHDR: width and height, big-endian.
    if (size < 24 || std::memcmp (bytes + 12, "IHDR", 4) != 0)
        return std::nullopt;

    return PictureSize { bigEndian32 (bytes + 16), bigEndian32 (bytes + 20) };
}

std::optional<PictureSize> readJpeg (const std::uint8_t* bytes, size_t size)
{
    size_t at = 2;

    while (at + 4 <= size)
    {
        if (bytes[at] != 0xff)
            return std::nullopt;

        const std::uint8_t marker = bytes[at + 1];

        // Fill bytes, and the markers that carry no length.
        if (marker == 0xff)
        {
            ++at;
            continue;
        }

        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
        {
            at += 2;
            continue;
        }

        if (marker == 0xd9 || marker == 0xda)
            return std::nullopt; // the picture data starts (or ends) before any frame header

        const size_t length = bigEndian16 (bytes + at + 2);

        if (length < 2)
            return std::nullopt;

        // Start-of-frame markers: C0 to CF except C4 (tables), C8 (reserved) and CC (arithmetic).
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
        {
            if (length < 7 || at + 9 > size)
                return std::nullopt;

            return PictureSize { bigEndian16 (bytes + at + 7), bigEndian16 (bytes + at + 5) };
        }

        at += 2 + length;
    }

    return std::nullopt;
}

std::optional<PictureSize> readGif (const std::uint8_t* bytes, size_t size)
{
    if (size < 10)
        return std::nullopt;

    return PictureSize { littleEndian16 (bytes + 6), littleEndian16 (bytes + 8) };
}

std::optional<PictureSize> readBmp (const std::uint8_t* bytes, size_t size)
{
    if (size < 26)
        return std::nullopt;

    const std::uint32_t headerSize = (std::uint32_t) littleEndian32 (bytes + 14);

    // The old OS/2 header has 16-bit sizes; every later one 32-bit, a negative height meaning
    // rows from the top.
    if (headerSize == 12)
        return PictureSize { littleEndian16 (bytes + 18), littleEndian16 (bytes + 20) };

    const std::int64_t height = littleEndian32 (bytes + 22);
    return PictureSize { littleEndian32 (bytes + 18), height < 0 ? -height : height };
}
} // namespace

std::optional<PictureSize> readPictureSize (const std::uint8_t* bytes, size_t size)
{
    if (bytes == nullptr)
        return std::nullopt;

    static const std::uint8_t pngSignature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    if (size >= 8 && std::memcmp (bytes, pngSignature, 8) == 0)
        return readPng (bytes, size);

    if (size >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return readJpeg (bytes, size);

    if (size >= 6 && (std::memcmp (bytes, "GIF87a", 6) == 0 || std::memcmp (bytes, "GIF89a", 6) == 0))
        return readGif (bytes, size);

    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return readBmp (bytes, size);

    return std::nullopt;
}

} // namespace video
