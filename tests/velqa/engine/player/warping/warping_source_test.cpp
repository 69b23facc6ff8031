#include "velqa/engine/player/ReversibleAudioSourceAdapter.h"
#include "velqa/engine/player/WarpingAudioSource.h"

#include "../sources/SourceTesting.h"
#include "support/AllocationCounter.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using velqa::WarpingAudioSource;

/** A track whose every sample holds its own position. */
class Track : public velqa::ReversibleAudioSourceAdapter
{
public:
    Track() : velqa::ReversibleAudioSourceAdapter (&below, false) {}
    sourcetest::PositionSource below;
};

/** A warping source playing a track, blocks of `block` samples. */
struct Deck
{
    explicit Deck (int mode, double rate = 44100.0, int blockSize = 256, int kit = velqa::RubberBandKit::faster)
        : block (blockSize), buffer (2, blockSize)
    {
        vsp::initialise();
        warp.setWarpMode (mode);
        // The short start-up of R2 keeps these few-block timings tight; the deck's own engine
        // (R3, short window) is measured by the deck's renders.
        warp.getStretchSource().setKitMode (kit);
        warp.prepareToPlay (block, rate);
        warp.setSource (&track, false);
        warp.setPlaying (true);
    }

    ~Deck() { warp.setSource (nullptr, false); }

    void render (int blocks = 1)
    {
        for (int i = 0; i < blocks; ++i)
            warp.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, block));
    }

    int block;
    juce::AudioBuffer<float> buffer;
    Track track;
    WarpingAudioSource warp;
};

TEST (WarpingAudioSource, ASecondSeekBeforeTheNextBlockReplacesTheFirst)
{
    Deck deck (0);
    deck.render (4);
    deck.track.below.seeks.clear();

    deck.warp.setNextReadPosition (1000);
    deck.warp.setNextReadPosition (50000);
    EXPECT_EQ (deck.warp.getNextReadPosition(), 50000) << "the pending target until the next block";

    deck.render();
    const auto& seeks = deck.track.below.seeks;
    EXPECT_EQ (std::count (seeks.begin(), seeks.end(), juce::int64 { 1000 }), 0);
    EXPECT_EQ (std::count (seeks.begin(), seeks.end(), juce::int64 { 50000 }), 1);
    // The resampler reads a few frames ahead of what it plays.
    EXPECT_NEAR (static_cast<double> (deck.warp.getNextReadPosition()), 50000.0 + deck.block, 16.0);
    EXPECT_NEAR (deck.buffer.getSample (0, deck.block - 1), 50000.0f + deck.block, 128.0f) << "it plays from there";
}

TEST (WarpingAudioSource, KeyLockedPositionFollowsWhatIsHeardAndReversingContinuesFromIt)
{
    Deck deck (1);
    deck.render (40);
    // The stretcher takes its input about a tenth of a second ahead of its output: the position
    // is what left it.
    const auto heard = deck.warp.getNextReadPosition();
    EXPECT_NEAR (static_cast<double> (heard), 40.0 * deck.block, 64.0);
    EXPECT_TRUE (deck.warp.isPureStretch());
    EXPECT_TRUE (deck.warp.isKeyExact());
    EXPECT_GT (deck.buffer.getMagnitude (0, 0, deck.block), 1000.0f) << "the stretcher is heard";

    deck.track.below.seeks.clear();
    deck.warp.setSpeed (-1.0);
    deck.render();

    EXPECT_TRUE (deck.warp.isReversed());
    ASSERT_FALSE (deck.track.below.seeks.empty());
    EXPECT_EQ (deck.track.below.seeks.front(), heard) << "the chain turns where the listener is";
    EXPECT_NEAR (static_cast<double> (deck.warp.getNextReadPosition()), static_cast<double> (heard - deck.block), 64.0);

    deck.render (10);
    EXPECT_NEAR (static_cast<double> (deck.warp.getNextReadPosition()), static_cast<double> (heard - 11 * deck.block),
                 64.0);
    EXPECT_FLOAT_EQ (deck.warp.getAppliedSpeed(), -1.0f);
}

TEST (WarpingAudioSource, AKeyLockedSeekPlaysTheNewPlace)
{
    Deck deck (1);
    deck.render (40);
    // The stretcher's held audio is dropped; its fade-in starts from input read ahead, hence the
    // tolerance on the first block.
    deck.warp.setNextReadPosition (50000);
    deck.render();
    EXPECT_NEAR (deck.buffer.getSample (0, deck.block - 1), 50000.0f + deck.block, 4410.0f);
    deck.render (20);
    EXPECT_NEAR (deck.buffer.getSample (0, deck.block - 1), static_cast<float> (deck.warp.getNextReadPosition()), 64.0f)
        << "what is heard is where the position says";
}

TEST (WarpingAudioSource, KeyLockedSpeedMovesThePositionByTheStretchAlone)
{
    Deck deck (1);
    deck.warp.setSpeed (1.5);
    deck.render (40);
    EXPECT_NEAR (static_cast<double> (deck.warp.getNextReadPosition()), 1.5 * 40 * deck.block, 128.0);
    EXPECT_TRUE (deck.warp.isPureStretch());
    EXPECT_FLOAT_EQ (deck.warp.getScratchSource().getSpeed(), 1.0f) << "nothing is resampled";

    Deck plain (0);
    plain.warp.setSpeed (1.5);
    plain.render (40);
    EXPECT_FALSE (plain.warp.isPureStretch());
    EXPECT_FALSE (plain.warp.isKeyExact());
    EXPECT_NEAR (static_cast<double> (plain.warp.getNextReadPosition()), 1.5 * 40 * plain.block, 200.0);
}

TEST (WarpingAudioSource, KeyLockAtTheTracksOwnSpeedAndKeyPlaysTheSamplesAsTheyAre)
{
    // Each sample holds its position: played as it is, a block is a run of whole numbers one
    // apart; the stretcher's output is not.
    const auto playsAsItIs = [] (const Deck& deck) {
        const auto* samples = deck.buffer.getReadPointer (0);
        for (int i = 1; i < deck.block; ++i)
            if (samples[i] != samples[0] + static_cast<float> (i) || samples[0] != std::round (samples[0]))
                return false;
        return true;
    };

    for (const int mode : { 1, 2 })
    {
        SCOPED_TRACE (mode);
        Deck deck (mode);
        deck.render (40);
        EXPECT_TRUE (playsAsItIs (deck));
        EXPECT_TRUE (deck.warp.isPureStretch());
        EXPECT_TRUE (deck.warp.isKeyExact());
        EXPECT_NEAR (static_cast<double> (deck.warp.getNextReadPosition()), 40.0 * deck.block, 16.0);

        // Off the track's speed the stretcher keeps the key, and hands back once at speed 1.
        deck.warp.setSpeed (1.02);
        deck.render (40);
        EXPECT_FALSE (playsAsItIs (deck));
        EXPECT_FLOAT_EQ (deck.warp.getScratchSource().getSpeed(), 1.0f) << "nothing is resampled";
        deck.warp.setSpeed (1.0);
        deck.render (40);
        EXPECT_TRUE (playsAsItIs (deck));

        // A key shifted at speed 1, or speed 1 backwards, is the stretcher's work.
        deck.warp.setKeyRatio (std::pow (2.0, 1.0 / 12.0));
        deck.render (40);
        EXPECT_FALSE (playsAsItIs (deck));
        deck.warp.setKeyRatio (1.0);
        deck.warp.setSpeed (-1.0);
        deck.render (40);
        EXPECT_FALSE (deck.warp.getScratchSource().isUsingDirect());
    }
}

TEST (WarpingAudioSource, AKeyLockedTakeOverOrSeekSpreadsTheStretchersStartOverBlocks)
{
    // R3 makes some 5,000 frames it drops before its first output after a reset, on top of what
    // it plays: done in one block that is several blocks' time. Fed a bounded slice per block
    // while the plain path plays, no block makes more than a few blocks' worth, nothing is handed
    // out as silence, and the position lands and moves on exactly.
    for (const int block : { 256, 512 })
    {
        SCOPED_TRACE (block);
        Deck deck (1, 44100.0, block, velqa::RubberBandKit::finer);
        const auto& stretcher = deck.warp.getStretchSource().getStretcher();
        deck.render (20);
        const auto shortBefore = stretcher.getShortFrames();

        std::size_t allocations = 0;
        const auto worstBlock = [&] (int blocks) {
            std::int64_t worst = 0;
            const zindo::test::ScopedAllocationCounter counter;
            for (int i = 0; i < blocks; ++i)
            {
                const auto before = stretcher.getFramesMade();
                deck.render();
                worst = std::max (worst, stretcher.getFramesMade() - before);
            }
            allocations += counter.count();
            return worst;
        };

        struct Step
        {
            const char* name;
            std::function<void()> action;
        };
        const Step steps[] = {
            { "the speed leaving 1", [&] { deck.warp.setSpeed (1.06); } },
            { "a seek at 1.06", [&] { deck.warp.setNextReadPosition (400000); } },
            { "a seek while the last one is still bridged",
              [&] {
                  deck.warp.setNextReadPosition (300000);
                  deck.render (2);
                  deck.warp.setNextReadPosition (200000);
              } },
        };
        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.name);
            step.action();
            EXPECT_LE (worstBlock (1), 6 * block) << "the block of the action";
            EXPECT_LE (worstBlock (30), 6 * block);
            EXPECT_FALSE (deck.warp.getScratchSource().isUsingDirect()) << "the stretcher took over";
        }
        EXPECT_EQ (stretcher.getShortFrames(), shortBefore);
        if (zindo::test::allocationCounterSeesMalloc)
        {
            EXPECT_EQ (allocations, 0u) << "the bridges allocate nothing";
        }

        // From the last seek, 31 blocks at 1.06: the stretcher's output of a ramp of positions
        // is not the ramp, but where it plays is.
        EXPECT_NEAR (static_cast<double> (deck.warp.getNextReadPosition()), 200000.0 + 31.0 * block * 1.06, block);
    }
}

TEST (WarpingAudioSource, ConsumedInputIsSummedWithItsDirection)
{
    for (const int mode : { 0, 1 })
    {
        Deck deck (mode);
        deck.render (2);
        deck.warp.setAccumulateConsumed (true);
        deck.render (20);
        const double forward = deck.warp.getConsumedAccumulator();
        EXPECT_NEAR (forward, 20.0 * deck.block, 2.0 * deck.block) << "mode " << mode;
        deck.warp.setSpeed (-1.0);
        deck.render (20);
        EXPECT_LT (deck.warp.getConsumedAccumulator(), forward - 15.0 * deck.block) << "mode " << mode;
        deck.warp.clearConsumedAccumulator();
        EXPECT_EQ (deck.warp.getConsumedAccumulator(), 0.0);
    }
}

TEST (WarpingAudioSource, InstantSpeedChangesOneBlockOnly)
{
    Deck deck (0);
    deck.render (2);

    deck.warp.setSpeed (0.5);
    deck.warp.setInstantSpeedOnce();
    deck.render();
    EXPECT_FLOAT_EQ (deck.warp.getEffectiveSpeed(), 0.5f);

    deck.warp.setSpeed (1.0);
    deck.render();
    const float ramped = deck.warp.getEffectiveSpeed();
    EXPECT_GT (ramped, 0.5f);
    EXPECT_LT (ramped, 0.6f) << "256 of the 2205 samples of a 50 ms ramp";

    deck.render (9);
    EXPECT_FLOAT_EQ (deck.warp.getEffectiveSpeed(), 1.0f);
}

TEST (WarpingAudioSource, GlideBlocksAreCutIntoStepsOfTheRamp)
{
    struct Case
    {
        double rate;
        int block;
        int glideSamples, glideSteps, stepLength, subSteps;
    };
    const Case cases[] = {
        { 48000.0, 256, 2400, 300, 8, 32 },
        { 44100.0, 256, 2205, 276, 7, 32 },
        { 44100.0, 100, 2205, 287, 7, 13 },
    };
    for (const auto& c : cases)
    {
        const auto plan = WarpingAudioSource::planGlide (c.rate, 50.0, c.block);
        EXPECT_EQ (plan.glideSamples, c.glideSamples) << c.rate << " " << c.block;
        EXPECT_EQ (plan.glideSteps, c.glideSteps) << c.rate << " " << c.block;
        EXPECT_EQ (plan.stepLength, c.stepLength) << c.rate << " " << c.block;
        EXPECT_EQ (plan.subSteps, c.subSteps) << c.rate << " " << c.block;
    }
    EXPECT_EQ (WarpingAudioSource::planGlide (48000.0, 0.0, 256).glideSteps, 0);
}

TEST (WarpingAudioSource, ABrakeFillsEveryBlockAndStopsAfterTheRamp)
{
    for (const double rate : { 48000.0, 44100.0 })
    {
        Deck deck (0, rate);
        deck.render (4);
        deck.warp.setSpeed (0.0);
        deck.warp.startGlide (true, false);
        deck.render();
        // Steps of 7 samples at 44.1 kHz cover 224 of 256 samples: the rest must not drop out.
        for (int i = deck.block - 40; i < deck.block; ++i)
            ASSERT_NE (deck.buffer.getSample (0, i), 0.0f) << rate << " sample " << i;
        EXPECT_LT (deck.warp.getEffectiveSpeed(), 1.0f);

        const auto samplesLeft = static_cast<int> (std::lround (rate * 0.05)) - deck.block;
        deck.render ((samplesLeft + deck.block - 1) / deck.block);
        EXPECT_NEAR (deck.warp.getEffectiveSpeed(), 0.0f, 0.02f) << rate;
        EXPECT_TRUE (deck.warp.isGlideIdle()) << rate << ": the table ran out";
        EXPECT_FALSE (deck.warp.isPureStretch());
        deck.warp.endGlide (false);
    }
}

TEST (WarpingAudioSource, AMotorStartFromStandstillRisesToSpeedAndHonoursASeek)
{
    Deck deck (0);
    deck.warp.setPlaying (false);
    deck.render();
    deck.warp.setPlaying (true);
    deck.warp.setNextReadPosition (30000);
    deck.warp.startGlide (true, true);
    deck.render();
    EXPECT_GT (deck.warp.getEffectiveSpeed(), 0.0f);
    EXPECT_LT (deck.warp.getEffectiveSpeed(), 1.0f);
    EXPECT_GT (deck.buffer.getMagnitude (0, deck.block / 2, deck.block / 2), 0.0f) << "the start is heard";
    EXPECT_NEAR (static_cast<double> (deck.warp.getNextReadPosition()), 30000.0, 2.0 * deck.block);

    deck.render (8);
    EXPECT_NEAR (deck.warp.getEffectiveSpeed(), 1.0f, 0.02f);
}

TEST (WarpingAudioSource, AGlideThroughZeroTurnsTheDirection)
{
    Deck deck (0);
    deck.render (4);
    deck.warp.setSpeed (-1.0);
    deck.warp.startGlide (true, false);
    deck.render (12);
    EXPECT_TRUE (deck.warp.isReversed());
    EXPECT_LT (deck.warp.getEffectiveSpeed(), -0.5f);
}

TEST (WarpingAudioSource, KeyLockNeedsAStretchOnlySpeedAndPitchWithinLimits)
{
    struct Case
    {
        double pitch;
        int mode;
        double speed;
        bool expected;
    };
    const Case cases[] = {
        { 1.0, 1, 1.0, true },  { 1.0, 0, 1.0, false }, { 1.0, 1, 2.5, false }, { 1.0, 2, 1.0, true },
        { 0.2, 1, 1.0, false }, { 4.0, 1, 1.0, true },  { 4.1, 1, 1.0, false }, { 1.0, 1, 0.1, true },
        { 1.0, 1, 0.05, false }, { 0.25, 1, 0.1, true }, { 2.0, 1, 0.15, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (WarpingAudioSource::canKeyLock (c.pitch, c.mode, c.speed), c.expected)
            << c.pitch << " " << c.mode << " " << c.speed;
}

TEST (WarpingAudioSource, WithoutMediaTheBlockIsSilentAndThePositionStays)
{
    WarpingAudioSource warp;
    warp.prepareToPlay (256, 44100.0);
    warp.setPlaying (true);
    warp.setNextReadPosition (0);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    buffer.setSample (0, 10, 1.0f);
    warp.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 256));
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    EXPECT_EQ (warp.getNextReadPosition(), 0);
    EXPECT_EQ (warp.getPositionMs(), 0.0);
    // Without media the deck still answers for the mode and speed it was given.
    warp.setWarpMode (1);
    warp.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 256));
    EXPECT_TRUE (warp.isPureStretch());
    EXPECT_TRUE (warp.isKeyExact());
    warp.setWarpMode (0);
    warp.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 256));
    EXPECT_FALSE (warp.isPureStretch());
    EXPECT_FALSE (warp.isKeyExact());
}

TEST (WarpingAudioSource, SetReversedNegatesTheTargetAndPositionsRescaleWithTheRate)
{
    WarpingAudioSource warp;
    warp.prepareToPlay (256, 44100.0);
    warp.setSpeed (1.5);
    warp.setReversed (true);
    EXPECT_EQ (warp.getTargetSpeed(), -1.5);
    warp.setReversed (true);
    EXPECT_EQ (warp.getTargetSpeed(), -1.5);
    warp.setSpeedInDirection (2.0);
    EXPECT_EQ (warp.getTargetSpeed(), -2.0);

    warp.setPositionMs (1000.0);
    EXPECT_EQ (warp.getNextReadPosition(), 44100);
    warp.prepareToPlay (256, 48000.0);
    EXPECT_EQ (warp.getNextReadPosition(), 48000);
    EXPECT_DOUBLE_EQ (warp.getPositionMs(), 1000.0);
}

TEST (WarpingAudioSource, BlocksAfterWarmUpAllocateNothing)
{
    if (! zindo::test::allocationCounterSeesMalloc)
        GTEST_SKIP() << "the sanitizer owns malloc";
    for (const int mode : { 0, 1, 2 })
    {
        Deck deck (mode);
        deck.render (8);
        zindo::test::ScopedAllocationCounter counter;
        deck.render (4);
        deck.warp.setSpeed (-0.8);
        deck.render (4);
        deck.warp.setNextReadPosition (20000);
        deck.render (2);
        if (mode == 0)
        {
            deck.warp.setSpeed (0.0);
            deck.warp.startGlide (true, false);
            deck.render (12);
        }
        EXPECT_EQ (counter.count(), 0u) << "mode " << mode;
    }
}

} // namespace
