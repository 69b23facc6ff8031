#include "tracks/DateText.h"

#include "core/OutsideText.h"

namespace tracks
{

namespace
{
int part (const juce::String& text, int start, int length)
{
    return core::intFromText (text.substring (start, start + length));
}

juce::Time localTime (int year, int month, int day, int hours, int minutes, int seconds)
{
    // juce::Time counts months from 0 and takes out-of-range parts as they come, like mktime.
    return juce::Time (year, month - 1, day, hours, minutes, seconds, 0, true);
}
} // namespace

juce::Time parseDateText (const juce::String& text) { return readDateText (text).value_or (juce::Time (0)); }

std::optional<juce::Time> readDateText (const juce::String& text)
{
    if (text.isEmpty())
        return std::nullopt;

    // Ten digits are the short form; "2019-03-04", ten characters too, is the long one.
    if (text.length() == 10 && text.containsOnly ("0123456789"))
    {
        const auto month = part (text, 2, 2);

        if (month < 1 || month > 12)
            return std::nullopt;

        return localTime (2000 + part (text, 0, 2), month, part (text, 4, 2), part (text, 6, 2), part (text, 8, 2), 0);
    }

    const auto year = part (text, 0, 4);

    if (year == 0)
        return std::nullopt;

    return localTime (year, part (text, 5, 2), part (text, 8, 2), part (text, 11, 2), part (text, 14, 2), part (text, 17, 2));
}

} // namespace tracks
