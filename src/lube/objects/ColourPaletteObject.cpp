#include "lube/objects/ColourPaletteObject.h"

#include "lube/Value.h"
#include "lube/objects/ColourObject.h"
#include "lube/types/ObjectType.h"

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

bool ColourPaletteObject::getElement (int index, Value& element) const
{
    if (! isValidIndex (index))
        return false;

    element.set<ObjectValType<ColourObject>> (ColourObject (getColour (index)));
    return true;
}

bool ColourPaletteObject::setElement (int index, const Value& element)
{
    const auto colour = element.getObjectRef<ColourObject>();

    if (colour == nullptr || ! isValidIndex (index))
        return false;

    setColour (index, colour->getColour());
    return true;
}

bool ColourPaletteObject::resetElement (int index)
{
    if (! isValidIndex (index))
        return false;

    setColour (index, juce::Colours::transparentBlack);
    return true;
}

bool ColourPaletteObject::appendElement (const Value&)
{
    return false;
}

bool ColourPaletteObject::resetElements()
{
    colours.fill (juce::Colours::transparentBlack);
    return true;
}

const juce::String& ColourPaletteObject::getClassName() const
{
    static const juce::String name ("ColourPalette");
    return name;
}

} // namespace lube
