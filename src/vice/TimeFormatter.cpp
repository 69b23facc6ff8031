#include "vice/TimeFormatter.h"

namespace vice
{

namespace
{
const juce::String allowedConversions ("%cyYmbBdaAHIMS");
}

TimeFormatter::TimeFormatter()
{
    pattern.setValue ("%c");
    safePattern.setValue ("%c");
    addInput (time);
    addInput (pattern);
}

juce::String TimeFormatter::makeSafePattern (const juce::String& source)
{
    if (source.isEmpty())
        return "%c";

    juce::String safe;
    auto p = source.getCharPointer();

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        safe << juce::String::charToString (c);

        if (c != '%')
            continue;

        if (p.isEmpty())
        {
            safe << '%';
            break;
        }

        const auto next = p.getAndAdvance();

        if (allowedConversions.containsChar (next))
            safe << juce::String::charToString (next);
        else
            safe << '%';
    }

    return safe;
}

void TimeFormatter::process()
{
    const auto safe = makeSafePattern (pattern.getValue());
    safePattern.setValue (safe);
    text.setValue (time.getValue().formatted (safe));
}

} // namespace vice
