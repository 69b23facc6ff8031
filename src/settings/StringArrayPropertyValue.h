#pragma once

#include "settings/CustomPropertyValue.h"

namespace settings
{

/** A list of texts. Text form: the elements separated by single blanks, an element containing
    a blank written between double quotes. Reading splits at blanks, line feeds, carriage
    returns and tabs, a quoted run staying one element; so an element holding a tab but no
    blank does not read back whole. */
class StringArrayPropertyValue : public MonomorphicPropertyValue<StringArrayPropertyValue>
{
public:
    StringArrayPropertyValue() = default;
    explicit StringArrayPropertyValue (const juce::StringArray& strings) : strings (strings) {}

    void fromString (const juce::String& text) override;
    juce::String toString() const override;
    juce::String getTypeName() const override { return "StringArray"; }

    const juce::StringArray& getStrings() const noexcept { return strings; }
    juce::StringArray& getStrings() noexcept { return strings; }

private:
    juce::StringArray strings;
};

} // namespace settings
