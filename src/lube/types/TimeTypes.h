#pragma once

#include "lube/types/NumericTypes.h"

namespace lube
{

// Durations, points in time, byte counts and sample rates: plain numbers with a notation of
// their own. Their notations and editors are not offered yet: they show their number as the
// numeric types show it and createEditor gives null.

/** A duration in seconds (double). */
class RelativeTimeType : public DoubleType
{
public:
    static const RelativeTimeType& getInstance();

    bool isEditable (const ValueData&) const override { return true; }

    // Typed access used by lube::Value: a duration (or its seconds) in, a duration out.
    using DoubleType::assign;
    using DoubleType::create;
    void create (ValueData& data, juce::RelativeTime duration) const noexcept { data.set<double> (duration.inSeconds()); }
    void assign (ValueData& data, juce::RelativeTime duration) const noexcept { data.set<double> (duration.inSeconds()); }
    juce::RelativeTime read (const Type& valueType, const ValueData& data) const noexcept
    {
        return juce::RelativeTime (DoubleType::read (valueType, data));
    }

protected:
    RelativeTimeType() = default;
};

/** A duration in seconds, shown with milliseconds. */
class RelativeTimeMsecType : public RelativeTimeType
{
public:
    static const RelativeTimeMsecType& getInstance();

protected:
    RelativeTimeMsecType() = default;
};

/** A point in time: milliseconds since 1970-01-01 00:00 UTC (signed 64-bit); 0 means none. */
class TimeType : public Int64Type
{
public:
    static const TimeType& getInstance();

    // Typed access used by lube::Value: milliseconds, or a juce::Time.
    using Int64Type::assign;
    using Int64Type::create;
    void create (ValueData& data, juce::Time time) const noexcept { data.set<std::int64_t> (time.toMilliseconds()); }
    void assign (ValueData& data, juce::Time time) const noexcept { data.set<std::int64_t> (time.toMilliseconds()); }

protected:
    TimeType() = default;
};

/** A point in time shown with seconds. */
class TimeSecsType : public TimeType
{
public:
    static const TimeSecsType& getInstance();

protected:
    TimeSecsType() = default;
};

/** A point in time shown as a date. */
class DateType : public TimeType
{
public:
    static const DateType& getInstance();

    bool isEditable (const ValueData&) const override { return true; }

protected:
    DateType() = default;
};

/** A point in time shown as date and time of day (not registered by name). */
class DateAndTimeType : public TimeType
{
public:
    static const DateAndTimeType& getInstance();

    bool isEditable (const ValueData&) const override { return true; }

    juce::Time read (const Type& valueType, const ValueData& data) const noexcept
    {
        return juce::Time (TimeType::read (valueType, data));
    }

protected:
    DateAndTimeType() = default;
};

/** A byte count (signed 64-bit). */
class BytesType : public Int64Type
{
public:
    static const BytesType& getInstance();

    bool isEditable (const ValueData&) const override { return true; }

protected:
    BytesType() = default;
};

/** A sample rate in hertz (double). */
class SampleRateType : public DoubleType
{
public:
    static const SampleRateType& getInstance();

protected:
    SampleRateType() = default;
};

} // namespace lube
