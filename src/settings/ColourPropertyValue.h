#pragma once

#include "settings/CustomPropertyValue.h"

#include <juce_graphics/juce_graphics.h>

namespace settings
{

/** A colour. Text form: the 32-bit ARGB value in hexadecimal ("ff336699"). */
class ColourPropertyValue : public MonomorphicPropertyValue<ColourPropertyValue>
{
public:
    ColourPropertyValue() = default;
    explicit ColourPropertyValue (juce::Colour colour) noexcept : colour (colour) {}

    /** Reads the text's hexadecimal digits as a 32-bit ARGB value. */
    void fromString (const juce::String& text) override;
    juce::String toString() const override;
    juce::String getTypeName() const override { return "Colour"; }

    juce::Colour getColour() const noexcept { return colour; }

private:
    juce::Colour colour;
};

} // namespace settings
