#include "EngineTesting.h"

#include "velqa/engine/main/EQAudioProcessor.h"

#include "support/AllocationCounter.h"
#include "support/Signals.h"
#include "vsp/RestPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <thread>

namespace
{

using enginetest::constants;
using velqa::EQAudioProcessor;
using velqa::EQAudioProcessorPreset;

TEST (EqPresets, NamesAndIndexes)
{
    const char* const names[] = { "BX classic", "DJM", "DJM EQ + ISO KILLS", "ISOLATOR" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (velqa::getEqPresetName (i), names[i]);
        EXPECT_EQ (velqa::makeEqPreset (i)->getIndex(), i);
    }
    EXPECT_TRUE (velqa::getEqPresetName (7).isEmpty());
    EXPECT_EQ (velqa::makeEqPreset (7)->getIndex(), 0);
    EXPECT_TRUE (velqa::makeEqPreset (3)->isParallel());
    EXPECT_TRUE (velqa::makeEqPreset (2)->usesKillProcessor());
    EXPECT_FALSE (velqa::makeEqPreset (1)->usesKillProcessor());
}

TEST (EqPresets, ClassicLowBandSquaresItsValue)
{
    auto preset = velqa::makeEqPreset (0);
    const std::pair<float, float> cases[] = { { 0.0f, 0.01f }, { 0.5f, 1.0f }, { 1.0f, 1.96f } };
    for (const auto& [position, gain] : cases)
    {
        preset->setLowGain (preset->mapLow (position), false);
        EXPECT_NEAR (preset->getGain (EQAudioProcessorPreset::lowBand), gain, 1.0e-6) << position;
    }
    preset->setLowGain (1.4f, true);
    EXPECT_NEAR (preset->getGain (EQAudioProcessorPreset::lowBand), 0.01f, 1.0e-7);
    EXPECT_FLOAT_EQ (preset->mapMid (0.75f), 1.5f);
}

TEST (EqPresets, DjmIsFlatAtTheCentreAndCutsTwentySixDecibels)
{
    auto preset = velqa::makeEqPreset (1);
    auto& mid = static_cast<vsp::IIRPeakingDesc&> (*preset->getFilterDesc (EQAudioProcessorPreset::midBand));

    preset->setMidGain (preset->mapMid (0.5f), false);
    EXPECT_EQ (preset->getGain (EQAudioProcessorPreset::midBand), 1.0f);
    EXPECT_EQ (mid.q, 1.0);

    for (bool kill : { false, true })
    {
        preset->setMidGain (preset->mapMid (kill ? 0.8f : 0.0f), kill);
        EXPECT_FLOAT_EQ (preset->getGain (EQAudioProcessorPreset::midBand), 0.0501f);
        EXPECT_NEAR (mid.q, 20.0 * std::log10 (0.0501) * -0.02, 1.0e-6);
        EXPECT_TRUE (preset->isKilled (EQAudioProcessorPreset::midBand));
    }

    preset->setLowGain (2.0f, false);
    auto& low = static_cast<vsp::IIRPeakingDesc&> (*preset->getFilterDesc (EQAudioProcessorPreset::lowBand));
    EXPECT_NEAR (low.q, 20.0 * std::log10 (2.0) * 0.0193, 1.0e-6);
}

TEST (EqPresets, IsolatorKnee)
{
    auto preset = velqa::makeEqPreset (3);
    preset->setMidGain (preset->mapMid (0.0125f), false);
    EXPECT_NEAR (preset->getGain (EQAudioProcessorPreset::midBand), 0.00625f, 1.0e-8);
    preset->setMidGain (0.5f, false);
    EXPECT_EQ (preset->getGain (EQAudioProcessorPreset::midBand), 0.5f);
    preset->setMidGain (0.5f, true);
    EXPECT_EQ (preset->getGain (EQAudioProcessorPreset::midBand), 0.0f);
    EXPECT_TRUE (preset->isKilled (EQAudioProcessorPreset::midBand));
    EXPECT_TRUE (preset->isKillChanged (EQAudioProcessorPreset::midBand));
    preset->setMidGain (0.5f, true);
    EXPECT_FALSE (preset->isKillChanged (EQAudioProcessorPreset::midBand));
}

TEST (Equaliser, DjmMidKnobDownCutsAOneKilohertzSine)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        EQAudioProcessor eq (2);
        eq.setPreset (1);
        eq.prepareToPlay (rate, 512);
        EXPECT_NEAR (enginetest::gainDbThrough (eq, 1000.0, rate), 0.0, 0.01) << rate;

        eq.setMidValue (0.0f);
        EXPECT_NEAR (enginetest::gainDbThrough (eq, 1000.0, rate), 20.0 * std::log10 (0.0501), 0.1) << rate;
        EXPECT_GT (enginetest::gainDbThrough (eq, 12000.0, rate), -3.0) << rate;

        // The same preset chosen while audio runs is designed for the device's rate too.
        EQAudioProcessor running (2);
        running.prepareToPlay (rate, 512);
        running.setPreset (1);
        running.setMidValue (0.0f);
        EXPECT_NEAR (enginetest::gainDbThrough (running, 1000.0, rate), 20.0 * std::log10 (0.0501), 0.1) << rate;

        // Prepared again for another rate (the device changed), the knob's cut stays at 1 kHz.
        running.releaseResources();
        running.prepareToPlay (rate == 96000.0 ? 44100.0 : 96000.0, 512);
        EXPECT_NEAR (enginetest::gainDbThrough (running, 1000.0, rate == 96000.0 ? 44100.0 : 96000.0), 20.0 * std::log10 (0.0501), 0.1)
            << rate;
    }
}

TEST (Equaliser, IsolatorKillFadesOverFiveMillisecondsAndRevives)
{
    // The isolator's low band is the only one that passes a constant signal. 5 ms at 44.1 kHz
    // are 220 samples, whatever the block size.
    for (int blockSize : { 512, 64 })
    {
        EQAudioProcessor eq (2);
        eq.setPreset (3);
        eq.prepareToPlay (44100.0, blockSize);
        std::vector<float> out;
        auto run = [&] (int frames) {
            out.clear();
            for (int done = 0; done < frames; done += blockSize)
            {
                auto block = constants ({ 1.0f, 1.0f }, blockSize);
                eq.process (block);
                out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
            }
        };
        run (400 * 256);
        EXPECT_NEAR (out.back(), 1.0f, 1.0e-3) << blockSize;

        eq.setLowKill (true);
        run (512);
        for (int i : { 0, 64, 128, 192, 218 })
            EXPECT_NEAR (out[static_cast<std::size_t> (i)], 1.0f - (i + 1) / 220.0f, 2.0e-3) << blockSize << " " << i;
        EXPECT_LT (std::abs (out[220]), 1.0e-6f) << blockSize;
        EXPECT_LT (std::abs (out[511]), 1.0e-6f) << blockSize;

        eq.setLowKill (false);
        run (512);
        EXPECT_NEAR (out[109], 0.5f, 2.0e-3) << blockSize;
        EXPECT_NEAR (out[300], 1.0f, 2.0e-3) << blockSize;
    }
}

TEST (Equaliser, IsoKillsFollowTheDjmEqualiser)
{
    EQAudioProcessor eq (2);
    eq.setPreset (2);
    eq.prepareToPlay (44100.0, 256);
    auto block = constants ({ 1.0f, 1.0f }, 256);
    for (int i = 0; i < 400; ++i)
    {
        block = constants ({ 1.0f, 1.0f }, 256);
        eq.process (block);
    }
    EXPECT_NEAR (block.getSample (0, 200), 1.0f, 1.0e-3);

    // The kill also moves the low peaking band, whose settling passes the other isolator bands
    // for a few blocks.
    eq.setLowKill (true);
    for (int i = 0; i < 20; ++i)
    {
        block = constants ({ 1.0f, 1.0f }, 256);
        eq.process (block);
    }
    EXPECT_LT (block.getMagnitude (0, 0, 256), 1.0e-3f);
}

TEST (Equaliser, IsoKillsSplitAtTheSameFrequenciesAtEveryRate)
{
    // The isolator bands split at 250 Hz and 4.8 kHz whatever the device's rate: with the low
    // band killed, 60 Hz is gone and the levels around the split read the same at every rate.
    const double tones[] = { 200.0, 400.0, 700.0 };
    std::vector<double> at44;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        EQAudioProcessor eq (2);
        eq.setPreset (2);
        eq.prepareToPlay (rate, 512);
        eq.setLowKill (true);
        EXPECT_LT (enginetest::gainDbThrough (eq, 60.0, rate), -30.0) << rate;
        for (std::size_t t = 0; t < std::size (tones); ++t)
        {
            const double db = enginetest::gainDbThrough (eq, tones[t], rate);
            if (rate == 44100.0)
                at44.push_back (db);
            else
                EXPECT_NEAR (db, at44[t], 0.3) << rate << " " << tones[t];
        }
    }
}

// The right side takes the left's result and state while both hear the same samples through
// filters in the same state. Against the full processing, per side, to the bit, for every
// preset (the isolator's bands in parallel): sides alike on the floor the filters raise silence
// to, apart (noise of its own on each, a level beside noise), alike again (the floor, one noise
// on both), silence of +0.0 beside -0.0, with the knobs turned and a band killed on the way.
TEST (Equaliser, SidesThatAgreeGiveEachWhatItsOwnFiltersGiveBitForBit)
{
    constexpr float own = 2.0f, shared = 3.0f; // noise of each side's own, one noise on both
    struct Part
    {
        int blocks;
        float left, right;
    };
    const Part parts[] = { { 90, 1e-25f, 1e-25f }, { 10, own, own }, { 10, 0.25f, own },  { 90, 1e-25f, 1e-25f },
                           { 20, shared, shared }, { 20, 0.0f, -0.0f }, { 60, 1e-25f, 1e-25f } };
    constexpr int block = 512;
    std::vector<float> left, right;
    juce::Random random (13);
    for (const auto& part : parts)
        for (int i = 0; i < part.blocks * block; ++i)
        {
            const float noise = random.nextFloat() - 0.5f;
            left.push_back (part.left == own || part.left == shared ? noise : part.left);
            right.push_back (part.right == own ? random.nextFloat() - 0.5f : (part.right == shared ? noise : part.right));
        }

    for (int preset = 0; preset < 4; ++preset)
    {
        SCOPED_TRACE ("preset " + std::to_string (preset));
        const auto run = [&] {
            EQAudioProcessor eq (2);
            eq.setPreset (preset);
            eq.prepareToPlay (44100.0, block);
            std::array<std::vector<float>, 2> out { left, right };
            juce::MidiBuffer midi;
            for (std::size_t at = 0, b = 0; at < left.size(); at += block, ++b)
            {
                if (b == 40)
                    eq.setLowValue (0.2f);
                if (b == 150)
                    eq.setHighValue (0.9f);
                if (b == 230)
                    eq.setMidKill (true);
                float* sides[2] { out[0].data() + at, out[1].data() + at };
                juce::AudioBuffer<float> part (sides, 2, block);
                eq.processBlock (part, midi);
            }
            return out;
        };
        const auto shortCut = run();
        std::array<std::vector<float>, 2> full;
        {
            vsp::ScopedFullProcessing noShortCuts;
            full = run();
        }
        for (std::size_t c = 0; c < 2; ++c)
        {
            std::size_t firstDifference = left.size();
            for (std::size_t i = 0; i < left.size() && firstDifference == left.size(); ++i)
                if (std::memcmp (&shortCut[c][i], &full[c][i], sizeof (float)) != 0)
                    firstDifference = i;
            EXPECT_EQ (firstDifference, left.size()) << "side " << c;
        }
    }
}

TEST (Equaliser, ABlockBeforePrepareComesBackAtOnce)
{
    for (int preset : { 0, 2, 3 })
    {
        EQAudioProcessor eq (2);
        eq.setPreset (preset);
        auto block = constants ({ 0.5f, 0.5f }, 64);
        eq.process (block); // nothing to run with yet: returns, whatever it leaves
        EXPECT_TRUE (std::isfinite (block.getSample (0, 63))) << preset;
    }
}

TEST (Equaliser, PresetChangeKeepsTheStoredValues)
{
    EQAudioProcessor eq (2);
    enginetest::ChangeCounter changes (eq);
    eq.setLowValue (1.0f);
    EXPECT_FLOAT_EQ (eq.getLowValue(), 1.4f);

    eq.setPreset (1);
    EXPECT_EQ (eq.getPreset()->getIndex(), 1);
    EXPECT_FLOAT_EQ (eq.getLowValue(), 1.4f);
    EXPECT_GE (changes.settle(), 1);

    eq.prepareToPlay (44100.0, 256);
    auto block = constants ({ 0.0f, 0.0f }, 256);
    eq.process (block);
    EXPECT_EQ (eq.getActivePreset()->getIndex(), 1);
    EXPECT_FLOAT_EQ (eq.getActivePreset()->getGain (EQAudioProcessorPreset::lowBand), 1.4f);

    eq.setPreset (7);
    EXPECT_EQ (eq.getPresetIndex(), 0);
}

/** A 0.5 sine of 300 Hz (a whole number of cycles in 44100 samples) played through an
    equaliser at 44.1 kHz in blocks of any size, with the largest step from one output sample to
    the next once measuring starts. */
class SineThroughEq
{
public:
    explicit SineThroughEq (EQAudioProcessor& processor) : eq (processor) {}

    void play (int frames, int blockSize)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        for (int done = 0; done < frames; done += blockSize)
        {
            for (int i = 0; i < blockSize; ++i, ++position)
                block.setSample (0, i, sine[position % sine.size()]);
            block.copyFrom (1, 0, block, 0, 0, blockSize);
            eq.process (block);
            for (int i = 0; i < blockSize; ++i)
            {
                if (measuring)
                    largestStep = std::max (largestStep, std::abs (block.getSample (0, i) - last));
                last = block.getSample (0, i);
            }
        }
    }

    EQAudioProcessor& eq;
    bool measuring = false;
    float largestStep = 0.0f;

private:
    const std::vector<float> sine = zindo::test::makeSine (300.0, 44100.0, 44100, 0.5);
    std::size_t position = 0;
    float last = 0.0f;
};

TEST (Equaliser, ABandLeavingUnityJustAfterReachingItDoesNotRing)
{
    // The "DJM" mid band glides back from its kill onto unity gain and the kill returns a few
    // samples after it arrived: blocks of one design step put the second change on every step
    // around the end of the glide. The low band sits at its top (+6 dB), so the sine steps by
    // about 0.043 a sample; a band that swapped between the poles of unity and those of a gain
    // beside it would ring at half the sample rate by 0.2.
    const int step = EQAudioProcessor::designStepSamples;
    const int glideSteps = static_cast<int> (std::lround (44100.0 * EQAudioProcessor::glideMilliseconds * 0.001 / step));
    for (int preset : { 1, 2 })
        for (int steps = glideSteps - 4; steps <= glideSteps + 6; ++steps)
        {
            EQAudioProcessor eq (2);
            eq.setPreset (preset);
            eq.prepareToPlay (44100.0, 256);
            eq.setLowValue (1.0f);
            eq.setMidKill (true);
            SineThroughEq player (eq);
            player.play (100 * 256, 256);

            player.measuring = true;
            eq.setMidKill (false);
            player.play (steps * step, step);
            eq.setMidKill (true);
            player.play (20 * 256, 256);
            EXPECT_LT (player.largestStep, 0.05f) << "preset " << preset << ", kill back after " << steps << " steps";
        }
}

TEST (Equaliser, AGlidedDjmBandEndsWithTheShapeOfItsGain)
{
    // A band that glides from the centre (flat) to a cut or a boost and back sounds, once
    // there, as a band designed there at once: the Q that its gain gives, not the one it had.
    for (float position : { 0.0f, 0.25f, 1.0f })
    {
        EQAudioProcessor designed (2);
        designed.setPreset (1);
        designed.setMidValue (position);
        designed.prepareToPlay (44100.0, 512);

        EQAudioProcessor glided (2);
        glided.setPreset (1);
        glided.prepareToPlay (44100.0, 512);
        glided.setMidValue (1.0f - position);
        enginetest::gainDbThrough (glided, 1000.0, 44100.0);
        glided.setMidValue (0.5f);
        enginetest::gainDbThrough (glided, 1000.0, 44100.0);
        glided.setMidValue (position);
        for (double tone : { 300.0, 1000.0, 3000.0 })
            EXPECT_NEAR (enginetest::gainDbThrough (glided, tone, 44100.0), enginetest::gainDbThrough (designed, tone, 44100.0), 0.05)
                << position << " " << tone;
    }
}

TEST (Equaliser, APresetFadingOutKeepsTheValuesItHad)
{
    // The classic low band at its top (1.4, a gain of 1.96). "DJM" is chosen and the knob moved
    // before the audio thread takes the preset: mapped for "DJM" the top is 2.0, which the
    // classic band, still fading out, would square to +12 dB. It keeps 1.96 to the end of its
    // fade; "DJM" then starts with 2.0.
    constexpr auto low = EQAudioProcessorPreset::lowBand;
    EQAudioProcessor eq (2);
    eq.prepareToPlay (44100.0, 256);
    eq.setLowValue (1.0f);
    SineThroughEq player (eq);
    player.play (100 * 256, 256);
    ASSERT_FLOAT_EQ (eq.getActivePreset()->getGain (low), 1.96f);

    eq.setPreset (1);
    eq.setLowValue (0.9f);
    eq.setLowValue (1.0f);
    EXPECT_FLOAT_EQ (eq.getLowValue(), 2.0f);
    int fadingBlocks = 0;
    for (int i = 0; i < 100 && eq.getActivePreset()->getIndex() == 0; ++i, ++fadingBlocks)
    {
        EXPECT_FLOAT_EQ (eq.getActivePreset()->getGain (low), 1.96f) << i;
        player.play (EQAudioProcessor::designStepSamples, EQAudioProcessor::designStepSamples);
    }
    EXPECT_GT (fadingBlocks, 40); // 5 ms of fade in steps of 4 samples
    EXPECT_EQ (eq.getActivePreset()->getIndex(), 1);
    player.play (4 * 256, 256);
    EXPECT_FLOAT_EQ (eq.getActivePreset()->getGain (low), 2.0f);
}

TEST (Equaliser, PresetChangesWhileAudioRunsAreSafe)
{
    EQAudioProcessor eq (2);
    eq.prepareToPlay (44100.0, 256);
    std::atomic<bool> done { false };
    std::atomic<std::size_t> allocations { 0 };
    std::atomic<int> nonFinite { 0 };
    std::atomic<float> largestStep { 0.0f };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        // 300 Hz repeats every 147 samples: a whole number of cycles in 44100.
        const auto sine = zindo::test::makeSine (300.0, 44100.0, 44100, 0.5);
        juce::AudioBuffer<float> block (2, 256);
        std::size_t position = 0;
        float last = 0.0f, largest = 0.0f;
        bool first = true;
        zindo::test::ScopedAllocationCounter counter;
        while (! done.load())
        {
            for (int i = 0; i < 256; ++i, ++position)
                block.setSample (0, i, sine[position % sine.size()]);
            block.copyFrom (1, 0, block, 0, 0, 256);
            eq.process (block);
            if (! std::isfinite (block.getSample (0, 100)))
                ++nonFinite;
            ++blocks;
            for (int i = 0; i < 256; ++i)
            {
                if (! first)
                    largest = std::max (largest, std::abs (block.getSample (0, i) - last));
                last = block.getSample (0, i);
                first = false;
            }
        }
        allocations = counter.count();
        largestStep = largest;
    });

    // At most one round of changes a block, whatever the machine makes of the two threads: on a
    // busy machine, or in a sanitizer's slower build, the audio thread can otherwise lose the
    // processor for many changes' time, and they then pile up far beyond what a hand on a knob
    // can do.
    for (int i = 0, seen = -1; blocks.load() < 3000; ++i)
    {
        while (blocks.load() == seen)
            std::this_thread::yield();

        seen = blocks.load();

        if (i % 10 == 0)
            eq.setPreset (i / 10 % 5);
        eq.setLowValue (static_cast<float> (i % 11) / 10.0f);
        eq.setMidKill (i % 3 == 0);
        std::this_thread::sleep_for (std::chrono::microseconds (100));
    }
    done = true;
    audio.join();

    EXPECT_EQ (allocations.load(), 0u);
    EXPECT_EQ (nonFinite.load(), 0);
    // The sine steps by 0.021 per sample, 0.042 with the low band at its top (x 1.96), a little
    // more while a band glides; a preset switched or a band killed without a fade steps by 0.25
    // or more. Under ThreadSanitizer the audio thread runs several times slower than the
    // changes, which then pile up far beyond what a hand on a knob can do: there the run checks
    // races, not the sound.
#if ! defined(__SANITIZE_THREAD__)
    EXPECT_LT (largestStep.load(), 0.08f);
#endif
}

} // namespace
