// The peak and onset sampler that fills the overview's peak buffer while a track is analysed.

#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "velqa/core/audio/analysis/PeakSampleWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using velqa::AudioPeakSampleBuffer;
using velqa::PeakSampleWriter;

std::vector<int> row (const AudioPeakSampleBuffer& buffer, int channel)
{
    std::vector<int> values;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        values.push_back (buffer.getChannel (channel)[i]);
    return values;
}

TEST (PeakSampler, TheFollowerTakesOneMillisecondAttackAndAQuarterSecondRelease)
{
    PeakSampleWriter writer;
    AudioPeakSampleBuffer buffer (2, 4);
    ASSERT_TRUE (writer.start (4, 44100.0, &buffer, 441));
    EXPECT_DOUBLE_EQ (writer.getFollower().attackCoefficient, std::exp (-1.0 / 44.1));
    EXPECT_DOUBLE_EQ (writer.getFollower().releaseCoefficient, std::exp (-1.0 / 11025.0));
}

TEST (PeakSampler, StartWithoutABufferRefusesAndLeavesTheWriterAsItWas)
{
    PeakSampleWriter writer;
    EXPECT_FALSE (writer.start (10, 44100.0, nullptr, 100));
    EXPECT_FALSE (writer.isActive());

    AudioPeakSampleBuffer buffer (2, 3);
    ASSERT_TRUE (writer.start (3, 44100.0, &buffer, 10));
    const std::vector<float> loud (15, 0.5f);
    writer.process (loud.data(), 15);
    EXPECT_FALSE (writer.start (3, 48000.0, nullptr, 10));
    EXPECT_TRUE (writer.isActive());
    EXPECT_EQ (writer.getNumWritten(), 3);
    EXPECT_DOUBLE_EQ (writer.getFollower().sampleRate, 44100.0);
}

TEST (PeakSampler, SampleZeroIsWrittenFirstAndEachLaterOneHoldsTheBlockBefore)
{
    // Blocks of 10 ms: a full-scale stream from the first sample on.
    PeakSampleWriter writer;
    AudioPeakSampleBuffer buffer (2, 6);
    buffer.getChannel (0)[3] = 77; // start clears what an earlier run left
    ASSERT_TRUE (writer.start (6, 44100.0, &buffer, 441));
    const std::vector<float> full (6 * 441, 1.0f);
    writer.process (full.data(), 6 * 441);

    const auto levels = row (buffer, 0);
    EXPECT_EQ (levels, (std::vector<int> { 0, 255, 255, 255, 255, 255 }));
    const auto onsets = row (buffer, 1);
    EXPECT_EQ (onsets[0], 0);
    EXPECT_GT (onsets[1], 200); // the envelope rises within the first block (1 ms attack)
    for (size_t k = 2; k < onsets.size(); ++k)
        EXPECT_EQ (onsets[k], 0) << "sample " << k; // a settled envelope does not rise
}

TEST (PeakSampler, NegativeSamplesNeverRaiseTheLevelButDoRaiseTheOnset)
{
    PeakSampleWriter writer;
    AudioPeakSampleBuffer buffer (2, 5);
    ASSERT_TRUE (writer.start (5, 44100.0, &buffer, 50));
    const std::vector<float> negative (400, -0.8f);
    writer.process (negative.data(), 400);
    EXPECT_EQ (row (buffer, 0), (std::vector<int> (5, 0)));
    EXPECT_GT (row (buffer, 1)[1], 0);
}

TEST (PeakSampler, ACountOfOneWritesOnlyTheLeadingZero)
{
    PeakSampleWriter writer;
    AudioPeakSampleBuffer buffer (2, 4);
    ASSERT_TRUE (writer.start (1, 44100.0, &buffer, 10));
    const std::vector<float> loud (100, 0.9f);
    writer.process (loud.data(), 100);
    EXPECT_EQ (writer.getNumWritten(), 1);
    EXPECT_EQ (row (buffer, 0), (std::vector<int> { 0, 0, 0, 0 }));
}

TEST (PeakSampler, NothingChangesOnceTheLastSampleIsWrittenAndNothingGoesPastTheBuffer)
{
    // A count larger than the buffer is held to its length.
    PeakSampleWriter writer;
    AudioPeakSampleBuffer buffer (2, 3);
    ASSERT_TRUE (writer.start (50, 44100.0, &buffer, 10));
    std::vector<float> ramp (25);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.01f * float (i + 1);
    writer.process (ramp.data(), 25);
    ASSERT_EQ (writer.getNumWritten(), 3);
    const auto levels = row (buffer, 0);
    const auto onsets = row (buffer, 1);

    const std::vector<float> loud (500, 1.0f);
    writer.process (loud.data(), 500);
    EXPECT_EQ (row (buffer, 0), levels);
    EXPECT_EQ (row (buffer, 1), onsets);
    // Sample 1 holds block [0, 10); the last one is forced out at the sample after sample 1.
    EXPECT_EQ (levels[1], (int) std::trunc (ramp[9] * 255.0f));
    EXPECT_EQ (levels[2], (int) std::trunc (ramp[10] * 255.0f));
}

TEST (PeakSampler, ValuesOverFullScaleAreHeldAtTheTopOfAByte)
{
    PeakSampleWriter writer;
    AudioPeakSampleBuffer buffer (2, 3);
    ASSERT_TRUE (writer.start (3, 44100.0, &buffer, 400));
    const std::vector<float> hot (800, 3.0f);
    writer.process (hot.data(), 800);
    EXPECT_EQ (row (buffer, 0)[1], 255);
    EXPECT_EQ (row (buffer, 1)[1], 255);
}

} // namespace
