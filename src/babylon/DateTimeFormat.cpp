#include "babylon/DateTimeFormat.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace babylon
{

namespace
{

enum class Kind
{
    date,
    time
};

// The locale whose conventions the user chose for dates and times (POSIX precedence for the
// LC_TIME category). Empty when nothing is set: ICU's default locale then applies.
std::string timeLocaleName()
{
    for (const auto* variable : { "LC_ALL", "LC_TIME", "LANG" })
    {
        const char* value = std::getenv (variable);

        if (value == nullptr || *value == 0)
            continue;

        // "de_DE.UTF-8@euro" -> "de_DE"; ICU does not read the encoding or the modifier.
        std::string name (value);
        name = name.substr (0, name.find_first_of (".@"));
        return name;
    }

    return {};
}

// Building a formatter loads locale data, which costs far more than formatting; each thread
// keeps the ones it used (ICU formatters must not be shared between threads).
using FormatterKey = std::tuple<std::string, Kind, icu::DateFormat::EStyle>;

std::map<FormatterKey, std::unique_ptr<icu::DateFormat>>& threadFormatters()
{
    thread_local std::map<FormatterKey, std::unique_ptr<icu::DateFormat>> formatters;
    return formatters;
}

icu::DateFormat* getFormatter (Kind kind, icu::DateFormat::EStyle style)
{
    using Key = FormatterKey;
    auto& formatters = threadFormatters();

    const auto localeName = timeLocaleName();
    const Key key { localeName, kind, style };

    if (const auto it = formatters.find (key); it != formatters.end())
        return it->second.get();

    const icu::Locale locale = localeName.empty() || localeName == "C" || localeName == "POSIX"
                                   ? icu::Locale::getDefault()
                                   : icu::Locale (localeName.c_str());

    std::unique_ptr<icu::DateFormat> formatter (kind == Kind::date ? icu::DateFormat::createDateInstance (style, locale)
                                                                   : icu::DateFormat::createTimeInstance (style, locale));

    // The time is handed over as local clock fields (see format), so the formatter must not
    // shift it by a zone of its own.
    if (formatter != nullptr)
        formatter->adoptTimeZone (icu::TimeZone::createTimeZone ("Etc/UTC"));

    return formatters.emplace (key, std::move (formatter)).first->second.get();
}

juce::String format (juce::Time original, Kind kind, icu::DateFormat::EStyle style)
{
    const auto time = clampedForFormatting (original);
    auto* formatter = getFormatter (kind, style);

    if (formatter == nullptr)
        return {};

    // The local date and time of the C library, re-expressed as the same clock reading in UTC:
    // formatted in UTC they read exactly as the local time, whatever ICU thinks the zone is.
    const juce::Time clock (time.getYear(), time.getMonth(), time.getDayOfMonth(), time.getHours(), time.getMinutes(),
                            time.getSeconds(), time.getMilliseconds(), false);

    icu::UnicodeString text;
    formatter->format (static_cast<UDate> (clock.toMilliseconds()), text);

    std::string utf8;
    text.toUTF8String (utf8);
    return juce::String::fromUTF8 (utf8.data(), static_cast<int> (utf8.size()));
}

} // namespace

void releaseThreadFormatters()
{
    threadFormatters().clear();
}

juce::String formatDate (juce::Time time, int flags)
{
    const bool longForm = (flags & DateFlags::longDate) != 0 && (flags & DateFlags::shortDate) == 0;
    return format (time, Kind::date, longForm ? icu::DateFormat::kLong : icu::DateFormat::kShort);
}

juce::String formatTime (juce::Time time, int flags)
{
    const bool withoutSeconds = (flags & TimeFlags::noSeconds) != 0;
    return format (time, Kind::time, withoutSeconds ? icu::DateFormat::kShort : icu::DateFormat::kMedium);
}

juce::String formatShortDate (juce::Time time)
{
    return formatDate (time, DateFlags::shortDate);
}

juce::String formatTimeOfDay (juce::Time time, bool withoutSeconds)
{
    return formatTime (time, withoutSeconds ? TimeFlags::noSeconds : 0);
}

juce::Time clampedForFormatting (juce::Time time) noexcept
{
    // 0001-01-01 and 9999-12-31 23:59:59.999 UTC, a day inside on each side so that no time
    // zone takes the local reading out of range.
    constexpr juce::int64 earliest = -62135596800000LL + 86400000LL;
    constexpr juce::int64 latest = 253402300799999LL - 86400000LL;
    return juce::Time (std::clamp (time.toMilliseconds(), earliest, latest));
}

} // namespace babylon
