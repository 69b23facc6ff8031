#include "fx/TweakText.h"

#include <cmath>

namespace fx
{

juce::String formatSwitch (double value)
{
    return value < 0.5 ? "false" : "true";
}

juce::String formatInteger (int value)
{
    return juce::String::formatted ("%d", value);
}

juce::String formatPlain (double value)
{
    return juce::String::formatted ("%3.2f", value);
}

juce::String formatFrequency (double hertz)
{
    return juce::String::formatted ("%5.2fHz", hertz);
}

juce::String formatTime (double milliseconds)
{
    return juce::String::formatted ("%5.2fms", milliseconds);
}

juce::String formatPercent (double value)
{
    return juce::String::formatted ("%3.2f%%", value * 100.0);
}

juce::String formatWholePercent (double value)
{
    return juce::String::formatted ("%d%%", static_cast<int> (value * 100.0));
}

juce::String formatDecibelsFs (double decibels)
{
    return juce::String::formatted ("%2.1fdBFS", decibels);
}

double decibelsOrFloor (double gain, double floorDb)
{
    return gain > 0.0 ? 20.0 * std::log10 (gain) : floorDb;
}

juce::String defaultTweakText (const TweakInfo& info, const Tweak& tweak, int valueIndex)
{
    switch (info.kind)
    {
        case TweakInfo::switchKind:
            return tweak.getBool (valueIndex) ? "true" : "false";
        case TweakInfo::unipolarKind:
        case TweakInfo::bipolarKind:
            return juce::String::formatted ("%.3f", tweak.getValue (valueIndex));
        default:
            return {};
    }
}

} // namespace fx
