// A deck driven by a real control medium: generated control vinyl decoded block by block, each
// medium record handed to the deck as its segment, as the session does once the medium has run.
#include "DeckTesting.h"

#include "velqa/engine/external_control/ControlMedia.h"
#include "velqa/engine/external_control/signals/TimecodeSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using decktest::Deck;
using decktest::OfflineDeck;
using namespace velqa::signals;

constexpr double rate = 44100.0;

struct DeckOnTimecode : ::testing::Test
{
    DeckOnTimecode()
    {
        track = decktest::writeTone (temp.folder.getChildFile ("tone.wav"), 130.0, 1000.0);
        d.load (decktest::openInMemory (track));
        d.set (Deck::keylockParam, 0.0f);
        d.set (Deck::pitchModeParam, 0.0f);
        medium.prepare (rate, d.block);
    }

    /** One device block of the signal through the medium into the deck; channel 0 of the
        deck's output appended to `out` when given. */
    void follow (TimecodeSignal& signal, int blocks, std::vector<float>* out = nullptr)
    {
        juce::AudioBuffer<float> input (2, d.block);
        for (int b = 0; b < blocks; ++b)
        {
            signal.render (input.getWritePointer (0), input.getWritePointer (1), d.block);
            const auto& records = medium.processInput (input);
            std::vector<velqa::ExternalControlSegment> segments;
            for (const auto& r : records)
                segments.push_back (velqa::toExternalControlSegment (r));
            d.deck.setExternalControlSegments (segments.data(), static_cast<int> (segments.size()), true);
            d.render();
            if (out != nullptr)
                out->insert (out->end(), d.buffer.getReadPointer (0), d.buffer.getReadPointer (0) + d.block);
        }
    }

    static double frequencyOf (const std::vector<float>& x)
    {
        // Rising zero crossings, with their fractional positions, over the whole stretch.
        double first = -1, last = -1;
        int count = 0;
        for (size_t i = 1; i < x.size(); ++i)
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                const double at = static_cast<double> (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
                if (first < 0)
                    first = at;
                last = at;
                ++count;
            }
        return count > 1 ? (count - 1) * rate / (last - first) : 0.0;
    }

    decktest::TempFolder temp;
    juce::File track;
    OfflineDeck d;
    velqa::BrelvoxControlVinyl medium;
};
} // namespace

TEST_F (DeckOnTimecode, ATimecodeAtSpeedOnePointZeroFivePlaysTheToneAtTenFiftyHertz)
{
    VinylSignal signal (rate, Motion::constant (1.05, 4.0), {}, 20000.0);
    follow (signal, static_cast<int> (1.5 * rate / d.block));
    EXPECT_EQ (d.get (Deck::externallyControlledParam), 1.0f);
    std::vector<float> out;
    follow (signal, static_cast<int> (1.0 * rate / d.block), &out);
    EXPECT_NEAR (frequencyOf (out), 1050.0, 2.0);
}

TEST_F (DeckOnTimecode, ANeedleDropInAbsoluteModeMovesTheDeckToTheSignalLessTheLeadIn)
{
    // The deck's lead-in is the medium's: 5000 ms.
    d.set (Deck::leadInParam, static_cast<float> (medium.getLeadIn() / 60000.0));
    VinylSignal signal (rate, Motion::constant (1.0, 1.0).thenDrop (120000.0, 1.0, 2.0), {}, 20000.0);
    follow (signal, static_cast<int> (0.5 * rate / d.block));
    ASSERT_EQ (d.deck.getExternalControlMode(), 1) << "control starts relative";
    d.set (Deck::externalControlModeParam, 0.0f);   // absolute
    follow (signal, static_cast<int> (0.5 * rate / d.block));
    ASSERT_EQ (d.deck.getExternalControlMode(), 0);

    // Past the drop, and a second of play after it.
    const int toDrop = static_cast<int> (std::ceil ((1.0 - signal.getElapsedSeconds()) * rate / d.block));
    follow (signal, toDrop + static_cast<int> (1.0 * rate / d.block));
    const double sinceDropMs = (signal.getElapsedSeconds() - 1.0) * 1000.0;
    EXPECT_NEAR (d.deck.getPosition(), 115000.0 + sinceDropMs, 150.0);
}
