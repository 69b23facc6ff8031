// The deck's block processing: taking over tracks and beat grids, the end of the track, the
// state of a deck without a track, gain, and quantized actions inside a block.
#include "DeckTesting.h"

#include "support/AllocationCounter.h"
#include "support/Signals.h"
#include "tracks/StraightBeatGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
/** JUCE's timer thread starts through the message loop: the loop must exist before the first
    deck starts its timers, as it does in the program, and the timer thread ends before the
    program's statics go, as the program's shutdown ends it. */
class MessageLoopFirst final : public ::testing::Environment
{
public:
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};
[[maybe_unused]] const auto* const messageLoopFirst = ::testing::AddGlobalTestEnvironment (new MessageLoopFirst);

using decktest::Deck;
using decktest::OfflineDeck;
using decktest::SignalCount;
using decktest::FixedClock;

/** A media source that reports its deletion. */
class WatchedMedia final : public velqa::MediaSource
{
public:
    using velqa::MediaSource::MediaSource;
    ~WatchedMedia() override
    {
        if (deleted != nullptr)
            *deleted = true;
    }
    bool* deleted = nullptr;
};

/** A grid that reports its deletion. */
class WatchedGrid final : public tracks::StraightBeatGrid
{
public:
    explicit WatchedGrid (bool& d) : tracks::StraightBeatGrid (120.0, 0.0, 60000.0, 0.0), deleted (d) {}
    ~WatchedGrid() override { deleted = true; }

private:
    bool& deleted;
};

/** Below -120 dB: the stretcher leaves a tiny offset against denormals in its fade-out. */
bool isSilent (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getMagnitude (0, buffer.getNumSamples()) < 1.0e-6f;
}

struct DeckBlocks : ::testing::Test
{
    DeckBlocks()
    {
        oneSecond = decktest::writeTone (temp.folder.getChildFile ("tone.wav"), 1.0, 440.0);
        steady = decktest::writeWav (temp.folder.getChildFile ("steady.wav"), 2.0, [] (juce::int64) { return 0.5f; });
    }

    decktest::TempFolder temp;
    juce::File oneSecond, steady;
};

TEST_F (DeckBlocks, ATrackHandedOverWhileAnotherWaitsReplacesItAndTheOneItReplacesIsFreedOffTheAudioThread)
{
    OfflineDeck d;
    bool firstGone = false, secondGone = false;
    auto first = decktest::openInMemory<WatchedMedia> (oneSecond);
    auto second = decktest::openInMemory<WatchedMedia> (oneSecond);
    first->deleted = &firstGone;
    second->deleted = &secondGone;
    auto* secondSource = second.get();

    d.deck.setMedia (std::move (first));
    EXPECT_TRUE (d.deck.isMediaPending());
    d.deck.setMedia (std::move (second));
    EXPECT_TRUE (firstGone) << "never played: deleted at once by the message thread";
    EXPECT_EQ (d.deck.getPosition(), 0.0) << "a waiting track starts at 0";

    d.render();
    EXPECT_EQ (d.deck.getCurrentMedia(), secondSource);
    EXPECT_FALSE (d.deck.isMediaPending());
    EXPECT_TRUE (d.deck.hasTrack());
    EXPECT_NEAR (d.deck.getTrackLength(), 1000.0, 0.01);

    // A track replacing the one playing: the block leaves the old one to the message thread.
    d.deck.setMedia (decktest::openInMemory (oneSecond));
    d.render();
    EXPECT_NE (d.deck.getCurrentMedia(), secondSource);
    EXPECT_FALSE (secondGone);
    d.deck.collectRetiredMedia();
    EXPECT_TRUE (secondGone);

    d.deck.setMedia (nullptr);
    EXPECT_EQ (d.deck.getTrackLength(), 0.0);
    d.render();
    EXPECT_FALSE (d.deck.hasTrack());
    EXPECT_EQ (d.deck.getCurrentMedia(), nullptr);
}

TEST_F (DeckBlocks, PlayingIntoTheEndAndTheLeadOutPausesTheDeckBackAtTheStart)
{
    OfflineDeck d;
    d.load (decktest::openInMemory (oneSecond));
    d.set (Deck::leadOutParam, 200.0f / 60000.0f);
    d.play();

    double before = 0.0;
    int blocks = 0;
    for (; blocks < 300; ++blocks)
    {
        before = d.deck.getPosition();
        d.render();
        if (blocks > 0 && d.get (Deck::playbackStateParam) == 0.5f)
            break;
        EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f) << "plays on until then, lead out included";
    }
    const double blockMs = 512.0 * 1000.0 / 44100.0;
    EXPECT_LT (before, 1200.0) << "stops in the block that reaches length + lead out";
    EXPECT_GE (before + blockMs, 1200.0 - 1.0);
    EXPECT_EQ (d.deck.getPosition(), 0.0);
    EXPECT_EQ (d.get (Deck::cueStateParam), 1.0f) << "paused at the end, the cue is armed";

    for (int i = 0; i < 3; ++i)
    {
        d.render();
        EXPECT_TRUE (isSilent (d.buffer)) << "block " << i;
        EXPECT_EQ (d.deck.getPosition(), 0.0);
        EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f);
    }

    // Played again, it starts from the beginning of the track.
    d.play();
    d.render();
    d.render();
    EXPECT_GT (d.buffer.getMagnitude (0, 0, d.block), 0.4f);
    EXPECT_NEAR (d.deck.getPosition(), 2 * blockMs, 1.0);
}

TEST_F (DeckBlocks, HoldingTheCueIntoTheEndReleasesItAndReturnsToTheStart)
{
    OfflineDeck d;
    d.load (decktest::openInMemory (oneSecond));
    d.set (Deck::cuePointParam, 0.9f);
    d.set (Deck::cueStateParam, 0.5f);
    d.render();
    d.render();
    EXPECT_GT (d.buffer.getMagnitude (0, 0, d.block), 0.4f) << "the held cue previews";
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f);
    EXPECT_GT (d.deck.getPosition(), 900.0);

    for (int blocks = 0; blocks < 50 && d.get (Deck::cueStateParam) != 0.0f; ++blocks)
        d.render();
    EXPECT_EQ (d.get (Deck::cueStateParam), 0.0f);
    EXPECT_EQ (d.deck.getPosition(), 0.0);
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f);
    d.render();
    d.render();
    EXPECT_TRUE (isSilent (d.buffer));
    EXPECT_EQ (d.deck.getPosition(), 0.0);
}

TEST_F (DeckBlocks, WithoutATrackEveryBlockReportsTheCueReleasedAndTheDeckPaused)
{
    struct Case
    {
        const char* name;
        float playback, cue; // -1: not commanded
    };
    const Case cases[] = {
        { "nothing asked", -1.0f, -1.0f },
        { "play", 0.0f, -1.0f },
        { "cue held", -1.0f, 0.5f },
        { "cue armed", -1.0f, 1.0f },
        { "play with the cue held", 0.0f, 0.5f },
    };
    for (const auto& c : cases)
    {
        OfflineDeck d;
        for (int block = 0; block < 3; ++block)
        {
            if (c.cue >= 0.0f)
                d.set (Deck::cueStateParam, c.cue);
            if (c.playback >= 0.0f)
                d.set (Deck::playbackStateParam, c.playback);
            d.render();
            EXPECT_EQ (d.get (Deck::cueStateParam), 0.0f) << c.name;
            EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f) << c.name;
            EXPECT_EQ (d.deck.getPosition(), 0.0) << c.name;
            EXPECT_TRUE (isSilent (d.buffer)) << c.name;
        }
    }
}

TEST_F (DeckBlocks, GainOfZeroDecibelsIsExactlyOneAndTheBottomOfTheRangeIsMinusTwelve)
{
    OfflineDeck unity, low;
    unity.load (decktest::openInMemory (oneSecond));
    low.load (decktest::openInMemory (oneSecond));
    EXPECT_EQ (unity.get (Deck::gainParam), 0.12f) << "the default";
    low.set (Deck::gainParam, 0.0f);
    for (auto* d : { &unity, &low })
    {
        d->set (Deck::pitchModeParam, 0.0f);
        d->play();
        for (int i = 0; i < 20; ++i)
            d->render();
    }
    EXPECT_EQ (unity.deck.getTransport().getGain(), 1.0f);
    const auto expected = static_cast<float> (std::pow (10.0, -12.0 / 20.0));
    EXPECT_FLOAT_EQ (low.deck.getTransport().getGain(), expected);
    for (int i = 0; i < unity.block; i += 37)
        EXPECT_NEAR (low.buffer.getSample (0, i), unity.buffer.getSample (0, i) * expected, 1e-6f);
    EXPECT_GT (unity.buffer.getMagnitude (0, 0, unity.block), 0.45f);
}

TEST_F (DeckBlocks, AQuantizedActionDueInsideABlockTakesEffectAtItsSample)
{
    // Requests 200 ms after the last beat come too late to count as on it: they wait for the
    // next one. A paused deck shows the start of a quantized jump and start to the sample.
    struct Case
    {
        double toNextMs;
        int silentBlocks, dueSample;
    };
    const Case cases[] = {
        { 10.0, 0, 441 },                   // 441 samples into the block at 44.1 kHz
        { 30.0, 2, 1323 - 2 * 512 },        // in the third block
    };
    for (const auto& c : cases)
    {
        FixedClock clock (200.0, c.toNextMs);
        OfflineDeck d;
        d.load (decktest::openInMemory (steady));
        d.set (Deck::pitchModeParam, 0.0f);
        d.render();

        d.deck.seekQuantized (250.0, 3, &clock);
        for (int i = 0; i < c.silentBlocks; ++i)
        {
            d.render();
            EXPECT_TRUE (isSilent (d.buffer)) << c.toNextMs;
            EXPECT_EQ (d.get (Deck::waitQuantizeParam), 1.0f) << "waits for the beat";
            EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f);
        }
        d.render();
        EXPECT_EQ (d.buffer.getMagnitude (0, 0, c.dueSample), 0.0f) << "paused until the beat";
        int firstSound = -1;
        for (int i = c.dueSample; i < d.block && firstSound < 0; ++i)
            if (d.buffer.getSample (0, i) != 0.0f)
                firstSound = i;
        EXPECT_GE (firstSound, c.dueSample) << c.toNextMs;
        EXPECT_LE (firstSound, c.dueSample + 8) << "the start (with its fade in) begins at the beat";
        EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f);
        EXPECT_EQ (d.get (Deck::waitQuantizeParam), 0.0f);
        // The resampler reads a few frames ahead of what it plays.
        EXPECT_NEAR (d.deck.getPosition(), 250.0 + (d.block - c.dueSample) * 1000.0 / 44100.0, 0.5);

        d.render();
        EXPECT_NEAR (d.buffer.getSample (0, 100), 0.5f, 0.01f) << "and plays on from the jump target";
    }
}

TEST_F (DeckBlocks, ALateQuantizedJumpLandsWhereTheBeatHasMovedOnAndAnUnquantizedOneAtOnce)
{
    OfflineDeck d;
    d.load (decktest::openInMemory (steady));
    d.set (Deck::pitchModeParam, 0.0f);
    d.play();
    for (int i = 0; i < 4; ++i)
        d.render();
    const double blockMs = d.block * 1000.0 / 44100.0;

    // 5 ms after a beat counts as on it: the jump runs at once, 5 ms further on.
    FixedClock justPast (5.0, 495.0);
    d.deck.seekQuantized (1000.0, 3, &justPast);
    d.render();
    EXPECT_NEAR (d.deck.getPosition(), 1005.0 + blockMs, 0.5);

    // Not quantized (beat kind 8): at once, and a paused deck plays.
    d.set (Deck::playbackStateParam, 0.5f);
    d.render();
    d.deck.seekQuantized (1500.0, 8, &justPast);
    d.render();
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f);
    EXPECT_NEAR (d.deck.getPosition(), 1500.0 + blockMs, 0.5);
}

TEST_F (DeckBlocks, PausingFadesOutArmsTheCueAndPlayingResumesWhereItStopped)
{
    OfflineDeck d;
    d.load (decktest::openInMemory (steady));
    d.set (Deck::pitchModeParam, 0.0f);
    d.play();
    for (int i = 0; i < 8; ++i)
        d.render();

    d.set (Deck::playbackStateParam, 0.5f);
    d.render();
    EXPECT_NEAR (d.buffer.getSample (0, 0), 0.5f, 0.01f) << "fades out from full level";
    EXPECT_TRUE (d.buffer.getMagnitude (0, 256, d.block - 256) < 1.0e-6f) << "silent after 256 samples";
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.5f);
    EXPECT_EQ (d.get (Deck::cueStateParam), 1.0f) << "a pause arms the cue";
    const double stoppedAt = d.deck.getPosition();
    EXPECT_NEAR (stoppedAt, 8 * d.block * 1000.0 / 44100.0, 0.5);
    d.render();
    EXPECT_TRUE (isSilent (d.buffer));
    EXPECT_EQ (d.deck.getPosition(), stoppedAt);

    d.play();
    d.render();
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f);
    EXPECT_EQ (d.get (Deck::cueStateParam), 0.0f) << "playing clears the armed cue";
    EXPECT_NEAR (d.deck.getPosition(), stoppedAt + d.block * 1000.0 / 44100.0, 0.5);

    // Cue held, then play: playing on when the cue is let go.
    d.set (Deck::playbackStateParam, 0.5f);
    d.render();
    d.set (Deck::cueStateParam, 0.5f);
    d.render();
    d.play();
    d.render();
    EXPECT_EQ (d.get (Deck::playbackStateParam), 1.0f) << "started while the cue was held";
    d.set (Deck::cueStateParam, 0.0f);
    d.render();
    d.render();
    EXPECT_EQ (d.get (Deck::playbackStateParam), 0.0f);
    EXPECT_EQ (d.get (Deck::cueStateParam), 0.0f);
    EXPECT_NEAR (d.buffer.getSample (0, 100), 0.5f, 0.01f);
}

TEST_F (DeckBlocks, MovesAddUpAndTheLoopAroundThePositionIsReported)
{
    OfflineDeck d;
    d.load (decktest::openInMemory (steady));
    d.set (Deck::pitchModeParam, 0.0f);
    d.deck.pushMove (300.0, false, false);
    d.deck.pushMove (200.0, false, false);
    d.render();
    EXPECT_NEAR (d.deck.getPosition(), 500.0, 0.01);
    EXPECT_FALSE (d.deck.isInsideLoop());
    d.deck.pushMove (5000.0, false, false);
    d.render();
    EXPECT_NEAR (d.deck.getPosition(), 500.0, 0.01) << "a move past the end of the track is skipped";

    auto* media = d.deck.getCurrentMedia();
    media->setLoopRegion (400.0, 300.0);
    media->enableLoop();
    d.render();
    EXPECT_TRUE (d.deck.isInsideLoop());
    d.deck.pushMove (300.0, false, false);
    d.render();
    EXPECT_FALSE (d.deck.isInsideLoop()) << "at 800 ms, after the loop";
    d.deck.pushMove (-300.0, false, false);
    d.render();
    EXPECT_TRUE (d.deck.isInsideLoop());
    media->disableLoop();
    d.render();
    EXPECT_FALSE (d.deck.isInsideLoop()) << "a loop let go of holds nothing";
    media->enableLoop();
    d.render();
    d.deck.setMedia (nullptr);
    d.render();
    EXPECT_FALSE (d.deck.isInsideLoop()) << "nor does a deck without a track";
}

TEST_F (DeckBlocks, TheTempoIsSignalledWhenItChangesNotEveryBlock)
{
    OfflineDeck d;
    SignalCount signals;
    d.deck.addListener (&signals);
    d.load (decktest::openInMemory (oneSecond));
    d.deck.setBeatGrid (std::make_unique<tracks::StraightBeatGrid> (120.0, 0.0, 1000.0, 0.0));
    d.set (Deck::pitchModeParam, 0.0f);
    d.play();
    for (int i = 0; i < 5; ++i)
        d.render();
    const int afterStart = signals.counts[Deck::bpmParam];
    EXPECT_GE (afterStart, 1);
    for (int i = 0; i < 5; ++i)
        d.render();
    EXPECT_EQ (signals.counts[Deck::bpmParam], afterStart) << "a steady tempo is not signalled again";
    d.deck.setPitchValue (0.25);
    for (int i = 0; i < 10; ++i)
        d.render();
    const int afterChange = signals.counts[Deck::bpmParam];
    EXPECT_GT (afterChange, afterStart);
    EXPECT_NEAR (d.deck.getAbsoluteSpeed(), 1.02, 1e-4);
    for (int i = 0; i < 5; ++i)
        d.render();
    EXPECT_EQ (signals.counts[Deck::bpmParam], afterChange) << "quiet again once the new speed is reached";
    d.deck.removeListener (&signals);
}

TEST_F (DeckBlocks, AReplacedBeatGridIsDeletedByTheTrasherOnTheMessageThreadNeverByTheBlock)
{
    bool aGone = false, bGone = false, cGone = false;
    OfflineDeck d;
    auto a = std::make_unique<WatchedGrid> (aGone);
    auto* aGrid = a.get();
    d.deck.setBeatGrid (std::move (a));
    d.render();
    EXPECT_EQ (d.deck.getCurrentBeatGrid(), aGrid);

    // Handed over twice before a block: the first never becomes current.
    d.deck.setBeatGrid (std::make_unique<WatchedGrid> (bGone));
    auto c = std::make_unique<WatchedGrid> (cGone);
    auto* cGrid = c.get();
    d.deck.setBeatGrid (std::move (c));
    d.render();
    EXPECT_EQ (d.deck.getCurrentBeatGrid(), cGrid);
    EXPECT_FALSE (aGone) << "the block only lets go of it";
    EXPECT_FALSE (bGone);

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return aGone && bGone; }, 3000));
    EXPECT_FALSE (cGone) << "the grid in use stays";

    d.deck.idle();
    EXPECT_EQ (d.deck.getCurrentBeatGrid(), cGrid);
}

TEST_F (DeckBlocks, ADeckMakesItsStretcherWhenATrackIsHandedToItAndPlaysItKeyShiftedFromTheFirstBlock)
{
    OfflineDeck d;
    const auto& stretcher = d.deck.getWarpingSource().getStretchSource().getStretcher();
    EXPECT_FALSE (stretcher.hasInstance()) << "a prepared deck without a track holds no stretcher";
    EXPECT_GT (stretcher.getMaxInputFrames(), 10 * d.block) << "its buffers are sized for one all the same";

    d.deck.setKeyShift (2);
    d.deck.setStartImmediately();
    d.deck.setMedia (decktest::openInMemory (oneSecond));
    EXPECT_TRUE (stretcher.hasInstance()) << "made before the audio thread takes the track";
    d.play();

    std::vector<float> played;
    for (int i = 0; i < 24; ++i)
    {
        d.render();
        if (i == 0)
            EXPECT_GT (d.buffer.getMagnitude (0, 0, d.block), 0.3f) << "the first block is not silent";
        played.insert (played.end(), d.buffer.getReadPointer (0), d.buffer.getReadPointer (0) + d.block);
    }
    const auto count = static_cast<int> (played.size()) - 2048;
    const double shifted = 440.0 * std::pow (2.0, 2.0 / 12.0);
    EXPECT_GT (zindo::test::goertzelAmplitude (played.data() + 2048, count, shifted, 44100.0),
               10.0 * zindo::test::goertzelAmplitude (played.data() + 2048, count, 440.0, 44100.0))
        << "two semitones up";
}

TEST_F (DeckBlocks, AfterWarmUpABlockAllocatesNothingWhateverItDoes)
{
    // Under RealtimeSanitizer the counter sees only new and delete, and the sanitizer stops the
    // program on any other heap call inside the block.
    OfflineDeck d;
    d.load (decktest::openInMemory (oneSecond));
    d.set (Deck::leadOutParam, 0.5f / 60.0f);
    d.play();
    for (int mode = 0; mode < 3; ++mode)
    {
        d.set (Deck::pitchModeParam, velqa::VelqaAudioProcessor::choiceToValue (mode, 3));
        for (int i = 0; i < 20; ++i)
            d.render();
    }

    auto next = decktest::openInMemory (oneSecond);
    FixedClock clock (200.0, 30.0);
    const std::function<void()> steps[] = {
        [&] { d.set (Deck::pitchModeParam, 0.0f); },
        [&] { d.set (Deck::pitchModeParam, 0.5f); },
        [&] { d.set (Deck::pitchModeParam, 1.0f); },
        [&] { d.deck.setKeyShift (3); },
        [&] { d.set (Deck::gainParam, 0.2f); },
        [&] { d.deck.setPitchValue (0.1); },
        [&] { d.set (Deck::reverseModeParam, 1.0f); },
        [&] { d.set (Deck::reverseModeParam, 0.0f); },
        [&] { d.deck.seekTo (800.0, 8, false); },
        [&] { d.deck.pushMove (100.0, false, false); },
        [&] { d.deck.seekQuantized (300.0, 3, &clock); },
        [&] { d.set (Deck::playbackStateParam, 0.5f); },
        [&] { d.set (Deck::cueStateParam, 0.5f); },
        [&] { d.set (Deck::cueStateParam, 0.0f); },
        [&] { d.play(); },
        [&] { d.deck.setBeatGrid (std::make_unique<tracks::StraightBeatGrid> (128.0, 0.0, 1000.0, 0.0)); },
        [&] { d.deck.setMedia (std::move (next)); },
        [&] { d.play(); },
    };
    int step = 0;
    for (const auto& before : steps)
    {
        before();
        for (int i = 0; i < 12; ++i)
        {
            juce::MidiBuffer midi;
            zindo::test::ScopedAllocationCounter counter;
            d.deck.processBlock (d.buffer, midi);
            EXPECT_EQ (counter.count(), 0u) << "step " << step << ", block " << i;
        }
        ++step;
    }
    // The blocks went through the track's end and its lead out at least once.
    for (int i = 0; i < 200; ++i)
    {
        zindo::test::ScopedAllocationCounter counter;
        d.render();
        EXPECT_EQ (counter.count(), 0u);
    }
    d.deck.collectRetiredMedia();
}

} // namespace
