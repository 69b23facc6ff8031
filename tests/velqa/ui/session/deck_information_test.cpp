// What the CDJ drivers read of a deck: the deck a selector byte names, the answers of a deck
// without media, and the waveform overview's resampling.

#include "settings/SettingsManager.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/player/DeckInformation.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

namespace info = velqa::deckinfo;

TEST (DeckInformation, TheSelectorNamesTheActiveDeckOrADeckByItsInstance)
{
    juce::ScopedJuceInitialiser_GUI gui;
    velqa::SessionDecks decks;
    velqa::getSessionState().activeDeck = 2;

    EXPECT_EQ (info::findDeck (254), velqa::getPlayer (2));
    EXPECT_EQ (info::findDeck (1), velqa::getPlayer (0));
    EXPECT_EQ (info::findDeck (4), velqa::getPlayer (3));

    for (std::uint8_t outside : { 0, 5, 253, 255 })
    {
        EXPECT_EQ (info::findDeck (outside), nullptr) << int (outside);
        EXPECT_EQ (info::getPosition (outside), 0.0);
        EXPECT_EQ (info::getLength (outside), 0.0);
        EXPECT_EQ (info::getCuePoint (outside), -1.0);
        EXPECT_EQ (info::getSlipPosition (outside), 0.0);
        EXPECT_EQ (info::getTitle (outside), "");
        EXPECT_EQ (info::getGenre (outside), "");
        EXPECT_EQ (info::getTempo (outside), 0.0);
        std::uint8_t buffer[8] {};
        int length = 8;
        info::getWaveformOverview (outside, buffer, length);
        EXPECT_EQ (length, 0);
    }

    // A deck without media: cue -1, length 0, no slip, no overview.
    EXPECT_EQ (info::getCuePoint (1), -1.0);
    EXPECT_EQ (info::getLength (1), 0.0);
    EXPECT_EQ (info::getSlipPosition (254), 0.0);
    EXPECT_EQ (info::getArtist (1), "");
    EXPECT_EQ (info::getTempo (1), 0.0);
    std::uint8_t buffer[8] { 7 };
    int length = 8;
    info::getWaveformOverview (1, buffer, length);
    EXPECT_EQ (length, 0);
    EXPECT_EQ (buffer[0], 7);
}

TEST (DeckInformation, TheOverviewIsResampledAndScaledToFullHeight)
{
    // Twice as many points as peak bytes: the last points interpolate toward the last byte.
    const std::vector<std::uint8_t> peaks { 0, 100, 50, 200 };
    std::vector<std::uint8_t> points (8, 0);
    info::resampleOverview (peaks.data(), 4, points.data(), 8);
    // Before scaling: 0, 50, 100, 75, 50, 125, 200, 200; the largest (200) becomes 255.
    const std::vector<std::uint8_t> expected { 0, 64, 128, 96, 64, 159, 255, 255 };
    EXPECT_EQ (points, expected);

    // Point 0 is the caller's and counts for the largest.
    std::vector<std::uint8_t> kept (4, 0);
    kept[0] = 250;
    info::resampleOverview (peaks.data(), 4, kept.data(), 4);
    EXPECT_EQ (kept[0], 255);
    EXPECT_EQ (kept[3], static_cast<std::uint8_t> (std::lround (200 * 255.0 / 250)));

    // All zero stays zero; one point or no bytes divide by nothing.
    std::vector<std::uint8_t> zeros (4, 0), silent (6, 0);
    info::resampleOverview (zeros.data(), 4, silent.data(), 6);
    EXPECT_EQ (silent, std::vector<std::uint8_t> (6, 0));
    std::uint8_t one[1] { 9 };
    info::resampleOverview (peaks.data(), 4, one, 1);
    EXPECT_EQ (one[0], 255);
    std::vector<std::uint8_t> none (3, 0);
    info::resampleOverview (nullptr, 0, none.data(), 3);
    EXPECT_EQ (none, std::vector<std::uint8_t> (3, 0));
}

} // namespace
