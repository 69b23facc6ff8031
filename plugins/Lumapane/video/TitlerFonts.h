#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace video
{

/** The family fontconfig answers for a name: "Arial" is an alias on Debian that Liberation
    Sans answers; JUCE knows only the installed families by their own names. The name itself
    when fontconfig answers nothing. Any thread. */
juce::String installedFamilyFor (const juce::String& family);

/** One stretch of a line drawn in one family. */
struct TitlerFontRun
{
    juce::String family;
    juce::String text;
};

/** The text's lines cut into runs by the family that has their characters: the installed
    family of `family` wherever it has them, fontconfig's choice for the others (a Japanese word
    in a Latin font, an emoji). Empty when the family has every character. Any thread. */
std::vector<std::vector<TitlerFontRun>> fallbackRuns (const juce::String& family, const juce::String& text);

} // namespace video
