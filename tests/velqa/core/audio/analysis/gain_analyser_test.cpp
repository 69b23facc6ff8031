#include "velqa/core/audio/analysis/GainAnalyser.h"

#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

using velqa::GainAnalyser;

juce::AudioBuffer<float> makeBuffer (const std::vector<float>& samples, int channels)
{
    juce::AudioBuffer<float> buffer (channels, static_cast<int> (samples.size()));
    for (int c = 0; c < channels; ++c)
        buffer.copyFrom (c, 0, samples.data(), static_cast<int> (samples.size()));
    return buffer;
}

double analyse (GainAnalyser& analyser, juce::AudioBuffer<float>& buffer, int blockSize = 32768)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, buffer.getNumSamples() - start);
        juce::AudioSourceChannelInfo info (&buffer, start, n);
        EXPECT_EQ (analyser.process (info), n);
    }
    return analyser.getGainDb();
}

double gainOf (int mode, double rate, const std::vector<float>& samples, int channels, int blockSize = 32768)
{
    GainAnalyser analyser (mode, rate, channels);
    auto buffer = makeBuffer (samples, channels);
    return analyse (analyser, buffer, blockSize);
}

TEST (GainAnalyser, ModesMeasureKnownLevels)
{
    const auto sine = zindo::test::makeSine (997.0, 44100.0, 44100 * 3, 1.0);
    const auto halfSine = zindo::test::makeSine (997.0, 44100.0, 44100 * 3, 0.5);
    const std::vector<float> dc (44100, 0.5f);
    struct Case
    {
        int mode;
        const std::vector<float>* samples;
        int channels;
        double expected;
        double tolerance;
    };
    const Case cases[] = {
        { 3, &sine, 1, -5.0 + 3.0103, 0.05 },
        { 3, &sine, 2, -5.0 + 3.0103, 0.05 },
        { 3, &halfSine, 2, -5.0 + 3.0103 + 6.0206, 0.05 },
        { 0, &halfSine, 2, 6.0206, 0.01 },
        { 2, &dc, 1, -6.0 + 6.0206, 0.01 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (gainOf (c.mode, 44100.0, *c.samples, c.channels), c.expected, c.tolerance)
            << "mode " << c.mode << ", " << c.channels << " channels";
}

TEST (GainAnalyser, StereoOddWindowClosesAtTheFirstCountBeyondIt)
{
    // Stereo 22050 Hz: a window is 2205 samples over both channels, so it closes after frame
    // 1103 (2206 samples). A click in that frame is inside the first window.
    for (const int frames : { 1102, 1103 })
    {
        std::vector<float> samples (static_cast<std::size_t> (frames), 0.0f);
        samples.back() = 1.0f;
        const double expected = frames == 1103 ? -5.0 - 20.0 * std::log10 (std::sqrt (2.0 / 2206.0)) : 0.0;
        EXPECT_NEAR (gainOf (3, 22050.0, samples, 2), expected, 1e-4) << frames << " frames";
    }
}

TEST (GainAnalyser, ReplayGainFollowsTheLevelAndIgnoresBlockSizes)
{
    const auto loud = zindo::test::makeSine (1000.0, 44100.0, 44100 * 10, 0.5);
    const auto quiet = zindo::test::makeSine (1000.0, 44100.0, 44100 * 10, 0.25);
    const double loudGain = gainOf (1, 44100.0, loud, 2);
    EXPECT_NEAR (gainOf (1, 44100.0, quiet, 2) - loudGain, 6.02, 0.05);
    EXPECT_NEAR (gainOf (1, 44100.0, loud, 2, 1000), loudGain, 0.011);
    EXPECT_NEAR (gainOf (1, 48000.0, loud, 1), loudGain, 0.3);
}

TEST (GainAnalyser, DigitalSilenceCountsAsTheQuietestWindows)
{
    auto samples = zindo::test::makeSine (1000.0, 44100.0, 44100 * 10, 0.5);
    const double toneGain = gainOf (1, 44100.0, samples, 2);
    samples.resize (samples.size() * 3, 0.0f);
    EXPECT_NEAR (gainOf (1, 44100.0, samples, 2), toneGain, 0.02);
}

TEST (GainAnalyser, NothingToMeasureGivesNoGain)
{
    const std::vector<float> silence (44100, 0.0f);
    for (const int mode : { 0, 1, 2, 3, 4 })
    {
        const double gain = gainOf (mode, 44100.0, silence, 2);
        EXPECT_TRUE (std::isfinite (gain)) << "mode " << mode;
        if (mode != 1)
            EXPECT_EQ (gain, 0.0) << "mode " << mode;
    }

    // Shorter than one window: no histogram.
    EXPECT_EQ (gainOf (1, 44100.0, std::vector<float> (1000, 0.5f), 2), 0.0);

    // No filter tables at this rate, and an unknown mode: nothing is measured.
    const auto tone = zindo::test::makeSine (1000.0, 12345.0, 12345, 0.5);
    for (const auto& [mode, rate] : { std::pair { 1, 12345.0 }, std::pair { 4, 12345.0 }, std::pair { 7, 44100.0 } })
    {
        GainAnalyser analyser (mode, rate, 2);
        auto buffer = makeBuffer (tone, 2);
        EXPECT_FALSE (analyser.isValid());
        EXPECT_EQ (analyse (analyser, buffer), 0.0);
    }
    GainAnalyser unfiltered (3, 12345.0, 2);
    EXPECT_TRUE (unfiltered.isValid());
}

// Our raw ReplayGain on floats of +-1 differs from metaflac's on the 16-bit scale by a constant:
// (-31.46 + 14) - (64.82 - 20 log10 (32768)) = 8.03 dB. Checking that constant on noise and on a
// music-like signal checks the windowing, the percentile and both loudness filter tables.
TEST (GainAnalyser, ReplayGainMatchesMetaflacByTheScaleConstant)
{
    if (! juce::File ("/usr/bin/metaflac").existsAsFile() || ! juce::File ("/usr/bin/sox").existsAsFile())
        GTEST_SKIP() << "metaflac and sox are needed";

    juce::TemporaryFile raw (".raw"), flac (".flac");
    for (const double rate : { 44100.0, 48000.0 })
    {
        for (const bool music : { false, true })
        {
            const int frames = static_cast<int> (rate) * 12;
            std::vector<std::int16_t> pcm (static_cast<std::size_t> (frames) * 2);
            std::mt19937 random (7);
            std::uniform_real_distribution<float> white (-1.0f, 1.0f);
            float b0 = 0, b1 = 0, b2 = 0;
            for (int i = 0; i < frames; ++i)
            {
                float x;
                if (music)
                {
                    // A chord whose loudness swells with a 2 s period, over a little noise.
                    const double t = i / rate;
                    const double swell = 0.3 + 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * t / 2.0);
                    x = static_cast<float> (swell * (std::sin (2 * juce::MathConstants<double>::pi * 220.0 * t)
                                                     + 0.5 * std::sin (2 * juce::MathConstants<double>::pi * 277.18 * t)
                                                     + 0.3 * std::sin (2 * juce::MathConstants<double>::pi * 3520.0 * t)) / 1.8)
                        + 0.02f * white (random);
                }
                else
                {
                    // Pink noise (a three-pole approximation of 1/f).
                    const float w = white (random);
                    b0 = 0.99765f * b0 + w * 0.0990460f;
                    b1 = 0.96300f * b1 + w * 0.2965164f;
                    b2 = 0.57000f * b2 + w * 1.0526913f;
                    x = (b0 + b1 + b2 + w * 0.1848f) * 0.1f;
                }
                const auto v = static_cast<std::int16_t> (std::clamp (std::lround (x * 32768.0f), -32768L, 32767L));
                pcm[static_cast<std::size_t> (i) * 2] = v;
                pcm[static_cast<std::size_t> (i) * 2 + 1] = v;
            }
            ASSERT_TRUE (raw.getFile().replaceWithData (pcm.data(), pcm.size() * sizeof (std::int16_t)));

            const auto run = [] (const juce::StringArray& command)
            {
                juce::ChildProcess child;
                EXPECT_TRUE (child.start (command));
                const auto output = child.readAllProcessOutput();
                EXPECT_TRUE (child.waitForProcessToFinish (30000));
                EXPECT_EQ (child.getExitCode(), 0u) << command.joinIntoString (" ") << ": " << output;
                return output;
            };
            run ({ "/usr/bin/sox", "-t", "raw", "-r", juce::String (static_cast<int> (rate)), "-e", "signed", "-b", "16",
                   "-c", "2", raw.getFile().getFullPathName(), flac.getFile().getFullPathName() });
            run ({ "/usr/bin/metaflac", "--add-replay-gain", flac.getFile().getFullPathName() });
            const auto tag = run ({ "/usr/bin/metaflac", "--show-tag=REPLAYGAIN_TRACK_GAIN", flac.getFile().getFullPathName() });
            const double reference = tag.fromFirstOccurrenceOf ("=", false, false).getDoubleValue();
            ASSERT_TRUE (tag.startsWith ("REPLAYGAIN_TRACK_GAIN=")) << tag;

            GainAnalyser analyser (1, rate, 2);
            juce::AudioBuffer<float> buffer (2, frames);
            for (int i = 0; i < frames; ++i)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, i, pcm[static_cast<std::size_t> (i) * 2 + static_cast<std::size_t> (c)] / 32768.0f);
            EXPECT_NEAR (analyse (analyser, buffer), reference + 8.03, 0.05) << rate << " Hz, " << (music ? "music" : "pink noise");
        }
    }
}

} // namespace
