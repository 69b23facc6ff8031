#include "MediaTesting.h"

#include "support/MessageLoop.h"
#include "velqa/core/audio/PositionableResamplingAudioSource.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/player/BidirectionalBufferingAudioSource.h"
#include "velqa/engine/player/LoopingAudioSource.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using velqa::MediaSource;
using Range = MediaSource::RenderedRange;

/** A media source over a ramp held whole in memory, loaded and prepared at the file's rate. */
std::unique_ptr<MediaSource> inMemory (std::int64_t length, double outputRate = 44100.0)
{
    auto* reader = new velqa::ExtendedCachedAudioFormatReader (new mediatest::RampReader (length));
    auto source = std::make_unique<MediaSource> (reader);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] {
        bool complete = false;
        reader->getLoadedRange (complete);
        return complete;
    }, 10000));
    source->prepareToPlay (512, outputRate);
    return source;
}

juce::AudioBuffer<float> play (MediaSource& source, int n)
{
    juce::AudioBuffer<float> block (2, n);
    block.clear();
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, n));
    return block;
}

std::vector<Range> ranges (const MediaSource& source)
{
    std::vector<Range> all;
    for (int i = 0; i < source.getNumRenderedRanges(); ++i)
        all.push_back (source.getRenderedRange (i));
    return all;
}

TEST (MediaSource, AStreamedTrackReadsAheadThroughTheDecksRingAndOneInMemoryDoesNot)
{
    auto streamed = std::make_unique<MediaSource> (
        new velqa::ExtendedStreamedAudioFormatReader (new mediatest::RampReader (441000)));
    ASSERT_NE (streamed->getReadAhead(), nullptr);
    streamed->prepareToPlay (512, 44100.0);
    EXPECT_EQ (streamed->getReadAhead()->getRingCapacity(), 65536);
    streamed->setNextReadPosition (1000);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return streamed->getReadAhead()->getBufferedRange().contains (1600); }, 10000));
    EXPECT_FLOAT_EQ (play (*streamed, 512).getSample (0, 100), mediatest::rampFloat (1100));
    bool complete = true;
    const auto loaded = streamed->getLoadedRange (complete);
    EXPECT_LE (loaded.getStart(), 1000.0 / 441000.0);
    EXPECT_GE (loaded.getEnd(), 1600.0 / 441000.0);
    EXPECT_LE (loaded.getEnd(), 65536.0 / 441000.0);
    EXPECT_FALSE (complete) << "a window is never the whole track";

    auto held = inMemory (44100);
    EXPECT_EQ (held->getReadAhead(), nullptr);
    held->setNextReadPosition (1000);
    EXPECT_FLOAT_EQ (play (*held, 512).getSample (1, 100), mediatest::rampFloat (1100));
    EXPECT_TRUE ((held->getLoadedRange (complete), complete));
}

TEST (MediaSource, TheLoopRegionIsStoredOnceInMillisecondsAndSamples)
{
    auto source = inMemory (441000);
    EXPECT_TRUE (source->setLoopRegion (1000.0, 500.0));
    EXPECT_FALSE (source->setLoopRegion (1000.0, 500.0));
    EXPECT_EQ (source->getLoopStartSample(), 44100);
    EXPECT_EQ (source->getLoopLengthSample(), 22050);
    EXPECT_EQ (source->getLooping().getLoopEnd(), 44100 + 22050);

    EXPECT_TRUE (source->setLoopRegion (1000.0, -5.0));
    EXPECT_EQ (source->getLoopLengthSample(), 0);
}

TEST (MediaSource, ABlockOverTheLoopEdgeRecordsTheRangesTheLoopPlays)
{
    struct Case
    {
        bool reversed;
        std::vector<Range> expected;
    };
    const Case cases[] = {
        { false, { { 10050, 50 }, { 10000, 100 }, { 10000, 100 }, { 10000, 100 }, { 10000, 100 }, { 10000, 62 } } },
        { true, { { 10050, -50 }, { 10100, -100 }, { 10100, -100 }, { 10100, -100 }, { 10100, -100 }, { 10100, -62 } } },
    };

    for (const auto& c : cases)
    {
        auto source = inMemory (441000);
        // 100 samples from sample 10000, at the file's rate.
        source->setLoopRegion (10000.0 * 1000.0 / 44100.0, 100.0 * 1000.0 / 44100.0);
        ASSERT_EQ (source->getLoopStartSample(), 10000);
        ASSERT_EQ (source->getLoopLengthSample(), 100);
        source->setReversed (c.reversed);
        source->setNextReadPosition (10050);
        source->restartRenderedRanges (10050);
        source->enableLoop();

        play (*source, 512);
        EXPECT_EQ (ranges (*source), c.expected) << (c.reversed ? "reversed" : "forward");
        EXPECT_EQ (source->getNextReadPosition(), c.reversed ? 10100 - 62 : 10062);
        EXPECT_EQ (source->takeRenderedEnd(), c.reversed ? 10100 - 62 : 10062);
        EXPECT_EQ (ranges (*source), (std::vector<Range> { { c.reversed ? 10038 : 10062, 0 } }));
    }
}

TEST (MediaSource, ConsecutiveBlocksExtendOneRangeAndAStutterCoversNone)
{
    auto source = inMemory (441000);
    source->setNextReadPosition (5000);
    source->restartRenderedRanges (5000);
    source->setLoopRegion (5200.0 * 1000.0 / 44100.0, 100.0 * 1000.0 / 44100.0);   // not switched on
    play (*source, 512);
    play (*source, 512);
    EXPECT_EQ (ranges (*source), (std::vector<Range> { { 5000, 1024 } }));

    source->setStutter (true);
    EXPECT_TRUE (source->isStutterOn());
    play (*source, 512);
    EXPECT_EQ (source->getNextReadPosition(), 6024) << "the track does not move while the stutter plays";
    EXPECT_NEAR (source->getStutterLengthMs(), 70.0, 0.01);
}

TEST (MediaSource, TempoOutOfRangeIsIgnoredAndThePositionStaysInsideTheTrack)
{
    auto source = inMemory (1000);
    source->setTempo (128.0f);
    source->setTempo (1000.0f);
    source->setTempo (-1.0f);
    EXPECT_EQ (source->getTempo(), 128.0f);
    source->setTempo (999.99f);
    EXPECT_EQ (source->getTempo(), 999.99f);
    source->setTempo (0.0f);
    EXPECT_EQ (source->getTempo(), 0.0f);
    source->setSegmentInfo (false, true, 10.0, 20.0);
    EXPECT_TRUE (source->isSilentSegment());

    source->setNextReadPosition (900);
    for (int i = 0; i < 3; ++i)
        play (*source, 512);
    EXPECT_EQ (source->getPositionMs(), source->getLengthMs());
    EXPECT_NEAR (source->getLengthMs(), 1000.0 / 44.1, 1e-9);
    EXPECT_EQ (source->msToSampleIndex (-5.0), 0);
    EXPECT_EQ (source->msToSampleIndex (1.0e6), 1000);
}

TEST (MediaSource, AtAnotherDeviceRatePositionsAndTheLoopCountInOutputSamples)
{
    auto source = inMemory (441000, 48000.0);
    EXPECT_EQ (source->getTotalLength(), 480000);
    source->setNextReadPosition (48000);
    EXPECT_EQ (source->getNextReadPosition(), 48000);
    play (*source, 480);
    EXPECT_NEAR (source->getPositionMs(), 1010.0, 0.05);
    EXPECT_EQ (source->getResampler().getSource()->getNextReadPosition(), 44100 + 441 + 1) << "one sample read ahead";
}

TEST (MediaSource, TheManagerBuildsItWithItsSegmentAndTakesTheReader)
{
    mediatest::TempFolder temp;
    const auto file = mediatest::writeRampFile (temp.folder.getChildFile ("track.wav"), 44100.0, 2, 44100);
    auto* manager = velqa::MediaFormatManager::getInstance();
    ASSERT_NE (manager, nullptr);

    juce::AudioFormatReader* reader = manager->openFileReader (file, false);
    ASSERT_NE (reader, nullptr);
    int status = -1;
    std::unique_ptr<MediaSource> source (
        manager->createMediaSource (file.getFullPathName(), reader, status, false, true, 250.0, 500.0));
    ASSERT_NE (source, nullptr);
    EXPECT_EQ (reader, nullptr);

    double start = 0.0, length = 0.0, rate = -1.0;
    EXPECT_TRUE (source->getSegmentInfo (start, length, rate));
    EXPECT_EQ (start, 250.0);
    EXPECT_EQ (length, 500.0);
    EXPECT_EQ (rate, 0.0) << "not prepared yet";
    EXPECT_FALSE (source->isSilentSegment());

    juce::AudioFormatReader* none = nullptr;
    EXPECT_EQ (manager->createMediaSource ("x", none, status, false, false, -1.0, 0.0), nullptr);
    EXPECT_EQ (status, velqa::MediaFormatManager::unspecifiedError);
}

} // namespace
