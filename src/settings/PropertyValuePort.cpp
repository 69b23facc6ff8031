#include "settings/PropertyValuePort.h"

#include "settings/PropertyValue.h"

namespace settings
{

PropertyValuePort::PropertyValuePort() = default;

PropertyValuePort::~PropertyValuePort() = default;

bool PropertyValuePort::getValueAsString (juce::String& text)
{
    update();

    if (value == nullptr)
        return false;

    text = value->toString();
    return true;
}

bool PropertyValuePort::setValueAsString (const juce::String&, bool notify)
{
    valuesFromText.push_back (std::make_unique<PropertyValue>());
    value = valuesFromText.back().get();

    if (notify)
        notifyChanged();

    return true;
}

} // namespace settings
