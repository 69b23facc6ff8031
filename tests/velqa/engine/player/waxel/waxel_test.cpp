#include "velqa/engine/player/Waxel.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using velqa::Waxel;
using velqa::WaxelRun;

struct WaxelTest : ::testing::Test
{
    void SetUp() override { vsp::initialise(); }

    /** One channel of a 440 Hz sine at the amplitude, 44.1 kHz. */
    static juce::AudioBuffer<float> sine (int samples, float amplitude, int channels = 1)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (ch, i, amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * (float) i / 44100.0f));
        return buffer;
    }
};

TEST_F (WaxelTest, TheByteMappingRoundsAndClamps)
{
    const std::pair<float, int> cases[] = { { 0.0f, 128 }, { 1.0f, 255 }, { -1.0f, 1 }, { 2.0f, 255 }, { -2.0f, 0 },
                                            { 0.5f, 192 }, { -0.5f, 65 }, { 0.003f, 128 }, { 0.004f, 129 } };
    for (const auto& [sample, byte] : cases)
        EXPECT_EQ (Waxel::toByte (sample), byte) << sample;
}

TEST_F (WaxelTest, SilenceGivesTheMiddleBytesAndZeroSumsAndAnEmptyWaxelReadsZero)
{
    const Waxel empty;
    EXPECT_EQ (empty.minByte, 255);
    EXPECT_EQ (empty.maxByte, 0);
    EXPECT_EQ (empty.peaks (1.0f), std::make_pair (0.0f, 0.0f));
    EXPECT_EQ (empty.rms (1.0f), 0.0f);
    EXPECT_EQ (Waxel::rms (0.0f, 0, 1.0f), 0.0f);

    for (int length : { 3, 600 })
    {
        juce::AudioBuffer<float> silence (2, length);
        silence.clear();
        Waxel w;
        w.accumulate (silence, 0, length);
        EXPECT_EQ (w.minByte, 128) << length;
        EXPECT_EQ (w.maxByte, 128) << length;
        EXPECT_EQ (w.sampleCount, length);
        EXPECT_EQ (w.negativeSum, 0.0f);
        EXPECT_EQ (w.positiveSum, 0.0f);
        EXPECT_EQ (w.sumOfSquares, 0.0f);
        EXPECT_EQ (w.peaks (1.0f), std::make_pair (0.0f, 0.0f));
        EXPECT_EQ (w.rms (1.0f), 0.0f);
    }

    Waxel untouched;
    juce::AudioBuffer<float> any = sine (16, 1.0f);
    untouched.accumulate (any, 0, 0);
    EXPECT_EQ (untouched.minByte, 255) << "a run of no samples changes nothing";
    EXPECT_EQ (untouched.maxByte, 0);
    EXPECT_EQ (untouched.sampleCount, 0);
}

TEST_F (WaxelTest, ThreeThenSixHundredSamplesAccumulateLikeSixHundredAndThreeAtOnce)
{
    // Both paths: 3 samples go one by one, 600 through the vector layer in chunks of 512.
    const auto source = sine (1000, 0.8f);

    auto split = source;
    Waxel pieces;
    pieces.accumulate (split, 100, 3);
    pieces.accumulate (split, 103, 600);

    auto whole = source;
    Waxel once;
    once.accumulate (whole, 100, 603);

    EXPECT_EQ (pieces.minByte, once.minByte);
    EXPECT_EQ (pieces.maxByte, once.maxByte);
    EXPECT_EQ (pieces.sampleCount, 603);
    EXPECT_EQ (once.sampleCount, 603);
    EXPECT_NEAR (pieces.negativeSum, once.negativeSum, 1e-3f);
    EXPECT_NEAR (pieces.positiveSum, once.positiveSum, 1e-3f);
    EXPECT_NEAR (pieces.sumOfSquares, once.sumOfSquares, 1e-3f);

    // And both agree with plain sums taken here.
    double negative = 0, positive = 0, squares = 0;
    float low = 1, high = -1;
    for (int i = 100; i < 703; ++i)
    {
        const float x = source.getSample (0, i);
        negative += std::min (x, 0.0f);
        positive += std::max (x, 0.0f);
        squares += (double) x * x;
        low = std::min (low, x);
        high = std::max (high, x);
    }
    EXPECT_NEAR (once.negativeSum, negative, 1e-3);
    EXPECT_NEAR (once.positiveSum, positive, 1e-3);
    EXPECT_NEAR (once.sumOfSquares, squares, 1e-3);
    EXPECT_EQ (once.minByte, Waxel::toByte (low));
    EXPECT_EQ (once.maxByte, Waxel::toByte (high));

    // A 0.8 sine: peaks near ±0.8, rms near 0.8 / √2.
    const auto [lo, hi] = once.peaks (1.0f);
    EXPECT_NEAR (lo, -0.8f, 0.01f);
    EXPECT_NEAR (hi, 0.8f, 0.01f);
    EXPECT_NEAR (once.rms (1.0f), 0.8f / std::sqrt (2.0f), 0.01f);
    EXPECT_NEAR (once.rms (2.0f), 2.0f * once.rms (1.0f), 1e-6f);
}

TEST_F (WaxelTest, RunsOfWholeChunksKeepTheirExtremes)
{
    // 512 and 1024 samples end exactly on a chunk: no empty chunk may widen the extremes.
    for (int length : { 512, 1024, 1030 })
    {
        juce::AudioBuffer<float> level (1, length);
        for (int i = 0; i < length; ++i)
            level.setSample (0, i, i % 2 == 0 ? 0.5f : 0.25f);

        Waxel w;
        w.accumulate (level, 0, length);
        EXPECT_EQ (w.minByte, Waxel::toByte (0.25f)) << length;
        EXPECT_EQ (w.maxByte, Waxel::toByte (0.5f)) << length;
        EXPECT_EQ (w.negativeSum, 0.0f);
        EXPECT_NEAR (w.positiveSum, 0.375f * (float) length, 1e-3f);
    }
}

TEST_F (WaxelTest, OppositeChannelsMixToSilenceInTheFirstChannel)
{
    juce::AudioBuffer<float> stereo (2, 700);
    for (int i = 0; i < 700; ++i)
    {
        stereo.setSample (0, i, 0.5f);
        stereo.setSample (1, i, -0.5f);
    }

    Waxel w;
    w.accumulate (stereo, 50, 600);
    EXPECT_EQ (w.minByte, 128);
    EXPECT_EQ (w.maxByte, 128);
    EXPECT_EQ (w.sumOfSquares, 0.0f);
    EXPECT_EQ (w.negativeSum, 0.0f);
    EXPECT_EQ (w.positiveSum, 0.0f);

    for (int i = 50; i < 650; ++i)
        ASSERT_EQ (stereo.getSample (0, i), 0.0f) << "the first channel holds the mix: " << i;
    EXPECT_EQ (stereo.getSample (0, 49), 0.5f) << "outside the run nothing is mixed";
    EXPECT_EQ (stereo.getSample (0, 650), 0.5f);

    // Three channels mix with a third each.
    juce::AudioBuffer<float> three (3, 4);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 4; ++i)
            three.setSample (ch, i, ch == 0 ? 0.9f : 0.0f);
    Waxel t;
    t.accumulate (three, 0, 4);
    EXPECT_NEAR (three.getSample (0, 0), 0.3f, 1e-6f);
    EXPECT_EQ (t.maxByte, Waxel::toByte (0.3f));
    EXPECT_NEAR (t.positiveSum, 1.2f, 1e-5f);
}

TEST_F (WaxelTest, LevelsGatheredOverSeveralWaxels)
{
    juce::AudioBuffer<float> ones (1, 20);
    for (int i = 0; i < 20; ++i)
        ones.setSample (0, i, i < 10 ? 0.5f : 0.25f);

    Waxel a, b;
    a.accumulate (ones, 0, 10);
    b.accumulate (ones, 10, 10);

    float total = 0.0f;
    const int count = a.addSquares (total) + b.addSquares (total);
    EXPECT_EQ (count, 20);
    EXPECT_NEAR (total, 10 * 0.25f + 10 * 0.0625f, 1e-6f);
    EXPECT_NEAR (Waxel::rms (total, count, 1.0f), std::sqrt ((2.5f + 0.625f) / 20.0f), 1e-6f);
    EXPECT_EQ (Waxel::rms (total, 0, 1.0f), 0.0f);
}

TEST_F (WaxelTest, ARunIsConsistentOnlyOnWholeWaxels)
{
    WaxelRun run;
    run.samplesPerWaxel = 256;
    run.start = 512;
    run.length = 1024;
    run.waxels.resize (4);
    run.waxels[2].sampleCount = 256;

    EXPECT_TRUE (run.isConsistent());
    EXPECT_EQ (run.firstWaxelIndex(), 2);
    EXPECT_EQ (run.range(), juce::Range<std::int64_t> (512, 1536));
    EXPECT_FALSE (run.isEmpty());
    EXPECT_EQ (run.waxelCount(), 4);

    auto offStart = run;
    offStart.start = 500;
    EXPECT_FALSE (offStart.isConsistent());
    EXPECT_EQ (offStart.firstWaxelIndex(), 1) << "integer division";

    auto offLength = run;
    offLength.length = 1000;
    EXPECT_FALSE (offLength.isConsistent());

    auto overfull = run;
    overfull.waxels[1].sampleCount = 257;
    EXPECT_FALSE (overfull.isConsistent());

    WaxelRun empty;
    EXPECT_TRUE (empty.isEmpty());
    EXPECT_TRUE (empty.isConsistent());

    auto noWidth = run;
    noWidth.samplesPerWaxel = 0;
    EXPECT_FALSE (noWidth.isConsistent());
}

} // namespace
