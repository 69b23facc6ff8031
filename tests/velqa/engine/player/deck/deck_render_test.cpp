// Offline renders with known answers: a minute of a 440 Hz tone played by a deck driven block
// by block, its pitch measured from the output's zero crossings.
#include "DeckTesting.h"

#include <gtest/gtest.h>

namespace
{
using decktest::Deck;
using decktest::OfflineDeck;

class DeckRenders : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new decktest::TempFolder();
        tone = decktest::writeTone (folder->folder.getChildFile ("a440.wav"), 60.0, 440.0);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    /** A deck with the tone loaded, at a pitch range, fader and pitch mode, playing. */
    static void start (OfflineDeck& d, int range, double fader, int mode)
    {
        d.load (decktest::openInMemory (tone));
        d.set (Deck::pitchRangeParam, velqa::VelqaAudioProcessor::choiceToValue (range, Deck::pitchRangeCount));
        d.deck.setPitchValue (fader);
        d.set (Deck::pitchModeParam, velqa::VelqaAudioProcessor::choiceToValue (mode, Deck::pitchModeCount));
        d.play();
    }

    static inline decktest::TempFolder* folder = nullptr;
    static inline juce::File tone;
};

TEST_F (DeckRenders, PitchRangeFaderAndPitchModeGiveTheKnownFrequencies)
{
    struct Case
    {
        const char* name;
        int range;
        double fader;
        int mode;
        int keyShift;
        double speed, hz, tolerance;
        float keylock, keyExact;
    };
    const Case cases[] = {
        { "+-8 % at the fast end, resampled", 2, 0.0, 0, 0, 1.08, 475.2, 0.5, 0.0f, 0.0f },
        { "+-8 % at the fast end, key lock", 2, 0.0, 1, 0, 1.08, 440.0, 1.0, 1.0f, 1.0f },
        { "+-100 % at a quarter, hybrid resamples by 4/3", 6, 0.25, 2, 0, 1.5, 586.67, 1.0, 0.0f, 0.0f },
        { "two semitones up under key lock", 0, 0.5, 1, 2, 1.0, 493.88, 1.0, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        OfflineDeck d;
        d.deck.setKeyShift (c.keyShift);
        start (d, c.range, c.fader, c.mode);
        EXPECT_DOUBLE_EQ (d.deck.getUnbentRatio(), c.speed) << c.name;

        d.renderSamples (22050); // past the start fade and the stretcher's start
        const auto played = d.renderSamples (2 * 44100);
        EXPECT_NEAR (decktest::zeroCrossingFrequency (played, 44100.0), c.hz, c.tolerance) << c.name;
        EXPECT_NEAR (d.deck.getAbsoluteSpeed(), c.speed, 1e-5) << c.name;
        EXPECT_EQ (d.get (Deck::keylockParam), c.keylock) << c.name;
        EXPECT_EQ (d.get (Deck::keyExactParam), c.keyExact) << c.name;
        bool exact = false;
        EXPECT_EQ (d.deck.getKeyShift (exact), c.keyShift) << c.name;
        EXPECT_TRUE (exact) << c.name;
    }
}

TEST_F (DeckRenders, TenSecondsPlayedAtEightPercentUpReachTenPointEightSeconds)
{
    for (int mode : { 0, 1 })
    {
        OfflineDeck d;
        start (d, 2, 0.0, mode);
        const int blocks = 10 * 44100 / d.block;
        for (int i = 0; i < blocks; ++i)
            d.render();
        const double played = blocks * d.block * 1000.0 / 44100.0;
        const double blockMs = d.block * 1000.0 / 44100.0 * 1.08;
        EXPECT_NEAR (d.deck.getPosition(), played * 1.08, blockMs) << "pitch mode " << mode;
        EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f);
    }
}

} // namespace
