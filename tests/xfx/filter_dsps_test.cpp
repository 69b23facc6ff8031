#include "xfx/CatalogueDsps.h"

#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using zindo::test::measureGainDb;

constexpr double rate = 44100.0;

/** Runs a stereo processor on a mono signal: both channels carry it, the left one comes back. */
std::function<void (float*, int)> leftChannelOf (xfx::Dsp& dsp)
{
    auto frame = std::make_shared<std::vector<float>>();
    return [&dsp, frame] (float* samples, int count)
    {
        frame->resize (static_cast<std::size_t> (count) * 2);
        for (int i = 0; i < count; ++i)
            (*frame)[2 * i] = (*frame)[2 * i + 1] = samples[i];
        dsp.process (frame->data(), count, 0);
        for (int i = 0; i < count; ++i)
            samples[i] = (*frame)[2 * i];
    };
}

std::string textOf (xfx::Dsp& dsp, int visible, float value)
{
    char buffer[64] {};
    dsp.getParameterText (visible, value, buffer);
    return buffer;
}

/** Feeds a constant to both channels for a second and returns the last left output. */
float settleOn (xfx::Dsp& dsp, float value)
{
    std::vector<float> block (1024);
    for (int k = 0; k < 44; ++k)
    {
        std::fill (block.begin(), block.end(), value);
        dsp.process (block.data(), 512, 0);
    }
    return block[1022];
}

enum LowPassVisible { lpMix, lpFreq, lpRez, lpColour, lpAmount };
enum HiPassVisible { hpMix, hpFreq, hpRez, hpStages, hpSpread };

TEST (LowPassDsp, ShowsItsParametersAndRestoresResonanceAndColourOnStart)
{
    xfx::LowPassDsp dsp;
    EXPECT_EQ (dsp.getInfo().name, "LowPass");
    ASSERT_EQ (dsp.getParameterCount(), 5);
    const char* names[] = { "Wet/Dry mix", "Freq", "Rez", "Sat Color", "Sat Amount" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (dsp.getParameter (i).name, names[i]);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (lpMix), 0.5f);
    EXPECT_EQ (textOf (dsp, lpFreq, 400.0f), "400.00000Hz");
    EXPECT_EQ (textOf (dsp, lpMix, 0.5f), "50.00%");

    dsp.setParameterValue (lpRez, 0.9f);
    dsp.setParameterValue (lpColour, 0.7f);
    dsp.stop();
    dsp.start();
    EXPECT_FLOAT_EQ (dsp.getParameterValue (lpRez), 0.3f);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (lpColour), 0.2f);
}

TEST (LowPassDsp, DryMixPassesTheInputSampleForSample)
{
    xfx::LowPassDsp dsp;
    dsp.setParameterValue (lpMix, 0.0f);
    settleOn (dsp, 0.0f);
    auto noise = zindo::test::makeSine (1234.5, rate, 2048, 3.0);
    auto processed = noise;
    dsp.process (processed.data(), 1024, 0);
    EXPECT_EQ (processed, noise);
}

TEST (LowPassDsp, LinearLadderHasTheFourPoleResponse)
{
    struct Case
    {
        float rez;
        double frequency;
        double gainDb;
    };
    // DC gain G / (1 + G) with G = k (5 - k), k = 0.4 + 1.6 Rez.
    for (const auto& c : { Case { 0.3f, 0.0, -2.12 }, Case { 0.0f, 0.0, -3.77 }, Case { 0.3f, 2000.0, -34.6 },
                           Case { 0.3f, 8000.0, -79.7 } })
    {
        xfx::LowPassDsp dsp;
        dsp.setParameterValue (lpMix, 1.0f);
        dsp.setParameterValue (lpAmount, 0.0f);
        dsp.setParameterValue (lpFreq, 1000.0f);
        dsp.setParameterValue (lpRez, c.rez);
        double measured = 0.0;
        if (c.frequency == 0.0)
            measured = zindo::test::gainToDb (settleOn (dsp, 0.01f) / 0.01);
        else
            measured = measureGainDb (leftChannelOf (dsp), c.frequency, rate, 1.0, 0.01);
        EXPECT_NEAR (measured, c.gainDb, 0.1 + (c.frequency > 0.0 ? 0.9 : 0.0)) << c.rez << " at " << c.frequency;
    }
}

TEST (LowPassDsp, KeepsItsCutOffAtAnotherRateAndStartsSilentAfterAStop)
{
    xfx::LowPassDsp dsp;
    dsp.setSampleRate (48000);
    dsp.setParameterValue (lpMix, 1.0f);
    dsp.setParameterValue (lpFreq, 1000.0f);
    dsp.setParameterValue (lpRez, 0.3f);
    EXPECT_NEAR (measureGainDb (leftChannelOf (dsp), 2000.0, 48000.0, 1.0, 0.01), -34.6, 1.0);

    settleOn (dsp, 0.9f);
    dsp.stop();
    dsp.start();
    float silence[8] {};
    dsp.process (silence, 4, 0);
    for (float s : silence)
        EXPECT_EQ (s, 0.0f) << "the ladder forgets what it held";
}

TEST (LowPassDsp, ClampsTheLadderInputButNotTheDryPart)
{
    xfx::LowPassDsp dsp;
    dsp.setParameterValue (lpAmount, 0.0f);
    dsp.setParameterValue (lpFreq, 1000.0f);
    // Half wet: the ladder sees 1 (DC gain 0.78383 at Rez 0.3), the dry half keeps 2.
    const float out = settleOn (dsp, 2.0f);
    const double g = 0.88 * (5.0 - 0.88);
    EXPECT_NEAR (out, 0.5 * g / (1.0 + g) + 0.5 * 2.0, 1.0e-4);
}

TEST (LowPassDsp, SaturationBendsLoudSignalsHarderWithMoreColour)
{
    // A full-scale 100 Hz sine through a wide-open ladder: with full saturation amount its
    // level drops as the colour hardens the curve; without any amount colour changes nothing.
    const auto levelAt = [] (float colour, float amount)
    {
        xfx::LowPassDsp dsp;
        dsp.setParameterValue (lpMix, 1.0f);
        dsp.setParameterValue (lpFreq, 14000.0f);
        dsp.setParameterValue (lpRez, 0.0f);
        dsp.setParameterValue (lpColour, colour);
        dsp.setParameterValue (lpAmount, amount);
        return measureGainDb (leftChannelOf (dsp), 100.0, rate, 0.5, 1.0);
    };
    EXPECT_NEAR (levelAt (0.0f, 0.0f), levelAt (1.0f, 0.0f), 1.0e-3);
    EXPECT_LT (levelAt (1.0f, 1.0f), levelAt (0.0f, 1.0f) - 1.0);
    EXPECT_LT (levelAt (0.0f, 1.0f), levelAt (0.0f, 0.0f));
}

TEST (HiPassDsp, SpreadsItsSectionsAroundTheFrequency)
{
    const std::vector<std::vector<double>> expected = { { 1025, 950, 1075, 900 }, { 1000, 980, 1040, 940, 1080 } };
    for (const auto& corners : expected)
    {
        const int n = static_cast<int> (corners.size());
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR (xfx::HiPassDsp::stageFrequency (1000.0, 10.0, n, i), corners[static_cast<std::size_t> (i)], 1.0e-9)
                << n << " stages, stage " << i;
    }
    EXPECT_EQ (xfx::HiPassDsp::stageFrequency (20.0, 0.0, 4, 1), 20.0) << "no spread: unclamped";
    EXPECT_EQ (xfx::HiPassDsp::stageFrequency (20.0, 10.0, 4, 1), 35.0) << "spread: clamped";
}

TEST (HiPassDsp, ShowsItsParameters)
{
    xfx::HiPassDsp dsp;
    EXPECT_EQ (dsp.getInfo().name, "HighPass");
    ASSERT_EQ (dsp.getParameterCount(), 5);
    const char* names[] = { "WetDry", "Frequency", "Resonance", "Stages", "Spread" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (dsp.getParameter (i).name, names[i]);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (hpMix), 1.0f);
    EXPECT_EQ (textOf (dsp, hpStages, 3.9f), "3");
    EXPECT_EQ (textOf (dsp, hpFreq, 1000.0f), "1000.00Hz");
    EXPECT_EQ (textOf (dsp, hpMix, 0.25f), "25.00%");
}

TEST (HiPassDsp, MeasuredResponseOfTheCascade)
{
    struct Case
    {
        float stages;
        float rez;
        double frequency;
        double gainDb;
        double tolerance;
    };
    // Q = 12 Rez / stages per section: 1.5 at four stages and Rez 0.5 (+3.52 dB each at the
    // corner); Rez 1 gives Q 12 with one stage and 1.2 with ten.
    const Case cases[] = {
        { 4.0f, 0.5f, 1000.0, 14.09, 0.2 },  { 4.0f, 0.5f, 500.0, -41.41, 0.2 },
        { 4.0f, 0.5f, 10000.0, 0.18, 0.2 },  { 1.0f, 1.0f, 1000.0, 20.0 * std::log10 (12.0), 0.2 },
        { 10.0f, 1.0f, 1000.0, 200.0 * std::log10 (1.2), 0.2 }, { 3.9f, 0.5f, 1000.0, 3 * 20.0 * std::log10 (2.0), 0.2 },
        { 40.0f, 1.0f, 1000.0, 200.0 * std::log10 (1.2), 0.2 }, // more than ten sections: ten
    };
    for (const auto& c : cases)
    {
        xfx::HiPassDsp dsp;
        dsp.setParameterValue (hpFreq, 1000.0f);
        dsp.setParameterValue (hpSpread, 0.0f);
        dsp.setParameterValue (hpRez, c.rez);
        dsp.setParameterValue (hpStages, c.stages);
        EXPECT_NEAR (measureGainDb (leftChannelOf (dsp), c.frequency, rate, 1.0, 0.01), c.gainDb, c.tolerance)
            << c.stages << " stages, Rez " << c.rez << " at " << c.frequency;
    }
}

TEST (HiPassDsp, KeepsItsCornerAtAnotherRateAndThroughTheFilterEntry)
{
    xfx::HiPassDsp dsp;
    dsp.setSampleRate (48000); // a new instance, with the processor's own defaults
    dsp.setParameterValue (hpMix, 1.0f);
    dsp.setParameterValue (hpStages, 4.0f);
    auto* instance = dsp.getCurrentInstance();
    EXPECT_EQ (instance->setFilter (instance, 1000.0f, 0.5f, 0.0f), 1);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (hpRez), 0.5f);
    EXPECT_NEAR (measureGainDb (leftChannelOf (dsp), 1000.0, 48000.0, 1.0, 0.01), 14.09, 0.2);
    EXPECT_NEAR (measureGainDb (leftChannelOf (dsp), 500.0, 48000.0, 1.0, 0.01), -41.41, 0.3);
}

TEST (HiPassDsp, WetDryGlidesOverThirtyFiveMilliseconds)
{
    xfx::HiPassDsp dsp;
    dsp.setParameterValue (hpFreq, 8000.0f);
    dsp.setParameterValue (hpMix, 0.0f);
    settleOn (dsp, 0.0f);
    dsp.setParameterValue (hpMix, 1.0f);
    // A constant is removed by the filter: the output is the dry share, 1 - mix.
    std::vector<float> block (2 * 1544, 0.5f);
    dsp.process (block.data(), 1544, 0);
    EXPECT_NEAR (block[2 * 771], 0.25f, 0.01f) << "half-way";
    EXPECT_NEAR (block[2 * 1543], 0.0f, 0.01f) << "all wet after 35 ms";
}

TEST (HiPassDsp, DryMixAndInactiveLeaveTheInput)
{
    xfx::HiPassDsp dsp;
    dsp.setParameterValue (hpMix, 0.0f);
    settleOn (dsp, 0.0f);
    auto input = zindo::test::makeSine (300.0, rate, 2048, 0.7);
    auto processed = input;
    EXPECT_EQ (dsp.process (processed.data(), 1024, 0), 1024);
    EXPECT_EQ (processed, input);

    dsp.setParameterValue (hpMix, 1.0f);
    dsp.stop();
    EXPECT_EQ (dsp.process (processed.data(), 1024, 0), 0);
    EXPECT_EQ (processed, input);
}

} // namespace
