#include "settings/IntPairPropertyValue.h"

#include "core/OutsideText.h"

namespace settings
{

void IntPairPropertyValue::fromString (const juce::String& text)
{
    const int comma = text.indexOfChar (',');

    if (comma < 0)
    {
        first = 0;
        second = core::intFromText (text);
        return;
    }

    first = core::intFromText (text.substring (0, comma));
    second = core::intFromText (text.substring (comma + 1));
}

juce::String IntPairPropertyValue::toString() const
{
    return juce::String (first) + "," + juce::String (second);
}

} // namespace settings
