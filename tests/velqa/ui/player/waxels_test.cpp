// The waxel buffer and the waxel reader.

#include "WaveformTesting.h"

#include "velqa/ui/player/WaxelBuffer.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
using namespace velqa;

std::vector<int> counts (const WaxelBuffer& buffer)
{
    std::vector<int> all;
    for (int i = 0; i < buffer.getNumWaxels(); ++i)
        all.push_back (buffer[i].sampleCount);
    return all;
}

juce::AudioBuffer<float> ramp (int channels, int length)
{
    juce::AudioBuffer<float> block (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            block.setSample (ch, i, 0.5f * (float) i / (float) length * (ch == 0 ? 1.0f : -1.0f));
    return block;
}

struct WaxelBufferTest : ::testing::Test
{
    void SetUp() override
    {
        vsp::initialise();
        buffer.clear (100);
        std::int64_t start = 0;
        buffer.alignStartSample (start);
        int length = 1000;
        buffer.alignNumSamples (length);
    }

    WaxelBuffer buffer;
};

TEST_F (WaxelBufferTest, SamplesGoToTheWaxelsTheyBelongToInAnyOrder)
{
    auto block = ramp (1, 250);
    buffer.addSamples (block, 0, 250, 150);
    EXPECT_EQ (counts (buffer), (std::vector<int> { 0, 50, 100, 100, 0, 0, 0, 0, 0, 0 }));

    auto head = ramp (1, 50);
    buffer.addSamples (head, 0, 50, 100);
    EXPECT_EQ (buffer[1].sampleCount, 100);

    // A stereo block from the middle of a buffer: only the window's part, mixed down.
    auto stereo = ramp (2, 400);
    buffer.addSamples (stereo, 100, 300, 900);
    EXPECT_EQ (buffer[9].sampleCount, 100) << "the part past the window's end is dropped";
    EXPECT_EQ (buffer[9].maxByte, Waxel::toByte (0.0f)) << "the channels' mean is 0";
    EXPECT_TRUE (buffer.isConsistent());
}

TEST_F (WaxelBufferTest, EachWaxelGetsItsOwnSamplesFromABlockThatStartsBeforeAMovedWindow)
{
    buffer.setStartSample (1000);

    // Samples 900 to 1349, each 1 / 10000 of its own position, from index 20 of the block.
    juce::AudioBuffer<float> block (1, 470);
    for (int i = 0; i < 470; ++i)
        block.setSample (0, i, (float) (880 + i) / 10000.0f);
    buffer.addSamples (block, 20, 450, 900);

    const auto level = [] (int position) { return Waxel::toByte ((float) position / 10000.0f); };
    EXPECT_EQ (buffer[0].sampleCount, 100);
    EXPECT_EQ (buffer[0].minByte, level (1000));
    EXPECT_EQ (buffer[0].maxByte, level (1099));
    EXPECT_EQ (buffer[2].maxByte, level (1299));
    EXPECT_EQ (buffer[3].sampleCount, 50);
    EXPECT_EQ (buffer[3].minByte, level (1300));
    EXPECT_EQ (buffer[3].maxByte, level (1349));

    // A block starting inside a waxel: its head, then whole waxels.
    auto later = ramp (1, 250);
    buffer.addSamples (later, 0, 250, 1450);
    EXPECT_EQ (buffer[4].sampleCount, 50);
    EXPECT_EQ (buffer[5].maxByte, Waxel::toByte (0.5f * 149.0f / 250.0f));
    EXPECT_EQ (buffer[6].maxByte, Waxel::toByte (0.5f * 249.0f / 250.0f));
}

TEST_F (WaxelBufferTest, BlocksOutsideTheWindowChangeNothing)
{
    auto block = ramp (1, 100);
    buffer.addSamples (block, 0, 100, -100);
    buffer.addSamples (block, 0, 100, 1000);
    buffer.addSamples (block, 0, 0, 500);
    const auto all = counts (buffer);
    EXPECT_EQ (std::accumulate (all.begin(), all.end(), 0), 0);
}

TEST_F (WaxelBufferTest, MovingTheWindowKeepsAndShiftsWhatStaysInsideAndAWholeWindowEmptiesIt)
{
    for (int i = 0; i < 10; ++i)
    {
        auto block = ramp (1, 10 * (i + 1));
        buffer.addSamples (block, 0, 10 * (i + 1), i * 100);
    }

    buffer.setStartSample (300);
    EXPECT_EQ (counts (buffer), (std::vector<int> { 40, 50, 60, 70, 80, 90, 100, 0, 0, 0 }));
    buffer.setStartSample (0);
    EXPECT_EQ (counts (buffer), (std::vector<int> { 0, 0, 0, 40, 50, 60, 70, 80, 90, 100 }));

    buffer.setStartSample (1000);
    EXPECT_EQ (counts (buffer), std::vector<int> (10, 0));
    EXPECT_EQ (buffer.getNumWaxels(), 10);
    EXPECT_EQ (buffer.getFirstWaxelIndex(), 10);

    auto block = ramp (1, 100);
    buffer.addSamples (block, 0, 100, 1000);
    buffer.setStartSample (0);
    EXPECT_EQ (counts (buffer), std::vector<int> (10, 0)) << "moving back by the whole window";
}

TEST_F (WaxelBufferTest, AWindowMovedFrameByFrameForwardAndBackKeepsEveryWaxelItStillShowsAtItsPlace)
{
    // Each waxel of track index k gets 1 + k % 97 samples: its count tells which waxel it holds.
    // The moves are those of a deck playing (a few waxels a frame, far past the store's room),
    // going back a little, jumping past the window and back before the store's front.
    const auto own = [] (std::int64_t index) { return 1 + static_cast<int> (index % 97); };
    juce::AudioBuffer<float> block (1, 100);
    block.clear();
    std::int64_t startWaxel = 0;

    for (int step = 0; step < 400; ++step)
    {
        for (int i = 0; i < buffer.getNumWaxels(); ++i)
        {
            const auto index = buffer.getFirstWaxelIndex() + i;
            const int held = buffer[i].sampleCount;
            ASSERT_TRUE (held == 0 || held == own (index)) << "step " << step << ", waxel " << i << " holds " << held;

            if (held == 0)
                buffer.addSamples (block, 0, own (index), index * 100);

            ASSERT_EQ (buffer[i].sampleCount, own (index)) << "step " << step << ", waxel " << i;
        }

        const int delta = step == 150 ? 12 : step == 300 ? -25 : step % 7 == 6 ? -(step % 5 + 1) : step % 4 + 1;
        startWaxel = std::max<std::int64_t> (0, startWaxel + delta);
        buffer.setStartSample (startWaxel * 100);
        ASSERT_EQ (buffer.getNumWaxels(), 10);
        ASSERT_EQ (buffer.getFirstWaxelIndex(), startWaxel);
    }

    EXPECT_TRUE (buffer.isConsistent());
    EXPECT_GT (startWaxel, 500) << "the window went far past its store's room";
}

TEST_F (WaxelBufferTest, AlignmentLowersTheStartRaisesTheLengthAndWritesThemBack)
{
    std::int64_t start = 1234;
    buffer.alignStartSample (start);
    EXPECT_EQ (start, 1200);
    EXPECT_EQ (buffer.getSampleRange().start, 1200);

    int length = 1201;
    buffer.alignNumSamples (length);
    EXPECT_EQ (length, 1300);
    EXPECT_EQ (buffer.getNumWaxels(), 13);

    length = 1200;
    buffer.alignNumSamples (length);
    EXPECT_EQ (length, 1200);
    EXPECT_EQ (buffer.getNumWaxels(), 12);

    buffer.clear (10);
    EXPECT_TRUE (buffer.isEmpty());
    EXPECT_EQ (buffer.getSampleRange(), (SampleRange { 0, 0 }));
    EXPECT_EQ (buffer.getNumWaxels(), 0);
    EXPECT_EQ (buffer.getSamplesPerWaxel(), 10);
}

TEST (SampleRange, IntersectingTouchingRangesSucceedsEmptyAndDisjointOnesFailUnchanged)
{
    SampleRange a { 0, 10 };
    EXPECT_TRUE (a.intersect ({ 10, 10 }));
    EXPECT_EQ (a, (SampleRange { 10, 0 }));

    SampleRange b { 0, 10 };
    EXPECT_FALSE (b.intersect ({ 11, 9 }));
    EXPECT_EQ (b, (SampleRange { 0, 10 }));

    SampleRange c { 0, 10 };
    EXPECT_TRUE (c.intersect ({ 5, 100 }));
    EXPECT_EQ (c, (SampleRange { 5, 5 }));
}

//==============================================================================
TEST (FragmentSet, FindsTheIntervalsToReadAndFollowsTheWindow)
{
    FragmentSet set;
    set.reset (0, 1000);
    EXPECT_TRUE (set.containsWhole (0, 1000));
    EXPECT_TRUE (set.containsWhole (10, 20));
    EXPECT_FALSE (set.containsWhole (500, 1001));
    EXPECT_FALSE (set.containsWhole (-10, 5)) << "starts before the window";
    EXPECT_FALSE (set.containsWhole (1001, 1002)) << "starts after it";
    EXPECT_FALSE (FragmentSet().containsWhole (0, 0)) << "nothing unread";

    set.markRead (400, 600);
    EXPECT_EQ (set.getBoundaries(), (std::deque<std::int64_t> { 0, 400, 600, 1000 }));
    EXPECT_FALSE (set.containsWhole (300, 500)) << "straddles read samples";
    EXPECT_FALSE (set.containsWhole (400, 600));
    EXPECT_EQ (set.findForward (500), (FragmentSet::Interval { 600, 1000 }));
    EXPECT_EQ (set.findBackward (500), (FragmentSet::Interval { 0, 400 }));
    EXPECT_EQ (set.findForward (300), (FragmentSet::Interval { 0, 400 })) << "the one holding the position";
    EXPECT_EQ (set.findBackward (400), (FragmentSet::Interval { 0, 400 })) << "the one ending at the position";
    EXPECT_EQ (set.findForward (2000), (FragmentSet::Interval { 0, 400 })) << "beyond everything: the first";

    set.markRead (0, 400);
    set.markRead (900, 1000);
    EXPECT_EQ (set.getBoundaries(), (std::deque<std::int64_t> { 600, 900 }));

    set.setWindow (500, 1500);   // forward: the back grows, the front shrinks
    EXPECT_EQ (set.getBoundaries(), (std::deque<std::int64_t> { 600, 900, 1000, 1500 }));
    set.setWindow (700, 1200);   // inside: both shrink, cutting intervals
    EXPECT_EQ (set.getBoundaries(), (std::deque<std::int64_t> { 700, 900, 1000, 1200 }));
    set.setWindow (100, 1000);   // backward: the front grows, the back shrinks
    EXPECT_EQ (set.getBoundaries(), (std::deque<std::int64_t> { 100, 900 }));
    set.setWindow (0, 2000);     // around: both grow, the first interval moving its start
    EXPECT_EQ (set.getBoundaries(), (std::deque<std::int64_t> { 0, 900, 1000, 2000 }));
    set.setWindow (3000, 4000);  // disjoint: all unread again
    EXPECT_EQ (set.getBoundaries(), (std::deque<std::int64_t> { 3000, 4000 }));
    set.setWindow (4000, 4000);
    EXPECT_TRUE (set.isEmpty());
}

//==============================================================================
struct WaxelReaderTest : ::testing::Test
{
    void SetUp() override { vsp::initialise(); }

};

TEST_F (WaxelReaderTest, TheWaxelSizeIsAPowerOfTenOfTheSamplesPerPixelUpTo65535)
{
    auto source = wavetest::makeToneSource (44100 * 600);
    wavetest::RecordingReader reader;
    reader.setSource (source.get(), 1000.0);

    const std::pair<double, int> cases[] = { { 10.0, 100 }, { 100.0, 1000 }, { 2000.0, 10000 }, { 3000.0, 65535 },
                                             { 0.02, 1 }, { 0.03, 1 }, { 1.0, 10 } };
    for (const auto& [scale, size] : cases)
        EXPECT_EQ (reader.computeSamplesPerWaxel (scale), size) << scale;

    wavetest::RecordingReader unsourced;
    EXPECT_EQ (unsourced.computeSamplesPerWaxel (10.0), 1);
}

TEST_F (WaxelReaderTest, TheWindowSpansThreeVisibleLengthsOneBeforeTheVisibleStart)
{
    auto source = wavetest::makeToneSource (44100 * 600);
    wavetest::RecordingReader reader;
    reader.setTimeScale (10.0);
    reader.setSource (source.get(), 30000.0);
    reader.setTimeLength (60000.0);
    EXPECT_EQ (reader.getWindowLength(), 180 * 44100);

    reader.setStart (100000.0);
    EXPECT_EQ (reader.getWindowStart(), 40 * 44100);
    EXPECT_EQ (reader.getWaxelBuffer().getSampleRange(), (SampleRange { 40 * 44100, 180 * 44100 }));

    reader.setStart (10000.0);
    EXPECT_EQ (reader.getWindowStart(), 0) << "the window never starts before the track";
}

TEST_F (WaxelReaderTest, ReadingStartsAtTheCentreInTheReadingDirection)
{
    auto source = wavetest::makeToneSource (44100 * 600);

    for (const bool reversed : { false, true })
    {
        wavetest::RecordingReader reader;
        reader.setReversed (reversed);
        reader.setTimeScale (10.0);
        reader.setSource (source.get(), 30000.0);
        reader.setStart (200000.0);

        ASSERT_EQ (reader.requests.size(), 1u) << "one request in flight: the move waits for the first";
        // The pending request of the track start finishes, and the moved window is read from
        // its centre.
        reader.readFinished (reader.requests[0].first, reader.requests[0].second);
        ASSERT_EQ (reader.requests.size(), 2u);
        const std::int64_t centre = reader.getWindowStart() + reader.getWindowLength() / 2;
        const auto expected = reversed ? std::make_pair (centre - 65536, 65536) : std::make_pair (centre, 65536);
        EXPECT_EQ (reader.requests[1], expected) << reversed;
    }
}

TEST_F (WaxelReaderTest, PartsAreClippedToTheWindowAndIgnoredOverReadSamplesAndTheEndIsToldOnce)
{
    auto source = wavetest::makeToneSource (10000);
    wavetest::RecordingReader reader;

    struct Listener : WaxelReaderListener
    {
        void waxelsChanged (WaxelReader*, core::Segment range) override { ranges.push_back (range); }
        std::vector<core::Segment> ranges;
    } listener;
    reader.addListener (&listener);

    reader.setTimeScale (10.0);
    reader.setSource (source.get(), 100.0);   // 4410 samples, aligned to 4500
    EXPECT_EQ (reader.getWindowLength(), 4500);
    ASSERT_EQ (reader.requests.size(), 1u);
    EXPECT_EQ (reader.requests[0], std::make_pair (std::int64_t { 0 }, 4500)) << "the only unread interval, ahead of the centre";
    ASSERT_EQ (listener.ranges.size(), 1u);
    listener.ranges.clear();

    reader.deliver (0, 4500, 4400, 200);   // half inside the window
    EXPECT_EQ (reader.getWaxelBuffer()[44].sampleCount, 100);
    ASSERT_EQ (listener.ranges.size(), 1u);
    EXPECT_NEAR (listener.ranges[0].start, 4400.0 / 44.1, 1e-9);
    EXPECT_NEAR (listener.ranges[0].length, 100.0 / 44.1, 1e-9);

    reader.deliver (0, 4500, 4450, 50);   // read already
    reader.deliver (0, 4500, 5000, 100);  // wholly outside
    reader.deliver (0, 4500, 4300, 150);  // straddles read and unread samples
    EXPECT_EQ (listener.ranges.size(), 1u);
    EXPECT_EQ (reader.getWaxelBuffer()[43].sampleCount, 0);

    reader.deliver (0, 4500, 0, 4400);
    reader.readFinished (0, 4500);
    EXPECT_TRUE (reader.getUnread().isEmpty());
    EXPECT_EQ (reader.requests.size(), 1u) << "nothing left to ask for";
    EXPECT_FALSE (reader.isPending());
    ASSERT_EQ (listener.ranges.size(), 4u);
    EXPECT_TRUE (listener.ranges[2].isEmptyRange()) << "the request is done";
    EXPECT_TRUE (listener.ranges[3].isEmptyRange()) << "the window is read";

    reader.setTimeScale (11.0);
    EXPECT_EQ (reader.requests.size(), 1u) << "the same waxel size keeps the waxels";
    EXPECT_EQ (reader.getWaxelBuffer()[0].sampleCount, 100);

    reader.setTimeScale (34.0);   // 1499 samples per pixel: waxels of 1000
    EXPECT_EQ (reader.getWaxelBuffer().getSamplesPerWaxel(), 1000);
    EXPECT_EQ (reader.getWaxelBuffer()[0].sampleCount, 0);
    ASSERT_EQ (reader.requests.size(), 2u) << "the whole window is read again";
    EXPECT_EQ (reader.requests[1], std::make_pair (std::int64_t { 0 }, 5000));
    reader.removeListener (&listener);
}

TEST_F (WaxelReaderTest, ScrollingReadsOnlyWhatBecameVisible)
{
    auto source = wavetest::makeToneSource (44100 * 60);
    wavetest::RecordingReader reader;
    reader.setTimeScale (10.0);
    reader.setSource (source.get(), 3000.0);

    while (reader.isPending())
    {
        const auto [start, length] = reader.requests.back();
        reader.deliver (start, length, start, length);
        reader.readFinished (start, length);
    }

    EXPECT_TRUE (reader.getUnread().isEmpty());
    const int window = reader.getWindowLength();
    EXPECT_EQ (window, 132300);
    const auto before = reader.requests.size();

    reader.setStart (1000.0 + 1000.0);   // the window moves on by 1 s
    EXPECT_EQ (reader.getWindowStart(), 44100);
    EXPECT_EQ (reader.getUnread().getBoundaries(), (std::deque<std::int64_t> { window, 44100 + window }));
    ASSERT_EQ (reader.requests.size(), before + 1);
    EXPECT_EQ (reader.requests.back(), std::make_pair (std::int64_t { window }, 44100));
    EXPECT_EQ (reader.getWaxelBuffer()[0].sampleCount, 100) << "what stays inside is kept";
}

TEST_F (WaxelReaderTest, WithoutASourceNothingIsAskedForAndChangingTheSourceCancels)
{
    wavetest::RecordingReader reader;
    reader.setTimeScale (10.0);
    reader.setTimeLength (1000.0);
    reader.setStart (5000.0);
    EXPECT_TRUE (reader.requests.empty());
    EXPECT_EQ (reader.getLengthMs(), 0.0);

    auto source = wavetest::makeToneSource (44100);
    reader.setSource (source.get(), 3000.0);
    EXPECT_EQ (reader.requests.size(), 1u);
    EXPECT_DOUBLE_EQ (reader.getLengthMs(), 1000.0);
    reader.setSource (nullptr, 0.0);
    EXPECT_FALSE (reader.isPending());
    EXPECT_TRUE (reader.getWaxelBuffer().isEmpty());
}

} // namespace
