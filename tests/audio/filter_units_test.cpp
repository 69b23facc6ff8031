#include "audio/BiFilterUnit.h"
#include "audio/ReverbUnit.h"
#include "support/Signals.h"
#include "vsp/IIRFilterFactory.h"
#include "vsp/RestPaths.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

class FilterUnits : public ::testing::Test
{
protected:
    void SetUp() override { vsp::initialise(); }
};

juce::AudioBuffer<float> whiteNoise (int channels, int samples, int seed)
{
    juce::AudioBuffer<float> block (channels, samples);
    juce::Random random (seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            block.setSample (c, i, random.nextFloat() - 0.5f);
    return block;
}

/** A filter of one kind that follows the mixer filter's designs, fed what the unit feeds its own. */
struct ReferenceFilter
{
    explicit ReferenceFilter (int filterKind) : kind (filterKind), filter (vsp::createIIRFilter (nullptr)) {}
    ~ReferenceFilter() { vsp::deleteIIRFilter (&filter); }

    std::vector<float> run (const float* input, int n, double cutoff)
    {
        vsp::IIRResoFilterDesc desc (kind, 44100.0, cutoff, audio::BiFilterUnit::defaultResonance);
        vsp::designIIRFilter (desc);
        filter->setDesc (desc);
        std::vector<float> out (input, input + n);
        filter->process (out.data(), n);
        return out;
    }

    int kind;
    vsp::IIRFilter* filter;
};

constexpr int blockSize = 256;

//==============================================================================
TEST_F (FilterUnits, AMixerFilterModeChangeBlendsLinearlyOverFiveMillisecondsWhateverTheBlockSize)
{
    // Both filters always run on the dry input; the output is dry, low-passed and high-passed
    // by their shares, which move over 5 ms (220 samples at 44.1 kHz) from the block the new
    // mode arrives in, however the blocks fall.
    constexpr int blend = 220;
    constexpr int warmUp = 512;
    constexpr int total = 2048;
    struct Case
    {
        int from, to, block;
    };
    const Case cases[] = { { 0, 1, 32 }, { 0, 1, 100 }, { 0, 1, 1024 }, { 1, 2, 64 }, { 1, 2, 300 }, { 2, 0, 16 }, { 2, 0, 512 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.from) + " to " + std::to_string (c.to) + " in blocks of " + std::to_string (c.block));
        audio::BiFilterUnit unit (1);
        unit.setLowCutoff (1000.0);
        unit.setHighCutoff (300.0);
        unit.setMode (c.from);
        unit.prepare ({ 44100.0, 1024 });

        const auto input = whiteNoise (1, total, c.block);
        auto output = input;
        int switchedAt = 0;
        for (int offset = 0; offset < total; offset += c.block)
        {
            if (switchedAt == 0 && offset >= warmUp)
            {
                unit.setMode (c.to);
                switchedAt = offset;
            }
            const int count = std::min (c.block, total - offset);
            float* row[] = { output.getWritePointer (0, offset) };
            juce::AudioBuffer<float> view (row, 1, count);
            unit.process (view);
        }

        ReferenceFilter lowPass (vsp::resonantLowPass);
        ReferenceFilter highPass (vsp::resonantHighPass);
        const auto low = lowPass.run (input.getReadPointer (0), total, 1000.0);
        const auto high = highPass.run (input.getReadPointer (0), total, 300.0);
        auto shareOf = [&] (int which, int i) {
            const float before = c.from == which ? 1.0f : 0.0f;
            const float after = c.to == which ? 1.0f : 0.0f;
            if (i < switchedAt)
                return before;
            const float t = std::min (1.0f, static_cast<float> (i - switchedAt + 1) / blend);
            return before + (after - before) * t;
        };
        for (int i = 0; i < total; ++i)
        {
            const float lowShare = shareOf (1, i);
            const float highShare = shareOf (2, i);
            const float expected = input.getSample (0, i) * (1.0f - lowShare - highShare)
                                   + low[static_cast<std::size_t> (i)] * lowShare + high[static_cast<std::size_t> (i)] * highShare;
            ASSERT_NEAR (output.getSample (0, i), expected, 2.0e-5) << i;
        }
        EXPECT_EQ (unit.getLowState(), c.to == 1 ? audio::BiFilterUnit::on : audio::BiFilterUnit::off);
        EXPECT_EQ (unit.getHighState(), c.to == 2 ? audio::BiFilterUnit::on : audio::BiFilterUnit::off);
    }
}

TEST_F (FilterUnits, AMixerFilterCutoffGlidesOverTwentyMillisecondsInEqualStepsOfPitch)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        audio::BiFilterUnit unit (2);
        unit.setLowCutoff (1000.0);
        unit.prepare ({ rate, 64 });
        juce::AudioBuffer<float> block (2, audio::BiFilterUnit::stepSamples);
        block.clear();
        unit.process (block);
        ASSERT_EQ (unit.getLowDesignedCutoff(), 1000.0); // the first design is the cutoff itself

        // One redesign per 16 samples, an octave in round (20 ms / 16 samples) equal steps.
        const int steps = static_cast<int> (std::lround (rate * 0.02 / audio::BiFilterUnit::stepSamples));
        unit.setLowCutoff (2000.0);
        for (int k = 1; k < steps; ++k)
        {
            unit.process (block);
            ASSERT_NEAR (unit.getLowDesignedCutoff(), 1000.0 * std::pow (2.0, static_cast<double> (k) / steps), 1.0e-6) << k;
        }
        unit.process (block);
        EXPECT_EQ (unit.getLowDesignedCutoff(), 2000.0);
        EXPECT_NEAR (steps * audio::BiFilterUnit::stepSamples / rate, 0.02, 0.0002);

        // A new cutoff mid-glide glides on from where the design is.
        unit.setLowCutoff (500.0);
        for (int k = 0; k < steps / 2; ++k)
            unit.process (block);
        const double midway = unit.getLowDesignedCutoff();
        unit.setLowCutoff (4000.0);
        unit.process (block);
        EXPECT_NEAR (unit.getLowDesignedCutoff(), midway * std::pow (4000.0 / midway, 1.0 / steps), 1.0e-6);

        // The cutoff stays below half the rate.
        unit.setHighCutoff (rate);
        for (int k = 0; k <= steps; ++k)
            unit.process (block);
        EXPECT_EQ (unit.getHighDesignedCutoff(), std::floor (rate / 2.0) - 1.0);

        // Prepared again, the first design is the cutoff itself, and a later change glides.
        unit.release();
        unit.prepare ({ rate, 64 });
        unit.process (block);
        EXPECT_EQ (unit.getLowDesignedCutoff(), 4000.0);
        unit.setLowCutoff (8000.0);
        unit.process (block);
        EXPECT_NEAR (unit.getLowDesignedCutoff(), 4000.0 * std::pow (2.0, 1.0 / steps), 1.0e-6);
    }
}

TEST_F (FilterUnits, AMixerFilterOnSilenceComesInWithWhatItsFullRecursionWouldHaveHeldBitForBit)
{
    // An idle channel: the equaliser ahead of the filter leaves silence as a floor of 1e-25, on
    // which the filters (run all along, the dry signal playing) replay the cycle their rounding
    // settles into (84 and 116 samples long for these high-passes). Switched in later, a filter
    // must sound as if it had run the whole way: the unit in the engine's blocks against one fed
    // 16 samples at a time, too few for those cycles to be found (so the full recursion runs,
    // and the blends fall in the same parts), to the bit, through the switch, music, its
    // ring-out into silence, and a second switch on silence.
    struct Part
    {
        int samples;
        float level; // 0: noise
        int modeAfter;
    };
    const Part parts[] = { { 132300, 1e-25f, audio::BiFilterUnit::highPassMode }, { 22050, 1e-25f, -1 },
                           { 13230, 0.0f, -1 },
                           { 88200, 1e-25f, audio::BiFilterUnit::lowPassMode },
                           { 22050, 1e-25f, -1 } };
    std::vector<float> input;
    std::vector<std::pair<std::size_t, int>> switches;
    juce::Random random (7);
    for (const auto& part : parts)
    {
        for (int i = 0; i < part.samples; ++i)
            input.push_back (part.level != 0.0f ? part.level : random.nextFloat() - 0.5f);
        if (part.modeAfter >= 0)
            switches.emplace_back (input.size(), part.modeAfter);
    }
    // Switches fall on the engine's block boundaries.
    for (auto& s : switches)
        s.first -= s.first % 256;

    for (const double cutoff : { 50.0, 20.0 })
    {
        SCOPED_TRACE ("cutoff " + std::to_string (cutoff));
        audio::BiFilterUnit inBlocks (2), inSmallBlocks (2);
        for (auto* unit : { &inBlocks, &inSmallBlocks })
        {
            unit->setLowCutoff (cutoff);
            unit->setHighCutoff (cutoff);
            unit->prepare ({ 44100.0, 256 });
        }

        auto modeAt = [&switches] (std::size_t at, audio::BiFilterUnit& unit) {
            for (const auto& s : switches)
                if (s.first == at)
                    unit.setMode (s.second);
        };
        std::vector<float> blockOut (input.size()), smallOut (input.size());
        auto run = [&input, &modeAt] (audio::BiFilterUnit& unit, int blockSize, std::vector<float>& output) {
            juce::AudioBuffer<float> block (2, blockSize);
            for (std::size_t at = 0; at < input.size(); at += static_cast<std::size_t> (blockSize))
            {
                modeAt (at, unit);
                const int n = static_cast<int> (std::min<std::size_t> (static_cast<std::size_t> (blockSize), input.size() - at));
                juce::AudioBuffer<float> part (block.getArrayOfWritePointers(), 2, n);
                for (int c = 0; c < 2; ++c)
                    std::copy_n (input.data() + at, n, part.getWritePointer (c));
                unit.process (part);
                std::copy_n (part.getReadPointer (1), n, output.data() + at);
            }
        };
        run (inBlocks, 256, blockOut);
        run (inSmallBlocks, audio::BiFilterUnit::stepSamples, smallOut);

        std::size_t firstDifference = input.size();
        for (std::size_t i = 0; i < input.size() && firstDifference == input.size(); ++i)
            if (std::memcmp (&blockOut[i], &smallOut[i], sizeof (float)) != 0)
                firstDifference = i;
        EXPECT_EQ (firstDifference, input.size());
        EXPECT_EQ (inBlocks.getLowState(), audio::BiFilterUnit::on);
    }
}

TEST_F (FilterUnits, AMixerFilterWhoseSidesAgreeGivesEachSideWhatItsOwnFiltersGiveBitForBit)
{
    // The right side takes the left's filtered samples and state while both hear the same
    // samples through filters in the same state. Against the full processing, per side, to the
    // bit: sides alike on the floor, apart (noise of its own on each, a level beside noise),
    // alike again (the floor, one noise on both), silence of +0.0 beside -0.0, the floor.
    constexpr float own = 2.0f, shared = 3.0f; // noise of each side's own, one noise on both
    struct Part
    {
        int samples;
        float left, right;
        int modeAfter;
    };
    const Part parts[] = { { 44100, 1e-25f, 1e-25f, audio::BiFilterUnit::highPassMode },
                           { 22050, 1e-25f, 1e-25f, -1 },
                           { 4410, own, own, -1 },
                           { 4410, 0.25f, own, -1 },
                           { 44100, 1e-25f, 1e-25f, audio::BiFilterUnit::lowPassMode },
                           { 22050, 1e-25f, 1e-25f, -1 },
                           { 8820, shared, shared, -1 },
                           { 8820, 0.0f, -0.0f, audio::BiFilterUnit::highPassMode },
                           { 22050, 1e-25f, 1e-25f, -1 } };
    std::vector<float> left, right;
    std::vector<std::pair<std::size_t, int>> switches;
    juce::Random random (11);
    for (const auto& part : parts)
    {
        for (int i = 0; i < part.samples; ++i)
        {
            const float noise = random.nextFloat() - 0.5f;
            left.push_back (part.left == own || part.left == shared ? noise : part.left);
            right.push_back (part.right == own ? random.nextFloat() - 0.5f : (part.right == shared ? noise : part.right));
        }
        if (part.modeAfter >= 0)
            switches.emplace_back (left.size() - left.size() % 256, part.modeAfter);
    }

    for (const double cutoff : { 50.0, 20.0 })
    {
        SCOPED_TRACE ("cutoff " + std::to_string (cutoff));
        const auto run = [&] {
            audio::BiFilterUnit unit (2);
            unit.setLowCutoff (cutoff);
            unit.setHighCutoff (cutoff);
            unit.prepare ({ 44100.0, 256 });
            std::array<std::vector<float>, 2> out { left, right };
            for (std::size_t at = 0; at < left.size(); at += 256)
            {
                for (const auto& s : switches)
                    if (s.first == at)
                        unit.setMode (s.second);
                const int n = static_cast<int> (std::min<std::size_t> (256, left.size() - at));
                float* sides[2] { out[0].data() + at, out[1].data() + at };
                juce::AudioBuffer<float> part (sides, 2, n);
                unit.process (part);
            }
            return out;
        };
        const auto shortCut = run();
        std::array<std::vector<float>, 2> full;
        {
            vsp::ScopedFullProcessing noShortCuts;
            full = run();
        }
        for (int c = 0; c < 2; ++c)
        {
            std::size_t firstDifference = left.size();
            for (std::size_t i = 0; i < left.size() && firstDifference == left.size(); ++i)
                if (std::memcmp (&shortCut[static_cast<std::size_t> (c)][i], &full[static_cast<std::size_t> (c)][i], sizeof (float)) != 0)
                    firstDifference = i;
            EXPECT_EQ (firstDifference, left.size()) << "side " << c;
        }
    }
}

TEST_F (FilterUnits, AReleasedMixerFilterForgetsWhatItLastHeard)
{
    audio::BiFilterUnit unit (2);
    unit.setLowCutoff (300.0);
    unit.setMode (audio::BiFilterUnit::lowPassMode);
    unit.prepare ({ 44100.0, 256 });
    for (int b = 0; b < 4; ++b)
    {
        auto loud = whiteNoise (2, 256, 40 + b);
        loud.applyGain (1.8f);
        unit.process (loud);
    }
    unit.release();
    unit.prepare ({ 44100.0, 256 });
    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    unit.process (silence);
    EXPECT_LT (silence.getMagnitude (0, 256), 1.0e-12f); // no ringing from before the release
}

TEST_F (FilterUnits, AMixerFilterAtRestPlaysItsDesignOfTheCurrentCutoffResonanceAndRate)
{
    // Block after block the unit plays what a filter given the design of the current cutoff,
    // resonance and rate plays, to the bit: when only the resonance moves, and after a new
    // preparation at another rate.
    struct Step
    {
        double rate, resonance;
        bool prepare;
    };
    const Step steps[] = { { 44100.0, audio::BiFilterUnit::defaultResonance, true }, { 44100.0, audio::BiFilterUnit::defaultResonance, false },
                           { 44100.0, 0.8, false },  { 44100.0, 0.8, false }, { 48000.0, 0.8, true }, { 48000.0, 0.8, false } };
    audio::BiFilterUnit unit (1);
    unit.setLowCutoff (700.0);
    unit.setMode (audio::BiFilterUnit::lowPassMode);
    vsp::IIRFilter* reference = vsp::createIIRFilter (nullptr);
    int seed = 70;
    for (const auto& step : steps)
    {
        SCOPED_TRACE ("rate " + std::to_string (step.rate) + ", resonance " + std::to_string (step.resonance));
        if (step.prepare)
        {
            unit.release();
            unit.prepare ({ step.rate, blockSize });
            reference->reset();
        }
        unit.setLowResonance (step.resonance);
        for (int b = 0; b < 3; ++b)
        {
            auto block = whiteNoise (1, blockSize, seed++);
            std::vector<float> expected (block.getReadPointer (0), block.getReadPointer (0) + blockSize);
            vsp::IIRResoFilterDesc desc (vsp::resonantLowPass, step.rate, 700.0, step.resonance);
            vsp::designIIRFilter (desc);
            reference->setDesc (desc);
            reference->process (expected.data(), blockSize);
            unit.process (block);
            EXPECT_EQ (std::vector<float> (block.getReadPointer (0), block.getReadPointer (0) + blockSize), expected);
        }
    }
    vsp::deleteIIRFilter (&reference);
}

TEST_F (FilterUnits, TheMixerLowPassAtItsDefaultResonancePeaksTenDecibelsAtTheCutoff)
{
    audio::BiFilterUnit unit (1);
    unit.setLowCutoff (1000.0);
    unit.setMode (audio::BiFilterUnit::lowPassMode);
    unit.prepare ({ 44100.0, 512 });
    auto process = [&] (float* samples, int n) {
        float* channels[] = { samples };
        juce::AudioBuffer<float> view (channels, 1, n);
        unit.process (view);
    };
    EXPECT_NEAR (zindo::test::measureGainDb (process, 1000.0, 44100.0), 10.0, 0.3);
    EXPECT_NEAR (zindo::test::measureGainDb (process, 4000.0, 44100.0), -24.0, 0.3);
}

//==============================================================================
double windowRms (const std::vector<float>& samples, int from, int count)
{
    return zindo::test::rms (samples.data() + from, count);
}

/** Runs the reverb on an impulse followed by silence, in blocks of 441, calling between (block
    index) before each block; returns the left output. */
template <typename Between>
std::vector<float> impulseResponse (audio::ReverbUnit& reverb, int seconds, Between between)
{
    std::vector<float> left;
    juce::AudioBuffer<float> block (2, 441);
    for (int b = 0; b < seconds * 100; ++b)
    {
        block.clear();
        if (b == 0)
            block.setSample (0, 0, 1.0f), block.setSample (1, 0, 1.0f);
        between (b);
        reverb.process (block);
        left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + 441);
    }
    return left;
}

TEST_F (FilterUnits, AFrozenReverbRingsWithoutDecayAndTakesNoInput)
{
    audio::ReverbUnit reverb;
    reverb.set (audio::ReverbUnit::dryLevel, 0.0);
    reverb.prepare ({ 44100.0, 441 });
    juce::AudioBuffer<float> later (2, 441);
    const auto frozen = impulseResponse (reverb, 5, [&] (int b) {
        if (b == 1)
            reverb.set (audio::ReverbUnit::freeze, 0.5);
        if (b == 250) // another impulse while frozen must not reach the tail
        {
            later.clear();
            later.setSample (0, 0, 1.0f);
            later.setSample (1, 0, 1.0f);
            reverb.process (later);
        }
    });
    const double early = windowRms (frozen, 44100, 44100);
    const double late = windowRms (frozen, 4 * 44100, 44100);
    ASSERT_GT (early, 1.0e-4);
    EXPECT_NEAR (zindo::test::gainToDb (late / early), 0.0, 0.5);

    // A new impulse while frozen adds nothing to the tail.
    audio::ReverbUnit closed;
    closed.set (audio::ReverbUnit::dryLevel, 0.0);
    closed.set (audio::ReverbUnit::freeze, 1.0);
    closed.prepare ({ 44100.0, 441 });
    const auto silent = impulseResponse (closed, 1, [] (int) {});
    EXPECT_EQ (windowRms (silent, 0, 44100), 0.0);

    // Not frozen, the same tail dies away.
    audio::ReverbUnit free;
    free.set (audio::ReverbUnit::dryLevel, 0.0);
    free.set (audio::ReverbUnit::freeze, 0.49);
    free.prepare ({ 44100.0, 441 });
    const auto decaying = impulseResponse (free, 5, [] (int) {});
    EXPECT_LT (windowRms (decaying, 4 * 44100, 44100), 0.05 * windowRms (decaying, 44100, 44100));
}

/** The one-channel reverb written out once more: eight damped combs at their tunings and four
    all-passes, in single precision with the same denormal flush. */
struct ReferenceMonoReverb
{
    static float flushed (float x) { return (x + 1.0f) - 1.0f; }

    struct Line
    {
        explicit Line (int length) : samples (static_cast<std::size_t> (length), 0.0f) {}
        std::vector<float> samples;
        std::size_t position = 0;
        float store = 0.0f;
    };

    /** The left network, or with spread 23 the right one. */
    explicit ReferenceMonoReverb (int spread = 0)
    {
        for (int t : { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 })
            combs.emplace_back (t + spread);
        for (int t : { 556, 441, 341, 225 })
            allPasses.emplace_back (t + spread);
    }

    float run (float x, float dry, float wet) { return network (x * 0.015f) * wet + x * dry; }

    /** The combs and all-passes on an input already scaled. */
    float network (float a)
    {
        float out = 0.0f;
        for (auto& comb : combs)
        {
            const float delayed = comb.samples[comb.position];
            comb.store = flushed (comb.store * 0.1f + delayed * 0.9f);
            comb.samples[comb.position] = flushed (a + comb.store * (0.28f * 0.75f + 0.7f));
            comb.position = (comb.position + 1) % comb.samples.size();
            out += delayed;
        }
        for (auto& allPass : allPasses)
        {
            const float b = allPass.samples[allPass.position];
            allPass.samples[allPass.position] = flushed (out + b * 0.5f);
            allPass.position = (allPass.position + 1) % allPass.samples.size();
            out = b - out;
        }
        return out;
    }

    std::vector<Line> combs;
    std::vector<Line> allPasses;
};

TEST_F (FilterUnits, AOneChannelReverbFollowsTheCombAndAllPassNetworkSampleForSample)
{
    audio::ReverbUnit reverb;
    reverb.prepare ({ 44100.0, 512 });
    ReferenceMonoReverb reference;
    juce::Random random (51);
    juce::AudioBuffer<float> block (1, 512);
    for (int b = 0; b < 30; ++b)
    {
        for (int i = 0; i < 512; ++i)
            block.setSample (0, i, b < 3 ? random.nextFloat() - 0.5f : 0.0f);
        const auto input = block;
        reverb.process (block);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (block.getSample (0, i), reference.run (input.getSample (0, i), 0.5f, 0.5f)) << b << " " << i;
    }
}

TEST_F (FilterUnits, AStereoReverbFeedsTheBandLimitedSumToBothNetworks)
{
    // Full spread: each side is its dry half plus its own network's half, fed with the sum of
    // both inputs, scaled and passed through the 10 Hz high-pass and the 22040 Hz low-pass.
    audio::ReverbUnit reverb;
    reverb.prepare ({ 44100.0, 512 });
    ReferenceMonoReverb left (0), right (23);
    vsp::IIRBandCutDesc hpDesc (vsp::butterworthHighPass, 44100.0, 1, 10.0);
    vsp::IIRBandCutDesc lpDesc (vsp::butterworthLowPass, 44100.0, 1, 0.9999999999999998 * 22040.0 + 10.0);
    vsp::designIIRFilter (hpDesc);
    vsp::designIIRFilter (lpDesc);
    vsp::IIRFilter* highPass = vsp::createIIRFilter (&hpDesc);
    vsp::IIRFilter* lowPass = vsp::createIIRFilter (&lpDesc);

    juce::Random random (53);
    juce::AudioBuffer<float> block (2, 512);
    for (int b = 0; b < 20; ++b)
    {
        for (int i = 0; i < 512; ++i)
            for (int c = 0; c < 2; ++c)
                block.setSample (c, i, b < 3 ? random.nextFloat() - 0.5f : 0.0f);
        const auto input = block;
        std::vector<float> sum (512);
        for (int i = 0; i < 512; ++i)
            sum[static_cast<std::size_t> (i)] = (input.getSample (0, i) + input.getSample (1, i)) * 0.015f;
        highPass->process (sum.data(), 512);
        lowPass->process (sum.data(), 512);

        reverb.process (block);
        for (int i = 0; i < 512; ++i)
        {
            const float x = sum[static_cast<std::size_t> (i)];
            ASSERT_EQ (block.getSample (0, i), input.getSample (0, i) * 0.5f + left.network (x) * 0.5f) << b << " " << i;
            ASSERT_EQ (block.getSample (1, i), input.getSample (1, i) * 0.5f + right.network (x) * 0.5f) << b << " " << i;
        }
    }
    vsp::deleteIIRFilter (&highPass);
    vsp::deleteIIRFilter (&lowPass);
}

TEST_F (FilterUnits, AReverbWithoutStereoSpreadGivesTheSameWetSignalOnBothSides)
{
    audio::ReverbUnit reverb;
    reverb.set (audio::ReverbUnit::dryLevel, 0.0);
    reverb.set (audio::ReverbUnit::stereoSpread, 0.0);
    reverb.prepare ({ 44100.0, 256 });
    juce::AudioBuffer<float> block (2, 256);
    juce::Random random (52);
    double difference = 0.0;
    for (int b = 0; b < 40; ++b)
    {
        if (b == 20)
            reverb.set (audio::ReverbUnit::wetLevel, 1.0); // both wet gains ramp together
        for (int i = 0; i < 256; ++i)
            block.setSample (0, i, random.nextFloat() - 0.5f), block.setSample (1, i, random.nextFloat() - 0.5f);
        reverb.process (block);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (block.getSample (0, i), block.getSample (1, i)) << b << " " << i;
    }

    reverb.set (audio::ReverbUnit::stereoSpread, 1.0);
    for (int b = 0; b < 4; ++b)
    {
        reverb.process (block);
        for (int i = 0; i < 256; ++i)
            difference += std::abs (block.getSample (0, i) - block.getSample (1, i));
    }
    EXPECT_GT (difference, 0.1); // spread: the sides differ
}

TEST_F (FilterUnits, ReverbCutoffsChangedWhilePlayingShapeWhatReachesTheTail)
{
    auto wetLevel = [] (audio::ReverbUnit::Parameter cutoff, double value, double hertz) {
        audio::ReverbUnit reverb;
        reverb.set (audio::ReverbUnit::dryLevel, 0.0);
        reverb.prepare ({ 44100.0, 441 });
        juce::AudioBuffer<float> block (2, 441);
        double sum = 0.0;
        long long n = 0;
        for (int b = 0; b < 60; ++b)
        {
            if (b == 2)
                reverb.set (cutoff, value);
            for (int i = 0; i < 441; ++i, ++n)
                for (int c = 0; c < 2; ++c)
                    block.setSample (c, i, 0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * hertz * n / 44100.0)));
            reverb.process (block);
            if (b >= 30)
                sum += block.getRMSLevel (0, 0, 441);
        }
        return sum;
    };
    EXPECT_LT (wetLevel (audio::ReverbUnit::lowPassCutoff, 0.05, 10000.0), 0.3 * wetLevel (audio::ReverbUnit::lowPassCutoff, 1.0, 10000.0));
    EXPECT_LT (wetLevel (audio::ReverbUnit::highPassCutoff, 0.5, 100.0), 0.3 * wetLevel (audio::ReverbUnit::highPassCutoff, 0.0, 100.0));
}

TEST_F (FilterUnits, ReverbSettingsAsTheModelComputesThem)
{
    audio::ReverbUnit reverb;
    reverb.set (audio::ReverbUnit::duration, 0.5);
    reverb.set (audio::ReverbUnit::freeze, 0.49);
    EXPECT_FLOAT_EQ (reverb.getCombFeedback(), 0.28f * 0.5f + 0.7f);
    reverb.set (audio::ReverbUnit::freeze, 0.5);
    EXPECT_EQ (reverb.getCombFeedback(), 1.0f);

    reverb.set (audio::ReverbUnit::lowPassCutoff, 1.0);
    EXPECT_EQ (reverb.getLowPassFrequency(), 0.9999999999999998 * 22040.0 + 10.0);
    reverb.set (audio::ReverbUnit::highPassCutoff, 0.0);
    EXPECT_EQ (reverb.getHighPassFrequency(), 10.0);

    reverb.set (audio::ReverbUnit::wetLevel, 0.8);
    reverb.set (audio::ReverbUnit::stereoSpread, 0.0);
    EXPECT_FLOAT_EQ (reverb.getWet1(), 0.4f);
    EXPECT_FLOAT_EQ (reverb.getWet2(), 0.4f);
    reverb.set (audio::ReverbUnit::stereoSpread, 1.0);
    EXPECT_FLOAT_EQ (reverb.getWet1(), 0.8f);
    EXPECT_EQ (reverb.getWet2(), 0.0f);

    reverb.prepare ({ 48000.0, 256 });
    EXPECT_EQ (reverb.getCombBaseLength (0), 1214);
    EXPECT_EQ (reverb.getCombBaseLength (0, true), (1116 + 23) * 48000 / 44100);
}

TEST_F (FilterUnits, ARoomSizeChangeGlidesOver100MillisecondsWithinTheBuffersMadeUpFront)
{
    audio::ReverbUnit reverb;
    reverb.prepare ({ 44100.0, 441 });
    const int capacity = reverb.getCombCapacity (7, true);
    juce::AudioBuffer<float> block (2, 441);
    block.clear();
    reverb.process (block);
    ASSERT_EQ (reverb.getCombDelay (0), 1116); // from the start: room 0.5 scales by 1.0
    for (int b = 0; b < 20; ++b)
        reverb.process (block);
    ASSERT_EQ (reverb.getCombDelay (0), 1116);

    reverb.set (audio::ReverbUnit::roomSize, 1.0);
    for (int b = 0; b < 5; ++b)
        reverb.process (block);
    const double target = 1116 * static_cast<double> (static_cast<float> (1.8 * 1.0 + 0.1));
    EXPECT_NEAR (reverb.getCombDelay (0), (1116 + target) / 2.0, 2.0); // halfway after 50 ms
    for (int b = 0; b < 5; ++b)
        reverb.process (block);
    EXPECT_EQ (reverb.getCombDelay (0), static_cast<int> (target));
    EXPECT_EQ (reverb.getCombDelay (7, true), static_cast<int> (1617 * static_cast<float> (1.9) + 23.0f));
    EXPECT_EQ (reverb.getCombCapacity (7, true), capacity);

    reverb.set (audio::ReverbUnit::roomSize, 0.0); // to 0.1 of the tuning
    for (int b = 0; b < 10; ++b)
        reverb.process (block);
    EXPECT_EQ (reverb.getCombDelay (0), static_cast<int> (1116 * static_cast<float> (0.1)));
}

TEST_F (FilterUnits, AReverbLevelChangeRampsAcrossTheNextBlock)
{
    audio::ReverbUnit reverb;
    reverb.set (audio::ReverbUnit::wetLevel, 0.0);
    reverb.set (audio::ReverbUnit::dryLevel, 1.0);
    reverb.prepare ({ 44100.0, 100 });
    juce::AudioBuffer<float> block (2, 100);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), 1.0f, 100);
    reverb.process (block);
    ASSERT_EQ (block.getSample (0, 99), 1.0f);

    reverb.set (audio::ReverbUnit::dryLevel, 0.0);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), 1.0f, 100);
    reverb.process (block);
    EXPECT_EQ (block.getSample (0, 0), 1.0f);
    EXPECT_NEAR (block.getSample (0, 50), 0.5f, 1.0e-5);
    EXPECT_NEAR (block.getSample (0, 99), 0.01f, 1.0e-5);
}

} // namespace
