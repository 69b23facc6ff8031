#pragma once

// Pictures of an X screen taken over Xlib: the whole root window as the server holds it, so
// that the program's tests need no screenshot tool of the machine's.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cmath>
#include <cstdlib>

namespace zindo::test
{

namespace screen_grab_detail
{
/** One colour channel of a pixel value, at 8 bits, whatever its mask's width. */
inline juce::uint8 channel (unsigned long value, unsigned long mask)
{
    if (mask == 0)
        return 0;

    const auto bits = std::popcount (mask);
    const auto raw = (value & mask) >> std::countr_zero (mask);

    if (bits >= 8)
        return (juce::uint8) (raw >> (bits - 8));

    return (juce::uint8) (raw * 255u / ((1u << bits) - 1u));
}
} // namespace screen_grab_detail

/** The WCAG contrast ratio of two opaque colours (1 to 21). */
inline double contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto luminance = [] (juce::Colour colour) {
        const auto channel = [] (juce::uint8 value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel (colour.getRed()) + 0.7152 * channel (colour.getGreen()) + 0.0722 * channel (colour.getBlue());
    };
    const auto la = luminance (a), lb = luminance (b);
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

/** The whole screen of the display ($DISPLAY when null) as an RGB picture; an invalid image when
    the display cannot be opened or read. */
inline juce::Image grabScreen (const char* displayName = nullptr)
{
    Display* display = XOpenDisplay (displayName);

    if (display == nullptr)
        return {};

    juce::Image picture;
    const Window root = DefaultRootWindow (display);
    XWindowAttributes attributes {};

    if (XGetWindowAttributes (display, root, &attributes) != 0 && attributes.width > 0 && attributes.height > 0)
    {
        if (XImage* image = XGetImage (display, root, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap))
        {
            picture = juce::Image (juce::Image::RGB, attributes.width, attributes.height, false);
            juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x)
                {
                    const auto value = XGetPixel (image, x, y);
                    pixels.setPixelColour (x, y,
                                           juce::Colour (screen_grab_detail::channel (value, image->red_mask),
                                                         screen_grab_detail::channel (value, image->green_mask),
                                                         screen_grab_detail::channel (value, image->blue_mask)));
                }

            XDestroyImage (image);
        }
    }

    XCloseDisplay (display);
    return picture;
}

/** Writes a picture as PNG, in place of what the file held. */
inline bool writePng (const juce::Image& picture, const juce::File& file)
{
    if (! picture.isValid())
        return false;

    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (picture, out) && (out.flush(), out.getStatus().wasOk());
}

/** The whole screen, kept as a PNG file as well; invalid when it could not be taken. */
inline juce::Image grabScreenInto (const juce::File& file, const char* displayName = nullptr)
{
    auto picture = grabScreen (displayName);
    writePng (picture, file);
    return picture;
}

/** Whether two pictures differ anywhere inside the area, by more than the tolerance in a colour
    channel: a region painted again may come out a shade apart at the edges of its drawings, which
    no one sees. */
inline bool differInside (const juce::Image& first, const juce::Image& second, juce::Rectangle<int> area, int tolerance = 0)
{
    const auto apart = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) > tolerance; };

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto a = first.getPixelAt (x, y), b = second.getPixelAt (x, y);

            if (apart (a.getRed(), b.getRed()) || apart (a.getGreen(), b.getGreen()) || apart (a.getBlue(), b.getBlue()))
                return true;
        }

    return false;
}

/** How many pixels of the area differ by more than the tolerance in a channel. */
inline int pixelsApart (const juce::Image& first, const juce::Image& second, juce::Rectangle<int> area, int tolerance = 0)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (differInside (first, second, { x, y, 1, 1 }, tolerance))
                ++count;

    return count;
}

} // namespace zindo::test
