// The peak and onset sampler that fills the overview's peak buffer while a track is analysed.

#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "velqa/core/audio/analysis/PeakSampleWriter.h"

#include "support/AllocationCounter.h"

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

TEST (PeakSampler, ValuesOverFullScaleAreHeldAtTheTopOfAByteAndKeptWholeAsFloats)
{
    PeakSampleWriter writer;
    AudioPeakSampleBuffer buffer (2, 3);
    ASSERT_TRUE (writer.start (3, 44100.0, &buffer, 400));
    EXPECT_TRUE (writer.getLevels().empty()) << "kept only on request";
    const std::vector<float> hot (800, 3.0f);
    writer.process (hot.data(), 800);
    EXPECT_EQ (row (buffer, 0)[1], 255);
    EXPECT_EQ (row (buffer, 1)[1], 255);

    // Kept: the same bytes, and per buffer sample the level and rise x 255 before the clamp.
    // The rows are made by start; feeding them allocates nothing.
    std::vector<float> stream (800, 3.0f);
    std::fill (stream.begin() + 400, stream.end(), 0.5f);
    ASSERT_TRUE (writer.start (3, 44100.0, &buffer, 400, true));
    ASSERT_EQ (writer.getLevels().size(), 3u);
    ASSERT_EQ (writer.getRises().size(), 3u);
    {
        zindo::test::ScopedAllocationCounter allocations;
        writer.process (stream.data(), 400);
        writer.process (stream.data() + 400, 400);
        EXPECT_EQ (allocations.count(), 0u);
    }
    EXPECT_EQ (row (buffer, 0), (std::vector<int> { 0, 255, 127 }));
    EXPECT_FLOAT_EQ (writer.getLevels()[0], 0.0f);
    EXPECT_FLOAT_EQ (writer.getLevels()[1], 3.0f * 255.0f);
    EXPECT_FLOAT_EQ (writer.getLevels()[2], 0.5f * 255.0f) << "the last sample holds the one sample after block 0";
    EXPECT_GT (writer.getRises()[1], 700.0f); // 3 x 255 x (1 - e^(-400/44.1)), nearly all of it
    EXPECT_FLOAT_EQ (writer.getRises()[2], 0.0f) << "a falling envelope does not rise";
    EXPECT_EQ (row (buffer, 1)[1], 255);
}

TEST (PeakSampler, FlushWritesTheBlockOfAStreamThatStoppedShortOnlyOnce)
{
    std::vector<float> ramp (40);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.02f * float (i + 1);
    const auto byte = [&] (size_t i) { return (int) std::trunc (ramp[i] * 255.0f); };

    struct Case
    {
        int fed;
        std::vector<int> levels; // after flush
        int written;
    };
    const Case cases[] = {
        { 0, { 0, 0, 0, 0, 0, 0 }, 0 },                                  // nothing fed: nothing written
        { 1, { 0, byte (0), 0, 0, 0, 0 }, 2 },                           // the one sample becomes sample 1
        { 23, { 0, byte (9), byte (19), byte (22), 0, 0 }, 4 },          // the partial block [20, 23)
        { 30, { 0, byte (9), byte (19), byte (29), 0, 0 }, 4 },          // the whole block before sample 30 comes
        { 40, { 0, byte (9), byte (19), byte (29), byte (39), 0 }, 5 },
    };
    for (const auto& c : cases)
    {
        PeakSampleWriter writer;
        AudioPeakSampleBuffer buffer (2, 6);
        ASSERT_TRUE (writer.start (6, 44100.0, &buffer, 10, true));
        writer.process (ramp.data(), c.fed);
        writer.flush();
        writer.flush(); // a second one has nothing pending
        EXPECT_EQ (writer.getNumWritten(), c.written) << c.fed << " samples";
        EXPECT_EQ (row (buffer, 0), c.levels) << c.fed << " samples";
        if (c.written > 0)
            EXPECT_FLOAT_EQ (writer.getLevels()[(size_t) c.written - 1], ramp[(size_t) c.fed - 1] * 255.0f) << c.fed << " samples";
    }

    // A stream that reached its count has nothing left: the forced last sample stays as it is.
    PeakSampleWriter writer;
    AudioPeakSampleBuffer buffer (2, 4);
    ASSERT_TRUE (writer.start (4, 44100.0, &buffer, 10));
    writer.process (ramp.data(), 40);
    const auto levels = row (buffer, 0);
    writer.flush();
    EXPECT_EQ (row (buffer, 0), levels);
    EXPECT_EQ (levels[3], byte (20));
}

TEST (PeakSampler, EachBlockHoldsItsOwnPeakAndASecondRunStartsAfresh)
{
    // Blocks of 100 samples: a loud block, then quiet ones.
    PeakSampleWriter writer;
    AudioPeakSampleBuffer buffer (2, 4);
    std::vector<float> stream (300, 0.2f);
    std::fill_n (stream.begin(), 100, 0.9f);
    ASSERT_TRUE (writer.start (4, 44100.0, &buffer, 100));
    writer.process (stream.data(), 300);
    const int quiet = (int) std::trunc (0.2f * 255.0f);
    EXPECT_EQ (row (buffer, 0), (std::vector<int> { 0, (int) std::trunc (0.9f * 255.0f), quiet, quiet }));
    const auto firstOnsets = row (buffer, 1);
    EXPECT_EQ (firstOnsets[2], 0) << "a falling envelope does not rise";

    // The same quiet stream from a new start reads as a fresh writer's would.
    const std::vector<float> calm (300, 0.2f);
    ASSERT_TRUE (writer.start (4, 44100.0, &buffer, 100));
    writer.process (calm.data(), 300);
    PeakSampleWriter fresh;
    AudioPeakSampleBuffer expected (2, 4);
    ASSERT_TRUE (fresh.start (4, 44100.0, &expected, 100));
    fresh.process (calm.data(), 300);
    EXPECT_EQ (writer.getNumWritten(), 4);
    EXPECT_EQ (row (buffer, 0), row (expected, 0));
    EXPECT_EQ (row (buffer, 1), row (expected, 1));
    EXPECT_GT (row (buffer, 1)[1], 0);
}

} // namespace
