#include "MediaTesting.h"

#include "support/MessageLoop.h"
#include "velqa/engine/media/CachedAudioReader.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaFormatManager.h"

#include <gtest/gtest.h>

namespace
{

using mediatest::RampReader;

bool waitForLoaded (const velqa::CachedAudioReader& reader, std::int64_t count)
{
    return zindo::test::runMessageLoopUntil ([&] { return reader.getLoadedCount() >= count; }, 10000);
}

TEST (CachedReader, ReadsSilenceUntilLoadedThenTheTrack)
{
    auto* source = new RampReader (200000);
    source->gate.reset();
    velqa::CachedAudioReader cached (source);
    EXPECT_EQ (cached.getFormatName(), "Cached");
    EXPECT_EQ (cached.lengthInSamples, 200000);
    EXPECT_TRUE (cached.usesFloatingPointData);

    // The loader is held inside its first block: nothing is there yet.
    bool ok = true;
    EXPECT_EQ (mediatest::readChannel (cached, 0, 4, &ok), (std::vector<int> { 0, 0, 0, 0 }));
    EXPECT_FALSE (ok);

    source->gate.signal();
    ASSERT_TRUE (waitForLoaded (cached, 65536));
    const auto first = mediatest::readChannel (cached, 0, 65536, &ok);
    EXPECT_TRUE (ok);
    EXPECT_EQ (first[65535], mediatest::rampValue (65535));

    ASSERT_TRUE (waitForLoaded (cached, 200000));
    EXPECT_FALSE (cached.isStillLoading());

    // Past the end: true, with zeros after the last sample; before the start: leading zeros.
    const auto tail = mediatest::readChannel (cached, 200000 - 2, 5, &ok);
    EXPECT_TRUE (ok);
    EXPECT_EQ (tail, (std::vector<int> { mediatest::rampValue (199998), mediatest::rampValue (199999), 0, 0, 0 }));
    const auto head = mediatest::readChannel (cached, -2, 4, &ok);
    EXPECT_TRUE (ok);
    EXPECT_EQ (head, (std::vector<int> { 0, 0, mediatest::rampValue (0), mediatest::rampValue (1) }));
}

TEST (CachedReader, APartTheDecoderCouldNotDeliverIsSilence)
{
    auto* source = new RampReader (1000);
    source->failReads = true;
    velqa::CachedAudioReader cached (source);
    ASSERT_TRUE (waitForLoaded (cached, 1000));
    bool ok = false;
    EXPECT_EQ (mediatest::readChannel (cached, 10, 3, &ok), (std::vector<int> { 0, 0, 0 }));
    EXPECT_TRUE (ok);
}

TEST (CachedReader, CountsItsBytesAndReportsItsLoadedRange)
{
    const auto before = velqa::MediaFormatManager::getCachedBytes();
    {
        auto* source = new RampReader (150000, 2);
        source->gate.reset();
        velqa::ExtendedCachedAudioFormatReader reader (source);
        EXPECT_EQ (velqa::MediaFormatManager::getCachedBytes() - before, 150000 * 2 * 2);
        EXPECT_EQ (reader.getCacheSize(), 150000);

        bool complete = true;
        EXPECT_EQ (reader.getLoadedRange (complete), juce::Range<double>());
        EXPECT_FALSE (complete);

        source->gate.signal();
        ASSERT_TRUE (waitForLoaded (reader.getCachedReader(), 150000));
        EXPECT_EQ (reader.getLoadedRange (complete), juce::Range<double> (0.0, 1.0));
        EXPECT_TRUE (complete);
        EXPECT_EQ (reader.getLoadedSampleRange(), juce::Range<std::int64_t> (0, 150000));
    }
    EXPECT_EQ (velqa::MediaFormatManager::getCachedBytes(), before);

    // A copy that cannot be made reports length 0 and counts nothing.
    velqa::ExtendedCachedAudioFormatReader unallocated (new RampReader (std::int64_t { 1 } << 40));
    EXPECT_EQ (unallocated.lengthInSamples, 0);
    EXPECT_EQ (unallocated.getCacheSize(), 0);
    EXPECT_EQ (velqa::MediaFormatManager::getCachedBytes(), before);
}

TEST (CachedReader, TracksLoadingAtOnceAllAdvanceAndFinish)
{
    velqa::CachedAudioReader first (new RampReader (65536 * 20));
    velqa::CachedAudioReader second (new RampReader (65536 * 20));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return first.getLoadedCount() + second.getLoadedCount() >= 65536 * 10; }));
    EXPECT_GT (first.getLoadedCount(), 0);
    EXPECT_GT (second.getLoadedCount(), 0);

    // A short track added after a long one finishes first; the long one still finishes.
    velqa::CachedAudioReader longer (new RampReader (65536 * 8, 2, 48000.0));
    velqa::CachedAudioReader shorter (new RampReader (1000));
    EXPECT_TRUE (waitForLoaded (shorter, 1000));
    EXPECT_TRUE (waitForLoaded (longer, 65536 * 8));
    EXPECT_TRUE (waitForLoaded (first, 65536 * 20));
    EXPECT_EQ (longer.sampleRate, 48000.0);
    EXPECT_EQ (longer.numChannels, 2u);
}

TEST (CachedReader, TheLoadingThreadGoesFiveSecondsAfterItsLastItemAndComesBack)
{
    {
        velqa::CachedAudioReader cached (new RampReader (1000));
        ASSERT_TRUE (waitForLoaded (cached, 1000));
    }
    const auto finished = juce::Time::getMillisecondCounter();
    EXPECT_NE (velqa::SharedCachableLoadingThread::getInstanceWithoutCreating(), nullptr);

    ASSERT_TRUE (zindo::test::runMessageLoopUntil (
        [] { return velqa::SharedCachableLoadingThread::getInstanceWithoutCreating() == nullptr; }, 8000));
    EXPECT_GE (juce::Time::getMillisecondCounter() - finished, 4500u);

    velqa::CachedAudioReader again (new RampReader (1000));
    EXPECT_NE (velqa::SharedCachableLoadingThread::getInstanceWithoutCreating(), nullptr);
    EXPECT_TRUE (waitForLoaded (again, 1000));
}

TEST (CachedReader, AnAsynchronousRequestWaitsForTheCopyToLoad)
{
    auto* source = new RampReader (100000);
    source->gate.reset();
    velqa::ExtendedCachedAudioFormatReader reader (source);

    struct Listener : velqa::AsynchronousReadCallback
    {
        void blockRead (const juce::AudioBuffer<float>& buffer, int start, int, int, std::int64_t, int) override
        {
            values.push_back (mediatest::toSample (buffer.getSample (0, start + 1)));
        }
        void readFinished (std::int64_t, int) override { done = true; }
        std::vector<int> values;
        bool done = false;
    } listener;

    reader.getAsynchronousReader().requestAsyncRead (&listener, 70000, 100);
    zindo::test::runMessageLoopFor (100);
    EXPECT_FALSE (listener.done);

    source->gate.signal();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return listener.done; }));
    ASSERT_EQ (listener.values.size(), 1u);
    EXPECT_EQ (listener.values[0], mediatest::rampValue (70001));
}

} // namespace
