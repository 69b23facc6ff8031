#include "settings/SettingChangeNotifier.h"

namespace settings
{

SettingChangeNotifier::SettingChangeNotifier()
{
    addPort (value);

    if (value.isConnected())
        portChanged (&value);

    // Start from "no value", so that the first connection counts as a change.
    value.setValue (nullptr);
}

SettingChangeNotifier::~SettingChangeNotifier()
{
    watch (nullptr);
    removePort (value);
}

void SettingChangeNotifier::portsChanged()
{
    watch (value.getValue());

    if (watched != nullptr)
        sendSignals();
}

void SettingChangeNotifier::propertyValueChanged (PropertyValue* changedValue)
{
    if (changedValue == watched)
        sendSignals();
}

void SettingChangeNotifier::watch (PropertyValue* newValue)
{
    if (newValue == watched)
        return;

    if (watched != nullptr)
        watched->removeListener (this);

    watched = newValue;

    if (watched != nullptr)
        watched->addListener (this);
}

void SettingChangeNotifier::sendSignals()
{
    switch (watched->getKind())
    {
        case PropertyValue::boolKind:   boolValue.setValue (watched->getBool()); break;
        case PropertyValue::intKind:    intValue.setValue (watched->getInt()); break;
        case PropertyValue::doubleKind: doubleValue.setValue (watched->getDouble()); break;
        case PropertyValue::stringKind: textValue.setValue (watched->getString()); break;
        default:                        changed.trigger(); break;
    }
}

} // namespace settings
