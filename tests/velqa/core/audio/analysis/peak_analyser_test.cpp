#include "velqa/core/audio/analysis/PeakAnalyser.h"
#include "velqa/core/audio/analysis/GainAnalyser.h"

#include "support/Signals.h"
#include "vsp/IIRFilterFactory.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

using velqa::PeakAnalyser;

// The vector operations exist for the whole run, as they do for the program after start-up.
class VectorOperations : public ::testing::Environment
{
public:
    void SetUp() override { vsp::initialise(); }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new VectorOperations());

/** The five channels of an analysed track, one vector each. */
std::vector<std::vector<unsigned char>> analyse (PeakAnalyser& analyser, const std::vector<float>& samples, int channels,
                                                 int blockSize = 32768)
{
    juce::AudioBuffer<float> buffer (channels, static_cast<int> (samples.size()));
    for (int c = 0; c < channels; ++c)
        buffer.copyFrom (c, 0, samples.data(), static_cast<int> (samples.size()));
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, buffer.getNumSamples() - start);
        juce::AudioSourceChannelInfo info (&buffer, start, n);
        EXPECT_EQ (analyser.process (info), n);
    }
    analyser.finish();

    std::vector<std::vector<unsigned char>> result;
    const auto& peaks = analyser.getPeaks();
    for (int c = 0; c < 5; ++c)
        result.emplace_back (peaks.getChannel (c), peaks.getChannel (c) + analyser.getEntryCount());
    return result;
}

std::vector<std::vector<unsigned char>> peaksOf (const std::vector<float>& samples, double rate, int channels = 1,
                                                 int blockSize = 32768)
{
    PeakAnalyser analyser (static_cast<std::int64_t> (samples.size()), rate, 5.0);
    return analyse (analyser, samples, channels, blockSize);
}

std::vector<float> noise (int count, float amplitude)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<float> white (-amplitude, amplitude);
    std::vector<float> samples (static_cast<std::size_t> (count));
    for (auto& s : samples)
        s = white (random);
    return samples;
}

TEST (PeakAnalyser, WindowAndEntryCountFollowTheRate)
{
    struct Case
    {
        double rate;
        std::int64_t length;
        int window;
        int entries;
    };
    const Case cases[] = {
        { 44100.0, 7938000, 221, 35919 },
        { 48000.0, 48000 * 60, 240, 12000 },
        { 8000.0, 8001, 40, 201 },
        { 100.0, 10, 1, 10 },
        { 44100.0, 0, 221, 0 },
    };
    for (const auto& c : cases)
    {
        PeakAnalyser analyser (c.length, c.rate, 5.0);
        EXPECT_EQ (analyser.getWindowSamples(), c.window) << c.rate;
        EXPECT_EQ (analyser.getEntryCount(), c.entries) << c.rate;
        EXPECT_EQ (analyser.getPeaks().getNumChannels(), c.entries > 0 ? 5 : 0);
        EXPECT_EQ (analyser.getEntriesPerSecond(), 200);
    }
}

TEST (PeakAnalyser, ThreeMinuteTrackIsScaledToItsLoudestEntry)
{
    auto samples = zindo::test::makeSine (440.0, 44100.0, 7938000, 0.3);
    samples[5000000] = 0.9f; // one loud sample: the entry after its window's is the loudest
    const auto peaks = peaksOf (samples, 44100.0, 2);
    ASSERT_EQ (peaks[0].size(), 35919u);
    EXPECT_EQ (peaks[0][5000000 / 221 + 1], 255);
    EXPECT_EQ (*std::max_element (peaks[0].begin(), peaks[0].end()), 255);
    EXPECT_NEAR (peaks[0][1000], std::lround (255.0 * 0.3 / 0.9), 2);
}

TEST (PeakAnalyser, TheAmplitudeTakesTheSamplersTimingAndTheBandsTheirOwnWindows)
{
    // 20 windows and a partial one of a single sample. A click in window 10; a half-scale
    // sample opening window 19, which the forced last entry holds alone; the track's last sample,
    // which the amplitude never reaches.
    std::vector<float> samples (221 * 20 + 1, 0.0f);
    samples[221 * 10 + 5] = 1.0f;
    samples[221 * 19] = 0.5f;
    samples[221 * 19 + 100] = 0.75f;
    samples.back() = 0.75f;
    const auto peaks = peaksOf (samples, 44100.0);
    ASSERT_EQ (peaks[0].size(), 21u);
    for (std::size_t i = 0; i < 21; ++i)
        EXPECT_EQ (peaks[0][i], i == 11 ? 255 : i == 20 ? 128 : 0) << "entry " << i;

    // The envelope rises with the click, in the entry after its window's, not before.
    EXPECT_EQ (peaks[1][11], 255);
    for (std::size_t i = 0; i < 11; ++i)
        EXPECT_EQ (peaks[1][i], 0) << "entry " << i;

    // The bands describe the windows themselves: a high tone in window 5 only.
    std::vector<float> tone (221 * 12, 0.0f);
    for (int i = 221 * 5; i < 221 * 6; ++i)
        tone[(std::size_t) i] = 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 9000.0f * float (i) / 44100.0f);
    const auto toned = peaksOf (tone, 44100.0);
    EXPECT_GT (toned[4][5], 200);
    EXPECT_EQ (toned[4][4], 0);
    EXPECT_EQ (toned[0][6], 255);
    EXPECT_EQ (toned[0][5], 0);
}

TEST (PeakAnalyser, ResultsDoNotDependOnChannelsOrBlocks)
{
    auto samples = noise (44100 * 2, 0.4f);
    const auto tone = zindo::test::makeSine (180.0, 44100.0, 44100 * 2, 0.5);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = samples[i] * (i > 30000 ? 1.0f : 0.2f) + tone[i];
    const auto mono = peaksOf (samples, 44100.0, 1);
    EXPECT_EQ (peaksOf (samples, 44100.0, 2), mono);
    EXPECT_EQ (peaksOf (samples, 44100.0, 2, 1000), mono);
    EXPECT_EQ (peaksOf (samples, 44100.0, 1, 221), mono);
}

TEST (PeakAnalyser, SilenceGivesZerosEverywhere)
{
    for (const auto& channel : peaksOf (std::vector<float> (44100, 0.0f), 44100.0, 2))
        EXPECT_TRUE (std::all_of (channel.begin(), channel.end(), [] (unsigned char v) { return v == 0; }));
}

TEST (PeakAnalyser, BandsShowWhereTheEnergyIs)
{
    struct Case
    {
        double frequency;
        int nearFull;  // channel whose values are near 255
        int nearZero;  // channel whose values are near 0
    };
    const Case cases[] = { { 8000.0, 4, 2 }, { 60.0, 2, 4 } };
    for (const auto& c : cases)
    {
        const auto peaks = peaksOf (zindo::test::makeSine (c.frequency, 44100.0, 44100, 0.5), 44100.0);
        // Skip the filters' first windows while they settle.
        for (std::size_t i = 20; i < peaks[0].size(); ++i)
        {
            EXPECT_GE (peaks[static_cast<std::size_t> (c.nearFull)][i], 240) << c.frequency << " Hz, entry " << i;
            EXPECT_LE (peaks[static_cast<std::size_t> (c.nearZero)][i], 15) << c.frequency << " Hz, entry " << i;
        }
    }
}

TEST (PeakAnalyser, BandShareFollowsTheLiftOfItsFilter)
{
    // Inside the low shelf's slope a tone is lifted part way: the share is half the power the
    // shelf adds there, neither 0 nor full.
    vsp::IIRShelfDesc shelf (vsp::lowShelf, 44100.0, 350.0, 0.707107, 2.0);
    std::unique_ptr<vsp::IIRFilter, void (*) (vsp::IIRFilter*)> filter (vsp::createIIRFilter (&shelf),
                                                                      [] (vsp::IIRFilter* f) { vsp::deleteIIRFilter (&f); });
    // The share compares sample by sample, so the oracle does too: the same shelf over the tone
    // (a window is not a whole number of cycles, hence the tolerance).
    const auto tone = zindo::test::makeSine (500.0, 44100.0, 44100, 0.5);
    auto lifted = tone;
    filter->process (lifted.data(), static_cast<int> (lifted.size()));
    double excess = 0.0, reference = 0.0;
    for (std::size_t i = 22050; i < tone.size(); ++i)
    {
        const double f2 = lifted[i] * lifted[i], w2 = tone[i] * tone[i];
        excess += std::max (0.0, f2 - w2);
        reference += w2;
    }
    const double expected = 255.0 * std::clamp (excess / reference * 0.5, 0.0, 1.0);
    ASSERT_GT (expected, 30.0);
    ASSERT_LT (expected, 200.0);
    const auto peaks = peaksOf (tone, 44100.0);
    for (std::size_t i = 40; i < peaks[2].size(); ++i)
        EXPECT_NEAR (peaks[2][i], expected, 8.0) << "entry " << i;
}

TEST (PeakAnalyser, LoudnessRisesAreCompressedAgainstTheLargest)
{
    // Silence, a step to 0.25 at window 5, a step to 1.0 at window 30: rises of 0.25 and 0.75,
    // each in the entry after its window's.
    std::vector<float> samples (221 * 60, 0.0f);
    std::fill (samples.begin() + 221 * 5, samples.end(), 0.25f);
    std::fill (samples.begin() + 221 * 30, samples.end(), 1.0f);
    const auto peaks = peaksOf (samples, 44100.0);
    EXPECT_EQ (peaks[1][31], 255);
    EXPECT_NEAR (peaks[1][6], 255.0 * std::pow (std::log2 (1.0 + 0.25 / 0.75), 0.4), 3.0);
    EXPECT_EQ (peaks[1][5], 0);
    EXPECT_EQ (peaks[1][20], 0);
}

TEST (PeakAnalyser, SamplesBeyondTheLengthAndOverFullScaleAreHandled)
{
    // Announced shorter than delivered: the extra (louder) samples are ignored. The loudest
    // entry exceeds full scale and is still the one scaled to 255; the others keep their share.
    std::vector<float> samples (221 * 10, 0.25f);
    samples[221 * 2 + 7] = 3.0f;
    std::fill (samples.begin() + 221 * 5, samples.end(), 6.0f);
    PeakAnalyser analyser (221 * 5, 44100.0, 5.0);
    const auto peaks = analyse (analyser, samples, 1);
    ASSERT_EQ (peaks[0].size(), 5u);
    const auto quarter = static_cast<unsigned char> (std::lround (255.0 * 0.25 / 3.0));
    EXPECT_EQ (peaks[0], (std::vector<unsigned char> { 0, quarter, quarter, 255, quarter }));

    // Announced longer than delivered: finish still writes the partial window, as the entry
    // after the last one written, and leaves the rest empty.
    PeakAnalyser longer (221 * 10, 44100.0, 5.0);
    std::vector<float> partial (221 * 4 + 3, 0.0f);
    partial.back() = 0.5f;
    partial[221 * 2] = 0.25f;
    const auto shortPeaks = analyse (longer, partial, 1);
    EXPECT_EQ (shortPeaks[0], (std::vector<unsigned char> { 0, 0, 0, 128, 0, 255, 0, 0, 0, 0 }));
}

} // namespace

namespace
{
TEST (PeakAnalyser, TheOverviewFromTheGainAnalysisWeightingMatchesItsOwn)
{
    // Two different channels: a tone on the left, noise on the right, over three seconds.
    const int rate = 44100, frames = 3 * rate;
    juce::AudioBuffer<float> audio (2, frames);
    juce::Random random (3);
    for (int i = 0; i < frames; ++i)
    {
        audio.setSample (0, i, 0.4f * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * (float) i / (float) rate));
        audio.setSample (1, i, 0.3f * (random.nextFloat() * 2.0f - 1.0f) * (i % 20000 < 4000 ? 1.0f : 0.2f));
    }

    velqa::PeakAnalyser own (frames, rate, 5.0), shared (frames, rate, 5.0);
    velqa::GainAnalyser gain (1, rate, 2);
    for (int start = 0; start < frames; start += 32768)
    {
        const juce::AudioSourceChannelInfo info (&audio, start, std::min (32768, frames - start));
        own.process (info);
        gain.process (info);
        int count = 0;
        const float* left = gain.getWeighted (0, count);
        ASSERT_EQ (count, info.numSamples);
        const float* right = gain.getWeighted (1, count);
        ASSERT_NE (left, right);
        shared.process (info, left, right);
    }
    own.finish();
    shared.finish();

    ASSERT_EQ (own.getEntryCount(), shared.getEntryCount());
    int largest = 0;
    for (int c = 0; c < 5; ++c)
        for (int e = 0; e < own.getEntryCount(); ++e)
            largest = std::max (largest, std::abs ((int) own.getPeaks().getChannel (c)[e] - (int) shared.getPeaks().getChannel (c)[e]));
    EXPECT_LE (largest, 1) << "the weighting is the same filter, only rounded apart";
}
} // namespace
