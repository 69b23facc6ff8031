#pragma once

#include <juce_core/juce_core.h>

namespace tracks
{

/** A date from a tag or a library file, as local time. Ten characters are read as YYMMDDhhmm
    (the year in this century; a month outside 1 to 12 gives the time 0). Any other text is read
    by fixed positions as "YYYY-MM-DD hh:mm:ss", each part as its leading whole number and a
    missing part as 0; a year of 0, and the empty text, give the time 0. Any thread. */
juce::Time parseDateText (const juce::String& text);

} // namespace tracks
