#include "settings/ControllerMappingPropertyValue.h"

#include "core/OutsideText.h"

namespace settings
{

namespace
{
// Marker positions are found ignoring case, so that hand-edited texts still read.
juce::String upTo (const juce::String& rest, const juce::String& marker)
{
    const int index = rest.indexOfIgnoreCase (marker);
    return index < 0 ? rest : rest.substring (0, index);
}

juce::String after (const juce::String& rest, const juce::String& marker)
{
    const int index = rest.indexOfIgnoreCase (marker);
    return index < 0 ? juce::String() : rest.substring (index + marker.length());
}
} // namespace

ControllerMappingPropertyValue::ControllerMappingPropertyValue (const juce::String& input, const juce::String& output,
                                                                int id, bool inputUsed, bool outputUsed, bool isForced)
    : inputName (input), outputName (output), controllerId (id), useInput (inputUsed), useOutput (outputUsed), forced (isForced)
{
}

juce::String ControllerMappingPropertyValue::toString() const
{
    return "in:" + inputName
         + " out:" + outputName
         + " useIn:" + juce::String (useInput ? 1 : 0)
         + " useOut:" + juce::String (useOutput ? 1 : 0)
         + " forced:" + juce::String (forced ? 1 : 0)
         + " controllerId:" + juce::String (controllerId);
}

void ControllerMappingPropertyValue::fromString (const juce::String& text)
{
    auto rest = after (text, "in:");
    if (rest.isEmpty())
        return;

    inputName = upTo (rest, " out:");
    rest = after (rest, " out:");
    if (rest.isEmpty())
        return;

    outputName = upTo (rest, " useIn:");
    rest = after (rest, " useIn:");
    if (rest.isEmpty())
        return;

    useInput = core::intFromText (upTo (rest, " useOut:")) == 1;
    rest = after (rest, " useOut:");
    if (rest.isEmpty())
        return;

    if (rest.containsIgnoreCase (" 14bits:"))
    {
        useOutput = core::intFromText (upTo (rest, " 14bits:")) == 1;
        rest = after (rest, " 14bits:");
    }
    else if (rest.containsIgnoreCase (" forced:"))
    {
        useOutput = core::intFromText (upTo (rest, " forced:")) == 1;
    }
    else
    {
        useOutput = core::intFromText (upTo (rest, " controllerId:")) == 1;
    }

    forced = rest.containsIgnoreCase (" forced:1");

    rest = after (rest, " controllerId:");
    if (rest.isNotEmpty())
        controllerId = core::intFromText (rest);
}

} // namespace settings
