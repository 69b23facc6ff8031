#include "vice/TextFormatting.h"

#include <gtest/gtest.h>

namespace
{

juce::RelativeTime minutes (double m) { return juce::RelativeTime::minutes (m); }
juce::RelativeTime seconds (double s) { return juce::RelativeTime::seconds (s); }
juce::RelativeTime hours (double h) { return juce::RelativeTime::hours (h); }

TEST (DurationTexts, RoundTheDurationToItsLargestUnit)
{
    struct Case { juce::RelativeTime duration; const char* text; };
    const Case cases[] = {
        { seconds (0), "0 sec" },     { seconds (1), "1 sec" },    { seconds (1.9), "1 sec" },
        { seconds (59), "59 secs" },  { seconds (60), "1 min" },   { seconds (65), "1 min" },
        { seconds (66), "1.1 min" },  { seconds (125), "2 mins" }, { seconds (179), "2.9 mins" },
        { minutes (60), "1 hour" },   { minutes (90), "1.5 hour" }, { minutes (125), "2 hours" },
        { minutes (126), "2.1 hours" }, { hours (24), "1 day" },   { hours (27), "1.1 day" },
        { hours (50), "2 days" },     { hours (51), "2.1 days" },
    };

    for (const auto& [duration, text] : cases)
        EXPECT_EQ (vice::getDurationText (duration), text) << duration.inSeconds();
}

TEST (DurationTexts, MinutesSecondsAndMillisecondsHaveFixedWidths)
{
    EXPECT_EQ (vice::getMinSecMillisText (seconds (187.045)), "03:07:045");
    EXPECT_EQ (vice::getMinSecMillisText (seconds (6000)), "100:00:000");
    EXPECT_EQ (vice::getMinSecMillisText (seconds (0.007)), "00:00:007");
    EXPECT_EQ (vice::getMinSecMillisText (seconds (61.25)), "01:01:250");
}

} // namespace
