#include "xfx/CatalogueDsps.h"

#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

enum Visible { level, time, sweep, feedback, lfo, depth, speed };

std::string textOf (xfx::Dsp& dsp, int visible, float value)
{
    char buffer[64] {};
    dsp.getParameterText (visible, value, buffer);
    return buffer;
}

/** Runs a mono signal on both channels in blocks of 256; returns the left channel. */
std::vector<float> run (xfx::Dsp& dsp, const std::vector<float>& input)
{
    std::vector<float> out (input.size());
    float block[512];
    for (std::size_t start = 0; start < input.size(); start += 256)
    {
        const int n = static_cast<int> (std::min<std::size_t> (256, input.size() - start));
        for (int i = 0; i < n; ++i)
            block[2 * i] = block[2 * i + 1] = input[start + static_cast<std::size_t> (i)];
        dsp.process (block, n, 0);
        for (int i = 0; i < n; ++i)
            out[start + static_cast<std::size_t> (i)] = block[2 * i];
    }
    return out;
}

/** A flanger standing on one delay (Depth 0), started afresh with the given settings. */
std::unique_ptr<xfx::FlangerDsp> steady (float ms, float fb, float lvl, int rate = 44100)
{
    auto dsp = std::make_unique<xfx::FlangerDsp>();
    dsp->setSampleRate (rate);
    dsp->setParameterValue (depth, 0.0f);
    dsp->setParameterValue (time, ms);
    dsp->setParameterValue (feedback, fb);
    dsp->setParameterValue (level, lvl);
    dsp->stop();
    dsp->start();
    run (*dsp, std::vector<float> (4096, 0.0f)); // level and feedback ramps
    return dsp;
}

TEST (FlangerDsp, ShowsItsParametersAndTexts)
{
    xfx::FlangerDsp dsp;
    EXPECT_EQ (dsp.getInfo().name, "Flanger");
    ASSERT_EQ (dsp.getParameterCount(), 7);
    const char* names[] = { "Level", "Time", "Sweep", "Feedback", "LFO", "Depth (%)", "Speed" };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (dsp.getParameter (i).name, names[i]);
    EXPECT_EQ (dsp.getParameter (speed).kind, 6);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (level), 0.5f);

    EXPECT_EQ (textOf (dsp, speed, 5000.0f), " 0.20Hz");
    EXPECT_EQ (textOf (dsp, speed, 0.0f), "0.00Hz");
    const char* shapes[] = { "SINUS", "TRIANGLE", "SAWTOOTH", "SQUARE", "RANDOM", "UNKOWN" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (textOf (dsp, lfo, static_cast<float> (i + 1)), shapes[i]);
    EXPECT_EQ (textOf (dsp, lfo, 0.0f), "UNKOWN");
    EXPECT_EQ (textOf (dsp, time, 5.0f), " 5.00ms");
    EXPECT_EQ (textOf (dsp, feedback, 70.0f), "70.00%");
}

TEST (FlangerDsp, TheSweepNeverReachesBelowOneSample)
{
    const float h = 1000.0f / 44100.0f;
    xfx::FlangerDsp dsp;
    dsp.setParameterValue (sweep, 15.0f);
    EXPECT_NEAR (dsp.getParameterValue (time), 7.5f + h, 1.0e-6f) << "the time makes room for the sweep";
    dsp.setParameterValue (time, 1.0f);
    EXPECT_NEAR (dsp.getParameterValue (sweep), 2.0f * (1.0f - h), 1.0e-6f) << "the sweep narrows to the time";
    dsp.setParameterValue (sweep, 4.0f);
    dsp.setParameterValue (time, 5.0f);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (sweep), 4.0f) << "a sweep that fits stays";
}

TEST (FlangerDsp, LevelAndFeedbackScaleTheWetSignal)
{
    const auto noise = [] {
        std::vector<float> v (8192);
        std::uint32_t x = 12345;
        for (auto& s : v)
        {
            x = x * 1664525u + 1013904223u;
            s = static_cast<float> (x >> 8) / static_cast<float> (1u << 24) - 0.5f;
        }
        return v;
    }();
    {
        auto dsp = steady (5.0f, 70.0f, 0.0f);
        EXPECT_EQ (run (*dsp, noise), noise) << "Level 0: dry";
    }
    {
        auto dsp = steady (5.0f, 0.0f, 1.0f);
        EXPECT_EQ (run (*dsp, noise), noise) << "Feedback 0: no wet";
    }
    {
        // No delay at all: the lines stand still and the wet sample is the input.
        auto dsp = steady (1.0f, 70.0f, 0.5f);
        dsp->getCurrentInstance()->setParameter (dsp->getCurrentInstance(), 2, 0.0f);
        run (*dsp, std::vector<float> (1024, 0.0f));
        const auto out = run (*dsp, noise);
        for (std::size_t i = 0; i < noise.size(); i += 97)
            EXPECT_FLOAT_EQ (out[i], noise[i] * 1.5f);
    }
}

TEST (FlangerDsp, DelayTimeFollowsTheSampleRate)
{
    auto dsp = steady (10.0f, 50.0f, 1.0f, 48000);
    std::vector<float> in (2000, 0.0f);
    in[0] = 1.0f;
    const auto out = run (*dsp, in);
    EXPECT_FLOAT_EQ (out[0], 1.0f);
    EXPECT_NEAR (out[480], 0.5f, 1.0e-6f) << "10 ms at 48000 Hz is 480 samples, weighted by the feedback";
    for (int i = 1; i < 480; ++i)
        EXPECT_EQ (out[static_cast<std::size_t> (i)], 0.0f) << i;
}

TEST (FlangerDsp, EachChannelHasItsOwnLine)
{
    auto dsp = steady (10.0f, 50.0f, 1.0f);
    std::vector<float> block (2 * 1024, 0.0f);
    block[0] = 1.0f;  // left at 0
    block[21] = 0.8f; // right at 10
    dsp->process (block.data(), 1024, 0);
    EXPECT_NEAR (block[2 * 441], 0.5f, 1.0e-6f);
    EXPECT_NEAR (block[2 * 451 + 1], 0.4f, 1.0e-6f);
    EXPECT_EQ (block[2 * 441 + 1], 0.0f);
    EXPECT_EQ (block[2 * 451], 0.0f);
}

TEST (FlangerDsp, FullFeedbackCombsTheSpectrumAtTheInverseOfTheTime)
{
    // 5 ms: teeth every 200 Hz, notches half-way between them.
    auto dsp = steady (5.0f, 100.0f, 0.5f);
    float frame[512];
    const auto process = [&] (float* samples, int count)
    {
        for (int i = 0; i < count; ++i)
            frame[2 * i] = frame[2 * i + 1] = samples[i];
        dsp->process (frame, count, 0);
        for (int i = 0; i < count; ++i)
            samples[i] = frame[2 * i];
    };
    const auto gainAt = [&] (double f)
    {
        std::function<void (float*, int)> blockwise = [&] (float* s, int n) {
            for (int k = 0; k < n; k += 256)
                process (s + k, std::min (256, n - k));
        };
        return zindo::test::measureGainDb (blockwise, f, 44100.0, 6.0, 0.0005);
    };
    for (const double tooth : { 200.0, 1000.0, 2000.0 })
        EXPECT_GT (gainAt (tooth) - gainAt (tooth + 100.0), 30.0) << tooth;
}

TEST (FlangerDsp, TempoEntriesSetThePeriod)
{
    xfx::FlangerDsp dsp;
    auto* instance = dsp.getCurrentInstance();
    EXPECT_EQ (instance->setBeats (instance, 2.0f), 1);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (speed), 1000.0f) << "two beats at 120";
    instance->setTempo (instance, 0.0f);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (speed), 1000.0f) << "no tempo: no change";
    instance->setTempo (instance, 60.0f);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (speed), 2000.0f);
    instance->tempo = 0.0f;
    EXPECT_EQ (instance->setBeats (instance, 1.0f), 0);
}

TEST (FlangerDsp, TheSweepMovesTheNotches)
{
    // A sine at a notch of the 5 ms comb: swept from 0.5 to 9.5 ms, the comb moves and a tooth
    // passes the sine.
    const auto levelOf = [] (float depthValue)
    {
        auto dsp = steady (5.0f, 90.0f, 1.0f);
        dsp->setParameterValue (sweep, 9.0f);
        dsp->setParameterValue (speed, 200.0f);
        dsp->setParameterValue (depth, depthValue);
        const auto out = run (*dsp, zindo::test::makeSine (100.0, 44100.0, 44100, 0.1));
        return zindo::test::rms (out.data() + 22050, 22050);
    };
    EXPECT_GT (levelOf (1.0f), 2.0 * levelOf (0.0f));
}

} // namespace
