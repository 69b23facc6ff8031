#pragma once

#include "maquillage/StyleProperties.h"

namespace maquillage
{

/** Draws a component's border from its style: solid bands with rounded corners, or dashes 20
    pixels long with 10-pixel gaps, each side as wide as its own width; or an outline path
    stroked at the top width. Nothing is drawn until the style sets a border type. Message
    thread. */
class BorderPainter
{
public:
    BorderPainter() = default;
    virtual ~BorderPainter() = default;

    /** Takes each of colour, type, widths and radii that the style sets. */
    virtual void setStyle (const StyleProperties& style);

    void setSize (int newWidth, int newHeight);
    void setOutline (const juce::Path& path);
    void paint (juce::Graphics& g);

    /** Whether the style set no border type, so that nothing is drawn. */
    bool isEmpty() const noexcept { return type < 0; }

    static constexpr float dashLength = 20.0f;
    static constexpr float gapLength = 10.0f;

private:
    juce::Path solidBorder() const;

    int width = 0, height = 0;
    juce::uint32 colour = 0;
    int type = -1;
    int top = 0, bottom = 0, left = 0, right = 0;
    int radiusTopLeft = 0, radiusBottomLeft = 0, radiusTopRight = 0, radiusBottomRight = 0;
    juce::Path outline;

    JUCE_DECLARE_NON_COPYABLE (BorderPainter)
};

} // namespace maquillage
