#pragma once

#include "settings/StringArrayPropertyValue.h"

namespace velqa
{

/** The tablets the user has allowed to connect ("KRELIX Authorized Devices"): a list of device
    texts in the string list's text form, under the same type name. Message thread only. */
class KrelixDevicesPropertyValue : public settings::MonomorphicPropertyValue<KrelixDevicesPropertyValue>
{
public:
    KrelixDevicesPropertyValue() = default;
    explicit KrelixDevicesPropertyValue (const juce::StringArray& devices) : list (devices) {}

    void fromString (const juce::String& text) override { list.fromString (text); }
    juce::String toString() const override { return list.toString(); }
    juce::String getTypeName() const override { return list.getTypeName(); }

    const juce::StringArray& getDevices() const noexcept { return list.getStrings(); }

private:
    settings::StringArrayPropertyValue list;
};

} // namespace velqa
