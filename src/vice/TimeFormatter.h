#pragma once

#include "pipes/Filter.h"
#include "pipes/Input.h"
#include "pipes/Output.h"
#include "pipes/Ports.h"

namespace vice
{

/** Formats a time with a user's date-and-time pattern, after making the pattern safe: only the
    conversions "%cyYmbBdaAHIMS" and "%%" pass; any other "%x" and a trailing "%" become a
    literal percent sign, and the empty pattern becomes "%c". The safe pattern is published
    too, for a preview. Formatting follows the process locale (strftime). Message thread. */
class TimeFormatter : public pipes::Filter
{
public:
    TimeFormatter();

    juce::String getName() const override { return "TimeFormatter"; }

    /** The pattern made safe as described above. */
    static juce::String makeSafePattern (const juce::String& pattern);

    pipes::Input<pipes::TimePort> time;
    pipes::Input<pipes::StringPort> pattern;
    pipes::Output<pipes::StringPort> safePattern { *this };
    pipes::Output<pipes::StringPort> text { *this };

protected:
    void process() override;
};

} // namespace vice
