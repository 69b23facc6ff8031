#include "lube/objects/ColourPaletteObject.h"

namespace lube
{

ColourPaletteObject::ColourPaletteObject (const ColourPaletteObject& other)
    : core::RefCounted(), Object (other), ObjectInterface(), Composite(), ClonableObject(), colours (other.colours)
{
}

juce::Colour ColourPaletteObject::getColour (int index) const noexcept
{
    return index >= 0 && index < size ? colours[static_cast<std::size_t> (index)] : juce::Colour();
}

void ColourPaletteObject::setColour (int index, juce::Colour colour) noexcept
{
    if (index >= 0 && index < size)
        colours[static_cast<std::size_t> (index)] = colour;
}

const juce::String& ColourPaletteObject::getClassName() const
{
    static const juce::String name ("ColourPalette");
    return name;
}

} // namespace lube
