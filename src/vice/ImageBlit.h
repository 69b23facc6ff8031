#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vice
{

/** What blitImageAt knows of the image's pixels beyond their format. */
enum class BlitSource
{
    /** Any premultiplied pixels: blended as Graphics::drawImageAt blends them. */
    mixed,
    /** Every pixel has full alpha (an ARGB image filled with an opaque colour first). */
    opaque
};

/** Draws image at (x, y) as g.drawImageAt (image, x, y) draws it, pixel for pixel, but copies
    rows straight into the software renderer's target where it can: when g draws into an image
    of JUCE's software renderer (a window's back buffer, say), with a translation only, full
    opacity and a clip made of rectangles. Fully transparent source pixels are skipped and fully
    opaque ones copied; an opaque ARGB image onto an ARGB target is a row copy. Everything else
    (a transform, a path clip, a faded colour, another renderer) goes through g.drawImageAt.

    Returns true when it copied the pixels itself. Message thread. */
bool blitImageAt (juce::Graphics& g, const juce::Image& image, int x, int y, BlitSource source = BlitSource::mixed);

} // namespace vice
