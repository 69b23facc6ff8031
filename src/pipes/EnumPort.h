#pragma once

#include "pipes/ConnectionPortBase.h"

#include <cstdint>
#include <map>

namespace pipes
{

/** A port holding a 32-bit value that has names: its text form is the name registered for the
    value. Each port keeps its own names; following a source copies the value only. */
class EnumPort : public ConnectionPortBase
{
public:
    EnumPort() = default;

    /** Registers a name for a value, both ways; a later pair under the same name or value
        replaces the earlier one in that direction. */
    void addValue (const juce::String& name, std::int32_t valueForName);

    std::int32_t getValue();

    /** Stores the value and notifies, whether or not it changed. */
    void setValue (std::int32_t newValue);

    void copyValueFrom (ConnectionPortBase& other) override;

    /** The value's name; false when the value has none. */
    bool getValueAsString (juce::String& text) override;

    /** The named value; false, with nothing stored, when the name is unknown. */
    bool setValueAsString (const juce::String& text, bool notify) override;

    void update() override { setDirty (false); }

private:
    std::int32_t value = 0;
    std::map<juce::String, std::int32_t> nameToValue;
    std::map<std::int32_t, juce::String> valueToName;
};

} // namespace pipes
