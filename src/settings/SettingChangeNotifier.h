#pragma once

#include "pipes/PortHolder.h"
#include "pipes/Ports.h"
#include "settings/PropertyValue.h"
#include "settings/PropertyValuePort.h"

namespace settings
{

/** Follows one setting's value and turns its changes into typed port signals: a boolean value
    goes out on boolValue, an integer on intValue, a double on doubleValue, a text on textValue;
    an empty or custom value fires changed. Connect the value port to a port that carries the
    value to watch, and other inputs to the typed ports.

    The watched value must outlive the watching, or be replaced on the value port first. Not
    copyable. Message thread only. */
class SettingChangeNotifier : public pipes::PortHolder,
                              public PropertyValueListener
{
public:
    SettingChangeNotifier();
    ~SettingChangeNotifier() override;

    juce::String getName() const override { return "SettingChangeNotifier"; }

    void propertyValueChanged (PropertyValue* value) override;

    pipes::Input<PropertyValuePort> value;
    pipes::Input<pipes::TriggerPort> changed;
    pipes::Input<pipes::BoolPort> boolValue;
    pipes::Input<pipes::IntPort> intValue;
    pipes::Input<pipes::DoublePort> doubleValue;
    pipes::Input<pipes::StringPort> textValue;

protected:
    void portsChanged() override;

private:
    void watch (PropertyValue* newValue);
    void sendSignals();

    PropertyValue* watched = nullptr;
};

} // namespace settings
