#include "vice/TextFormatting.h"

#include <cmath>
#include <cstdint>

namespace vice
{

juce::String formatDurationText (double seconds)
{
    if (! std::isfinite (seconds))
        return {};

    // Halves go to the even millisecond, as everywhere times are rounded for display.
    const auto totalMs = static_cast<std::int64_t> (std::nearbyint (seconds * 1000.0));
    const auto magnitude = totalMs < 0 ? -totalMs : totalMs;

    const auto minutes = magnitude / 60000;
    const auto secondsPart = static_cast<int> ((magnitude / 1000) % 60);
    const auto msPart = static_cast<int> (magnitude % 1000);

    return (totalMs < 0 ? "-" : "") + juce::String (minutes).paddedLeft ('0', 2) + ":"
           + juce::String (secondsPart).paddedLeft ('0', 2) + ":" + juce::String (msPart).paddedLeft ('0', 3);
}

juce::String getMinSecMillisText (juce::RelativeTime duration)
{
    return formatDurationText (duration.inSeconds());
}

juce::String getDurationText (juce::RelativeTime duration)
{
    const auto s = duration.inSeconds();

    if (! std::isfinite (s))
        return {};

    const auto days = static_cast<std::int64_t> (s / 86400.0);
    const auto hours = static_cast<std::int64_t> (s / 3600.0);
    const auto minutes = static_cast<std::int64_t> (s / 60.0);
    const auto seconds = static_cast<std::int64_t> (s);

    const auto tenths = [] (std::int64_t amount, int per)
    { return juce::String (std::floor (10.0 * (double) amount / per) / 10.0, 1); };
    const auto text = [] (const juce::String& number, const char* word) { return number + " " + TRANS (word); };

    if (days >= 1)
    {
        if (hours % 24 > 2)
            return text (tenths (hours, 24), hours / 24 == 1 ? "day" : "days");

        return text (juce::String (hours / 24), hours / 24 == 1 ? "day" : "days");
    }

    if (hours > 0)
    {
        if (minutes % 60 < 6)
            return text (juce::String (minutes / 60), minutes / 60 == 1 ? "hour" : "hours");

        return text (tenths (minutes, 60), minutes / 60 == 1 ? "hour" : "hours");
    }

    if (minutes >= 1)
    {
        if (seconds % 60 > 5)
            return text (tenths (seconds, 60), seconds / 60 == 1 ? "min" : "mins");

        return text (juce::String (seconds / 60), seconds / 60 > 1 ? "mins" : "min");
    }

    return text (juce::String (seconds), seconds > 1 ? "secs" : "sec");
}

void drawFittedTextCentred (juce::Graphics& g, const juce::String& text, const juce::Rectangle<int>& area)
{
    if (text.isEmpty() || area.isEmpty())
        return;

    // The same bounds as a style's small and large scale, so that fitted texts line up with
    // the value texts beside them.
    constexpr float smallest = 0.66f;
    constexpr float largest = 1.33f;

    auto font = g.getCurrentFont();
    const auto width = font.getStringWidthFloat (text);
    const auto scale = width > 0.0f ? juce::jlimit (smallest, largest, static_cast<float> (area.getWidth()) / width) : 1.0f;

    font.setHeight (juce::jmin (font.getHeight() * scale, static_cast<float> (area.getHeight())));
    g.setFont (font);
    g.drawText (text, area, juce::Justification::centred, true);
}

} // namespace vice
