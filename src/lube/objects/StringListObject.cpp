#include "lube/objects/StringListObject.h"

#include "lube/Value.h"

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

bool StringListObject::getElement (int index, Value& element) const
{
    if (! isValidIndex (index))
        return false;

    element.setString (strings[index]);
    return true;
}

bool StringListObject::setElement (int index, const Value& element)
{
    if (! isValidIndex (index) || ! element.isString())
        return false;

    strings.set (index, element.getString());
    return true;
}

bool StringListObject::resetElement (int index)
{
    if (! isValidIndex (index))
        return false;

    strings.set (index, {});
    return true;
}

bool StringListObject::appendElement (const Value& element)
{
    if (! element.isString())
        return false;

    strings.add (element.getString());
    return true;
}

bool StringListObject::resetElements()
{
    strings.clear();
    return true;
}

void StringListObject::getPropertyNames (juce::StringArray& names) const
{
    names.clear();
    names.add ("size");
}

bool StringListObject::getProperty (const juce::String& name, Value& value) const
{
    if (name != "size")
        return false;

    value.setInt32 (strings.size());
    return true;
}

const juce::String& StringListObject::getClassName() const
{
    static const juce::String name ("StringArray");
    return name;
}

} // namespace lube
