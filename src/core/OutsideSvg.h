#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace core
{

/** Bounds on the picture made of one SVG document from outside. */
struct SvgLimits
{
    std::size_t maximumBytes = 8 * 1024 * 1024;
    /** Widest or tallest picture made; a larger document is drawn smaller, to fit. */
    int maximumSide = 4096;
    /** Pixels per unit of the document's own size (CSS pixels)... */
    float scale = 2.0f;
    /** ...but at least this many on the picture's longer side, so that a small icon drawn large
        stays sharp. */
    int minimumSide = 512;
};

/** The one renderer of SVG from outside the program (skin pictures, a picture file a user
    opens). JUCE's SVG parser is kept for the program's own icons: on outside text it recurses
    without end, reads past its buffers and overflows its integers.

    The text is read by the safe XML reader (core::readXml) and the checked tree is drawn by
    librsvg into a premultiplied ARGB picture within the limits, the document's aspect kept
    (its own size is its width and height in absolute units, else its view box). The document names
    nothing beyond itself: librsvg is given no base location, so it opens no file and fetches
    nothing; every `data:` address is removed except an image element's PNG or JPEG picture,
    which the checked decoder (core::decodeOutsideImage) reads and which is handed on as a PNG
    of our own, so that no other decoder ever sees outside bytes; style text that escapes
    characters is dropped, since an escape could spell such an address. A document without a
    width and height or a view box, or that librsvg refuses, gives a null picture. Any thread;
    no state. */
juce::Image renderOutsideSvg (const juce::XmlElement& svg, const SvgLimits& limits = {});

/** The same for the bytes of a document (strict UTF-8). */
juce::Image renderOutsideSvg (const void* data, std::size_t size, const SvgLimits& limits = {});

} // namespace core
