#pragma once

#include "fx/Tweak.h"

#include <juce_core/juce_core.h>

namespace fx
{

// The value texts that effects show for their tweaks.

/** "false" below 0.5, else "true". */
juce::String formatSwitch (double value);
/** "%d". */
juce::String formatInteger (int value);
/** "%3.2f". */
juce::String formatPlain (double value);
/** "%5.2fHz". */
juce::String formatFrequency (double hertz);
/** "%5.2fms". */
juce::String formatTime (double milliseconds);
/** "%3.2f%%" of value x 100. */
juce::String formatPercent (double value);
/** "%d%%" of the value x 100, truncated toward zero. */
juce::String formatWholePercent (double value);
/** "%2.1fdBFS" of a level in dB. */
juce::String formatDecibelsFs (double decibels);

/** 20 log10 (gain), or floorDb for a gain of 0 (or below). */
double decibelsOrFloor (double gain, double floorDb);

/** The text of a tweak without a text of its own: a switch (kind 0) reads "true" when the value
    is exactly 1.0, else "false"; a continuous kind (1, 2) the value with three decimals; any
    other kind is empty. */
juce::String defaultTweakText (const TweakInfo& info, const Tweak& tweak, int valueIndex);

} // namespace fx
