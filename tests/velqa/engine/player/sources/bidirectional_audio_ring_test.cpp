#include "velqa/engine/player/BidirectionalAudioRing.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using velqa::BidirectionalAudioRing;

/** A source whose every sample holds its own position (channel 1 negated), and which notes
    where it was asked to read. */
class PositionSource : public juce::PositionableAudioSource
{
public:
    struct Read
    {
        std::int64_t position;
        int start, count;
    };

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        reads.push_back ({ position, info.startSample, info.numSamples });

        for (int i = 0; i < info.numSamples; ++i)
        {
            info.buffer->setSample (0, info.startSample + i, static_cast<float> (position + i));
            if (info.buffer->getNumChannels() > 1)
                info.buffer->setSample (1, info.startSample + i, -static_cast<float> (position + i));
        }

        position += info.numSamples;
    }

    void setNextReadPosition (juce::int64 newPosition) override
    {
        ++seeks;
        position = newPosition;
    }

    juce::int64 getNextReadPosition() const override { return position; }
    juce::int64 getTotalLength() const override { return 1 << 30; }
    bool isLooping() const override { return false; }

    std::int64_t position = 0;
    int seeks = 0;
    std::vector<Read> reads;
};

/** A source that leaves the region it is asked for as it finds it. */
class SilentSource : public PositionSource
{
public:
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override { position += info.numSamples; }
};

std::vector<float> readable (const BidirectionalAudioRing& ring, int channel = 0)
{
    juce::AudioBuffer<float> out (2, std::max (1, ring.readableCount()));
    out.clear();
    if (ring.readableCount() > 0)
    {
        EXPECT_TRUE (ring.copyReadable (0, ring.readableCount(), out, 0));
    }
    std::vector<float> values;
    for (int i = 0; i < ring.readableCount(); ++i)
        values.push_back (out.getSample (channel, i));
    return values;
}

TEST (BidirectionalAudioRing, MakingRoomDropsOnlyWhatNoLongerFitsAtTheOppositeEnd)
{
    BidirectionalAudioRing ring;
    ring.create (2, 8);
    PositionSource source;
    ring.fillForward (source, 0, 6);
    ring.publish();

    EXPECT_EQ (ring.makeRoomForward (4), 2);
    EXPECT_EQ (ring.getWrittenFirst(), 2);
    EXPECT_EQ (readable (ring), (std::vector<float> { 2, 3, 4, 5 }));
    EXPECT_EQ (ring.makeRoomForward (2), 0);

    EXPECT_EQ (ring.makeRoomBackward (6), 2);
    EXPECT_EQ (readable (ring), (std::vector<float> { 2, 3 }));
    EXPECT_EQ (ring.makeRoomBackward (20), 2);   // no more than it holds
    EXPECT_EQ (ring.writtenCount(), 0);
    EXPECT_EQ (ring.readableCount(), 0);
}

TEST (BidirectionalAudioRing, AFillThatWrapsReadsTheSourceTwiceInOrder)
{
    BidirectionalAudioRing ring;
    ring.create (2, 8);   // 9 slots
    PositionSource source;
    ring.fillForward (source, 100, 7);
    ring.makeRoomForward (5);
    ASSERT_EQ (ring.getWrittenEnd(), 7);
    source.reads.clear();
    const int seeks = source.seeks;

    EXPECT_EQ (ring.fillForward (source, 107, 5), 5);
    ASSERT_EQ (source.reads.size(), 2u);
    EXPECT_EQ (source.reads[0].position, 107);
    EXPECT_EQ (source.reads[0].start, 7);
    EXPECT_EQ (source.reads[0].count, 2);
    EXPECT_EQ (source.reads[1].position, 109);
    EXPECT_EQ (source.reads[1].start, 0);
    EXPECT_EQ (source.reads[1].count, 3);
    EXPECT_EQ (source.seeks, seeks);   // already there: no repositioning
    EXPECT_EQ (ring.getWrittenEnd(), 3);

    ring.publish();
    EXPECT_EQ (readable (ring), (std::vector<float> { 104, 105, 106, 107, 108, 109, 110, 111 }));
    EXPECT_EQ (readable (ring, 1).back(), -111.0f);

    // Backwards: the new samples land before the window, still in source order.
    ring.makeRoomBackward (3);
    EXPECT_EQ (ring.fillBackward (source, 101, 3), 3);
    ring.publish();
    EXPECT_EQ (readable (ring), (std::vector<float> { 101, 102, 103, 104, 105, 106, 107, 108 }));
}

TEST (BidirectionalAudioRing, ReadersSeeOnlyThePublishedWindowAndNeverMoreThanIsThere)
{
    BidirectionalAudioRing ring;
    ring.create (2, 16);
    PositionSource source;
    ring.fillForward (source, 0, 10);
    EXPECT_EQ (ring.readableCount(), 0);

    juce::AudioBuffer<float> out (2, 16);
    out.clear();
    EXPECT_FALSE (ring.copyReadable (0, 1, out, 0));

    ring.publish();
    EXPECT_TRUE (ring.copyReadable (4, 6, out, 2));
    EXPECT_EQ (out.getSample (0, 2), 4.0f);
    EXPECT_EQ (out.getSample (0, 7), 9.0f);
    EXPECT_FALSE (ring.copyReadable (5, 6, out, 0));    // one past the window
    EXPECT_FALSE (ring.copyReadable (0, 4, out, 14));   // past the destination

    // More room made than was ever published leaves nothing readable, not a wrapped count.
    ring.fillForward (source, 10, 6);
    EXPECT_EQ (ring.makeRoomForward (16), 16);
    EXPECT_EQ (ring.readableCount(), 0);
    EXPECT_EQ (ring.fillForward (source, 40, 30), 16);   // never more than the room
}

TEST (BidirectionalAudioRing, ResizingAndResettingEmptyTheRingAndItsAudio)
{
    BidirectionalAudioRing ring;
    ring.create (2, 8);
    PositionSource source;
    ring.fillForward (source, 1, 5);
    ring.publish();

    ring.resize (1, 12, true, true, false);
    EXPECT_EQ (ring.getNumChannels(), 1);
    EXPECT_EQ (ring.getCapacity(), 12);
    EXPECT_EQ (ring.readableCount(), 0);
    EXPECT_EQ (ring.writtenCount(), 0);

    ring.fillForward (source, 1, 12);
    ring.publish();
    ring.reset();
    EXPECT_EQ (ring.getWrittenEnd(), 0);
    EXPECT_EQ (ring.readableCount(), 0);

    // Nothing of the old audio shows through a window that later covers its slots.
    SilentSource silence;
    ring.fillForward (silence, 0, 12);
    ring.publish();
    for (float value : readable (ring))
        ASSERT_EQ (value, 0.0f);
}

TEST (BidirectionalAudioRing, ReversingInPlaceTurnsEveryChannelAroundAndLeavesShortRangesAlone)
{
    vsp::initialise();
    juce::AudioBuffer<float> audio (2, 6);
    for (int i = 0; i < 6; ++i)
    {
        audio.setSample (0, i, static_cast<float> (i));
        audio.setSample (1, i, static_cast<float> (10 + i));
    }

    BidirectionalAudioRing::reverseInPlace (audio, 3, 1);
    BidirectionalAudioRing::reverseInPlace (audio, 4, 5);   // past the end: refused
    EXPECT_EQ (audio.getSample (0, 3), 3.0f);
    EXPECT_EQ (audio.getSample (0, 4), 4.0f);

    BidirectionalAudioRing::reverseInPlace (audio, 1, 4);
    EXPECT_EQ (audio.getSample (0, 0), 0.0f);
    EXPECT_EQ (audio.getSample (0, 1), 4.0f);
    EXPECT_EQ (audio.getSample (0, 4), 1.0f);
    EXPECT_EQ (audio.getSample (1, 2), 13.0f);
    EXPECT_EQ (audio.getSample (1, 5), 15.0f);
}

TEST (BidirectionalAudioRing, AReaderOnAnotherThreadOnlyEverSeesConsecutiveSourceAudio)
{
    // The read-ahead side moves the window forwards and backwards under its own lock, as the
    // deck's owner does; the audio side reads around the middle of the window (the play
    // position, with audio read ahead on both sides) without it and must never see a torn
    // window. As on a deck, the read-ahead moves on only as the reader does: one round of it
    // at most overlaps one read.
    BidirectionalAudioRing ring;
    ring.create (2, 1024);
    std::mutex ownerLock;
    std::atomic<bool> done { false };
    std::atomic<int> bad { 0 }, reads { 0 }, attempts { 0 };

    std::thread reader ([&] {
        juce::AudioBuffer<float> out (2, 64);
        while (! done.load())
        {
            ++attempts;
            const int count = ring.readableCount();
            if (count >= 512 && ring.copyReadable (count / 2 - 32, 64, out, 0))
            {
                ++reads;
                for (int i = 1; i < 64; ++i)
                    if (out.getSample (0, i) != out.getSample (0, i - 1) + 1.0f)
                        ++bad;
            }
        }
    });

    PositionSource source;
    std::int64_t first = 100000, end = 100000;

    for (int round = 0; round < 4000 || reads.load() < 200; ++round)
    {
        for (const int seen = attempts.load(); attempts.load() == seen;)
            std::this_thread::yield();

        const bool forwards = (round / 50) % 2 == 0;
        const int n = 37 + round % 200;

        {
            const std::lock_guard<std::mutex> lock (ownerLock);
            const int dropped = forwards ? ring.makeRoomForward (n) : ring.makeRoomBackward (n);
            (forwards ? first : end) += forwards ? dropped : -dropped;
        }

        if (forwards)
            end += ring.fillForward (source, end, n);
        else
            first -= ring.fillBackward (source, first - n, n);

        const std::lock_guard<std::mutex> lock (ownerLock);
        ring.publish();
    }

    done = true;
    reader.join();
    EXPECT_EQ (bad.load(), 0);
    EXPECT_GT (reads.load(), 0);
}

} // namespace
