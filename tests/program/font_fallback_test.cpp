#include "program/FontFallbackList.h"

#include <gtest/gtest.h>

namespace
{

std::vector<std::pair<juce::String, int>> entriesOf (const brelvox::FontFallbackList& list)
{
    std::vector<std::pair<juce::String, int>> entries;

    for (const auto& entry : list.getEntries())
        entries.emplace_back (entry.typefaceName, entry.priority);

    return entries;
}

} // namespace

TEST (FontFallbackList, TheInterfaceFontsAreArialThenTheJapaneseAndChineseFacesThenArialAgain)
{
    brelvox::FontFallbackList list;
    brelvox::setInterfaceFonts (list);

    const std::vector<std::pair<juce::String, int>> expected {
        { "Arial", 0 }, { "MS PGothic", 1 }, { "SimHei", 2 }, { "Arial", 3 }
    };
    EXPECT_EQ (entriesOf (list), expected);
}

TEST (FontFallbackList, EntriesStaySortedByPriorityAndEqualOnesKeepTheirOrder)
{
    brelvox::FontFallbackList list;
    list.add ("C", 2);
    list.add ("A", 0);
    list.add ("B1", 1);
    list.add ("D", 7);
    list.add ("B2", 1);
    list.add ("Z", -1);

    const std::vector<std::pair<juce::String, int>> expected {
        { "Z", -1 }, { "A", 0 }, { "B1", 1 }, { "B2", 1 }, { "C", 2 }, { "D", 7 }
    };
    EXPECT_EQ (entriesOf (list), expected);

    list.clear();
    EXPECT_TRUE (list.getEntries().empty());
}

TEST (FontFallbackList, AMissingFaceIsStoodInForByAnInstalledEquivalent)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto installed = juce::Font::findAllTypefaceNames();

    // The set-up script installs fonts-dejavu-core, so DejaVu Sans is always there.
    ASSERT_TRUE (installed.contains ("DejaVu Sans"));

    const auto arial = brelvox::FontFallbackList::findInstalledFamily ("Arial");
    EXPECT_TRUE (installed.contains (arial)) << arial;
    EXPECT_TRUE (brelvox::FontFallbackList::findInstalledFamily ("No Such Face Anywhere").isEmpty());
    EXPECT_EQ (brelvox::FontFallbackList::findInstalledFamily ("DejaVu Sans"), "DejaVu Sans");

    brelvox::FontFallbackList list;
    EXPECT_TRUE (list.getPreferredFamily().isEmpty());

    list.add ("No Such Face Anywhere", 0);
    brelvox::setInterfaceFonts (list);
    EXPECT_EQ (list.getPreferredFamily(), arial);

    // A look and feel asking for its default face gets the preferred family.
    const juce::Font defaultFont (14.0f);
    const auto typeface = list.getTypefaceForFont (defaultFont);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), arial);

    // A font that names its own face keeps it.
    const juce::Font named ("DejaVu Sans Mono", 14.0f, juce::Font::plain);
    EXPECT_EQ (list.getTypefaceForFont (named)->getName(), juce::Font::getDefaultTypefaceForFont (named)->getName());
}
