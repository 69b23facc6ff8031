#include "settings/ColourPropertyValue.h"

namespace settings
{

void ColourPropertyValue::fromString (const juce::String& text)
{
    colour = juce::Colour (static_cast<juce::uint32> (text.getHexValue32()));
}

juce::String ColourPropertyValue::toString() const
{
    return juce::String::toHexString (colour.getARGB());
}

} // namespace settings
