#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vice
{

/** The time text of a duration in seconds, to the nearest millisecond: minutes with at least two
    digits, seconds and milliseconds, for example "01:23:450". A negative duration is the
    positive one's text after a "-". Any thread. */
juce::String formatDurationText (double seconds);

/** The same text for a duration. */
juce::String getMinSecMillisText (juce::RelativeTime duration);

/** A short, rounded, localised duration: whole or one-decimal days, hours, minutes or whole
    seconds, for example "2.1 hours", "12 mins", "1 sec". Tenths are truncated, and a
    remainder too small to matter (under 6 minutes of an hour, 5 seconds of a minute, 2 hours
    of a day) is dropped. Any thread. */
juce::String getDurationText (juce::RelativeTime duration);

/** Draws one line of text centred in the area with the graphics context's current font and
    colour, the font shrunk to at least 0.66 or grown to at most 1.33 times its height so that
    the text fills the area's width (never taller than the area); what still does not fit ends
    with an ellipsis. Message thread. */
void drawFittedTextCentred (juce::Graphics& g, const juce::String& text, const juce::Rectangle<int>& area);

} // namespace vice
