#include "video/TitlerFonts.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

namespace
{

// Debian answers the alias "Arial" with Liberation Sans (fonts-liberation); JUCE knows the
// installed family only by that name.
TEST (TitlerFonts, AliasesBecomeTheInstalledFamily)
{
    const auto installed = video::installedFamilyFor ("Arial");
    EXPECT_NE (installed, "Arial");
    EXPECT_FALSE (installed.isEmpty());
    EXPECT_EQ (video::installedFamilyFor (installed), installed);
}

TEST (TitlerFonts, CharactersTheFamilyLacksGetAFamilyThatHasThem)
{
    EXPECT_TRUE (video::fallbackRuns ("Arial", "Hello, world").empty()) << "nothing to fall back for";

    const auto installed = video::installedFamilyFor ("Arial");
    const auto japanese = juce::String::fromUTF8 ("\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf");
    const auto lines = video::fallbackRuns ("Arial", "Mix " + japanese + " end\nsecond");
    ASSERT_EQ (lines.size(), 2u);
    ASSERT_EQ (lines[0].size(), 3u);
    EXPECT_EQ (lines[0][0].family, installed);
    EXPECT_EQ (lines[0][0].text, "Mix ");
    EXPECT_NE (lines[0][1].family, installed);
    EXPECT_EQ (lines[0][1].text, japanese);
    EXPECT_EQ (lines[0][2].text, " end");
    // Drawn in a font that has the characters: not the boxes the own font draws for them.
    const auto outline = [] (const juce::Font& font, const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0, 0);
        juce::Path path;
        glyphs.createPath (path);
        return path;
    };
    const auto fallback = outline (lines[0][1].font (40.0f, juce::Font::plain), japanese);
    const auto own = outline (juce::Font (installed, 40.0f, juce::Font::plain), japanese);
    EXPECT_FALSE (fallback.isEmpty());
    EXPECT_NE (fallback.toString(), own.toString());

    ASSERT_EQ (lines[1].size(), 1u);
    EXPECT_EQ (lines[1][0].text, "second");
}

} // namespace
