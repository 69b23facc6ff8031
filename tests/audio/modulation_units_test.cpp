#include "audio/AutoFilterUnit.h"
#include "audio/PhaserUnit.h"
#include "audio/TremoloUnit.h"
#include "support/Signals.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class ModulationUnits : public ::testing::Test
{
protected:
    void SetUp() override { vsp::initialise(); }
};

juce::AudioBuffer<float> constant (int channels, int samples, float value)
{
    juce::AudioBuffer<float> block (channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), value, samples);
    return block;
}

juce::AudioBuffer<float> whiteNoise (int channels, int samples, int seed)
{
    juce::AudioBuffer<float> block (channels, samples);
    juce::Random random (seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            block.setSample (c, i, random.nextFloat() - 0.5f);
    return block;
}

//==============================================================================
TEST_F (ModulationUnits, TremoloWithoutDepthLeavesTheSignalAsItIs)
{
    audio::TremoloUnit tremolo;
    tremolo.setKind (audio::TremoloUnit::sine);
    tremolo.setRate (7.0);
    tremolo.setDepth (0.0);
    tremolo.prepare ({ 44100.0, 512 });
    auto block = whiteNoise (2, 512, 1);
    auto original = block;
    for (int pass = 0; pass < 4; ++pass)
    {
        tremolo.process (block);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (block.getSample (c, i), original.getSample (c, i));
    }
}

TEST_F (ModulationUnits, TremoloSquareAtFullDepthSwitchesEveryHalfPeriodWithOneSubBlockRamps)
{
    // 32 kHz and 10 Hz: one sub-block is exactly 1 ms and a half period 50 sub-blocks.
    audio::TremoloUnit tremolo;
    tremolo.setKind (audio::TremoloUnit::square);
    tremolo.setRate (10.0);
    tremolo.setDepth (1.0);
    tremolo.prepare ({ 32000.0, 6400 });
    auto block = constant (2, 6400, 1.0f); // two periods
    tremolo.process (block);

    auto expectRamp = [&] (int subBlock, float from, float to) {
        for (int i = 0; i < 32; ++i)
            ASSERT_NEAR (block.getSample (1, subBlock * 32 + i), from + (to - from) * i / 32.0f, 1.0e-6) << subBlock << " " << i;
    };
    auto expectSteady = [&] (int first, int last, float gain) {
        for (int s = first; s <= last; ++s)
            for (int i = 0; i < 32; ++i)
                ASSERT_EQ (block.getSample (0, s * 32 + i), gain) << s;
    };
    expectRamp (0, 1.0f, 0.0f); // from the start gain of 1 into the first half period
    expectSteady (1, 48, 0.0f);
    expectRamp (49, 0.0f, 1.0f);
    expectSteady (50, 98, 1.0f);
    expectRamp (99, 1.0f, 0.0f);
    expectSteady (100, 148, 0.0f);
    expectRamp (149, 0.0f, 1.0f);
}

TEST_F (ModulationUnits, ATremoloWhoseOscillatorNeverGotARateHoldsPhaseZero)
{
    audio::TremoloUnit tremolo;
    tremolo.setDepth (0.7);
    tremolo.prepare ({ 44100.0, 4096 });
    auto block = constant (2, 4096, 1.0f);
    tremolo.process (block);
    for (int i = 32; i < 4096; ++i)
        ASSERT_NEAR (block.getSample (0, i), 0.3f, 1.0e-6);
}

TEST_F (ModulationUnits, ATremoloRateChangeReanchorsAtTheTimeTheAudioReached)
{
    // Sawtooth at 1 Hz: after 250 ms the shape reads 0.25. A new rate re-anchors at the time
    // the audio reached, from the phase the new rate gives there (250 ms at 2 Hz: 0.5), and
    // moves on at the new speed.
    audio::TremoloUnit tremolo;
    tremolo.setKind (audio::TremoloUnit::sawtooth);
    tremolo.setRate (1.0);
    tremolo.setDepth (1.0);
    tremolo.prepare ({ 32000.0, 8000 });
    auto block = constant (1, 8000, 1.0f);
    tremolo.process (block);
    EXPECT_NEAR (tremolo.getLastGain(), 0.25, 1.0e-9);

    tremolo.setRate (2.0);
    block = constant (1, 32, 1.0f);
    tremolo.process (block);
    EXPECT_NEAR (tremolo.getLastGain(), 0.5 + 0.002, 1.0e-9);
}

TEST_F (ModulationUnits, ATremoloShapeSwitchRunsTheNewShapeAtTheCurrentRate)
{
    // A shape chosen after the rate still gets that rate (its oscillator is re-anchored too).
    audio::TremoloUnit tremolo;
    tremolo.setRate (1.0);
    tremolo.setDepth (1.0);
    tremolo.prepare ({ 32000.0, 3200 });
    auto block = constant (1, 3200, 1.0f);
    tremolo.process (block); // square, first half: gain 0
    ASSERT_EQ (tremolo.getLastGain(), 0.0);

    tremolo.setKind (audio::TremoloUnit::sawtooth);
    block = constant (1, 3200, 1.0f);
    tremolo.process (block);
    EXPECT_NEAR (tremolo.getLastGain(), 0.2, 1.0e-9); // 200 ms into a 1 s cycle

    tremolo.setInvert (true);
    block = constant (1, 3200, 1.0f);
    tremolo.process (block);
    EXPECT_NEAR (tremolo.getLastGain(), 1.0 - 0.3, 1.0e-9);
}

TEST_F (ModulationUnits, PreparingATremoloAgainStartsFromUnityGainAndTimeZero)
{
    audio::TremoloUnit tremolo;
    tremolo.setKind (audio::TremoloUnit::sawtooth);
    tremolo.setRate (1.0);
    tremolo.setDepth (1.0);
    tremolo.prepare ({ 32000.0, 3200 });
    auto block = constant (1, 3200, 1.0f);
    tremolo.process (block);
    ASSERT_NEAR (tremolo.getLastGain(), 0.1, 1.0e-9);

    tremolo.prepare ({ 32000.0, 3200 });
    block = constant (1, 64, 1.0f);
    tremolo.process (block);
    EXPECT_EQ (block.getSample (0, 0), 1.0f); // the ramp starts from 1, not from where it was
    EXPECT_NEAR (tremolo.getLastGain(), 0.002, 1.0e-9); // and the clock from 0

    tremolo.release();
    block = constant (1, 64, 1.0f);
    tremolo.process (block); // released: nothing to do
    EXPECT_EQ (block.getSample (0, 40), 1.0f);
}

TEST_F (ModulationUnits, ATremoloKeepsTimeWhateverTheBlockLength)
{
    audio::TremoloUnit tremolo;
    tremolo.setKind (audio::TremoloUnit::sawtooth);
    tremolo.setRate (1.0);
    tremolo.setDepth (1.0);
    tremolo.prepare ({ 32000.0, 100 });
    auto block = constant (1, 100, 1.0f);
    for (int b = 0; b < 32; ++b) // 3200 samples in blocks of 32 + 32 + 32 + 4
        tremolo.process (block);
    EXPECT_NEAR (tremolo.getLastGain(), 0.1, 1.0e-9);
}

//==============================================================================
TEST_F (ModulationUnits, APhaserWithoutDepthOutputsTheInputExactly)
{
    audio::PhaserUnit phaser;
    phaser.setDepth (0.0);
    phaser.setFeedback (0.9);
    phaser.start();
    phaser.prepare ({ 44100.0, 512 });
    auto block = whiteNoise (2, 512, 2);
    const auto original = block;
    phaser.process (block);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (block.getSample (c, i), original.getSample (c, i));
}

/** The phaser's algorithm written out once more, sample by sample in single precision, for one
    channel; a change of depth or feedback ramps across the sub-block that takes it. */
struct ReferencePhaser
{
    ReferencePhaser (double rate, double minHz, double maxHz, float startDepth, float startFeedback)
        : depth (startDepth), feedback (startFeedback)
    {
        const float nyquist = 44100.0f / 2.0f;
        minNorm = static_cast<float> (minHz) / nyquist;
        rangeNorm = static_cast<float> (maxHz) / nyquist - minNorm;
        increment = static_cast<float> (rate) / 44100.0f * 6.2831855f;
    }

    void run (float* x, int n, float newDepth, float newFeedback)
    {
        for (int start = 0; start < n; start += 32)
        {
            const int c = std::min (32, n - start);
            const float depthStep = (newDepth - depth) / static_cast<float> (c);
            const float feedbackStep = (newFeedback - feedback) / static_cast<float> (c);
            const bool ramping = depth != newDepth || feedback != newFeedback;
            for (int i = start; i < start + c; ++i)
            {
                if (ramping)
                {
                    depth += depthStep;
                    feedback += feedbackStep;
                }
                const float d = minNorm + rangeNorm * (std::sin (phase) + 1.0f) / 2.0f;
                phase += increment;
                if (phase > 6.2831855f)
                    phase -= 6.2831855f;
                const float a = (1.0f - d) / (1.0f + d);
                float u = x[i] + feedback * last;
                for (float& state : states)
                {
                    const float y = state - a * u;
                    state = u + a * y;
                    u = y;
                }
                last = u;
                x[i] = x[i] * (1.0f - depth) + depth * u;
            }
            depth = newDepth;
            feedback = newFeedback;
        }
    }

    float depth, feedback, minNorm, rangeNorm, increment;
    float phase = 0.0f, last = 0.0f;
    float states[6] {};
};

TEST_F (ModulationUnits, APhaserFollowsItsAlgorithmSampleForSample)
{
    audio::PhaserUnit phaser;
    phaser.setDepth (1.0);
    phaser.setFeedback (0.3);
    phaser.setRate (3.0);
    phaser.setMinFrequency (200.0);
    phaser.setMaxFrequency (6000.0);
    phaser.start();
    phaser.prepare ({ 44100.0, 1000 });
    ReferencePhaser reference (3.0, 200.0, 6000.0, 1.0f, 0.3f);

    auto block = whiteNoise (1, 1000, 12);
    auto expected = block;
    phaser.process (block);
    reference.run (expected.getWritePointer (0), 1000, 1.0f, 0.3f);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (block.getSample (0, i), expected.getSample (0, i)) << i;

    // New depth and feedback: a ramp across the next sub-block, then the new values.
    phaser.setDepth (0.25);
    phaser.setFeedback (0.8);
    block = whiteNoise (1, 1000, 13);
    expected = block;
    phaser.process (block);
    reference.run (expected.getWritePointer (0), 1000, 0.25f, 0.8f);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (block.getSample (0, i), expected.getSample (0, i)) << i;

    phaser.setDepth (0.6); // the depth alone ramps as well
    block = whiteNoise (1, 1000, 14);
    expected = block;
    phaser.process (block);
    reference.run (expected.getWritePointer (0), 1000, 0.6f, 0.8f);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (block.getSample (0, i), expected.getSample (0, i)) << i;
}

TEST_F (ModulationUnits, APhaserAtFullDepthWithoutFeedbackKeepsThePowerOfWhiteNoise)
{
    audio::PhaserUnit phaser;
    phaser.setDepth (1.0);
    phaser.setFeedback (0.0);
    phaser.setRate (3.0);
    phaser.start();
    phaser.prepare ({ 44100.0, 44100 });
    auto block = whiteNoise (2, 44100 * 4, 3);
    const double before = zindo::test::rms (block.getReadPointer (0, 1024), 44100 * 4 - 1024);
    phaser.process (block);
    const double after = zindo::test::rms (block.getReadPointer (0, 1024), 44100 * 4 - 1024);
    EXPECT_NEAR (zindo::test::gainToDb (after / before), 0.0, 0.05);

    // The output is not the input: the stages do shift the phase.
    auto fresh = whiteNoise (2, 1024, 3);
    EXPECT_GT (std::abs (block.getSample (0, 100) - fresh.getSample (0, 100)), 1.0e-4f);
}

TEST_F (ModulationUnits, APhaserTakesParameterChangesOnlyAtSubBlockBoundaries)
{
    // A block of 100 runs as 32 + 32 + 32 + 4, the sweep and the settings stepping only between
    // them: calls split at those boundaries give the same samples as one call, and a setting
    // changed between calls lands on the boundary where the next call starts.
    auto run = [] (std::initializer_list<int> pieces, int changeAt) {
        audio::PhaserUnit phaser;
        phaser.setRate (5.0);
        phaser.start();
        phaser.prepare ({ 44100.0, 128 });
        auto block = whiteNoise (1, 100, 4);
        int offset = 0;
        for (int n : pieces)
        {
            if (offset == changeAt)
            {
                phaser.setRate (20.0);
                phaser.setDepth (0.9);
            }
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 1, offset, n);
            phaser.process (view);
            offset += n;
        }
        return block;
    };
    const auto whole = run ({ 100 }, -1);
    const auto aligned = run ({ 32, 32, 32, 4 }, -1);
    const auto changedPerSubBlock = run ({ 32, 32, 32, 4 }, 64);
    const auto changedInTwoCalls = run ({ 64, 36 }, 64);
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_EQ (whole.getSample (0, i), aligned.getSample (0, i)) << i;
        ASSERT_EQ (changedPerSubBlock.getSample (0, i), changedInTwoCalls.getSample (0, i)) << i;
        if (i < 64)
        {
            ASSERT_EQ (changedPerSubBlock.getSample (0, i), whole.getSample (0, i)) << i;
        }
    }
    EXPECT_NE (changedPerSubBlock.getSample (0, 70), whole.getSample (0, 70));
}

TEST_F (ModulationUnits, APhaserSettingReachesTheAudioAtTheNextSubBlock)
{
    audio::PhaserUnit phaser;
    phaser.setDepth (1.0);
    phaser.start();
    phaser.prepare ({ 44100.0, 64 });
    auto block = whiteNoise (1, 64, 5);
    phaser.process (block);
    phaser.setDepth (0.0);
    EXPECT_EQ (phaser.getChannelState (0).depth, 1.0f); // stored, not yet applied

    block = whiteNoise (1, 64, 6);
    const auto input = block;
    phaser.process (block);
    // The first sub-block ramps from 1 to 0; from the second on the input passes exactly.
    EXPECT_NE (block.getSample (0, 1), input.getSample (0, 1));
    for (int i = 32; i < 64; ++i)
        ASSERT_EQ (block.getSample (0, i), input.getSample (0, i));
}

TEST_F (ModulationUnits, StartingThePhaserResetsSweepAndFeedbackButNotTheStages)
{
    audio::PhaserUnit phaser;
    phaser.start();
    phaser.prepare ({ 44100.0, 256 });
    auto block = whiteNoise (2, 256, 7);
    phaser.process (block);
    phaser.stop();
    juce::AudioBuffer<float> empty (2, 0);
    phaser.process (empty);
    ASSERT_FALSE (phaser.isActive());

    const auto before = phaser.getChannelState (0);
    ASSERT_NE (before.phase, 0.0f);
    ASSERT_NE (before.last, 0.0f);

    block = whiteNoise (2, 256, 8);
    const auto input = block;
    phaser.process (block); // stopped: passes unchanged
    EXPECT_EQ (block.getSample (0, 10), input.getSample (0, 10));

    phaser.start();
    phaser.process (empty);
    const auto after = phaser.getChannelState (0);
    EXPECT_TRUE (phaser.isActive());
    EXPECT_EQ (after.phase, 0.0f);
    EXPECT_EQ (after.last, 0.0f);
    for (int s = 0; s < audio::PhaserUnit::stageCount; ++s)
        EXPECT_EQ (after.stages[s].state, before.stages[s].state);
}

//==============================================================================
TEST_F (ModulationUnits, AnAutoFilterWithoutDepthAndWithFlatShelvesTriplesTheInput)
{
    audio::AutoFilterUnit filter;
    filter.prepare ({ 44100.0, 512 });
    auto block = whiteNoise (2, 512, 9);
    const auto input = block;
    filter.process (block);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (block.getSample (c, i), 3.0f * input.getSample (c, i), 1.0e-5);
    EXPECT_NEAR (filter.getLowShelfFrequency(), 500.0, 1.0e-9); // the low shelf's maximum
    EXPECT_NEAR (filter.getHighShelfFrequency(), 500.0, 1.0e-9); // the high shelf's minimum
}

TEST_F (ModulationUnits, TheAutoFilterSweepsBothShelvesBetweenTheirBounds)
{
    audio::AutoFilterUnit filter;
    filter.set (audio::AutoFilterUnit::depth, 1.0);
    filter.setLfoKind (1);
    filter.setLfoRate (5.0);
    filter.prepare ({ 44100.0, 32 });
    double lowest = 1.0e9, highest = 0.0, highLowest = 1.0e9, highHighest = 0.0;
    auto block = constant (2, 32, 0.0f);
    for (int i = 0; i < 44100 / 32; ++i)
    {
        filter.process (block);
        lowest = std::min (lowest, filter.getLowShelfFrequency());
        highest = std::max (highest, filter.getLowShelfFrequency());
        highLowest = std::min (highLowest, filter.getHighShelfFrequency());
        highHighest = std::max (highHighest, filter.getHighShelfFrequency());
    }
    EXPECT_NEAR (lowest, 50.0, 1.0);
    EXPECT_NEAR (highest, 500.0, 1.0);
    EXPECT_NEAR (highLowest, 500.0, 5.0);
    EXPECT_NEAR (highHighest, 5000.0, 10.0);
}

TEST_F (ModulationUnits, TheAutoFilterShelvesLiftTheirOwnBands)
{
    // Each branch alone, without sweep: the low shelf (corner 500 Hz) lifts the bass and leaves
    // the treble, the high shelf (corner 500 Hz) the other way round.
    auto response = [] (bool lowBranch, double hertz) {
        audio::AutoFilterUnit filter (1);
        filter.set (audio::AutoFilterUnit::dryGain, 0.0);
        filter.set (lowBranch ? audio::AutoFilterUnit::highMix : audio::AutoFilterUnit::lowMix, 0.0);
        filter.set (lowBranch ? audio::AutoFilterUnit::lowMinGain : audio::AutoFilterUnit::highMinGain, 4.0);
        filter.prepare ({ 44100.0, 512 });
        return zindo::test::measureGainDb (
            [&] (float* samples, int n) {
                float* channels[] = { samples };
                juce::AudioBuffer<float> view (channels, 1, n);
                filter.process (view);
            },
            hertz, 44100.0, 0.5);
    };
    EXPECT_GT (response (true, 40.0), 5.0);
    EXPECT_NEAR (response (true, 12000.0), 0.0, 0.5);
    EXPECT_GT (response (false, 12000.0), 5.0);
    EXPECT_NEAR (response (false, 40.0), 0.0, 0.5);
}

TEST_F (ModulationUnits, AnAutoFilterRateChangeWhilePlayingTakesEffect)
{
    // Square sweep at full depth: the low shelf jumps between its bounds twice per cycle.
    audio::AutoFilterUnit filter;
    filter.set (audio::AutoFilterUnit::depth, 1.0);
    filter.setLfoRate (2.0);
    filter.prepare ({ 32000.0, 32 });
    auto jumpsInOneSecond = [&] {
        int jumps = 0;
        double previous = filter.getLowShelfFrequency();
        auto block = constant (1, 32, 0.0f);
        for (int b = 0; b < 1000; ++b)
        {
            filter.process (block);
            jumps += filter.getLowShelfFrequency() != previous ? 1 : 0;
            previous = filter.getLowShelfFrequency();
        }
        return jumps;
    };
    EXPECT_NEAR (jumpsInOneSecond(), 4, 1);
    filter.setLfoRate (10.0);
    EXPECT_NEAR (jumpsInOneSecond(), 20, 1);

    // A new shape sweeps at the current rate too: a triangle moves the shelf every sub-block.
    filter.setLfoKind (2);
    EXPECT_GT (jumpsInOneSecond(), 900);
}

TEST_F (ModulationUnits, AnAutoFilterLevelChangeRampsAcrossOneSubBlock)
{
    audio::AutoFilterUnit filter;
    filter.set (audio::AutoFilterUnit::lowMix, 0.0);
    filter.set (audio::AutoFilterUnit::highMix, 0.0);
    filter.set (audio::AutoFilterUnit::dryGain, 0.5);
    filter.prepare ({ 44100.0, 64 });
    auto block = constant (1, 64, 1.0f);
    filter.process (block);
    ASSERT_EQ (block.getSample (0, 0), 0.5f); // the levels set before playing apply at once
    ASSERT_EQ (block.getSample (0, 63), 0.5f);

    filter.set (audio::AutoFilterUnit::dryGain, 0.0);
    block = constant (1, 64, 1.0f);
    filter.process (block);
    for (int i = 0; i < 32; ++i)
        ASSERT_NEAR (block.getSample (0, i), 0.5f - 0.5f * i / 32.0f, 1.0e-6);
    for (int i = 32; i < 64; ++i)
        ASSERT_EQ (block.getSample (0, i), 0.0f);
}

} // namespace
