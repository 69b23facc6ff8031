#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tracks
{

/** A date from a tag or a library file, as local time. Ten digits are read as YYMMDDhhmm
    (the year in this century; a month outside 1 to 12 gives the time 0); "2019-03-04", ten
    characters that are not all digits, is the long form. Any other text is read
    by fixed positions as "YYYY-MM-DD hh:mm:ss", each part as its leading whole number and a
    missing part as 0; a year of 0, and the empty text, give the time 0. Any thread. */
juce::Time parseDateText (const juce::String& text);

/** The same rule, with no date (rather than the time 0) for an empty text, ten digits
    whose month is outside 1 to 12, and a year of 0: for readers that leave a value unset when
    the text holds no date. */
std::optional<juce::Time> readDateText (const juce::String& text);

} // namespace tracks
