#pragma once

#include "pipes/Input.h"
#include "pipes/PortHolder.h"
#include "pipes/Ports.h"
#include "settings/PropertyValuePort.h"

namespace settings
{

/** A data-flow node that writes a text into a setting: connect its property input to a source
    of the setting's PropertyValue* and its text input to a text source (a formatter's output).
    A change on either input schedules an update; on the message thread the text goes through
    the value's setFromString, so the setting changes, and notifies, only when the parsed value
    differs. A property input given a text designates an empty value of its own (see
    PropertyValuePort), so the updater writes into no setting until its source changes again.
    Message thread only. Not copyable. */
class SettingUpdater : public pipes::PortHolder
{
public:
    SettingUpdater();
    ~SettingUpdater() override;

    juce::String getName() const override { return "SettingUpdater"; }

    pipes::Input<PropertyValuePort>& getPropertyInput() noexcept { return propertyInput; }
    pipes::Input<pipes::StringPort>& getTextInput() noexcept { return textInput; }

protected:
    void portsChanged() override;

private:
    pipes::Input<PropertyValuePort> propertyInput;
    pipes::Input<pipes::StringPort> textInput;
};

} // namespace settings
