#include "pipes/PortText.h"

#include "core/OutsideText.h"

#include <charconv>

namespace pipes
{

namespace
{
    // std::to_chars without a precision writes the shortest text that reads back exactly, and
    // unlike printf it ignores the C locale's decimal separator.
    template <class Real>
    juce::String shortestText (Real value)
    {
        char buffer[64];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value);
        return juce::String (buffer, static_cast<std::size_t> (result.ptr - buffer));
    }
}

bool PortText<bool>::write (bool value, juce::String& text)
{
    text = value ? "on" : "off";
    return true;
}

bool PortText<bool>::read (const juce::String& text, bool& value)
{
    value = text == "on";
    return true;
}

bool PortText<int>::write (int value, juce::String& text)
{
    text = juce::String (value);
    return true;
}

bool PortText<int>::read (const juce::String& text, int& value)
{
    value = core::intFromText (text);
    return true;
}

bool PortText<std::pair<int, int>>::write (const std::pair<int, int>& value, juce::String& text)
{
    text = juce::String (value.first) + ", " + juce::String (value.second);
    return true;
}

bool PortText<std::pair<int, int>>::read (const juce::String& text, std::pair<int, int>& value)
{
    const auto separator = text.indexOf (", ");

    if (separator <= 0)
        return false;

    const auto first = text.substring (0, separator);
    const auto second = text.substring (separator + 2);

    if (second.isEmpty())
        return false;

    value = { core::intFromText (first), core::intFromText (second) };
    return true;
}

bool PortText<float>::write (float value, juce::String& text)
{
    text = shortestText (value);
    return true;
}

bool PortText<float>::read (const juce::String& text, float& value)
{
    value = static_cast<float> (core::doubleFromText (text));
    return true;
}

bool PortText<double>::write (double value, juce::String& text)
{
    text = shortestText (value);
    return true;
}

bool PortText<double>::read (const juce::String& text, double& value)
{
    // Every digit the writer gave, so that the shortest text reads back as the same double.
    value = core::doubleFromText (text);
    return true;
}

bool PortText<juce::String>::write (const juce::String& value, juce::String& text)
{
    text = value;
    return true;
}

bool PortText<juce::String>::read (const juce::String& text, juce::String& value)
{
    value = text;
    return true;
}

bool PortText<juce::Time>::write (juce::Time value, juce::String& text)
{
    text = juce::String (value.toMilliseconds());
    return true;
}

bool PortText<juce::Time>::read (const juce::String& text, juce::Time& value)
{
    value = juce::Time (core::largeIntFromText (text));
    return true;
}

bool PortText<juce::Rectangle<int>>::write (const juce::Rectangle<int>& value, juce::String& text)
{
    text = juce::String (value.getX()) + " " + juce::String (value.getY()) + " "
         + juce::String (value.getWidth()) + " " + juce::String (value.getHeight());
    return true;
}

bool PortText<juce::Rectangle<int>>::read (const juce::String& text, juce::Rectangle<int>& value)
{
    juce::StringArray parts;
    parts.addTokens (text, ",; \t\r\n", "");
    parts.removeEmptyStrings (true);

    int numbers[4] = {};

    for (int i = 0; i < 4 && i < parts.size(); ++i)
        numbers[i] = core::intFromText (parts[i]);

    value = { numbers[0], numbers[1], numbers[2], numbers[3] };
    return true;
}

bool PortText<juce::Colour>::write (juce::Colour value, juce::String& text)
{
    text = juce::String::toHexString (static_cast<juce::int64> (value.getARGB()));
    return true;
}

bool PortText<juce::Colour>::read (const juce::String& text, juce::Colour& value)
{
    value = juce::Colour (static_cast<juce::uint32> (text.getHexValue32()));
    return true;
}

} // namespace pipes
