#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vice
{

/** Draws the text as a path in the current font and colour, centred on the centre of area (half
    the text width left of it, the baseline half the font height below it) and rotated by angle
    radians about that centre, clipped to area; the graphics state is restored afterwards. */
void drawRotatedText (juce::Graphics& g, const juce::String& text, float angle, juce::Rectangle<int> area);

} // namespace vice
