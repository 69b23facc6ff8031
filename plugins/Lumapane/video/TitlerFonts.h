#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace video
{

/** The family fontconfig answers for a name: "Arial" is an alias on Debian that Liberation
    Sans answers; JUCE knows only the installed families by their own names. The name itself
    when fontconfig answers nothing. Any thread. */
juce::String installedFamilyFor (const juce::String& family);

/** One stretch of a line drawn in one family. JUCE 7.0.5 knows only the fonts of .ttf, .otf,
    .pfb and .pcf files: a family that only a font collection (.ttc, the CJK fonts) has comes
    as a typeface read from its file. */
struct TitlerFontRun
{
    juce::String family;
    juce::String text;
    juce::Typeface::Ptr typeface;

    juce::Font font (float height, int style) const;
};

/** The text's lines cut into runs by the family that has their characters: the installed
    family of `family` wherever it has them, fontconfig's choice for the others (a Japanese word
    in a Latin font, an emoji). Empty when the family has every character. Any thread. */
std::vector<std::vector<TitlerFontRun>> fallbackRuns (const juce::String& family, const juce::String& text);

} // namespace video
