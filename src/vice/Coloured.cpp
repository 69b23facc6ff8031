#include "vice/Coloured.h"

#include <algorithm>

namespace vice
{

ViceColourPalette::ViceColourPalette()
    : colours { juce::Colour (0xff151515), juce::Colour (0xff444444), juce::Colour (0xffc6ced9),
                juce::Colour (0xfff08730), juce::Colour (0xfff0c830), juce::Colour (0xfff04630),
                juce::Colour (0xff00ff00), juce::Colour (0xffff0000) }
{
}

namespace
{
const ViceColourPalette& staticPalette()
{
    static const ViceColourPalette palette;
    return palette;
}
} // namespace

const juce::Colour& getPaletteColour0() { return staticPalette().colours[0]; }
const juce::Colour& getPaletteColour1() { return staticPalette().colours[1]; }
const juce::Colour& getPaletteColour2() { return staticPalette().colours[2]; }
const juce::Colour& getPaletteColour3() { return staticPalette().colours[3]; }

Coloured::Coloured() : Coloured (ViceColourPalette().colours.data(), ViceColourPalette::numColours) {}

Coloured::Coloured (const juce::Colour* palette, int size) : count (juce::jlimit (0, maxColours, size))
{
    std::copy (palette, palette + count, colours.begin());
}

Coloured::~Coloured() = default;

void Coloured::colourChanged()
{
    if (auto* component = dynamic_cast<juce::Component*> (this))
        component->repaint();
}

juce::Colour Coloured::getColour (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, count) ? colours[(size_t) index] : juce::Colour();
}

void Coloured::setColour (int index, juce::Colour colour)
{
    if (! juce::isPositiveAndBelow (index, count) || colours[(size_t) index] == colour)
        return;

    colours[(size_t) index] = colour;
    colourChanged();
}

void Typeset::fontChanged()
{
    if (auto* component = dynamic_cast<juce::Component*> (this))
        component->repaint();
}

juce::Font Typeset::getFont (int index) const
{
    return juce::isPositiveAndBelow (index, numFonts) ? fonts[(size_t) index] : juce::Font();
}

void Typeset::setFont (int index, const juce::Font& font)
{
    if (! juce::isPositiveAndBelow (index, numFonts) || fonts[(size_t) index] == font)
        return;

    fonts[(size_t) index] = font;
    fontChanged();
}

} // namespace vice
