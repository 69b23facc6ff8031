#include "xfx/CatalogueDsps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

enum Visible { wetDry, time, feedback, lowPassFrequency, q, envelope };

/** A delay whose echo filter is transparent (Q is the filter's mix), so echoes keep their size. */
struct Delay
{
    xfx::DelayDsp dsp;

    Delay (float ms, float fb, float mix)
    {
        dsp.setParameterValue (q, 0.0f);
        dsp.setParameterValue (time, ms);
        dsp.setParameterValue (feedback, fb);
        dsp.setParameterValue (wetDry, mix);
        restart();
    }

    /** Starting again takes the time without glide and clears the line. */
    void restart()
    {
        dsp.stop();
        dsp.start();
        run (std::vector<float> (4410, 0.0f)); // the mix fades in over 50 ms
    }

    /** Runs a mono signal on both channels in blocks of 256; returns the left channel. */
    std::vector<float> run (const std::vector<float>& input)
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

    std::vector<float> impulse (int length, float size = 0.5f)
    {
        std::vector<float> in (static_cast<std::size_t> (length), 0.0f);
        in[0] = size;
        return run (in);
    }

    /** Steady output for a constant input. */
    float dcGain (float level = 0.05f)
    {
        const auto out = run (std::vector<float> (44100, level));
        return out.back() / level;
    }
};

std::vector<int> peaksOf (const std::vector<float>& out, float above)
{
    std::vector<int> peaks;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (std::fabs (out[i]) > above)
            peaks.push_back (static_cast<int> (i));
    return peaks;
}

TEST (DelayDsp, ShowsItsParametersAndTexts)
{
    xfx::DelayDsp dsp;
    EXPECT_EQ (dsp.getInfo().name, "Delay");
    ASSERT_EQ (dsp.getParameterCount(), 6);
    const char* names[] = { "WetDry", "Time", "Feedback", "LowPassFrequency", "Q", "TimeEnvelop" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (dsp.getParameter (i).name, names[i]);
    EXPECT_EQ (dsp.getParameter (time).kind, 6);
    EXPECT_EQ (dsp.getParameter (envelope).kind, 6);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (wetDry), 0.5f);

    char text[64];
    dsp.getParameterText (time, 250.0f, text);
    EXPECT_STREQ (text, "  250ms");
    dsp.getParameterText (lowPassFrequency, 400.0f, text);
    EXPECT_STREQ (text, "400.00Hz");
    dsp.getParameterText (q, 0.4f, text);
    EXPECT_STREQ (text, "0.40");
    dsp.getParameterText (feedback, 0.7f, text);
    EXPECT_STREQ (text, "70.00%");

    dsp.setParameterValue (time, 3000.0f);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (time), 2000.0f);
}

TEST (DelayDsp, EchoesComeAtTheDelayTimeAndDecayByTheFeedback)
{
    Delay d (250.0f, 0.5f, 1.0f);
    const auto out = d.impulse (40000);
    const auto peaks = peaksOf (out, 0.01f);
    ASSERT_EQ (peaks.size(), 3u);
    // The fed-back output is the one of the frame before: each further pass takes one sample more.
    EXPECT_EQ (peaks, (std::vector<int> { 11025, 22051, 33077 }));
    EXPECT_NEAR (out[static_cast<std::size_t> (peaks[0])], 0.5f, 1.0e-6f) << "echo only at WetDry 1";
    EXPECT_NEAR (out[static_cast<std::size_t> (peaks[1])], 0.25f, 1.0e-6f);

    // The longest time reads the oldest sample of the line.
    Delay longest (2000.0f, 0.0f, 1.0f);
    EXPECT_EQ (peaksOf (longest.impulse (90000), 0.01f), std::vector<int> { 88200 });
}

TEST (DelayDsp, WetDryBlendsAtEqualLevel)
{
    struct Case
    {
        float mix;
        float dry;
        float wet;
    };
    for (const auto& c : { Case { 0.5f, 1.0f, 1.0f }, Case { 1.0f, 0.0f, 1.0f }, Case { 0.25f, 1.0f, 0.5f }, Case { 0.0f, 1.0f, 0.0f } })
    {
        Delay d (10.0f, 0.0f, c.mix);
        const auto out = d.impulse (1000, 0.4f);
        EXPECT_NEAR (out[0], 0.4f * c.dry, 1.0e-6f) << c.mix;
        EXPECT_NEAR (out[441], 0.4f * c.wet, 1.0e-6f) << c.mix;
    }
}

TEST (DelayDsp, FeedbackFollowsTheTime)
{
    struct Case
    {
        float ms;
        float fb;
        float gain; // 1 / (1 - effective feedback) on a constant input, echo only
    };
    // Feedback 1 acts as 0.999 (checked on a short run: 0.999^n), a zero time has no feedback
    // and half a millisecond lowers it by 0.5.
    for (const auto& c : { Case { 10.0f, 0.5f, 2.0f }, Case { 0.0f, 0.9f, 1.0f }, Case { 0.5f, 0.9f, 1.0f / 0.6f } })
    {
        Delay d (c.ms, c.fb, 1.0f);
        EXPECT_NEAR (d.dcGain(), c.gain, 1.0e-3) << c.ms << " ms, feedback " << c.fb;
    }
    // Each pass round the loop takes the delay and one sample.
    Delay full (10.0f, 1.0f, 1.0f);
    const auto out = full.impulse (442 * 102, 0.1f);
    const auto echo = [&] (int k)
    {
        float peak = 0.0f;
        for (int i = 441 + (k - 1) * 442 - 3; i <= 441 + (k - 1) * 442 + 3; ++i)
            peak = std::max (peak, std::fabs (out[static_cast<std::size_t> (i)]));
        return peak;
    };
    EXPECT_NEAR (echo (1), 0.1f, 1.0e-6f);
    EXPECT_NEAR (echo (101) / echo (1), std::pow (0.999, 100), 1.0e-4);
}

TEST (DelayDsp, FeedbackSetAtZeroTimeStaysOffUntilSetAgain)
{
    Delay d (0.0f, 0.0f, 1.0f);
    d.dsp.setParameterValue (feedback, 0.5f);
    d.dsp.setParameterValue (envelope, 25.0f);
    d.run (std::vector<float> (512, 0.0f)); // the new envelope time
    d.dsp.setParameterValue (time, 10.0f);
    EXPECT_NEAR (d.dcGain(), 1.0f, 1.0e-4) << "no feedback yet";
    d.dsp.setParameterValue (feedback, 0.5f);
    EXPECT_NEAR (d.dcGain(), 2.0f, 1.0e-3);
    d.dsp.setParameterValue (feedback, 0.0f);
    d.dsp.setParameterValue (time, 0.0f);
    d.run (std::vector<float> (4410, 0.0f));
    d.dsp.setParameterValue (feedback, 0.5f);
    d.dsp.setParameterValue (time, 10.0f);
    d.restart();
    EXPECT_NEAR (d.dcGain(), 2.0f, 1.0e-3) << "a restart applies it";
}

TEST (DelayDsp, TimeChangesGlideOverTheEnvelope)
{
    Delay d (10.0f, 0.0f, 1.0f);
    d.dsp.setParameterValue (envelope, 100.0f);
    d.run (std::vector<float> (512, 0.0f));
    d.dsp.setParameterValue (time, 20.0f);
    // An impulse sent as the glide starts leaves later than 10 ms and sooner than 20 ms.
    const auto during = peaksOf (d.impulse (2000), 0.01f);
    ASSERT_FALSE (during.empty());
    EXPECT_GT (during.front(), 441 + 10);
    EXPECT_LT (during.back(), 882 - 10);
    d.run (std::vector<float> (4410, 0.0f));
    EXPECT_EQ (peaksOf (d.impulse (2000), 0.01f), std::vector<int> { 882 });
}

TEST (DelayDsp, StoppingLetsTheTailRingWhileTheDryReturns)
{
    Delay d (100.0f, 0.5f, 1.0f);
    std::vector<float> in (10000, 0.0f);
    in[0] = 0.5f;
    auto first = d.run (std::vector<float> (in.begin(), in.begin() + 256));
    d.dsp.stop();
    std::vector<float> rest (in.begin() + 256, in.end());
    std::fill (rest.begin(), rest.end(), 0.25f);
    const auto out = d.run (rest);
    EXPECT_NEAR (out[0], 0.0f, 0.01f) << "still all wet at the switch";
    EXPECT_NEAR (out[2300], 0.25f, 1.0e-4f) << "dry back after 50 ms";
    EXPECT_NEAR (out[4410 - 256], 0.25f + 0.5f, 1.0e-4f) << "the first echo rings out";
    EXPECT_NEAR (out[8821 - 256], 0.25f + 0.25f, 1.0e-4f) << "fed silence, the tail decays";
}

TEST (DelayDsp, LimiterPullsLoudFramesDown)
{
    Delay d (10.0f, 0.0f, 0.0f);
    const auto out = d.run ({ 0.0f, 1.2f, 0.8f });
    EXPECT_FLOAT_EQ (out[1], 1.2f * (1.0f - 0.5011872f * 0.2f));
    const float g = 1.0f - 0.5011872f * 0.2f;
    EXPECT_NEAR (out[2], 0.8f * (g + 0.0050118724f * (1.0f - g)), 1.0e-6f) << "then recovers slowly";
}

TEST (DelayDsp, TempoEntriesWithoutTempoChangeNothing)
{
    xfx::DelayDsp dsp;
    auto* instance = dsp.getCurrentInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->setBeats (instance, 1.0f), 1);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (time), 500.0f) << "one beat at 120";
    EXPECT_FLOAT_EQ (instance->getBeats (instance), 1.0f);
    instance->setTempo (instance, 0.0f);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (time), 500.0f);
    EXPECT_EQ (instance->setBeats (instance, 0.0f), 1) << "the stored beats again";
    instance->setTempo (instance, 60.0f);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (time), 1000.0f);
    instance->setTempo (instance, 120.0f);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (time), 1000.0f) << "no beats stored: the time stays";
    EXPECT_EQ (instance->setBeats (instance, 0.0f), 0) << "no beats stored any more";
    instance->tempo = 0.0f;
    EXPECT_EQ (instance->setBeats (instance, 2.0f), 0);
    EXPECT_FLOAT_EQ (dsp.getParameterValue (time), 1000.0f);
}

} // namespace
