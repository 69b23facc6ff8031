#pragma once

#include "maquillage/StyleProperties.h"

#include <array>

namespace maquillage
{

class SkinSource;

/** Fills a component's background from its style: a colour or vertical gradient, an image
    (placed, stretched, repeated along one axis, or cut into 5 x 5 slices by an image map so
    that its corners keep their size), and a drawable on top. A disabled component's image and
    drawable are drawn at half opacity; its fill is not. Message thread. */
class BackgroundPainter
{
public:
    BackgroundPainter();
    virtual ~BackgroundPainter();

    /** Takes the colours, images, drawables, placement and image map of the style; images and
        drawables come from the skin source when one is given. */
    virtual void setStyle (const StyleProperties& style, SkinSource* source);

    void setSize (int newWidth, int newHeight);
    void setActive (bool shouldBeActive);
    void setEnabled (bool shouldBeEnabled);

    /** When not empty, painting is clipped to this outline. */
    void setOutline (const juce::Path& path);

    /** Replaces the normal fill with a colour given as ARGB hexadecimal text. */
    void setBackgroundColour (const juce::String& colourText);

    /** Whether the colour in use (active or normal) is set and opaque. */
    bool isOpaque() const noexcept;

    /** Whether there is anything to paint: an image or colour in use, or an image map. */
    bool hasContent() const noexcept;

    /** Whether what it paints is one colour at most: no gradient, image, image map, drawable or
        outline. */
    bool isPlainFill() const noexcept;

    void paint (juce::Graphics& g);

    /** 25 source rectangles, row by row, cut from an image of the given size at x = m0 … m3 and
        y = m4 … m7. Cut positions beyond the image or out of order are clamped, so no slice has
        a negative size. */
    static std::array<juce::Rectangle<int>, 25> imageMapSlices (const StyleImageMap& map, int imageWidth, int imageHeight);

    /** Where each slice is drawn in an area of the given size: corners and the middle keep
        their sizes, the others stretch so that the middle stays centred. */
    static std::array<juce::Rectangle<int>, 25> imageMapCells (const std::array<juce::Rectangle<int>, 25>& slices,
                                                               int width, int height);

    /** Draws the image's 25 slices into the cells of an area of the given size. */
    static void drawImageMap (juce::Graphics& g, const juce::Image& picture,
                              const std::array<juce::Rectangle<int>, 25>& slices, juce::Rectangle<int> area);

private:
    const juce::Image& imageInUse() const noexcept;

    const juce::Image& slicedImage (const juce::Image& picture);

    std::array<juce::Rectangle<int>, 25> slices;
    juce::Image sliced;                 // the image map drawn at the current size, redrawn on change
    const juce::ImagePixelData* slicedFrom = nullptr;
    StyleImageMap imageMap;
    int width = 0, height = 0;
    int repeatMode = noRepeat;
    StyleValue<juce::uint32> colour, activeColour, gradient, activeGradient;
    bool active = false, hasImageMap = false, enabled = true;
    juce::Image image, activeImage;
    std::unique_ptr<juce::Drawable> drawable, activeDrawable;
    int placement = juce::RectanglePlacement::centred;
    juce::Path outline;

    JUCE_DECLARE_NON_COPYABLE (BackgroundPainter)
};

} // namespace maquillage
