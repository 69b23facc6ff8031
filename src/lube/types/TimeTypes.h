#pragma once

#include "lube/types/NumericTypes.h"

namespace lube
{

// Durations, points in time, byte counts and sample rates: plain numbers with a notation of
// their own. Each type changes only the display text and, for the ones the user edits, the
// editor; comparison, the numeric info, conversions and the text form are the numeric base
// type's. Each is one stateless static object, usable from any thread except for the editors
// (message thread) and the texts that translate words (the message thread's translation).

/** A duration in seconds (double). */
class RelativeTimeType : public DoubleType
{
public:
    static const RelativeTimeType& getInstance();

    bool isEditable (const ValueData&) const override { return true; }
    /** A lube::RelativeTimeEditor. */
    ValueEditor* createEditor (const ValueData& data) const override;
    bool isEditorFor (const ValueData& data, ValueEditor* editor) const override;

    /** "mm:ss", with "hh:" in front from one hour on (hours are not reduced to a day: 40 hours
        is "40:00:00"); empty when the duration is below one millisecond or not a number. A
        negative duration is its length after a minus sign. */
    juce::String toString (const ValueData& data) const override;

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

    /** The duration's text followed by ":" and the milliseconds with three digits
        ("01:15:250"). */
    juce::String toString (const ValueData& data) const override;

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

    /** Empty for 0; otherwise the local time as "%m/%d/%y-%H:%M" (juce::Time::formatted). */
    juce::String toString (const ValueData& data) const override;

protected:
    TimeType() = default;

    /** The time's local-time text in the pattern, empty for 0. */
    static juce::String formatTime (const ValueData& data, const juce::String& pattern);
};

/** A point in time shown with seconds. */
class TimeSecsType : public TimeType
{
public:
    static const TimeSecsType& getInstance();

    /** Empty for 0; otherwise the local time of day as "%H:%M:%S". */
    juce::String toString (const ValueData& data) const override;

protected:
    TimeSecsType() = default;
};

/** A point in time shown as a date. */
class DateType : public TimeType
{
public:
    static const DateType& getInstance();

    bool isEditable (const ValueData&) const override { return true; }
    /** A lube::DateEditor. */
    ValueEditor* createEditor (const ValueData& data) const override;
    bool isEditorFor (const ValueData& data, ValueEditor* editor) const override;

    /** Empty for 0; otherwise the local date in the short date form of the user's locale. */
    juce::String toString (const ValueData& data) const override;

protected:
    DateType() = default;
};

/** A point in time shown as date and time of day (not registered by name). */
class DateAndTimeType : public TimeType
{
public:
    static const DateAndTimeType& getInstance();

    bool isEditable (const ValueData&) const override { return true; }
    /** A lube::DateAndTimeEditor. */
    ValueEditor* createEditor (const ValueData& data) const override;
    bool isEditorFor (const ValueData& data, ValueEditor* editor) const override;

    /** Empty for 0; otherwise the short local date, "-" and the local time of day without
        seconds, both as the user's locale writes them. */
    juce::String toString (const ValueData& data) const override;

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
    /** A lube::BytesEditor. */
    ValueEditor* createEditor (const ValueData& data) const override;
    bool isEditorFor (const ValueData& data, ValueEditor* editor) const override;

    /** The byte-size text of vice::formatByteSize: "" for 0, "1 Byte", "1023 Bytes",
        "1.5 KB", ... */
    juce::String toString (const ValueData& data) const override;

protected:
    BytesType() = default;
};

/** A sample rate in hertz (double). */
class SampleRateType : public DoubleType
{
public:
    static const SampleRateType& getInstance();

    /** The rate in JUCE's default number text followed by " Hz" ("44100 Hz"); "N/A" for 0,
        a negative rate or one that is not a number. */
    juce::String toString (const ValueData& data) const override;

protected:
    SampleRateType() = default;
};

} // namespace lube
