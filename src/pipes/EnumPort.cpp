#include "pipes/EnumPort.h"

namespace pipes
{

void EnumPort::addValue (const juce::String& name, std::int32_t valueForName)
{
    nameToValue[name] = valueForName;
    valueToName[valueForName] = name;
}

std::int32_t EnumPort::getValue()
{
    update();
    return value;
}

void EnumPort::setValue (std::int32_t newValue)
{
    value = newValue;
    notifyChanged();
}

void EnumPort::copyValueFrom (ConnectionPortBase& other)
{
    if (auto* port = dynamic_cast<EnumPort*> (&other))
    {
        port->update();
        value = port->value;
        notifyChanged();
    }
}

bool EnumPort::getValueAsString (juce::String& text)
{
    update();

    const auto it = valueToName.find (value);

    if (it == valueToName.end())
        return false;

    text = it->second;
    return true;
}

bool EnumPort::setValueAsString (const juce::String& text, bool notify)
{
    const auto it = nameToValue.find (text);

    if (it == nameToValue.end())
        return false;

    value = it->second;

    if (notify)
        notifyChanged();

    return true;
}

} // namespace pipes
