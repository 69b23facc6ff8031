#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace core
{

/** Bounds on one image from outside the program. */
struct ImageLimits
{
    std::size_t maximumBytes = 64 * 1024 * 1024;
    int maximumSide = 8192;
};

/** The one decoder of image files from outside the program (skins, artwork, tags): PNG and
    JPEG through the system's libpng and libjpeg, with their errors caught, so that a damaged
    or hostile file gives a null image instead of a crash. JUCE's own loaders let those
    libraries continue after a fatal error; they are kept for images the program made itself.
    Files larger than the limits, pictures wider or taller than them, and every other format
    (GIF included) give a null image. Any thread; no state. */
juce::Image decodeOutsideImage (const void* data, std::size_t size, const ImageLimits& limits = {});

} // namespace core
