#include "vice/ImageBlit.h"

#include <cstdint>
#include <cstring>

namespace vice
{

namespace
{
using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;
using RectangleListRegion = juce::RenderingHelpers::ClipRegions<SavedState>::RectangleListRegion;

/** Reads the software renderer's current state: its stack is protected, and a member pointer
    named through a derived class reaches it on any renderer. */
struct RendererState : juce::LowLevelGraphicsSoftwareRenderer
{
    static SavedState& of (juce::LowLevelGraphicsSoftwareRenderer& renderer)
    {
        return *(renderer.*(&RendererState::stack));
    }
};

// Each row function writes what JUCE's image fill writes for an untransformed, fully opaque
// draw: PixelARGB::blend and PixelRGB::blend of the source pixel, with the two cases whose
// result is known (a zero pixel leaves the target, a full-alpha one replaces it) done without
// the arithmetic.
inline void mixPixel (juce::PixelARGB& dest, const juce::PixelARGB& src) noexcept
{
    const auto pixel = src.getNativeARGB();

    if (pixel == 0)
        return;

    if ((pixel >> 24) == 0xff)
        dest = src;
    else
        dest.blend (src);
}

void argbOverArgb (juce::PixelARGB* dest, const juce::PixelARGB* src, int width, bool opaque) noexcept
{
    if (opaque)
    {
        std::memcpy (dest, src, (size_t) width * sizeof (juce::PixelARGB));
        return;
    }

    // Transparent stretches (most of a lane over its band) and opaque ones are taken four pixels
    // at a time, each with one test.
    constexpr std::uint64_t bothAlphas = 0xff000000ff000000ull;
    int i = 0;

    for (; i + 4 <= width; i += 4)
    {
        std::uint64_t low, high;
        std::memcpy (&low, src + i, sizeof (low));
        std::memcpy (&high, src + i + 2, sizeof (high));

        if ((low | high) == 0)
            continue;

        if ((low & high & bothAlphas) == bothAlphas)
        {
            std::memcpy (dest + i, src + i, 4 * sizeof (juce::PixelARGB));
            continue;
        }

        for (int k = i; k < i + 4; ++k)
            mixPixel (dest[k], src[k]);
    }

    for (; i < width; ++i)
        mixPixel (dest[i], src[i]);
}

void rgbOverArgb (juce::PixelARGB* dest, const juce::PixelRGB* src, int width) noexcept
{
    for (int i = 0; i < width; ++i)
        dest[i].set (src[i]);
}

void argbOverRgb (juce::PixelRGB* dest, const juce::PixelARGB* src, int width, bool opaque) noexcept
{
    for (int i = 0; i < width; ++i)
    {
        if (opaque)
        {
            dest[i].set (src[i]);
            continue;
        }

        const auto pixel = src[i].getNativeARGB();

        if (pixel != 0)
            dest[i].blend (src[i]);
    }
}

void rgbOverRgb (juce::PixelRGB* dest, const juce::PixelRGB* src, int width) noexcept
{
    std::memcpy ((void*) dest, src, (size_t) width * sizeof (juce::PixelRGB));
}

bool formatHandled (const juce::Image::BitmapData& data) noexcept
{
    switch (data.pixelFormat)
    {
        case juce::Image::ARGB: return data.pixelStride == (int) sizeof (juce::PixelARGB);
        case juce::Image::RGB: return data.pixelStride == (int) sizeof (juce::PixelRGB);
        case juce::Image::SingleChannel:
        case juce::Image::UnknownFormat:
        default: return false;
    }
}

void copyRows (const juce::Image::BitmapData& dest, const juce::Image::BitmapData& src, juce::Rectangle<int> area,
               juce::Point<int> origin, bool opaque) noexcept
{
    const bool destArgb = dest.pixelFormat == juce::Image::ARGB;
    const bool srcArgb = src.pixelFormat == juce::Image::ARGB;
    const int width = area.getWidth();

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        auto* d = dest.getPixelPointer (area.getX(), y);
        const auto* s = src.getPixelPointer (area.getX() - origin.x, y - origin.y);

        if (destArgb && srcArgb)
            argbOverArgb ((juce::PixelARGB*) d, (const juce::PixelARGB*) s, width, opaque);
        else if (destArgb)
            rgbOverArgb ((juce::PixelARGB*) d, (const juce::PixelRGB*) s, width);
        else if (srcArgb)
            argbOverRgb ((juce::PixelRGB*) d, (const juce::PixelARGB*) s, width, opaque);
        else
            rgbOverRgb ((juce::PixelRGB*) d, (const juce::PixelRGB*) s, width);
    }
}

bool copyDirectly (juce::Graphics& g, const juce::Image& image, int x, int y, BlitSource source)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());

    if (renderer == nullptr || ! image.isValid())
        return false;

    auto& state = RendererState::of (*renderer);

    if (! state.transform.isOnlyTranslated || state.fillType.colour.getAlpha() != 0xff || state.clip == nullptr
        || ! state.image.isValid())
        return false;

    const auto* region = dynamic_cast<const RectangleListRegion*> (state.clip.get());

    if (region == nullptr)
        return false;

    const juce::Point<int> origin (x + state.transform.offset.x, y + state.transform.offset.y);
    const auto drawn = juce::Rectangle<int> (origin.x, origin.y, image.getWidth(), image.getHeight())
                           .getIntersection (state.image.getBounds());

    if (drawn.isEmpty())
        return true;

    // A source drawn into itself would read pixels it has just written.
    if (image.getPixelData() == state.image.getPixelData())
        return false;

    const juce::Image::BitmapData src (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dest (state.image, juce::Image::BitmapData::readWrite);

    if (! formatHandled (src) || ! formatHandled (dest))
        return false;

    const bool opaque = source == BlitSource::opaque || src.pixelFormat == juce::Image::RGB;

    for (const auto& rectangle : region->clip)
    {
        const auto area = rectangle.getIntersection (drawn);

        if (! area.isEmpty())
            copyRows (dest, src, area, origin, opaque);
    }

    return true;
}
} // namespace

bool blitImageAt (juce::Graphics& g, const juce::Image& image, int x, int y, BlitSource source)
{
    if (copyDirectly (g, image, x, y, source))
        return true;

    g.drawImageAt (image, x, y);
    return false;
}

} // namespace vice
