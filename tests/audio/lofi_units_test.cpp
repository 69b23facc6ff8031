#include "audio/BitCrusherUnit.h"
#include "audio/NoiseUnit.h"
#include "vsp/IIRFilterFactory.h"
#include "vsp/Vsp.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

class LofiUnits : public ::testing::Test
{
protected:
    void SetUp() override { vsp::initialise(); }
};

juce::AudioBuffer<float> sine (int channels, int samples, double hertz, float amplitude = 0.8f)
{
    juce::AudioBuffer<float> block (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            block.setSample (c, i, amplitude * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * hertz * i / 44100.0)));
    return block;
}

/** A bit-crusher that only quantises: fully wet, flat shelf. */
audio::BitCrusherUnit& quantiseOnly (audio::BitCrusherUnit& crusher, double holdHertz)
{
    crusher.setWet (1.0);
    crusher.setFilterGain (1.0);
    crusher.setHoldFrequency (holdHertz);
    crusher.prepare ({ 44100.0, 512 });
    return crusher;
}

//==============================================================================
TEST_F (LofiUnits, TheCrusherMovesHalfwayValuesAwayFromZero)
{
    struct Case
    {
        float input;
        float held;
    };
    const float step = 1.0f / 256.0f;
    for (const auto& c : { Case { 0.0f, step }, Case { -0.001f, step }, Case { -0.003f, -step }, Case { 0.5f, 0.5f + step },
                           Case { -0.5f, -0.5f }, Case { 0.01f, 4.0f * step } })
        EXPECT_EQ (audio::BitCrusherUnit::quantise (c.input, step, 256.0f), c.held) << c.input;

    audio::BitCrusherUnit crusher;
    quantiseOnly (crusher, 50000.0); // above the sample rate: a fresh value every sample
    juce::AudioBuffer<float> block (2, 3);
    for (int c = 0; c < 2; ++c)
        block.setSample (c, 0, 0.0f), block.setSample (c, 1, -0.001f), block.setSample (c, 2, -0.003f);
    crusher.process (block);
    EXPECT_EQ (block.getSample (0, 0), step);
    EXPECT_EQ (block.getSample (0, 1), step);
    EXPECT_EQ (block.getSample (1, 2), -step);
}

TEST_F (LofiUnits, AHoldAtTheSampleRateRefreshesFromTheSecondSample)
{
    audio::BitCrusherUnit crusher;
    quantiseOnly (crusher, 44100.0);
    crusher.setBits (16);
    auto block = sine (2, 100, 441.0);
    const auto input = block;
    crusher.process (block);
    EXPECT_EQ (block.getSample (0, 0), 0.0f); // the held value from before
    for (int i = 1; i < 100; ++i)
        ASSERT_NEAR (block.getSample (0, i), input.getSample (0, i), 1.0f / 32768.0f) << i;
}

TEST_F (LofiUnits, AFullyWetCrusherOutputsOnlyValuesOfItsBitLattice)
{
    for (int bits : { 3, 8, 12 })
    {
        audio::BitCrusherUnit crusher;
        quantiseOnly (crusher, 4000.0);
        crusher.setBits (bits);
        auto block = sine (2, 512, 220.0);
        crusher.process (block);
        int distinct = 0;
        float previous = 2.0f;
        for (int i = 0; i < 512; ++i)
        {
            const float scaled = block.getSample (0, i) * std::ldexp (1.0f, bits);
            ASSERT_EQ (scaled, std::round (scaled)) << bits << " " << i;
            distinct += block.getSample (0, i) != previous ? 1 : 0;
            previous = block.getSample (0, i);
        }
        // Held at 4 kHz: about one new value per 11 samples.
        EXPECT_LT (distinct, 512 / 8);
    }
}

TEST_F (LofiUnits, ADryCrusherOutputsTheInputUnchanged)
{
    audio::BitCrusherUnit crusher;
    crusher.setWet (0.0);
    crusher.setBits (2);
    crusher.setFilterGain (3.0);
    crusher.prepare ({ 44100.0, 512 });
    auto block = sine (2, 512, 1000.0);
    const auto input = block;
    crusher.process (block);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (block.getSample (c, i), input.getSample (c, i));

    crusher.setWet (1.0); // the way back in is a ramp, not a jump
    block = sine (2, 512, 1000.0);
    crusher.process (block);
    EXPECT_EQ (block.getSample (0, 0), input.getSample (0, 0));
}

TEST_F (LofiUnits, TheCrusherFollowsShelfHoldQuantiseAndMixSampleForSample)
{
    // The stages written out once more: a high shelf at the hold rate, the hold in sub-blocks of
    // 32 from a shared phase, the quantiser, and the wet/dry blend (ramped on a change).
    const double hold = 3000.0, q = 2.0, gain = 2.5;
    const int bits = 6;
    audio::BitCrusherUnit crusher (1);
    crusher.setWet (0.75);
    crusher.setFilterQ (q);
    crusher.setFilterGain (gain);
    crusher.setHoldFrequency (hold);
    crusher.setBits (bits);
    crusher.prepare ({ 44100.0, 300 });

    vsp::IIRShelfDesc desc (vsp::highShelf, 44100.0, hold, q, gain);
    vsp::designIIRFilter (desc);
    vsp::IIRFilter* shelf = vsp::createIIRFilter (&desc);
    const float step = std::pow (0.5f, static_cast<float> (bits));
    const auto h = static_cast<float> (hold / 44100.0);
    float phase = 0.0f, held = 0.0f, wet = 0.75f;

    juce::Random random (61);
    for (int b = 0; b < 6; ++b)
    {
        const float newWet = b == 3 ? 0.2f : wet;
        if (b == 3)
            crusher.setWet (0.2);
        juce::AudioBuffer<float> block (1, 300);
        for (int i = 0; i < 300; ++i)
            block.setSample (0, i, random.nextFloat() - 0.5f);
        std::vector<float> dry (block.getReadPointer (0), block.getReadPointer (0) + 300);
        std::vector<float> expected = dry;
        shelf->process (expected.data(), 300);
        for (int i = 0; i < 300; ++i)
        {
            phase += h;
            if (phase > 1.0f)
            {
                phase -= 1.0f;
                held = audio::BitCrusherUnit::quantise (expected[static_cast<std::size_t> (i)], step, 1.0f / step);
            }
            expected[static_cast<std::size_t> (i)] = held;
        }
        juce::AudioBuffer<float> wetPart (1, 300);
        wetPart.copyFrom (0, 0, expected.data(), 300);
        wetPart.applyGainRamp (0, 0, 300, wet, newWet);
        juce::AudioBuffer<float> dryPart (1, 300);
        dryPart.copyFrom (0, 0, dry.data(), 300);
        dryPart.applyGainRamp (0, 0, 300, 1.0f - wet, 1.0f - newWet);
        wet = newWet;

        crusher.process (block);
        for (int i = 0; i < 300; ++i)
            ASSERT_NEAR (block.getSample (0, i), wetPart.getSample (0, i) + dryPart.getSample (0, i), 1.0e-6) << b << " " << i;
    }
    vsp::deleteIIRFilter (&shelf);
}

TEST_F (LofiUnits, PreparingTheCrusherAgainForgetsHeldValueAndShelf)
{
    audio::BitCrusherUnit crusher;
    crusher.setWet (1.0);
    crusher.setFilterGain (4.0);
    crusher.setHoldFrequency (44100.0); // a new value from the second sample on
    crusher.setBits (16);
    crusher.prepare ({ 44100.0, 256 });
    auto loud = sine (2, 256, 9000.0, 0.9f);
    crusher.process (loud);
    crusher.release();
    crusher.prepare ({ 44100.0, 256 });
    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    crusher.process (silence);
    EXPECT_EQ (silence.getSample (0, 0), 0.0f); // nothing held from before
    for (int i = 1; i < 256; ++i)
        ASSERT_EQ (silence.getSample (0, i), 1.0f / 65536.0f) << i; // silence, moved off zero; no ringing
}

//==============================================================================
TEST_F (LofiUnits, NoiseWithTheInputSilencedPeaksAtTheBandPassCentre)
{
    audio::NoiseUnit noise;
    ASSERT_TRUE (noise.hasGenerators());
    noise.setDry (0.0);
    noise.setFrequency (1000.0);
    noise.setQ (4.0);
    noise.prepare ({ 44100.0, 4096 });

    constexpr int size = 4096;
    std::vector<float> in (size);
    std::vector<fftwf_complex> out (size / 2 + 1);
    std::vector<double> power (size / 2 + 1, 0.0);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d (size, in.data(), out.data(), FFTW_ESTIMATE);

    juce::AudioBuffer<float> block (2, size);
    for (int frame = 0; frame < 40; ++frame)
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.7f, size); // silenced anyway
        noise.process (block);
        if (frame < 2)
            continue; // the band-pass settles
        for (int i = 0; i < size; ++i)
            in[static_cast<std::size_t> (i)] = block.getSample (0, i) * static_cast<float> (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / size));
        fftwf_execute (plan);
        for (int k = 1; k <= size / 2; ++k)
            power[static_cast<std::size_t> (k)] += out[static_cast<std::size_t> (k)][0] * out[static_cast<std::size_t> (k)][0]
                                                 + out[static_cast<std::size_t> (k)][1] * out[static_cast<std::size_t> (k)][1];
    }
    fftwf_destroy_plan (plan);

    std::size_t peak = 1;
    for (std::size_t k = 1; k < power.size(); ++k)
        if (power[k] > power[peak])
            peak = k;
    const double peakHertz = peak * 44100.0 / size;
    EXPECT_NEAR (std::log2 (peakHertz / 1000.0), 0.0, 1.0 / 6.0) << peakHertz;
}

TEST_F (LofiUnits, NoiseWithoutMixOutputsTheScaledInputAndWithoutDryTheNoiseAlone)
{
    audio::NoiseUnit noise;
    noise.setMix (0.0);
    noise.setDry (0.5);
    noise.prepare ({ 44100.0, 256 });
    auto block = sine (2, 256, 500.0);
    const auto input = block;
    noise.process (block);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (block.getSample (1, i), 0.5f * input.getSample (1, i));

    noise.setMix (1.0);
    noise.setDry (0.0);
    noise.setFrequency (2000.0);
    noise.process (block); // the levels ramp over this block
    block = sine (2, 256, 500.0);
    noise.process (block);
    double energy = 0.0;
    for (int i = 0; i < 256; ++i)
        energy += block.getSample (0, i) * block.getSample (0, i);
    EXPECT_GT (energy, 0.0); // the input is gone, the noise remains
}

TEST_F (LofiUnits, TheNoiseLevelIsMixTimesGainFromTheFirstBlock)
{
    auto noiseRms = [] (double mix, double gain) {
        audio::NoiseUnit noise;
        noise.setMix (mix);
        noise.setNoiseGain (gain);
        noise.setFrequency (1000.0);
        noise.prepare ({ 44100.0, 8192 });
        juce::AudioBuffer<float> block (2, 8192);
        block.clear();
        noise.process (block);
        return std::pair { block.getRMSLevel (0, 0, 4096), block.getRMSLevel (0, 4096, 4096) };
    };
    const auto [plainFirst, plainSecond] = noiseRms (1.0, 1.0);
    const auto [loudFirst, loudSecond] = noiseRms (0.5, 4.0);
    EXPECT_NEAR (loudSecond / plainSecond, 2.0, 0.2);
    EXPECT_NEAR (loudFirst / loudSecond, 1.0, 0.2); // no ramp up from another level at the start
    EXPECT_NEAR (plainFirst / plainSecond, 1.0, 0.2);
}

TEST_F (LofiUnits, ANoiseLevelChangeRampsAcrossOneBlock)
{
    audio::NoiseUnit noise;
    noise.setFrequency (3000.0);
    noise.setQ (0.7);
    noise.prepare ({ 44100.0, 1024 });
    juce::AudioBuffer<float> block (1, 1024);
    block.clear();
    noise.process (block);
    const float before = block.getRMSLevel (0, 0, 1024);
    ASSERT_GT (before, 0.01f);

    noise.setMix (0.0);
    block.clear();
    noise.process (block);
    EXPECT_GT (block.getRMSLevel (0, 0, 256), 0.5f * before); // fading out, not cut
    EXPECT_LT (block.getRMSLevel (0, 768, 256), 0.4f * before);
    block.clear();
    noise.process (block);
    EXPECT_EQ (block.getMagnitude (0, 0, 1024), 0.0f); // and then gone
}

TEST_F (LofiUnits, NoiseOnABackEndWithoutGeneratorsIsSilence)
{
    ASSERT_TRUE (vsp::selectBackend (vsp::getContext(), vsp::plainBackend));
    audio::NoiseUnit noise;
    ASSERT_TRUE (vsp::selectBackend (vsp::getContext(), vsp::optimisedBackend));
    EXPECT_FALSE (noise.hasGenerators());
    noise.setDry (1.0);
    noise.prepare ({ 44100.0, 256 });
    auto block = sine (2, 256, 500.0);
    const auto input = block;
    noise.process (block);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (block.getSample (0, i), input.getSample (0, i));
}

} // namespace
