#pragma once

#include "video/VideoDriver.h"

#include <cstring>
#include <vector>

namespace video::test
{

/** A driver whose texture is plain memory, for tests that read what a client uploaded without
    a GL context. The memory is sized at `create`, so uploads allocate nothing. */
class MemoryVideoDriver : public VideoDriver
{
public:
    void create (const juce::String&, int w, int h) override
    {
        pixels.assign ((size_t) w * (size_t) h * 4u, 0);
        uploads = 0;
    }

    void upload (const void* source, std::size_t byteCount) override
    {
        ++uploads;
        if (source == nullptr || byteCount == 0)
            std::memset (pixels.data(), 0, pixels.size());
        else
            std::memcpy (pixels.data(), source, std::min (byteCount, pixels.size()));
    }

    std::vector<std::uint8_t> pixels;
    int uploads = 0;
};

} // namespace video::test
