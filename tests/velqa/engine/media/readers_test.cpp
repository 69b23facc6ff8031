#include "MediaTesting.h"

#include "core/FrameGranularity.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"
#include "velqa/engine/media/AsynchronousAudioFormatReader.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/SilentAudioReader.h"
#include "velqa/engine/media/SparseAudioFormatReader.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using mediatest::RampReader;

struct BlockCall
{
    int startInBuffer, offsetInRequest, numSamples;
    std::int64_t requestStart;
    int requestLength;
    int firstValue;
};

class RecordingListener : public velqa::AsynchronousReadCallback
{
public:
    void blockRead (const juce::AudioBuffer<float>& buffer, int startInBuffer, int offsetInRequest, int numSamples,
                    std::int64_t requestStart, int requestLength) override
    {
        const int value = mediatest::toSample (buffer.getSample (1, startInBuffer));
        calls.push_back ({ startInBuffer, offsetInRequest, numSamples, requestStart, requestLength, value });
    }

    void readFinished (std::int64_t start, int length) override { finished.push_back ({ start, length }); }

    std::vector<BlockCall> calls;
    std::vector<std::pair<std::int64_t, int>> finished;
};

TEST (AsynchronousReader, ARequestIsDeliveredChunkByChunkThenFinished)
{
    // Mono: the listener's second channel (which it reads) is a copy of the first.
    velqa::AsynchronousAudioFormatReader reader (new RampReader (200000, 1), true);
    RecordingListener listener;
    reader.requestAsyncRead (&listener, 1000, 100000);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! listener.finished.empty(); }));

    ASSERT_EQ (listener.calls.size(), 4u);
    const int lengths[] = { 32768, 32768, 32768, 1696 };
    for (std::size_t i = 0; i < 4; ++i)
    {
        const auto& call = listener.calls[i];
        EXPECT_EQ (call.startInBuffer, 0);
        EXPECT_EQ (call.offsetInRequest, static_cast<int> (i) * 32768);
        EXPECT_EQ (call.numSamples, lengths[i]);
        EXPECT_EQ (call.requestStart, 1000);
        EXPECT_EQ (call.requestLength, 100000);
        EXPECT_EQ (call.firstValue, mediatest::rampValue (1000 + call.offsetInRequest));
    }
    ASSERT_EQ (listener.finished.size(), 1u);
    EXPECT_EQ (listener.finished[0], (std::pair<std::int64_t, int> { 1000, 100000 }));
}

TEST (AsynchronousReader, CancellingStopsDeliveriesEvenOfAChunkAlreadyRead)
{
    // A request of hundreds of chunks: the reading thread, which does not wait between
    // chunks, cannot have finished it by the time the first delivery is seen.
    velqa::AsynchronousAudioFormatReader reader (new RampReader (20000000), true);

    // After the first delivery.
    RecordingListener first;
    reader.requestAsyncRead (&first, 0, 10000000);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! first.calls.empty(); }));
    reader.cancelAsyncReads (&first);
    const auto seen = first.calls.size();
    zindo::test::runMessageLoopFor (200);
    EXPECT_EQ (first.calls.size(), seen);
    EXPECT_TRUE (first.finished.empty());

    // A chunk read while the message thread was busy, cancelled before it was handed over.
    RecordingListener second;
    reader.requestAsyncRead (&second, 0, 1000);
    juce::Thread::sleep (200);
    reader.cancelAsyncReads (&second);
    zindo::test::runMessageLoopFor (200);
    EXPECT_TRUE (second.calls.empty());
    EXPECT_TRUE (second.finished.empty());
}

TEST (AsynchronousReader, ARequestCancelledBeforeItsTurnIsSkippedAndOthersGoOn)
{
    velqa::AsynchronousAudioFormatReader reader (new RampReader (200000), true);
    RecordingListener kept, dropped;
    reader.requestAsyncRead (&kept, 0, 100000);
    reader.requestAsyncRead (&dropped, 0, 1000);
    reader.cancelAsyncReads (&dropped);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! kept.finished.empty(); }));
    EXPECT_EQ (kept.calls.size(), 4u);
    zindo::test::runMessageLoopFor (50);
    EXPECT_TRUE (dropped.calls.empty());
    EXPECT_TRUE (dropped.finished.empty());
}

TEST (AsynchronousReader, IntegerSamplesAreDeliveredAsFloats)
{
    mediatest::TempFolder temp;
    const auto file = mediatest::writeRampFile (temp.folder.getChildFile ("integer.wav"), 44100.0, 2, 50000);
    auto* wav = juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true);
    ASSERT_NE (wav, nullptr);
    ASSERT_FALSE (wav->usesFloatingPointData);
    velqa::AsynchronousAudioFormatReader reader (wav, true);

    struct Listener : velqa::AsynchronousReadCallback
    {
        void blockRead (const juce::AudioBuffer<float>& buffer, int start, int, int, std::int64_t, int) override
        {
            first = static_cast<int> (std::lround (buffer.getSample (0, start) * 32768.0f));
        }
        void readFinished (std::int64_t, int) override { done = true; }
        int first = 0;
        bool done = false;
    } listener;
    reader.requestAsyncRead (&listener, 12345, 10);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return listener.done; }));
    EXPECT_EQ (listener.first, mediatest::rampValue (12345));
}

TEST (AsynchronousReader, AReaderThatFailsForGoodDeliversSilenceAndFinishes)
{
    auto* failing = new RampReader (50000);
    failing->failReads = true;
    velqa::AsynchronousAudioFormatReader reader (failing, true);
    RecordingListener listener;
    reader.requestAsyncRead (&listener, 0, 40000);

    // The requests behind it on the same reader are served too.
    RecordingListener behind;
    reader.requestAsyncRead (&behind, 0, 10);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! listener.finished.empty() && ! behind.finished.empty(); }));
    ASSERT_EQ (listener.calls.size(), 2u);
    EXPECT_EQ (listener.calls[0].firstValue, 0);
}

TEST (AsynchronousReader, ReadsFromTwoThreadsNeverOverlapOnTheReaderBelow)
{
    auto* inner = new RampReader (100000);
    velqa::AsynchronousAudioFormatReader reader (inner, true);
    auto work = [&reader] {
        juce::AudioBuffer<float> buffer (2, 256);
        for (int i = 0; i < 300; ++i)
            reader.read (buffer.getArrayOfWritePointers(), 2, i * 100, 256);
    };
    std::thread a (work), b (work);
    a.join();
    b.join();
    EXPECT_FALSE (inner->overlapSeen.load());
    EXPECT_EQ (inner->reads.load(), 600);
}

//==============================================================================
class FramedRampReader : public RampReader, public core::FrameGranularity
{
public:
    FramedRampReader (std::int64_t length, int frame) : RampReader (length), frameLength (frame) {}
    int getFrameGranularity() const noexcept override { return frameLength; }

private:
    int frameLength;
};

TEST (SparseReader, BlocksAreCutOnTheDecodersFrames)
{
    const std::pair<int, int> cases[] = { { 0, 32768 }, { 1152, 32256 }, { 1024, 32768 }, { 32768, 32768 },
                                          { 40000, 40000 }, { 1 << 24, 32768 }, { -5, 32768 } };
    for (const auto& [granularity, expected] : cases)
        EXPECT_EQ (velqa::SparseAudioFormatReader::blockSizeFor (granularity), expected) << granularity;

    velqa::SparseAudioFormatReader mp3Like (new FramedRampReader (100000, 1152), true);
    EXPECT_EQ (mp3Like.getBlockSize(), 32256);
    velqa::SparseAudioFormatReader aacLike (new FramedRampReader (100000, 1024), true);
    EXPECT_EQ (aacLike.getBlockSize(), 32768);
}

TEST (SparseReader, HeldBlocksAreNotDecodedAgainAndTheLeastRecentlyUsedGoesFirst)
{
    auto* decoder = new RampReader (70 * 32768);
    velqa::SparseAudioFormatReader cache (decoder, true);

    auto readBlock = [&cache] (int block) { mediatest::readChannel (cache, static_cast<std::int64_t> (block) * 32768 + 7, 10); };

    EXPECT_EQ (mediatest::readChannel (cache, 5000, 3), (std::vector<int> { mediatest::rampValue (5000), mediatest::rampValue (5001), mediatest::rampValue (5002) }));
    mediatest::readChannel (cache, 5000, 1000);
    EXPECT_EQ (cache.getDecodeCount(), 1);
    readBlock (1);
    readBlock (0);
    EXPECT_EQ (cache.getDecodeCount(), 2);

    // Blocks 0 to 63 fill the cache; block 0 is used again, so block 1 is the least recently
    // used when block 64 comes, and it is the one that goes.
    for (int block = 2; block <= 63; ++block)
        readBlock (block);
    readBlock (0);
    EXPECT_EQ (cache.getDecodeCount(), 64);
    readBlock (64);
    EXPECT_EQ (cache.getDecodeCount(), 65);
    readBlock (0);
    readBlock (2);
    EXPECT_EQ (cache.getDecodeCount(), 65);
    readBlock (1);
    EXPECT_EQ (cache.getDecodeCount(), 66);
}

TEST (SparseReader, ReadsAcrossBlocksAndOutsideTheTrack)
{
    const std::int64_t length = 3 * 32768 + 100;
    velqa::SparseAudioFormatReader cache (new RampReader (length), true);

    struct Case
    {
        std::int64_t start;
        int count;
    };
    const Case cases[] = { { 32768 - 5, 10 }, { -4, 8 }, { length - 3, 6 }, { -10, 5 }, { length + 50, 4 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        bool ok = false;
        const auto values = mediatest::readChannel (cache, c.start, c.count, &ok);
        EXPECT_TRUE (ok);
        for (int i = 0; i < c.count; ++i)
        {
            const auto n = c.start + i;
            EXPECT_EQ (values[static_cast<std::size_t> (i)], n >= 0 && n < length ? mediatest::rampValue (n) : 0) << n;
        }
    }
}

//==============================================================================
TEST (SilentReader, CopiesTheFormatAndReadsZerosFromItsOffset)
{
    const RampReader source (48000 * 60, 2, 48000.0);
    velqa::SilentAudioReader silent (source, 96000, 480000, {});
    EXPECT_EQ (silent.getFormatName(), "SilentAudioReader");
    EXPECT_EQ (silent.sampleRate, 48000.0);
    EXPECT_EQ (silent.numChannels, 2u);
    EXPECT_EQ (silent.lengthInSamples, 480000);
    EXPECT_EQ (silent.getOffset(), 96000);
    EXPECT_EQ (silent.getSourceLength(), 48000 * 60);

    // Every read succeeds, and samples before the offset in the destination stay as they were.
    int left[8], right[8];
    std::fill (std::begin (left), std::end (left), 7);
    std::fill (std::begin (right), std::end (right), 7);
    int* destinations[] = { left, right };
    EXPECT_TRUE (silent.readSamples (destinations, 2, 3, 1000, 5));
    EXPECT_TRUE (silent.readSamples (destinations, 2, 3, -1000, 5));
    for (auto* row : destinations)
    {
        EXPECT_EQ (row[2], 7);
        for (int i = 3; i < 8; ++i)
            EXPECT_EQ (row[i], 0);
    }
}

TEST (SubsectionReader, ReadsItsPartAndClosesTheSourceWithItself)
{
    std::atomic<int> deletions { 0 };
    auto* source = new RampReader (44100 * 3);
    source->deletions = &deletions;
    {
        velqa::DecoratedAudioSubsectionReader part (source, 44100, 44100);
        EXPECT_EQ (part.lengthInSamples, 44100);
        EXPECT_EQ (mediatest::readChannel (part, 0, 1)[0], mediatest::rampValue (44100));
        EXPECT_EQ (deletions.load(), 0);
    }
    EXPECT_EQ (deletions.load(), 1);
}

//==============================================================================
TEST (AudioThreadReads, TakeNoLockAndAllocateNothing)
{
    // A copy in memory, read while it loads and after.
    velqa::ExtendedCachedAudioFormatReader cached (new RampReader (100000));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] {
        bool complete = false;
        cached.getLoadedRange (complete);
        return complete;
    }));

    // A streamed file whose block is held, and one whose block is not.
    velqa::ExtendedStreamedAudioFormatReader streamed (new RampReader (100000));
    mediatest::readChannel (streamed, 0, 10);

    float left[64], right[64];
    int* destinations[] = { reinterpret_cast<int*> (left), reinterpret_cast<int*> (right) };
    bool fromCopy = false, fromHeld = false, fromMissing = true;
    {
        zindo::test::ScopedAllocationCounter counter;
        fromCopy = cached.readFromAudioThread (destinations, 2, 0, 500, 64);
        fromHeld = streamed.readFromAudioThread (destinations, 2, 0, 100, 64);
        fromMissing = streamed.readFromAudioThread (destinations, 2, 0, 90000, 64);
        if (zindo::test::allocationCounterSeesMalloc)
        {
            EXPECT_EQ (counter.count(), 0u);
        }
    }
    EXPECT_TRUE (fromCopy);
    EXPECT_TRUE (fromHeld);
    EXPECT_FALSE (fromMissing);
    EXPECT_EQ (left[0], 0.0f);

    streamed.readFromAudioThread (destinations, 2, 0, 100, 64);
    EXPECT_EQ (mediatest::toSample (left[0]), mediatest::rampValue (100));

    // Before the track's start, and over samples the destination held before.
    std::fill (std::begin (left), std::end (left), 1.0f);
    EXPECT_TRUE (streamed.readFromAudioThread (destinations, 2, 0, -2, 4));
    EXPECT_TRUE (cached.readFromAudioThread (destinations, 2, 4, -2, 4));
    const int expected[] = { 0, 0, mediatest::rampValue (0), mediatest::rampValue (1) };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (mediatest::toSample (left[i]), expected[i % 4]) << i;

    // Across two held blocks.
    mediatest::readChannel (streamed, 32768, 10);
    EXPECT_TRUE (streamed.readFromAudioThread (destinations, 2, 0, 32768 - 5, 10));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (mediatest::toSample (left[i]), mediatest::rampValue (32768 - 5 + i)) << i;

    // A copy still loading reads silence where it has nothing yet, whatever was there.
    auto* slow = new RampReader (100000);
    slow->gate.reset();
    velqa::ExtendedCachedAudioFormatReader loading (slow);
    std::fill (std::begin (left), std::end (left), 1.0f);
    EXPECT_FALSE (loading.readFromAudioThread (destinations, 2, 0, 10, 64));
    EXPECT_EQ (left[0], 0.0f);
    EXPECT_EQ (left[63], 0.0f);
    slow->gate.signal();
}

} // namespace
