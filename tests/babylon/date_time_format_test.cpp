#include "babylon/DateTimeFormat.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace
{

using zindo::test::ScopedEnvironment;

// 5 March 2024, 14:07:09.250 on the local clock.
const juce::Time afternoon (2024, 2, 5, 14, 7, 9, 250, true);

TEST (DateTimeFormat, FollowsTheLocaleOfTheSession)
{
    struct Case
    {
        const char* locale;
        const char *shortDate, *longDate, *time, *timeWithoutSeconds;
    };

    // ICU's CLDR patterns; the English time separates the marker with a narrow no-break space.
    const Case cases[] = {
        { "de_DE.UTF-8", "05.03.24", "5. M\xc3\xa4rz 2024", "14:07:09", "14:07" },
        { "fr_FR.UTF-8", "05/03/2024", "5 mars 2024", "14:07:09", "14:07" },
        { "en_US.UTF-8", "3/5/24", "March 5, 2024", "2:07:09\xe2\x80\xafPM", "2:07\xe2\x80\xafPM" },
    };

    ScopedEnvironment environment;
    environment.set ("LC_ALL", nullptr);
    environment.set ("LC_TIME", nullptr);

    for (const auto& c : cases)
    {
        environment.set ("LANG", c.locale);
        EXPECT_EQ (babylon::formatShortDate (afternoon), juce::String (juce::CharPointer_UTF8 (c.shortDate))) << c.locale;
        EXPECT_EQ (babylon::formatDate (afternoon, babylon::DateFlags::longDate),
                   juce::String (juce::CharPointer_UTF8 (c.longDate))) << c.locale;
        EXPECT_EQ (babylon::formatTimeOfDay (afternoon, false), juce::String (juce::CharPointer_UTF8 (c.time))) << c.locale;
        EXPECT_EQ (babylon::formatTimeOfDay (afternoon, true),
                   juce::String (juce::CharPointer_UTF8 (c.timeWithoutSeconds))) << c.locale;
    }
}

TEST (DateTimeFormat, TheTimeCategoryDecidesUnlessLcAllOverridesIt)
{
    ScopedEnvironment environment;
    environment.set ("LANG", "en_US.UTF-8");
    environment.set ("LC_TIME", "de_DE.UTF-8");
    environment.set ("LC_ALL", nullptr);
    EXPECT_EQ (babylon::formatShortDate (afternoon), "05.03.24");

    environment.set ("LC_ALL", "fr_FR.UTF-8");
    EXPECT_EQ (babylon::formatShortDate (afternoon), "05/03/2024");
}

TEST (DateTimeFormat, ShowsTheLocalClockReadingInAnyZone)
{
    ScopedEnvironment environment;
    environment.set ("LC_ALL", "de_DE.UTF-8");

    // Zones written as POSIX rules need no zone database; ICU does not know them by name.
    for (const auto* zone : { "UTC0", "XST-5:30", "YST+11" })
    {
        environment.set ("TZ", zone);
        const juce::Time lateEvening (2024, 2, 5, 23, 30, 0, 0, true);
        EXPECT_EQ (babylon::formatShortDate (lateEvening), "05.03.24") << zone;
        EXPECT_EQ (babylon::formatTimeOfDay (lateEvening, true), "23:30") << zone;
    }
}

} // namespace

namespace
{
TEST (DateTimeFormat, TimesOutsideTheCalendarAreClampedToItsEnds)
{
    ScopedEnvironment environment;
    environment.set ("LC_ALL", "de_DE.UTF-8");
    environment.set ("TZ", "UTC");

    const auto latest = babylon::formatDate (juce::Time (std::numeric_limits<juce::int64>::max()), babylon::DateFlags::longDate);
    const auto earliest = babylon::formatDate (juce::Time (std::numeric_limits<juce::int64>::min()), babylon::DateFlags::longDate);
    EXPECT_TRUE (latest.contains ("9999")) << latest;
    EXPECT_TRUE (earliest.endsWith (" 1")) << earliest;

    EXPECT_EQ (babylon::clampedForFormatting (afternoon), afternoon);
    EXPECT_EQ (babylon::clampedForFormatting (juce::Time (std::numeric_limits<juce::int64>::max())).getYear(), 9999);
}
} // namespace
