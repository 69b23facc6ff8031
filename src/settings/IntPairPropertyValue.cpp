#include "settings/IntPairPropertyValue.h"

namespace settings
{

void IntPairPropertyValue::fromString (const juce::String& text)
{
    const int comma = text.indexOfChar (',');

    if (comma < 0)
    {
        first = 0;
        second = text.getIntValue();
        return;
    }

    first = text.substring (0, comma).getIntValue();
    second = text.substring (comma + 1).getIntValue();
}

juce::String IntPairPropertyValue::toString() const
{
    return juce::String (first) + "," + juce::String (second);
}

} // namespace settings
