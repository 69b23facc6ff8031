#include "lube/Value.h"
#include "lube/types/TimeTypes.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace
{

using namespace lube;

using zindo::test::ScopedEnvironment;

template <class T>
ValueData dataOf (typename T::ValueType number)
{
    ValueData data;
    T::getInstance().create (data, number);
    return data;
}

// 5 March 2024, 14:07:09.250 on the local clock.
const juce::Time afternoon (2024, 2, 5, 14, 7, 9, 250, true);

//==============================================================================
TEST (TimeTypes, DurationsShowMinutesAndSecondsAndHoursFromOneHourOn)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();

    const struct
    {
        double seconds;
        const char* plain;
        const char* withMilliseconds;
    } cases[] = {
        { 0.0, "", "" },
        { 0.0009, "", "" }, // below one millisecond
        { 0.0011, "00:00", "00:00:001" },
        { 75.0, "01:15", "01:15:000" },
        { 75.25, "01:15", "01:15:250" },
        { 59 * 60 + 59.0, "59:59", "59:59:000" },
        { 3725.0, "01:02:05", "01:02:05:000" },
        { 9 * 3600 + 5.0, "09:00:05", "09:00:05:000" },
        { 40 * 3600.0, "40:00:00", "40:00:00:000" }, // hours are not reduced to a day
        { 125 * 3600.0 + 0.5, "125:00:00", "125:00:00:500" },
        { -75.5, "-01:15", "-01:15:500" },
        { nan, "", "" },
        { std::numeric_limits<double>::infinity(), "", "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (RelativeTimeType::getInstance().toString (dataOf<DoubleType> (c.seconds)), c.plain) << c.seconds;
        EXPECT_EQ (RelativeTimeMsecType::getInstance().toString (dataOf<DoubleType> (c.seconds)), c.withMilliseconds)
            << c.seconds;
    }

    // Far beyond any track, the text is still written without overflowing.
    EXPECT_TRUE (RelativeTimeType::getInstance().toString (dataOf<DoubleType> (1.0e300)).endsWith (":00"));
}

TEST (TimeTypes, PointsInTimeUseFixedPatternsAndTheLocaleForDates)
{
    const auto at = dataOf<Int64Type> (afternoon.toMilliseconds());
    const auto none = dataOf<Int64Type> (0);

    EXPECT_EQ (TimeType::getInstance().toString (at), "03/05/24-14:07");
    EXPECT_EQ (TimeSecsType::getInstance().toString (at), "14:07:09");

    const auto oneMillisecond = dataOf<Int64Type> (1);
    EXPECT_EQ (TimeType::getInstance().toString (oneMillisecond), juce::Time (1).formatted ("%m/%d/%y-%H:%M"))
        << "only 0 means no time";

    ScopedEnvironment environment;
    environment.set ("LC_TIME", nullptr);
    environment.set ("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ (DateType::getInstance().toString (at), "05.03.24");
    EXPECT_EQ (DateAndTimeType::getInstance().toString (at), "05.03.24-14:07") << "short date, time without seconds";

    environment.set ("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ (DateType::getInstance().toString (at), "3/5/24");

    for (const Type* type : { static_cast<const Type*> (&TimeType::getInstance()), static_cast<const Type*> (&TimeSecsType::getInstance()),
                              static_cast<const Type*> (&DateType::getInstance()), static_cast<const Type*> (&DateAndTimeType::getInstance()) })
        EXPECT_EQ (type->toString (none), "") << "0 is no time";
}

TEST (TimeTypes, SampleRatesAndByteCounts)
{
    const struct
    {
        double rate;
        const char* text;
    } rates[] = {
        { 0.0, "N/A" },
        { -1.0, "N/A" },
        { std::numeric_limits<double>::quiet_NaN(), "N/A" },
        { 48000.0, "48000 Hz" },
        { 44100.0, "44100 Hz" },
    };

    for (const auto& c : rates)
        EXPECT_EQ (SampleRateType::getInstance().toString (dataOf<DoubleType> (c.rate)), c.text) << c.rate;

    EXPECT_EQ (SampleRateType::getInstance().toString (dataOf<DoubleType> (22050.5)), juce::String (22050.5) + " Hz");

    const struct
    {
        std::int64_t bytes;
        const char* text;
    } sizes[] = {
        { 0, "" },
        { 1, "1 Byte" },
        { 1023, "1023 Bytes" },
        { 1024, "1.0 KB" },
        { 1536, "1.5 KB" },
        { -5, "-5 Bytes" },
        { 1048576, "1.0 MB" },
        { 5LL * 1073741824 / 2, "2.5 GB" },
    };

    for (const auto& c : sizes)
        EXPECT_EQ (BytesType::getInstance().toString (dataOf<Int64Type> (c.bytes)), c.text) << c.bytes;
}

TEST (TimeTypes, OnlyTheNotationDiffersFromTheNumericBase)
{
    const Value duration (std::in_place_type<RelativeTimeType>, 75.25);
    const Value sooner (std::in_place_type<RelativeTimeType>, 60.0);
    EXPECT_GT (duration.compare (sooner), 0);
    EXPECT_EQ (duration.toDisplayString(), juce::String (75.25)) << "the text form stays the number";
    EXPECT_EQ (duration.toString(), "01:15");
    EXPECT_DOUBLE_EQ (duration.toDouble(), 75.25);

    const Value size (std::in_place_type<BytesType>, std::int64_t { 1536 });
    EXPECT_EQ (size.toDisplayString(), "1536");
    EXPECT_EQ (size.toString(), "1.5 KB");
}

} // namespace
