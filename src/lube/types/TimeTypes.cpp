#include "lube/types/TimeTypes.h"

#include "babylon/DateTimeFormat.h"
#include "lube/types/DateEditors.h"
#include "lube/types/TimeEditors.h"
#include "vice/ByteSize.h"

#include <cmath>
#include <cstdint>
#include <typeinfo>

namespace lube
{

#define ZINDO_LUBE_TYPE_INSTANCE(Name) \
    const Name& Name::getInstance()    \
    {                                  \
        static const Name instance;    \
        return instance;               \
    }

ZINDO_LUBE_TYPE_INSTANCE (RelativeTimeType)
ZINDO_LUBE_TYPE_INSTANCE (RelativeTimeMsecType)
ZINDO_LUBE_TYPE_INSTANCE (TimeType)
ZINDO_LUBE_TYPE_INSTANCE (TimeSecsType)
ZINDO_LUBE_TYPE_INSTANCE (DateType)
ZINDO_LUBE_TYPE_INSTANCE (DateAndTimeType)
ZINDO_LUBE_TYPE_INSTANCE (BytesType)
ZINDO_LUBE_TYPE_INSTANCE (SampleRateType)

#undef ZINDO_LUBE_TYPE_INSTANCE

namespace
{
/** The editor is of class E itself, not of a class derived from it: a date-and-time editor is
    no editor for plain dates. */
template <class E>
bool isExactly (const ValueEditor* editor)
{
    return editor != nullptr && typeid (*editor) == typeid (E);
}

/** A duration cut into whole hours, minutes, seconds and milliseconds, all counted toward
    zero; empty below one millisecond. */
struct DurationParts
{
    bool empty = true;
    bool negative = false;
    std::int64_t hours = 0;
    int minutes = 0, seconds = 0, milliseconds = 0;
};

DurationParts splitDuration (double seconds)
{
    DurationParts parts;

    if (! std::isfinite (seconds))
        return parts;

    // Held below the signed 64-bit range of milliseconds (about 292 million years), so that the
    // conversion below is defined.
    const double wholeMilliseconds = std::trunc (std::min (std::abs (seconds) * 1000.0, 9.0e18));

    if (wholeMilliseconds == 0.0)
        return parts;

    const auto ms = static_cast<std::int64_t> (wholeMilliseconds);
    const auto wholeSeconds = ms / 1000;
    parts.empty = false;
    parts.negative = seconds < 0.0;
    parts.hours = wholeSeconds / 3600;
    parts.minutes = static_cast<int> ((wholeSeconds / 60) % 60);
    parts.seconds = static_cast<int> (wholeSeconds % 60);
    parts.milliseconds = static_cast<int> (ms % 1000);
    return parts;
}

juce::String twoDigits (std::int64_t number)
{
    return juce::String (number).paddedLeft ('0', 2);
}

juce::String durationText (const DurationParts& parts)
{
    juce::String text;

    if (parts.negative)
        text << "-";

    if (parts.hours >= 1)
        text << twoDigits (parts.hours) << ":";

    text << twoDigits (parts.minutes) << ":" << twoDigits (parts.seconds);
    return text;
}

std::int64_t millisecondsOf (const ValueData& data)
{
    return data.hasTag (TimeType::tag) ? data.get<std::int64_t>() : 0;
}
} // namespace

//==============================================================================
ValueEditor* RelativeTimeType::createEditor (const ValueData&) const
{
    return new RelativeTimeEditor();
}

bool RelativeTimeType::isEditorFor (const ValueData&, ValueEditor* editor) const
{
    return isExactly<RelativeTimeEditor> (editor);
}

juce::String RelativeTimeType::toString (const ValueData& data) const
{
    const auto parts = splitDuration (DoubleType::read (*this, data));
    return parts.empty ? juce::String() : durationText (parts);
}

juce::String RelativeTimeMsecType::toString (const ValueData& data) const
{
    const auto parts = splitDuration (DoubleType::read (*this, data));

    if (parts.empty)
        return {};

    return durationText (parts) + ":" + juce::String (parts.milliseconds).paddedLeft ('0', 3);
}

//==============================================================================
juce::String TimeType::formatTime (const ValueData& data, const juce::String& pattern)
{
    const auto ms = millisecondsOf (data);
    return ms == 0 ? juce::String() : babylon::clampedForFormatting (juce::Time (ms)).formatted (pattern);
}

juce::String TimeType::toString (const ValueData& data) const
{
    static const juce::String pattern ("%m/%d/%y-%H:%M");
    return formatTime (data, pattern);
}

juce::String TimeSecsType::toString (const ValueData& data) const
{
    static const juce::String pattern ("%H:%M:%S");
    return formatTime (data, pattern);
}

//==============================================================================
ValueEditor* DateType::createEditor (const ValueData&) const
{
    return new DateEditor();
}

bool DateType::isEditorFor (const ValueData&, ValueEditor* editor) const
{
    return isExactly<DateEditor> (editor);
}

juce::String DateType::toString (const ValueData& data) const
{
    const auto ms = millisecondsOf (data);
    return ms == 0 ? juce::String() : babylon::formatShortDate (juce::Time (ms));
}

ValueEditor* DateAndTimeType::createEditor (const ValueData&) const
{
    return new DateAndTimeEditor();
}

bool DateAndTimeType::isEditorFor (const ValueData&, ValueEditor* editor) const
{
    return isExactly<DateAndTimeEditor> (editor);
}

juce::String DateAndTimeType::toString (const ValueData& data) const
{
    const auto ms = millisecondsOf (data);

    if (ms == 0)
        return {};

    const juce::Time time (ms);
    return babylon::formatShortDate (time) + "-" + babylon::formatTimeOfDay (time, true);
}

//==============================================================================
ValueEditor* BytesType::createEditor (const ValueData&) const
{
    return new BytesEditor();
}

bool BytesType::isEditorFor (const ValueData&, ValueEditor* editor) const
{
    return isExactly<BytesEditor> (editor);
}

juce::String BytesType::toString (const ValueData& data) const
{
    return vice::formatByteSize (Int64Type::read (*this, data));
}

//==============================================================================
juce::String SampleRateType::toString (const ValueData& data) const
{
    const auto rate = DoubleType::read (*this, data);

    // "! (rate > 0)" also catches a rate that is not a number.
    if (! (rate > 0.0) || ! std::isfinite (rate))
        return "N/A";

    return juce::String (rate) + " Hz";
}

} // namespace lube
