// Buffers a camera driver hands over: the bytes, with the format, size, row stride and filled
// count the driver states, none of which is trusted. The input's first eleven bytes are those
// statements (format, width, height, stride as 16-bit little-endian numbers, then the filled
// count as a 32-bit one), the rest is the buffer, copied to a block of exactly its size so
// that a read past it is seen. A frame that converts gives a whole BGRA picture of its size.
#include "FuzzTarget.h"

#include "video_capture/FrameConverter.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
unsigned little (const std::uint8_t* p, int bytes)
{
    unsigned value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}
} // namespace

ZINDO_FUZZ_TARGET
{
    constexpr std::size_t header = 11;

    if (size < header)
        return 0;

    video_capture::RawFrame frame;
    frame.format = (video_capture::FrameFormat) (data[0] % 3);
    // Sizes up to 1023 keep each run short; the limits are the converter's business above that.
    frame.width = (int) (little (data + 1, 2) & 0x3ff);
    frame.height = (int) (little (data + 3, 2) & 0x3ff);
    frame.bytesPerLine = (int) little (data + 5, 2);

    // The stream never states more than its own buffer holds.
    const std::size_t length = size - header;
    frame.bytesUsed = std::min<std::size_t> (little (data + 7, 4), length);
    auto buffer = std::make_unique<std::uint8_t[]> (std::max<std::size_t> (length, 1));
    std::memcpy (buffer.get(), data + header, length);
    frame.data = buffer.get();

    static video_capture::FrameConverter converter;

    if (converter.convert (frame))
    {
        if (converter.getWidth() != frame.width || converter.getHeight() != frame.height || converter.getPixels() == nullptr)
            std::abort();

        zindo::fuzz::keep (converter.getPixels()[(std::size_t) converter.getStride() * (std::size_t) converter.getHeight() - 1]);
    }

    return 0;
}
