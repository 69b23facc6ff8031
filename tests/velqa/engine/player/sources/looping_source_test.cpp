#include "SourceTesting.h"

#include "velqa/engine/player/LoopingAudioSource.h"
#include "velqa/engine/player/ReversibleAudioSourceAdapter.h"
#include "velqa/engine/player/StutteringAudioSource.h"

#include <gtest/gtest.h>

namespace
{
using namespace sourcetest;

/** Position source, reversible adapter and looping source: the media source's links 3 and 4
    over a track whose samples tell their own positions. */
struct LoopChain
{
    LoopChain() : adapter (&below, false), looping (&adapter, false) {}

    juce::AudioBuffer<float> play (int n)
    {
        juce::AudioBuffer<float> block (2, n);
        block.clear();
        looping.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, n));
        return block;
    }

    PositionSource below;
    velqa::ReversibleAudioSourceAdapter adapter;
    velqa::LoopingAudioSource looping;
};

/** Sample x after a wrap: the loop's own sample fading in over what would have followed the
    loop's far edge, fading out, across the 220 samples of the cross-fade. */
float crossfaded (float loopSample, float beyondEdge, int x)
{
    const float in = static_cast<float> (x + 1) / 220.0f;
    return x < 220 ? loopSample * in + beyondEdge * (1.0f - in) : loopSample;
}

TEST (LoopingAudioSource, AShortLoopWrapsFourTimesInOneBlockWithEveryWrapCrossFaded)
{
    LoopChain chain;
    chain.looping.setLoopStart (10000);
    chain.looping.setLoopEnd (11000);
    chain.looping.setNextReadPosition (10000);
    chain.looping.enableLoop();

    const auto block = chain.play (4096);
    EXPECT_EQ (chain.looping.getLoopCount(), 4);
    EXPECT_EQ (chain.looping.getNextReadPosition(), 10096);

    // The first pass plays the loop whole; each wrap fades what follows its end (11000 on) out
    // under its start; nothing fades to silence.
    for (int i = 0; i < 4096; ++i)
    {
        const int x = i % 1000;
        const float expected = i < 1000 ? static_cast<float> (10000 + x)
                                        : crossfaded (static_cast<float> (10000 + x), static_cast<float> (11000 + x), x);
        ASSERT_NEAR (block.getSample (0, i), expected, 0.01f) << "at " << i;
    }
}

TEST (LoopingAudioSource, AWrapSCrossFadeGoesOnIntoTheNextBlockAndEndsThere)
{
    LoopChain chain;
    chain.looping.setLoopStart (10000);
    chain.looping.setLoopEnd (11000);
    chain.looping.setNextReadPosition (10000);
    chain.looping.enableLoop();
    chain.play (1100); // the wrap at 1000: 100 of its 220 samples of fade

    const auto block = chain.play (400);
    for (int i = 0; i < 400; ++i)
    {
        const int x = 100 + i;
        ASSERT_NEAR (block.getSample (0, i), crossfaded (static_cast<float> (10000 + x), static_cast<float> (11000 + x), x), 0.01f)
            << "at " << i;
    }
}

TEST (LoopingAudioSource, AReverseLoopReadsDownwardsAndCountsNegative)
{
    LoopChain chain;
    chain.looping.setLoopStart (10000);
    chain.looping.setLoopEnd (11000);
    chain.looping.setReversed (true);
    chain.looping.setNextReadPosition (11000);
    chain.looping.enableLoop();
    EXPECT_TRUE (chain.adapter.isReversed());

    const auto block = chain.play (2500);
    EXPECT_EQ (chain.looping.getLoopCount(), -2);
    EXPECT_EQ (block.getSample (0, 0), 10999.0f);
    EXPECT_FLOAT_EQ (block.getSample (0, 999), 10000.0f) << "no fade-out before the wrap";
    EXPECT_NEAR (block.getSample (0, 1000), crossfaded (10999.0f, 9999.0f, 0), 0.01f)
        << "the wrap back to the loop end fades in over what lies below the start";
    EXPECT_NEAR (block.getSample (0, 1100), crossfaded (10899.0f, 9899.0f, 100), 0.01f);
    EXPECT_FLOAT_EQ (block.getSample (0, 1000 + 440), 10559.0f);
    EXPECT_EQ (chain.looping.getNextReadPosition(), 10500);

    chain.play (500);
    chain.play (1);
    EXPECT_EQ (chain.looping.getLoopCount(), -3) << "landing on the loop start and going on is a wrap";
}

TEST (LoopingAudioSource, EnteringFromBeforeTheStartEngagesInTheSameBlockWithoutFade)
{
    LoopChain chain;
    chain.looping.setLoopStart (10000);
    chain.looping.setLoopEnd (10600);
    chain.looping.setNextReadPosition (9900);
    chain.looping.enableLoop();
    chain.play (1);   // the block right after switching on: nothing to fade yet
    const auto block = chain.play (800);

    EXPECT_EQ (channel (block, 0, 0, 99), countingUp (9901, 99));
    EXPECT_EQ (block.getSample (0, 99), 10000.0f) << "running into the loop is not faded in";
    EXPECT_FLOAT_EQ (block.getSample (0, 698), 10599.0f);
    EXPECT_NEAR (block.getSample (0, 699), crossfaded (10000.0f, 10600.0f, 0), 0.01f) << "the wrap is cross-faded";
    EXPECT_TRUE (chain.looping.isInLoop());
    EXPECT_EQ (chain.looping.getLoopCount(), 1);
}

TEST (LoopingAudioSource, ASeekInsideReengagesWithoutAWrapAndSwitchingOffPlaysOn)
{
    LoopChain chain;
    chain.looping.setLoopStart (10000);
    chain.looping.setLoopEnd (11000);
    chain.looping.setNextReadPosition (10000);
    chain.looping.enableLoop();
    chain.play (2000);
    ASSERT_EQ (chain.looping.getLoopCount(), 1);

    chain.looping.setNextReadPosition (10400);
    EXPECT_FALSE (chain.looping.isInLoop());
    chain.play (100);
    EXPECT_EQ (chain.looping.getLoopCount(), 1);
    EXPECT_EQ (chain.looping.getNextReadPosition(), 10500);

    chain.looping.disableLoop();
    const auto block = chain.play (1000);
    EXPECT_EQ (block.getSample (0, 999), 11499.0f) << "past the old loop end, unfaded";
    EXPECT_FALSE (chain.looping.isLooping());
}

TEST (LoopingAudioSource, AnEnabledLoopOfNoLengthHoldsSilentlyAtItsPoint)
{
    LoopChain chain;
    chain.looping.setLoopStart (5000);
    chain.looping.setLoopEnd (5000);
    chain.looping.setNextReadPosition (5000);
    chain.looping.enableLoop();

    for (int i = 0; i < 3; ++i)
    {
        juce::AudioBuffer<float> block (2, 512);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 1.0f, 512);
        chain.looping.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, 512));
        EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
        EXPECT_EQ (chain.looping.getNextReadPosition(), 5000);
    }

    // Running into it from just before is silent as well.
    chain.looping.setNextReadPosition (4900);
    juce::AudioBuffer<float> block (2, 512);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), 1.0f, 512);
    chain.looping.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, 512));
    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);

    // Outside the region the track plays as if there were no loop.
    chain.looping.setNextReadPosition (7000);
    EXPECT_EQ (chain.play (4).getSample (0, 3), 7003.0f);
}

TEST (LoopingAudioSource, BlocksFromAnyPlaceWrapAndCountAsTheLoopPlaysThem)
{
    // A loop of 1000 from 10123; each case plays a first block from a position, then the block
    // checked. A wrap's sample is the loop's start (its end in reverse) over what lies beyond.
    struct Sample
    {
        int index;
        float value;
    };
    struct Case
    {
        const char* name;
        bool reversed;
        juce::int64 from;
        int firstBlock, block;
        std::vector<Sample> samples;
        juce::int64 endsAt, loopCount;
    };
    const Case cases[] = {
        { "forward inside, wrapping once", false, 10323, 500, 1000,
          { { 0, 10823.0f }, { 299, 11122.0f }, { 300, crossfaded (10123.0f, 11123.0f, 0) }, { 800, 10623.0f } }, 10823, 1 },
        { "reverse inside, wrapping once", true, 10933, 510, 1000,
          { { 0, 10422.0f }, { 299, 10123.0f }, { 300, crossfaded (11122.0f, 10122.0f, 0) }, { 800, 10622.0f } }, 10423, -1 },
        { "reverse from after the end", true, 11423, 200, 1200,
          { { 0, 11222.0f }, { 99, 11123.0f }, { 100, 11122.0f }, { 1099, 10123.0f }, { 1100, crossfaded (11122.0f, 10122.0f, 0) } }, 11023, -1 },
        { "reverse far after the end", true, 12423, 1, 256, { { 0, 12421.0f }, { 255, 12166.0f } }, 12166, 0 },
        { "forward far before the start", false, 9000, 1, 256, { { 0, 9001.0f }, { 255, 9256.0f } }, 9257, 0 },
    };

    for (const auto& c : cases)
    {
        LoopChain chain;
        chain.looping.setLoopStart (10123);
        chain.looping.setLoopEnd (11123);
        chain.looping.setReversed (c.reversed);
        chain.looping.setNextReadPosition (c.from);
        chain.looping.enableLoop();
        chain.play (c.firstBlock);
        const auto block = chain.play (c.block);

        for (const auto& sample : c.samples)
            EXPECT_NEAR (block.getSample (0, sample.index), sample.value, 0.01f) << c.name << ", sample " << sample.index;
        EXPECT_EQ (chain.looping.getNextReadPosition(), c.endsAt) << c.name;
        EXPECT_EQ (chain.looping.getLoopCount(), c.loopCount) << c.name;
        EXPECT_TRUE (chain.looping.isLooping()) << c.name;

        chain.looping.disableLoop();
        EXPECT_EQ (chain.looping.getLoopCount(), 0);
        EXPECT_FALSE (chain.looping.isLooping());
    }
}

TEST (LoopingAudioSource, SwitchingOnAgainRestartsTheCount)
{
    LoopChain chain;
    chain.looping.setLoopStart (10000);
    chain.looping.setLoopEnd (10100);
    chain.looping.setNextReadPosition (10000);
    chain.looping.enableLoop();
    chain.play (1000);
    ASSERT_EQ (chain.looping.getLoopCount(), 9);
    chain.looping.enableLoop();
    EXPECT_EQ (chain.looping.getLoopCount(), 0);
}

//==============================================================================
struct StutterChain : LoopChain
{
    StutterChain() : stuttering (&looping, false) {}

    juce::AudioBuffer<float> stutter (int n)
    {
        juce::AudioBuffer<float> block (2, n);
        block.clear();
        stuttering.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, n));
        return block;
    }

    velqa::StutteringAudioSource stuttering;
};

TEST (StutteringAudioSource, TheSliceIsSeventyMillisecondsWithEdgeFadesOfATwentiethUpTo256)
{
    struct Case
    {
        double rate;
        int length, fade;
    };
    for (const auto& c : { Case { 44100.0, 3087, 154 }, Case { 48000.0, 3360, 168 }, Case { 96000.0, 6720, 256 } })
    {
        StutterChain chain;
        chain.stuttering.prepareToPlay (512, c.rate);
        EXPECT_EQ (chain.stuttering.getStutterLength(), c.length) << c.rate;
        EXPECT_EQ (chain.stuttering.getSliceFadeLength(), c.fade) << c.rate;
        EXPECT_NEAR (chain.stuttering.getStutterLengthMs(), 70.0, 0.01);
    }
}

TEST (StutteringAudioSource, RepeatsTheFadedSliceAndContinuesOrRestartsIt)
{
    StutterChain chain;
    chain.stuttering.prepareToPlay (512, 48000.0);
    chain.stuttering.setNextReadPosition (20000);
    chain.stutter (512);

    EXPECT_TRUE (chain.stuttering.startStutter()) << "the slice moved to the new position";
    const auto first = chain.stutter (4000);
    EXPECT_EQ (first.getSample (0, 0), 0.0f);
    EXPECT_FLOAT_EQ (first.getSample (0, 84), 20084.0f * 0.5f);
    EXPECT_EQ (first.getSample (0, 1000), 21000.0f);
    EXPECT_FLOAT_EQ (first.getSample (0, 3359), 0.0f);
    EXPECT_EQ (first.getSample (0, 3360), 0.0f) << "and again from the slice's start";
    EXPECT_EQ (first.getSample (0, 3360 + 500), 20500.0f);
    EXPECT_EQ (chain.stuttering.getNextReadPosition(), 20000);
    EXPECT_EQ (chain.below.getNextReadPosition(), 20000) << "the track does not move while stuttering";

    chain.stuttering.stopStutter();
    EXPECT_FALSE (chain.stuttering.startStutter()) << "same position: the slice goes on where it was";
    juce::AudioBuffer<float> wide (3, 3000);
    for (int c = 0; c < 3; ++c)
        juce::FloatVectorOperations::fill (wide.getWritePointer (c), 1.0f, 3000);
    chain.stuttering.getNextAudioBlock (juce::AudioSourceChannelInfo (&wide, 0, 3000));
    EXPECT_EQ (wide.getSample (0, 0), 20640.0f);   // 4000 mod 3360
    EXPECT_EQ (wide.getSample (0, 2720), 0.0f) << "round to the slice's start again";
    EXPECT_EQ (wide.getSample (1, 2720 + 200), -20200.0f);
    EXPECT_EQ (wide.getMagnitude (2, 0, 3000), 0.0f) << "a channel beyond the slice's two is silent";

    chain.stuttering.stopStutter();
    chain.stuttering.setNextReadPosition (30000);
    EXPECT_TRUE (chain.stuttering.startStutter());
    EXPECT_EQ (chain.stutter (201).getSample (0, 200), 30200.0f);
}

} // namespace
