#include "SourceTesting.h"

#include "velqa/engine/player/BidirectionalBufferingAudioSource.h"
#include "velqa/engine/player/ReversibleAudioSourceAdapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
using namespace sourcetest;
using velqa::BidirectionalBufferingAudioSource;
using Thread = velqa::SharedBidirectionalBufferingAudioSourceThread;

// The shared thread lives until the program's shutdown deletes it; so it does here.
struct ShutdownEnvironment : testing::Environment
{
    void TearDown() override { juce::DeletedAtShutdown::deleteAll(); }
};
[[maybe_unused]] auto* const shutdown = testing::AddGlobalTestEnvironment (new ShutdownEnvironment);

/** A buffering source prepared with the deck's ring and then taken off the shared thread, so
    that the test runs its fill steps itself, one at a time. */
struct Stepped
{
    explicit Stepped (juce::int64 length) : below (length), buffering (&below, false, 2, 65536)
    {
        buffering.prepareToPlay (512, 44100.0);
        Thread::getInstance()->removeSource (&buffering);
        while (buffering.readAheadOnce()) {}
    }

    juce::AudioBuffer<float> play (int n)
    {
        // What the device hands over holds anything: every sample must be written.
        juce::AudioBuffer<float> block (2, n);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.5f, n);
        buffering.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, n));
        return block;
    }

    PositionSource below;
    BidirectionalBufferingAudioSource buffering;
};

TEST (BidirectionalBufferingAudioSource, AFarSeekFetchesFourThousandBehindAndTheRestOfAChunkAheadInOnePass)
{
    Stepped s (1000000);
    s.buffering.setNextReadPosition (500000);
    EXPECT_EQ (s.play (256).getMagnitude (0, 256), 0.0f) << "nothing is buffered there yet";

    s.buffering.setNextReadPosition (500000);
    EXPECT_TRUE (s.buffering.readAheadOnce());
    EXPECT_EQ (s.buffering.getBufferedRange(), (juce::Range<std::int64_t> { 500000 - 4096, 500000 + 4096 }));
    EXPECT_EQ (channel (s.play (512)), countingUp (500000, 512));

    // Then the window grows on the side that lacks more (ahead, now that 512 were played), a
    // chunk at a time, up to half the ring on each side.
    EXPECT_TRUE (s.buffering.readAheadOnce());
    EXPECT_EQ (s.buffering.getBufferedRange(), (juce::Range<std::int64_t> { 500000 - 4096, 500000 + 4096 + 8192 }));
    EXPECT_TRUE (s.buffering.readAheadOnce());
    EXPECT_EQ (s.buffering.getBufferedRange().getStart(), 500000 - 4096 - 8192);
    while (s.buffering.readAheadOnce()) {}
    const auto range = s.buffering.getBufferedRange();
    EXPECT_EQ (range.getLength(), 65536);
    EXPECT_EQ (500512 - range.getStart(), 32768);
}

TEST (BidirectionalBufferingAudioSource, ReversePlayExtendsTheWindowBackwardsInChunksAndNeverGoesSilent)
{
    Stepped s (1000000);
    velqa::ReversibleAudioSourceAdapter adapter (&s.buffering, false);
    adapter.setNextReadPosition (600000);
    while (s.buffering.readAheadOnce()) {}
    adapter.setReversed (true);

    auto previous = s.buffering.getBufferedRange();
    for (int block = 0; block < 200; ++block)
    {
        juce::AudioBuffer<float> out (2, 512);
        adapter.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 512));
        ASSERT_EQ (channel (out), countingDown (600000 - 1 - block * 512, 512)) << "block " << block;

        s.buffering.readAheadOnce();
        const auto range = s.buffering.getBufferedRange();
        ASSERT_LE (previous.getStart() - range.getStart(), 8192);
        ASSERT_LE (range.getLength(), 65536);
        previous = range;
    }

    EXPECT_LT (previous.getEnd(), 600000 - 50000) << "the forward part was dropped to make room";
    EXPECT_LT (previous.getStart(), 600000 - 200 * 512 - 16384);
}

TEST (BidirectionalBufferingAudioSource, TheTrackEdgesCapTheWindowAndATruncatedBlockEndsInSilence)
{
    Stepped s (100000);
    s.buffering.setNextReadPosition (50000);
    s.buffering.readAheadOnce();

    s.buffering.setNextReadPosition (100);
    s.buffering.readAheadOnce();
    EXPECT_EQ (s.buffering.getBufferedRange(), (juce::Range<std::int64_t> { 0, 8192 }));
    while (s.buffering.readAheadOnce())
        EXPECT_EQ (s.buffering.getBufferedRange().getStart(), 0) << "nothing lies before the track";
    EXPECT_EQ (s.buffering.getBufferedRange().getEnd(), 100 + 32768);

    s.buffering.setNextReadPosition (99990);
    s.buffering.readAheadOnce();
    EXPECT_EQ (s.buffering.getBufferedRange(), (juce::Range<std::int64_t> { 99990 - 4096, 100000 }));

    // A block that runs past the window: the buffered head, then silence.
    s.buffering.setNextReadPosition (99900);
    const auto block = s.play (200);
    EXPECT_EQ (channel (block, 0, 0, 100), countingUp (99900, 100));
    EXPECT_EQ (block.getMagnitude (100, 100), 0.0f);

    // One starting before the window: silence, then the buffered part.
    s.buffering.setNextReadPosition (99990 - 4096 - 10);
    const auto early = s.play (20);
    EXPECT_EQ (early.getMagnitude (0, 10), 0.0f);
    EXPECT_EQ (channel (early, 1, 10, 10), std::vector<float> ({ -95894, -95895, -95896, -95897, -95898, -95899, -95900,
                                                                 -95901, -95902, -95903 }));
}

//==============================================================================
/** A decoder that is slow (sleeps per read) or stopped at a gate until the test opens it. */
class SlowSource : public PositionSource
{
public:
    explicit SlowSource (int sleepMs) : PositionSource (10000000), sleep (sleepMs) {}

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        {
            std::unique_lock<std::mutex> lock (mutex);
            inRead = true;
            changed.notify_all();
            changed.wait (lock, [this] { return open; });
        }
        if (sleep > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (sleep));
        PositionSource::getNextAudioBlock (info);
        const std::lock_guard<std::mutex> lock (mutex);
        inRead = false;
        ++readsDone;
    }

    void setNextReadPosition (juce::int64 p) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        PositionSource::setNextReadPosition (p);
    }

    juce::int64 getNextReadPosition() const override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return position;
    }

    void setOpen (bool shouldBeOpen)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        open = shouldBeOpen;
        changed.notify_all();
    }

    void waitUntilInRead()
    {
        std::unique_lock<std::mutex> lock (mutex);
        changed.wait (lock, [this] { return inRead; });
    }

    int reads()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return readsDone;
    }

    int sleep;
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool open = true, inRead = false;
    int readsDone = 0;
};

TEST (BidirectionalBufferingAudioSource, TheAudioSideNeverWaitsForADecoderThatIsStuck)
{
    SlowSource decoder (0);
    decoder.setOpen (false);
    BidirectionalBufferingAudioSource buffering (&decoder, false, 2, 65536);

    // Preparing waits a bounded time for the first audio, and returns with none.
    buffering.prepareToPlay (512, 44100.0);
    decoder.waitUntilInRead();

    // The decoder is stuck inside a read on the shared thread: every block still comes back,
    // silent, and the play position moves on.
    for (int i = 0; i < 100; ++i)
    {
        juce::AudioBuffer<float> block (2, 512);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.25f, 512);
        buffering.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, 512));
        ASSERT_EQ (block.getMagnitude (0, 512), 0.0f);
    }
    EXPECT_EQ (buffering.getNextReadPosition(), 51200);

    decoder.setOpen (true);
    buffering.releaseResources();
}

TEST (BidirectionalBufferingAudioSource, WithADecoderSleeping20MsPerReadTheAudioIsExactOrSilent)
{
    SlowSource decoder (20);
    BidirectionalBufferingAudioSource buffering (&decoder, false, 2, 65536);
    buffering.prepareToPlay (512, 44100.0);
    buffering.setNextReadPosition (2000000);

    // Blocks at about the pace of real time until the read-ahead has caught up; a busy machine
    // slows the read-ahead, so the blocks go on for as long as it takes (30 s at most).
    std::int64_t audible = 0;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (30);
         audible < 10000 && std::chrono::steady_clock::now() < until;)
    {
        juce::AudioBuffer<float> out (2, 512);
        const auto from = buffering.getNextReadPosition();
        buffering.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 512));

        for (int i = 0; i < 512; ++i)
        {
            const float v = out.getSample (0, i);
            ASSERT_TRUE (v == 0.0f || v == static_cast<float> (from + i)) << "sample " << from + i << " read " << v;
            audible += v != 0.0f ? 1 : 0;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (11));   // about the pace of real time
    }

    EXPECT_GT (audible, 0) << "the read-ahead catches up with the play position";
    buffering.releaseResources();
}

TEST (BidirectionalBufferingAudioSource, DestroyingASourceDoesNotWaitWhileAnotherIsBeingFilled)
{
    SlowSource stuck (0);
    BidirectionalBufferingAudioSource filling (&stuck, false, 2, 65536);
    auto other = std::make_unique<BidirectionalBufferingAudioSource> (new PositionSource (100000), true, 2, 65536);
    other->prepareToPlay (512, 44100.0);

    stuck.setOpen (false);
    filling.prepareToPlay (512, 44100.0);
    stuck.waitUntilInRead();

    other.reset();   // returns although the thread is inside a read of `filling`
    EXPECT_EQ (stuck.reads(), 0);

    stuck.setOpen (true);
    filling.releaseResources();
}

} // namespace

namespace
{
TEST (BidirectionalBufferingAudioSource, SamplesOfTheTrackNotYetBufferedAreCountedAsUnderrunsAndTheEdgesAreNot)
{
    Stepped s (100000);
    const auto processBefore = BidirectionalBufferingAudioSource::getTotalUnderrunSamples();
    EXPECT_TRUE (s.buffering.holdsAroundPosition (4096, 16384));
    s.play (512);
    EXPECT_EQ (s.buffering.getUnderrunSamples(), 0);

    // A jump the read-ahead has not reached: the block is silence, and all of it counts.
    s.buffering.setNextReadPosition (80000);
    EXPECT_FALSE (s.buffering.holdsAroundPosition (4096, 16384));
    EXPECT_EQ (s.play (512).getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (s.buffering.getUnderrunSamples(), 512);

    // Filled: the block plays, and the count stays.
    s.buffering.setNextReadPosition (80000);
    while (s.buffering.readAheadOnce()) {}
    EXPECT_TRUE (s.buffering.holdsAroundPosition (4096, 16384)) << "up to the track's end";
    EXPECT_EQ (channel (s.play (512)), countingUp (80000, 512));
    EXPECT_EQ (s.buffering.getUnderrunSamples(), 512);

    // Past the end the silence is the track's own.
    s.buffering.setNextReadPosition (99800);
    while (s.buffering.readAheadOnce()) {}
    s.play (512);
    EXPECT_EQ (s.buffering.getUnderrunSamples(), 512);
    EXPECT_EQ (BidirectionalBufferingAudioSource::getTotalUnderrunSamples() - processBefore, 512);
}
} // namespace
