#include "lube/objects/StringListObject.h"

namespace lube
{

StringListObject::StringListObject (const StringListObject& other)
    : core::RefCounted(),
      Object (other),
      ObjectInterface(),
      Composite(),
      Configurable (other),
      ClonableObject(),
      Serializable(),
      strings (other.strings)
{
}

const juce::String& StringListObject::getClassName() const
{
    static const juce::String name ("StringArray");
    return name;
}

} // namespace lube
