#pragma once

#include "lube/Interfaces.h"

namespace tracks
{

/** One cue point or loop as a value object, as the decks and deck views pass it around: an in
    and an out time in milliseconds. An out time of -1 (or equal to the in time) makes a cue
    point; an in time of -1 an unset point.

    Its properties are "inMs" and "outMs"; its text form is "[in,out]". One thread at a time. */
class CueLoop : public lube::ClonableObject, public lube::Comparable, public lube::Configurable, public lube::Serializable
{
public:
    explicit CueLoop (double inMs = -1.0, double outMs = -1.0);
    CueLoop (const CueLoop& other);
    CueLoop& operator= (const CueLoop& other);
    ~CueLoop() override;

    double getIn() const noexcept { return inMs; }
    double getOut() const noexcept { return outMs; }

    /** The out time is set (not -1) and differs from the in time. */
    bool isLoop() const noexcept;

    CueLoop* clone() const override { return new CueLoop (*this); }

    /** "inMs" and "outMs". */
    void getPropertyNames (juce::StringArray& names) const override;
    /** The time as a double value; false for any other name. */
    bool getProperty (const juce::String& name, lube::Value& value) const override;
    /** Takes a numeric value's number; false for a value that is not a number or another name. */
    bool setProperty (const juce::String& name, const lube::Value& value) override;

    bool canCompareWith (const lube::Comparable& other) const override;
    /** 0 when both times agree within 0.1 ms, otherwise 1: the points are either the same or
        different, never ordered. */
    int compareTo (const lube::Comparable& other) const override;

    /** "[" in "," out "]". */
    juce::String serialize() const override;
    /** Takes "[", a number, ",", a number, "]"; any other sequence is refused, nothing taken. */
    bool deserialize (lube::TokenStream& tokens) override;

    /** "--:--:---" for an unset point; otherwise the in time as minutes, seconds and
        milliseconds ("01:23:450"), after "L " for a loop. */
    juce::String getText() const;

    /** "CueLoop". */
    const juce::String& getClassName() const override;

private:
    double inMs;
    double outMs;
};

} // namespace tracks
