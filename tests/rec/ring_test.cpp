#include "rec/AudioRingBuffer.h"

#include <gtest/gtest.h>

#include <numeric>

#include <sys/resource.h>

namespace
{

// A small ring so that blocks wrap around its end: every sample read must be the one written,
// in order, on every channel.
TEST (AudioRingBuffer, BlocksComeOutAsTheyWentInAcrossTheEnd)
{
    rec::AudioRingBuffer ring;
    ring.setSize (2, 10);

    float next = 0.0f, expected = 0.0f;
    juce::AudioBuffer<float> in (2, 7), out (2, 7);

    for (int round = 0; round < 20; ++round)
    {
        const int count = 3 + round % 5;

        for (int i = 0; i < count; ++i)
        {
            in.setSample (0, i, next);
            in.setSample (1, i, -next);
            next += 1.0f;
        }

        ASSERT_TRUE (ring.write (in.getArrayOfReadPointers(), 2, count));
        ASSERT_TRUE (ring.read (out, count));

        for (int i = 0; i < count; ++i)
        {
            ASSERT_EQ (out.getSample (0, i), expected) << "round " << round;
            ASSERT_EQ (out.getSample (1, i), -expected) << "round " << round;
            expected += 1.0f;
        }
    }
}

TEST (AudioRingBuffer, AFullRingRefusesAWholeBlockAndAShortOneReadsNothing)
{
    rec::AudioRingBuffer ring;
    ring.setSize (1, 10);
    std::vector<float> samples (8);
    std::iota (samples.begin(), samples.end(), 1.0f);
    const float* channel[] = { samples.data() };
    juce::AudioBuffer<float> out (1, 10);

    EXPECT_TRUE (ring.write (channel, 1, 8));
    EXPECT_FALSE (ring.write (channel, 1, 3)) << "11 samples do not fit in 10";
    EXPECT_EQ (ring.getAvailable(), 8);
    EXPECT_TRUE (ring.write (channel, 1, 2));
    EXPECT_EQ (ring.getAvailable(), 10);

    EXPECT_FALSE (ring.read (out, 11));
    EXPECT_TRUE (ring.read (out, 9));
    EXPECT_EQ (out.getSample (0, 8), 1.0f) << "the second block starts over at 1";
    EXPECT_EQ (ring.getAvailable(), 1);
}

TEST (AudioRingBuffer, DiscardSkipsWhatWaitsAndAMissingChannelIsSilence)
{
    rec::AudioRingBuffer ring;
    ring.setSize (2, 10);
    const float ones[] = { 1, 1, 1, 1, 1, 1 };
    const float* channels[] = { ones, nullptr };
    juce::AudioBuffer<float> out (2, 6);

    ASSERT_TRUE (ring.write (channels, 2, 6));
    ring.discard();
    EXPECT_EQ (ring.getAvailable(), 0);

    const float twos[] = { 2, 2, 2, 2, 2, 2 };
    const float* next[] = { twos, ones };
    ASSERT_TRUE (ring.write (next, 1, 6)); // one channel given: the second is silence
    out.clear();
    out.setSample (1, 5, 9.0f);
    ASSERT_TRUE (ring.read (out, 6));
    EXPECT_EQ (out.getSample (0, 0), 2.0f) << "reading resumes after the discarded samples";
    EXPECT_EQ (out.getSample (0, 5), 2.0f);
    EXPECT_EQ (out.getSample (1, 5), 0.0f);
}

TEST (AudioRingBuffer, AMissingChannelOverwritesOldSamplesWithSilenceAndResetEmpties)
{
    rec::AudioRingBuffer ring;
    ring.setSize (2, 10);
    const float twos[] = { 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 };
    const float* both[] = { twos, twos };
    const float* first[] = { twos, nullptr };
    juce::AudioBuffer<float> out (2, 10);

    ASSERT_TRUE (ring.write (both, 2, 10));
    ASSERT_TRUE (ring.read (out, 10));
    ASSERT_TRUE (ring.write (first, 2, 6)); // over the same storage, across the end
    ASSERT_TRUE (ring.read (out, 6));

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (out.getSample (1, i), 0.0f) << i;

    ASSERT_TRUE (ring.write (both, 2, 4));
    ring.reset();
    EXPECT_EQ (ring.getAvailable(), 0);
    EXPECT_FALSE (ring.read (out, 1));
}

} // namespace

namespace
{
long faultsOfThisThread()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}
} // namespace

// The audio thread fills the ring: a large one (mapped fresh by the allocator) must have every
// page in place before the first block, or each first write into a page is a page fault inside
// the device's callback.
TEST (AudioRingBuffer, FillingALargeRingForTheFirstTimeTakesNoPageFault)
{
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // The sanitizer's shadow of each page is made on the first write to it, a fault of its own.
    GTEST_SKIP() << "the sanitizer's shadow memory faults on first writes";
#endif
    constexpr int capacity = 10 * 44100; // ten seconds, 1.7 MB a channel
    rec::AudioRingBuffer ring;
    ring.setSize (2, capacity);

    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    const float* channels[] = { block.getReadPointer (0), block.getReadPointer (1) };

    const auto before = faultsOfThisThread();
    for (int written = 0; written + 512 <= capacity; written += 512)
        ASSERT_TRUE (ring.write (channels, 2, 512));
    EXPECT_EQ (faultsOfThisThread() - before, 0);
}
