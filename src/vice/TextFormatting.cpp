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
