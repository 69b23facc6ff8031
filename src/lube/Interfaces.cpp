#include "lube/Interfaces.h"

#include "lube/Value.h"

namespace lube
{

//==============================================================================
bool Composite::compose (Composite& target) const
{
    // The count is read again after every element: appending to oneself grows it.
    for (int index = 0; index < getElementCount(); ++index)
    {
        Value element;

        if (! getElement (index, element) || ! target.appendElement (element))
            return false;
    }

    return true;
}

bool Composite::getElement (int, Value&) const { return false; }
bool Composite::setElement (int, const Value&) { return false; }
bool Composite::resetElement (int) { return false; }
bool Composite::appendElement (const Value&) { return false; }

//==============================================================================
Configurable::Configurable (const Configurable& other)
    : core::RefCounted(),
      Object (other),
      ObjectInterface(),
      Configurator(),
      propertyNames (other.propertyNames != nullptr ? std::make_unique<juce::StringArray> (*other.propertyNames) : nullptr)
{
}

Configurable& Configurable::operator= (const Configurable& other)
{
    if (this != &other)
        propertyNames = other.propertyNames != nullptr ? std::make_unique<juce::StringArray> (*other.propertyNames) : nullptr;

    return *this;
}

Configurable::~Configurable() = default;

bool Configurable::configure (Configurable& target) const
{
    // A fresh list, not the cache: the names are asked of this object as it is now.
    juce::StringArray names;
    getPropertyNames (names);

    for (int index = 0; index < names.size(); ++index)
    {
        Value value;

        if (! getPropertyValue (index, value) || ! target.setProperty (names[index], value))
            return false;

        target.notifyObjectChanged();
    }

    return true;
}

void Configurable::getPropertyNames (juce::StringArray& names) const
{
    names.clear();
}

bool Configurable::getPropertyName (int index, juce::String& name) const
{
    if (propertyNames == nullptr)
    {
        propertyNames = std::make_unique<juce::StringArray>();
        getPropertyNames (*propertyNames);
    }

    if (index < 0 || index >= propertyNames->size())
        return false;

    name = (*propertyNames)[index];
    return true;
}

bool Configurable::getPropertyValue (int index, Value& value) const
{
    juce::String name;
    return getPropertyName (index, name) && getProperty (name, value);
}

bool Configurable::getProperty (const juce::String&, Value&) const { return false; }
bool Configurable::setProperty (const juce::String&, const Value&) { return false; }

bool Configurable::setPropertyAndNotify (const juce::String& name, const Value& value)
{
    if (! setProperty (name, value))
        return false;

    notifyObjectChanged();
    return true;
}

//==============================================================================
void Presentable::getPreferredWidths (PreferredWidths&, const Style&) const {}
juce::Component* Presentable::createViewer() { return nullptr; }

} // namespace lube
