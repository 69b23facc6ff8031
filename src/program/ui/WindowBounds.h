#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace brelvox
{

/** Reads a window's stored bounds, four decimal integers x, y, w and h separated by any of
    ",; \t\r\n". Nothing for another count of numbers, a part that is not a decimal integer of
    at most nine digits (with an optional minus sign), or a w or h not above 0. The text comes
    from the settings file. Any thread. */
std::optional<juce::Rectangle<int>> parseWindowBounds (const juce::String& text);

/** The text parseWindowBounds reads: "x y w h". */
juce::String windowBoundsToText (juce::Rectangle<int> bounds);

} // namespace brelvox
