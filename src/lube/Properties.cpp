#include "lube/Properties.h"

#include <iterator>

namespace lube
{

Properties::Properties (const Properties& other)
    : core::RefCounted(), Object (other), ObjectInterface(), ClonableObject(), Configurable (other),
      entries (other.entries)
{
}

Properties& Properties::operator= (const Properties& other)
{
    Configurable::operator= (other);
    entries = other.entries;
    return *this;
}

Properties::~Properties() = default;

void Properties::clear()
{
    entries.clear();
}

void Properties::getPropertyNames (juce::StringArray& names) const
{
    for (const auto& entry : entries)
        names.add (entry.first);
}

bool Properties::getPropertyName (int index, juce::String& name) const
{
    if (index < 0 || index >= size())
        return false;

    name = std::next (entries.begin(), index)->first;
    return true;
}

bool Properties::getProperty (const juce::String& name, Value& value) const
{
    const auto it = entries.find (name);

    if (it == entries.end())
        return false;

    value = it->second;
    return true;
}

bool Properties::setProperty (const juce::String& name, const Value& value)
{
    if (auto it = entries.find (name); it != entries.end())
        it->second = value;
    else
        entries.emplace (name, value);

    return true;
}

} // namespace lube
