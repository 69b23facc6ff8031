#pragma once

#include "settings/CustomPropertyValue.h"

namespace settings
{

/** Two integers, such as a window's position or size. Text form: both in decimal joined by ","
    with no blank ("1280,720"). */
class IntPairPropertyValue : public MonomorphicPropertyValue<IntPairPropertyValue>
{
public:
    IntPairPropertyValue() = default;
    IntPairPropertyValue (int first, int second) noexcept : first (first), second (second) {}

    /** Splits at the first ","; each side reads like C atoi. Without a comma the first is 0 and
        the whole text gives the second. */
    void fromString (const juce::String& text) override;
    juce::String toString() const override;
    juce::String getTypeName() const override { return "IntPair"; }

    int getFirst() const noexcept { return first; }
    int getSecond() const noexcept { return second; }

private:
    int first = 0;
    int second = 0;
};

} // namespace settings
