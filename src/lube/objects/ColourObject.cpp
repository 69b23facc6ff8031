#include "lube/objects/ColourObject.h"

namespace lube
{

ColourObject::ColourObject (const ColourObject& other)
    : core::RefCounted(), Object (other), ObjectInterface(), ClonableObject(), colour (other.colour)
{
}

const juce::String& ColourObject::getClassName() const
{
    static const juce::String name ("Colour");
    return name;
}

} // namespace lube
