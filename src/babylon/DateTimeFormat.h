#pragma once

#include <juce_core/juce_core.h>

namespace babylon
{

/** Flags of formatDate. Without either, the short form is used. */
namespace DateFlags
{
constexpr int shortDate = 1; // 05/03/2024
constexpr int longDate = 2;  // 5 mars 2024
} // namespace DateFlags

/** Flags of formatTime. */
namespace TimeFlags
{
constexpr int noSeconds = 2;
} // namespace TimeFlags

/** The date of a time, in local time, written the way the user's locale writes dates. The
    locale is that of LC_ALL, LC_TIME or LANG, the first that is set, else ICU's default.
    Any thread. */
juce::String formatDate (juce::Time time, int flags);

/** The time of day of a time, in local time, written the way the user's locale writes times
    (with seconds unless TimeFlags::noSeconds is given). Any thread. */
juce::String formatTime (juce::Time time, int flags);

/** The time moved into the years 1 to 9999: a damaged record's time far outside them would
    overflow JUCE's calendar arithmetic. Every formatting of a stored time goes through it. */
juce::Time clampedForFormatting (juce::Time time) noexcept;

/** formatDate with DateFlags::shortDate. */
juce::String formatShortDate (juce::Time time);

/** formatTime, without the seconds when asked. */
juce::String formatTimeOfDay (juce::Time time, bool withoutSeconds);

/** Deletes the formatters the calling thread keeps. The message thread calls it before ICU's
    clean-up at the end of the program, which would leave them pointing at freed data. */
void releaseThreadFormatters();

} // namespace babylon
