#include "TestEffects.h"
#include "fx/W1LimiterFx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{

class Limiter : public ::testing::Test
{
protected:
    void set (int index, double value)
    {
        fx::MultiTweak<1> t (value);
        limiter->setTweak (index, t);
    }

    /** Sets a parameter by its natural value. */
    void setNatural (int index, double value, double minimum, double maximum)
    {
        set (index, (value - minimum) / (maximum - minimum));
    }

    /** Runs the samples through in blocks of 256, in place on both channels. */
    void run (std::vector<float>& left, std::vector<float>& right)
    {
        const int total = static_cast<int> (left.size());
        for (int offset = 0; offset < total; offset += 256)
        {
            const int n = std::min (256, total - offset);
            float* channels[] = { left.data() + offset, right.data() + offset };
            juce::AudioBuffer<float> block (channels, 2, n);
            limiter->process (block);
        }
    }

    const double minimumGain = std::pow (10.0, -1.5);
    core::Ref<fx::W1LimiterFx> limiter { new fx::W1LimiterFx (false) };
};

TEST_F (Limiter, DescribesItsBusesAndTweaks)
{
    EXPECT_EQ (limiter->getName(), "W1Limiter");
    audio::BusLayout layout;
    limiter->describeBuses (layout);
    ASSERT_EQ (layout.inputCount, 2);
    ASSERT_EQ (layout.outputCount, 2);
    EXPECT_EQ (layout.inputs[0].name, "w1In_0");
    EXPECT_EQ (layout.inputs[1].name, "w1In_1");
    EXPECT_EQ (layout.outputs[0].name, "w1Out_0");
    EXPECT_EQ (layout.outputs[1].name, "w1Out_1");

    ASSERT_EQ (limiter->getNumTweaks(), 4);
    const char* names[] = { "Threshold", "Ceiling", "Release", "LimitAmount" };
    for (int i = 0; i < 4; ++i)
    {
        const auto& info = limiter->getTweakInfo (i);
        EXPECT_EQ (info.name, names[i]);
        EXPECT_EQ (info.kind, 1);
        EXPECT_EQ (info.flag, 0);
        EXPECT_EQ (info.defaultValue, 0.0);
        EXPECT_EQ (info.category, 1);
        EXPECT_EQ (info.access, i == 3 ? 1 : 3);
        EXPECT_NE (dynamic_cast<fx::MeanTweakCombinator*> (limiter->createCombinator (i).get()), nullptr);
    }
    EXPECT_EQ (limiter->getTimeTweaks(), nullptr);
}

TEST_F (Limiter, TweakValuesAreLinearInTheParameterAndTextsInItsUnit)
{
    // Starting values: threshold 1, ceiling 1, release 0.2 s.
    EXPECT_DOUBLE_EQ (limiter->getTweak (0).getFirstValue(), 1.0);
    EXPECT_DOUBLE_EQ (limiter->getTweak (1).getFirstValue(), (1.0 - minimumGain) / (2.0 - minimumGain));
    EXPECT_DOUBLE_EQ (limiter->getTweak (2).getFirstValue(), 0.199 / 4.999);

    juce::String text;
    limiter->getTweakText (text, 0, 0);
    EXPECT_EQ (text, "0.0dB");
    limiter->getTweakText (text, 2, 0);
    EXPECT_EQ (text, "200ms");

    set (1, 1.0);
    EXPECT_EQ (limiter->getParameterValue (1), 2.0);
    limiter->getTweakText (text, 1, 0);
    EXPECT_EQ (text, "6.0dB");

    set (0, 0.0);
    limiter->getTweakText (text, 0, 0);
    EXPECT_EQ (text, "-30.0dB");

    set (2, 0.5);
    EXPECT_DOUBLE_EQ (limiter->getParameterValue (2), 0.001 + 0.5 * 4.999);
    limiter->getTweakText (text, 2, 0);
    EXPECT_EQ (text, "2500ms");

    limiter->getTweakText (text, 3, 0);
    EXPECT_EQ (text, "0.00");
    limiter->getTweakText (text, 4, 0);
    EXPECT_EQ (text, "");
}

TEST_F (Limiter, ReleaseSetsTheCoefficientForTheSampleRate)
{
    EXPECT_DOUBLE_EQ (limiter->getCore().getReleaseCoefficient(), std::pow (0.1, 1.0 / 8820.0));

    set (2, 1.0); // 5 s
    limiter->prepare ({ 48000.0, 256 });
    EXPECT_DOUBLE_EQ (limiter->getCore().getReleaseCoefficient(), std::pow (0.1, 1.0 / 240000.0));
    EXPECT_NEAR (limiter->getCore().getReleaseCoefficient(), 0.9999904059, 1e-10);
}

TEST_F (Limiter, SilenceStaysSilentAndReadsNoLimiting)
{
    limiter->prepare ({ 44100.0, 256 });
    std::vector<float> left (256, 0.0f), right (256, 0.0f);
    run (left, right);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (left[static_cast<std::size_t> (i)], 0.0f) << i;

    // The block's amount includes the first 64 samples while the sums fill; the next is full.
    EXPECT_LT (limiter->getLimitAmount(), 1.0f);
    run (left, right);
    EXPECT_FLOAT_EQ (limiter->getLimitAmount(), 1.0f);
    EXPECT_FLOAT_EQ (static_cast<float> (limiter->getTweak (3).getFirstValue()), 1.0f);
}

TEST_F (Limiter, AfterAResetTheGainFadesInOverTheLookAhead)
{
    // Sample by sample on the core: the smoothing sums start empty, so the applied gain (and the
    // amount read from it) climbs from 0 to full over the first 64 samples, while the delay line
    // gives out its zeros; the steady input then comes out at full gain.
    fx::W1Limiter core;
    core.configure (1.0, 1.0, 0.2, 44100.0);
    core.reset();

    float previous = -1.0f;
    for (int i = 0; i < 80; ++i)
    {
        float l = 0.5f, r = 0.5f;
        const float amount = core.process (&l, &r, &l, &r, 1, 1);
        if (i < 63)
        {
            EXPECT_GT (amount, previous) << i;
            EXPECT_LT (amount, 1.0f) << i;
        }
        else
        {
            EXPECT_FLOAT_EQ (amount, 1.0f) << i;
        }
        previous = amount;

        if (i < 64)
            EXPECT_EQ (l, 0.0f) << i;
        else
            EXPECT_NEAR (l, 0.5f, 1e-6f) << i;
    }
    EXPECT_EQ (core.process (nullptr, nullptr, nullptr, nullptr, 0, 1), 1.0f); // an empty block
}

TEST_F (Limiter, InterleavedSamplesLimitLikeSeparateOnes)
{
    // The core reads and writes every stride-th sample: interleaved stereo gives what the two
    // channels give side by side.
    fx::W1Limiter separate, interleaved;
    for (auto* core : { &separate, &interleaved })
    {
        core->configure (0.5, 0.5, 0.2, 44100.0);
        core->reset();
    }
    std::vector<float> left (2000), right (2000), both (4000);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        left[i] = 0.9f * static_cast<float> (std::sin (0.05 * static_cast<double> (i)));
        right[i] = 0.3f * static_cast<float> (std::cos (0.011 * static_cast<double> (i)));
        both[2 * i] = left[i];
        both[2 * i + 1] = right[i];
    }
    separate.process (left.data(), right.data(), left.data(), right.data(), 2000, 1);
    interleaved.process (both.data(), both.data() + 1, both.data(), both.data() + 1, 2000, 2);
    for (std::size_t i = 0; i < left.size(); i += 97)
    {
        EXPECT_EQ (both[2 * i], left[i]) << i;
        EXPECT_EQ (both[2 * i + 1], right[i]) << i;
    }
}

TEST_F (Limiter, ASinglePeakIsReducedAheadOfItself)
{
    set (0, (0.5 - minimumGain) / (1.0 - minimumGain)); // threshold 0.5
    set (1, (0.5 - minimumGain) / (2.0 - minimumGain)); // ceiling 0.5
    limiter->prepare ({ 44100.0, 256 });

    // A quiet steady signal with one full-scale sample at 200: make-up is 1 (ceiling / threshold),
    // so the quiet part comes out unchanged, and the peak comes out 64 samples later at 0.5.
    const float quiet = 0.1f;
    std::vector<float> left (1024, quiet), right (1024, quiet);
    left[200] = 1.0f;
    run (left, right);

    EXPECT_NEAR (left[200 + 64], 0.5f, 1e-6f);
    EXPECT_NEAR (left[150], quiet, 1e-6f);
    // The gain is already going down before the peak comes out ...
    EXPECT_LT (left[200 + 64 - 10], quiet - 0.01f);
    EXPECT_LT (right[200 + 64 - 1], quiet * 0.6f);
    // ... and not before the peak went in.
    EXPECT_NEAR (left[200], quiet, 1e-6f);
    // The amount read the reduction.
    EXPECT_LT (limiter->getLimitAmount(), 1.0f);
}

TEST_F (Limiter, LoudNoiseStaysBelowTheCeiling)
{
    struct Case
    {
        double threshold;
        double ceiling;
        float bound;
    };
    const Case cases[] = {
        { 1.0, 1.0, 1.0f },
        { 0.5, 0.5, 0.5f + 1e-3f },
        { std::pow (10.0, -1.5), 2.0, 1.0f }, // make-up 63.2, still clamped to full scale
    };

    for (const auto& c : cases)
    {
        limiter = new fx::W1LimiterFx (false);
        setNatural (0, c.threshold, minimumGain, 1.0);
        setNatural (1, c.ceiling, minimumGain, 2.0);
        limiter->prepare ({ 44100.0, 256 });

        // White noise with peaks of 4.0 (+12 dBFS).
        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-4.0f, 4.0f);
        std::vector<float> left (60000), right (60000);
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            left[i] = noise (random);
            right[i] = noise (random);
        }
        left[30000] = 4.0f;
        right[40000] = -4.0f;
        run (left, right);

        float peak = 0.0f;
        for (std::size_t i = 20000; i < left.size(); ++i)
            peak = std::max ({ peak, std::abs (left[i]), std::abs (right[i]) });
        EXPECT_LE (peak, c.bound) << c.threshold << " " << c.ceiling;
        EXPECT_GT (peak, 0.9f * c.bound) << c.threshold << " " << c.ceiling;
    }
}

TEST_F (Limiter, ParametersTurnedWhilePlayingTakeEffect)
{
    limiter->prepare ({ 44100.0, 256 });
    set (0, (0.5 - minimumGain) / (1.0 - minimumGain)); // threshold 0.5
    set (1, (0.5 - minimumGain) / (2.0 - minimumGain)); // ceiling 0.5

    // The threshold glides to its new value (a 1000-sample time constant); then a full-scale
    // signal comes out no louder than the ceiling.
    std::vector<float> left (30000, 0.9f), right (30000, -0.9f);
    run (left, right);
    EXPECT_NEAR (left.back(), 0.5f, 1.0e-3f);
    EXPECT_NEAR (right.back(), -0.5f, 1.0e-3f);
}

TEST_F (Limiter, APrepareForgetsTheSignalAndTheLimitingBeforeIt)
{
    limiter->prepare ({ 44100.0, 256 });
    std::vector<float> loud (4096, 4.0f), loudRight (4096, -4.0f);
    run (loud, loudRight);

    // After a new prepare (the device restarted) nothing of the loud signal comes out, and a
    // quiet one passes at once at full level, after the look-ahead.
    limiter->prepare ({ 44100.0, 256 });
    std::vector<float> left (512, 0.25f), right (512, 0.25f);
    run (left, right);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (left[static_cast<std::size_t> (i)], 0.0f) << i;
    for (int i : { 64, 100, 300, 511 })
        EXPECT_NEAR (left[static_cast<std::size_t> (i)], 0.25f, 1.0e-5f) << i;
}

TEST_F (Limiter, ABlockWithOneChannelPassesUnchanged)
{
    limiter->prepare ({ 44100.0, 256 });
    juce::AudioBuffer<float> mono (1, 256);
    for (int i = 0; i < 256; ++i)
        mono.setSample (0, i, 3.0f);
    limiter->process (mono);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (mono.getSample (0, i), 3.0f);
}

} // namespace

namespace
{
TEST_F (Limiter, NonFiniteTweaksAreRefusedAndTheOutputStaysFinite)
{
    limiter->prepare ({ 44100.0, 256 });
    set (0, 0.5);

    for (const double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity() })
    {
        for (const int index : { 0, 1, 2 })
        {
            const auto before = limiter->getTweak (index).getFirstValue();
            set (index, bad);
            EXPECT_EQ (limiter->getTweak (index).getFirstValue(), before) << index;
        }
    }

    std::vector<float> left (1024), right (1024);
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = 0.9f * std::sin (0.05f * static_cast<float> (i));

    run (left, right);

    for (std::size_t i = 0; i < left.size(); ++i)
        ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << i;
}
} // namespace

namespace
{
TEST (LimiterCore, BlocksAtRestGiveWhatTheSampleBySampleLoopGivesBitForBit)
{
    // Silence, a quiet passage below the threshold, silence of both signs of zero, loud noise
    // (gain reduction), a long silence with a lone subnormal and a lone -0.0 in it, steady
    // floors of one value per side (with a lone other value in one), loud onsets after
    // silence, quiet again, a settings change, loud again: in blocks of
    // 512 and 300 (which the limiter may take at rest) and sample by sample (which it never does), the
    // outputs must agree to the bit.
    std::vector<float> left, right;
    std::uint32_t seed = 3;
    const auto noise = [&] (int n, float level) {
        for (int i = 0; i < n; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            left.push_back (level * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f));
            right.push_back (level * 0.5f * (static_cast<float> (seed & 0xffff) / 32768.0f - 1.0f));
        }
    };
    const auto steady = [&] (int n, float value) {
        left.insert (left.end(), static_cast<std::size_t> (n), value);
        right.insert (right.end(), static_cast<std::size_t> (n), value);
    };
    steady (3000, 0.0f);
    noise (4096, 0.2f);
    steady (3000, -0.0f);
    steady (3000, 0.0f);
    noise (4096, 1.5f);
    steady (60000, 0.0f);
    // Within a long silence: a lone subnormal and a lone -0.0, each the last sample of its block
    // (blocks alternate 512 and 300 below), which the delay must carry out in the next block.
    const auto lastOfABlock = [&] (float l, float r) {
        while ((left.size() + 1) % 812 != 0 && (left.size() + 1) % 812 != 512)
            steady (1, 0.0f);
        left.push_back (l);
        right.push_back (r);
        steady (5000, 0.0f);
    };
    lastOfABlock (1.0e-40f, 0.0f);
    lastOfABlock (0.0f, -0.0f);
    // Steady floors, as the filters ahead of the limiter leave them in silence: one value per
    // side, changing value, and a lone other value as the last sample of a block within one.
    const auto floor = [&] (int n, float l, float r) {
        left.insert (left.end(), static_cast<std::size_t> (n), l);
        right.insert (right.end(), static_cast<std::size_t> (n), r);
    };
    floor (5000, 1.0e-25f, 3.8642e-25f);
    floor (5000, -1.0e-25f, 1.0e-25f);
    floor (3000, 0.01f, 0.01f);
    while ((left.size() + 1) % 812 != 0 && (left.size() + 1) % 812 != 512)
        floor (1, 1.0e-25f, 1.0e-25f);
    floor (1, 2.0e-25f, 1.0e-25f);
    floor (5000, 1.0e-25f, 1.0e-25f);
    floor (5000, -0.0f, 1.0e-25f);
    noise (4096, 0.2f);
    // Loud onsets after silences long enough to come back to rest, each the first sample of its
    // block and so at another place in the 64-sample cycle: the loop that takes over mid-cycle
    // reads what the silence left it, and the onset comes out while it does.
    for (int round = 0; round < 6; ++round)
    {
        steady (40000, 0.0f);
        while (left.size() % 812 != 0 && left.size() % 812 != 512)
            steady (1, 0.0f);
        noise (64, 1.5f);
    }
    const std::size_t settingsChange = left.size();
    steady (20000, 0.0f);
    noise (4096, 1.5f);

    fx::W1Limiter inBlocks, bySample, interleavedInBlocks;
    for (auto* core : { &inBlocks, &bySample, &interleavedInBlocks })
    {
        core->configure (0.5, 0.5, 0.05, 44100.0);
        core->reset();
    }
    auto blockLeft = left, blockRight = right, sampleLeft = left, sampleRight = right;
    // The same blocks interleaved (every second sample), as a stereo buffer hands them over.
    std::vector<float> both (2 * left.size());
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        both[2 * i] = left[i];
        both[2 * i + 1] = right[i];
    }
    // Blocks of uneven length, so that they start anywhere in the limiter's 64-sample cycle.
    for (std::size_t at = 0, length = 512; at < left.size(); at += length, length = length == 512 ? 300 : 512)
    {
        if (at <= settingsChange && settingsChange < at + length)
            for (auto* core : { &inBlocks, &bySample, &interleavedInBlocks })
                core->configure (0.7, 0.6, 0.05, 44100.0);
        const int n = static_cast<int> (std::min<std::size_t> (length, left.size() - at));
        inBlocks.process (blockLeft.data() + at, blockRight.data() + at, blockLeft.data() + at, blockRight.data() + at, n, 1);
        float* pair = both.data() + 2 * at;
        interleavedInBlocks.process (pair, pair + 1, pair, pair + 1, n, 2);
        for (std::size_t i = at; i < at + static_cast<std::size_t> (n); ++i)
            bySample.process (&sampleLeft[i], &sampleRight[i], &sampleLeft[i], &sampleRight[i], 1, 1);
    }

    EXPECT_EQ (inBlocks.getGain(), bySample.getGain());
    std::size_t firstDifference = left.size();
    for (std::size_t i = 0; i < left.size() && firstDifference == left.size(); ++i)
        if (std::memcmp (&blockLeft[i], &sampleLeft[i], sizeof (float)) != 0 || std::memcmp (&blockRight[i], &sampleRight[i], sizeof (float)) != 0)
            firstDifference = i;
    EXPECT_EQ (firstDifference, left.size()) << (firstDifference < left.size() ? testing::PrintToString (std::vector<float> { left[firstDifference], right[firstDifference], blockLeft[firstDifference], sampleLeft[firstDifference], blockRight[firstDifference], sampleRight[firstDifference] }) : "");

    EXPECT_EQ (interleavedInBlocks.getGain(), bySample.getGain());
    std::size_t firstInterleavedDifference = left.size();
    for (std::size_t i = 0; i < left.size() && firstInterleavedDifference == left.size(); ++i)
        if (std::memcmp (&both[2 * i], &sampleLeft[i], sizeof (float)) != 0 || std::memcmp (&both[2 * i + 1], &sampleRight[i], sizeof (float)) != 0)
            firstInterleavedDifference = i;
    EXPECT_EQ (firstInterleavedDifference, left.size()) << "interleaved";
}
} // namespace

namespace
{
TEST (LimiterCore, AfterLimitingTheGainReturnsToExactlyOneInSilence)
{
    // A release rounds onto a gain just below 1 that its next step gives back unchanged; the gain
    // must still land on 1, or the limiter never comes back to rest and silence costs it forever.
    for (const double releaseSeconds : { 0.01, 0.05, 1.0 })
    {
        fx::W1Limiter core;
        core.configure (0.5, 0.5, releaseSeconds, 44100.0);
        core.reset();
        std::vector<float> left (4096), right (4096);
        for (std::size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = (i % 2 == 0 ? 1.0f : -1.0f);
        core.process (left.data(), right.data(), left.data(), right.data(), 4096, 1);
        ASSERT_LT (core.getGain(), 0.6) << releaseSeconds;

        // 0.1 per release time: 1e-17 of the reduction is left after 17 of them.
        std::vector<float> silence (512, 0.0f);
        for (int done = 0; done < static_cast<int> ((17.0 * releaseSeconds + 0.1) * 44100.0); done += 512)
            core.process (silence.data(), silence.data(), silence.data(), silence.data(), 512, 1);
        EXPECT_EQ (core.getGain(), 1.0) << releaseSeconds;
        EXPECT_EQ (core.process (silence.data(), silence.data(), silence.data(), silence.data(), 512, 1), 1.0f) << releaseSeconds;
    }
}
} // namespace
