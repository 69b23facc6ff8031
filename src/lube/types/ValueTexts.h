#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace lube
{

// The text forms of plain numbers and texts in the value model, as a DoubleType, Int64Type or
// StringType value writes them (serialize), for code that writes them without holding a value.

juce::String toValueText (double number);
juce::String toValueText (std::int64_t number);
juce::String toValueText (const juce::String& text);

} // namespace lube
