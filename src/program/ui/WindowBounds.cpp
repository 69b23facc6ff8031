#include "program/ui/WindowBounds.h"

namespace brelvox
{

namespace
{
bool isDecimalInteger (const juce::String& part)
{
    const auto digits = part.startsWithChar ('-') ? part.substring (1) : part;
    return digits.isNotEmpty() && digits.length() <= 9 && digits.containsOnly ("0123456789");
}
} // namespace

std::optional<juce::Rectangle<int>> parseWindowBounds (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, ",; \t\r\n", {});
    parts.removeEmptyStrings (false);

    if (parts.size() != 4)
        return std::nullopt;

    for (const auto& part : parts)
        if (! isDecimalInteger (part))
            return std::nullopt;

    const juce::Rectangle<int> bounds (parts[0].getIntValue(), parts[1].getIntValue(), parts[2].getIntValue(),
                                       parts[3].getIntValue());

    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        return std::nullopt;

    return bounds;
}

juce::String windowBoundsToText (juce::Rectangle<int> bounds)
{
    return juce::String (bounds.getX()) + " " + juce::String (bounds.getY()) + " " + juce::String (bounds.getWidth()) + " "
         + juce::String (bounds.getHeight());
}

} // namespace brelvox
