#include "MemoryVideoDriver.h"
#include "VideoFixtures.h"

#include "video/BlockCache.h"
#include "video/SourceVideoClientImageCache.h"
#include "video/SourceVideoClientThreaded.h"
#include "video/SourceVideoServerBxVideo.h"
#include "video/SourceVideoServerPool.h"
#include "video/VideoTextureManager.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{

constexpr int clipWidth = 160, clipHeight = 120;
constexpr std::int64_t cacheBytes = (std::int64_t) clipWidth * clipHeight * 4 * 100;

class VideoClient : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new video::test::TempFolder();
        clip = video::test::makeClip (folder->file ("deck.mp4"), clipWidth, clipHeight, 25, 20, { "-c:v", "mpeg4", "-q:v", "2" });
    }

    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE (clip.existsAsFile());
        video::VideoTextureManager::getInstance().setRenderThread (std::this_thread::get_id());
    }

    /** A client over one or two block caches, opened on the clip. */
    std::unique_ptr<video::SourceVideoClientThreaded> openClient (bool twoCaches, bool activate)
    {
        auto made = std::make_unique<video::test::MemoryVideoDriver>();
        driver = made.get();
        auto client = std::make_unique<video::SourceVideoClientThreaded> (std::move (made));
        client->setBlockCaches (&cacheA, twoCaches ? &cacheB : nullptr);
        EXPECT_TRUE (client->openSource (clip.getFullPathName(), 0));
        if (activate)
            EXPECT_TRUE (client->activate (clip.getFullPathName()));
        return client;
    }

    /** The frame number the texture shows, or -1 when nothing was uploaded. */
    int shownFrame() const
    {
        return driver->uploads == 0 ? -1 : video::test::frameNumberOf (driver->pixels.data(), 500);
    }

    static bool waitFor (const std::function<bool()>& condition, int ms = 5000)
    {
        for (int waited = 0; waited < ms; waited += 5)
        {
            if (condition())
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        return condition();
    }

    static inline video::test::TempFolder* folder = nullptr;
    static inline juce::File clip;

    video::BlockCache cacheA { cacheBytes, 0, video::BlockCache::memory };
    video::BlockCache cacheB { cacheBytes, 0, video::BlockCache::memory };
    video::test::MemoryVideoDriver* driver = nullptr;
};

TEST_F (VideoClient, PositionsAtOrBeyondTheEndAreIgnored)
{
    auto client = openClient (true, false);
    EXPECT_EQ (client->getPosition(), 0.0);
    EXPECT_NEAR (client->getDuration(), 20000.0, 50.0);

    client->setPosition (1000.0);
    EXPECT_EQ (client->getPosition(), 1000.0);
    client->setPosition (client->getDuration());
    EXPECT_EQ (client->getPosition(), 1000.0);
    client->setPosition (client->getDuration() + 30.0);
    EXPECT_EQ (client->getPosition(), 1000.0);
    client->setPosition (-5.0);
    EXPECT_EQ (client->getPosition(), -1.0) << "no position";
}

// A track that uses part of the file: positions count from its start and wrap at its length
// (beyond one and a half frames past the end, so that rounding at the end does not wrap).
TEST_F (VideoClient, APartialTrackOffsetsAndWrapsThePosition)
{
    auto client = openClient (true, false);
    EXPECT_FALSE (client->handleEvent ("partialTrack", 10000.0, 5000.0, -1.0, -1.0)) << "stored, but reported as not handled";

    client->setPosition (2000.0);
    EXPECT_EQ (client->getPosition(), 12000.0);
    EXPECT_EQ (client->getWrapCount(), 0);

    client->setPosition (5000.0 + 1500.0 / 25.0);
    EXPECT_EQ (client->getPosition(), 15060.0) << "not yet past the margin";
    client->setPosition (5000.0 + 1500.0 / 25.0 + 1.0);
    EXPECT_DOUBLE_EQ (client->getPosition(), 10061.0);
    EXPECT_EQ (client->getWrapCount(), 1);
}

TEST_F (VideoClient, ThreeBackwardStepsMeanReversePlaybackUntilAForwardStep)
{
    auto client = openClient (true, false);
    client->setPosition (5000.0);

    for (auto [step, reverse] : { std::pair { 4990.0, false }, { 4980.0, false }, { 4970.0, true }, { 4960.0, true } })
    {
        client->setPosition (step);
        EXPECT_EQ (client->isReversePlayback(), reverse) << step;
    }

    client->setPosition (4965.0);
    EXPECT_FALSE (client->isReversePlayback());
    EXPECT_EQ (client->getBackwardSteps(), 0);
}

TEST_F (VideoClient, DeckEventsAndWhatTheyPrepare)
{
    auto client = openClient (true, false);
    auto* pool = client->getPool();
    ASSERT_EQ (pool->countServers(), 9);
    const auto locatorSlot = [] (int index) { return video::SourceVideoServerPool::firstLocatorSlot + index; };

    struct Case { const char* name; double a1, a2, a3; bool handled; };
    for (auto c : { Case { "loopStarted", -1, -1, -1, true }, Case { "loopStopped", -1, -1, -1, true },
                    Case { "locatorPositionChanged", 4, 3000, -1, true }, Case { "locatorPositionChanged", 1, -1, -1, true },
                    Case { "colour", 1, 1, 1, false } })
        EXPECT_EQ (client->handleEvent (c.name, c.a1, c.a2, c.a3, -1.0), c.handled) << c.name;

    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (pool->getServer (locatorSlot (i))->isServerThreadRunning()) << "nothing positioned, locator " << i;

    EXPECT_TRUE (client->handleEvent ("locatorPositionChanged", 1, 23000.0, -1.0, -1.0));
    auto* locator = pool->getServer (locatorSlot (1));
    ASSERT_TRUE (waitFor ([&] { return locator->getSeekTarget() >= 0.0; }));
    EXPECT_NEAR (locator->getPosition() - locator->getStartOffset(), std::fmod (23000.0, client->getDuration()), 0.001)
        << "a time past the end is taken within the file";

    EXPECT_TRUE (client->handleEvent ("cuePositionChanged", 4000.0, -1, -1, -1));
    auto* cue = pool->getServer (video::SourceVideoServerPool::cueSlot);
    ASSERT_TRUE (waitFor ([&] { return cue->getSeekTarget() >= 0.0; }));
    EXPECT_NEAR (cue->getPosition() - cue->getStartOffset(), 4000.0, 0.001);
}

TEST_F (VideoClient, OneBlockCacheGivesTwoServersAndNoPreparedJumps)
{
    auto client = openClient (false, false);
    auto* pool = client->getPool();
    EXPECT_TRUE (pool->isTwoServerMode());
    EXPECT_EQ (pool->countServers(), 2);
    EXPECT_NE (pool->getServer (0), nullptr);
    EXPECT_NE (pool->getServer (video::SourceVideoServerPool::loopSlot), nullptr);

    EXPECT_TRUE (client->handleEvent ("cuePositionChanged", 4000.0, -1, -1, -1));
    EXPECT_TRUE (client->handleEvent ("locatorPositionChanged", 0, 4000.0, -1, -1));
    EXPECT_EQ (pool->findPreparedServer (4000.0 + pool->getCurrentServer()->getStartOffset()), -1);
}

// A jump near a hot cue exchanges the current server with the locator server waiting there;
// the replaced server takes over the locator's place. Near the decoder no seek happens at all.
TEST_F (VideoClient, JumpsUseThePreparedServersAndShortGapsAreDecodedThrough)
{
    auto client = openClient (true, false);
    auto* pool = client->getPool();
    const auto slot = video::SourceVideoServerPool::firstLocatorSlot;

    client->handleEvent ("locatorPositionChanged", 0, 8000.0, -1, -1);
    auto* locator = pool->getServer (slot);
    ASSERT_TRUE (waitFor ([&] { return locator->getSeekTarget() >= 0.0; }));
    auto* before = pool->getCurrentServer();
    const auto off = before->getStartOffset();

    EXPECT_EQ (pool->findPreparedServer (8000.0 + off - 1.0), -1) << "before the locator";
    EXPECT_EQ (pool->findPreparedServer (9000.0 + off), slot);
    EXPECT_EQ (pool->findPreparedServer (9001.0 + off), -1) << "more than 1000 ms after it";

    pool->seekCurrent (8600.0 + off, true);
    EXPECT_EQ (pool->getCurrentServer(), locator);
    EXPECT_EQ (pool->getServer (slot), before);
    ASSERT_TRUE (waitFor ([&] { return before->getSeekTarget() >= 0.0; }));
    EXPECT_NEAR (before->getPosition(), 8000.0 + off, 0.001) << "the replaced server waits where the locator was";

    auto* current = pool->getCurrentServer();
    const auto p = current->getPosition();
    EXPECT_EQ (pool->seekCurrent (p + 500.0, true), p) << "500 ms ahead: decoding on reaches it";
    EXPECT_EQ (current->getPosition(), p);

    pool->seekCurrent (p + 3000.0, false);
    EXPECT_NEAR (current->getPosition(), p + 3000.0, 0.001) << "further: a seek to the target itself";
}

TEST_F (VideoClient, AFileWithoutPictureGivesNoClient)
{
    const auto sound = folder->file ("sound.mp4");
    ASSERT_TRUE (video::test::run ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=1", "-c:a", "aac", sound.getFullPathName() }));

    video::SourceVideoClientThreaded client (std::make_unique<video::test::MemoryVideoDriver>());
    client.setBlockCaches (&cacheA, &cacheB);
    EXPECT_FALSE (client.openSource (sound.getFullPathName(), 0));
    EXPECT_FALSE (client.activate (sound.getFullPathName()));
    EXPECT_FALSE (client.update (false));
}

// Rendering as the render thread does: positions at 60 Hz and an update after each, while the
// pool thread decodes. When the deck rests, the picture settles on the deck's frame.
TEST_F (VideoClient, ThePictureFollowsTheDeckForwardBackwardAndOnJumps)
{
    auto client = openClient (true, true);

    const auto playTo = [&] (double from, double speed, double seconds)
    {
        const auto start = std::chrono::steady_clock::now();
        double t = from;
        for (;;)
        {
            const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            if (elapsed > seconds)
                break;
            t = from + speed * elapsed * 1000.0;
            client->setPosition (t);
            client->update (false);
            std::this_thread::sleep_for (std::chrono::microseconds (16667));
        }
        return t;
    };

    const auto settlesOn = [&] (double t)
    {
        const auto expected = (int) std::floor (t * 25.0 / 1000.0);
        return waitFor ([&] { client->update (false); return video::test::sameFrame (shownFrame(), expected); });
    };

    for (auto [from, speed] : { std::pair { 1000.0, 1.0 }, { 6000.0, 2.0 }, { 15000.0, -1.0 } })
    {
        const auto t = playTo (from, speed, 1.0);
        EXPECT_TRUE (settlesOn (t)) << "speed " << speed << ": shows " << shownFrame() << " at " << t;
    }

    client->handleEvent ("locatorPositionChanged", 2, 12000.0, -1, -1);
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    client->setPosition (12000.0);
    EXPECT_TRUE (settlesOn (12000.0)) << "a jump to a hot cue shows " << shownFrame();
    client->setPosition (3000.0);
    EXPECT_TRUE (settlesOn (3000.0)) << "an unprepared jump shows " << shownFrame();
}

// While Still, a frame further than one frame duration away is not shown: the old picture stays.
TEST_F (VideoClient, AStillPictureKeepsItsFrameWhenNoneIsNearTheDeck)
{
    auto client = openClient (true, true);
    client->setPosition (2000.0);
    ASSERT_TRUE (waitFor ([&] { client->update (false); return video::test::sameFrame (shownFrame(), 50); }));
    const auto shown = shownFrame();

    client->close();
    auto* cache = client->getCache();
    cache->clear (-1);

    // The only frame left lies 60 ms after the deck, painted as frame 99.
    const auto d = client->getPool()->getCurrentServer()->getStartOffset() + 2000.0;
    auto* slot = cache->acquireImage (0, d + 60.0, 0, client->getFrameBytes(), 25.0, false);
    ASSERT_NE (slot, nullptr);
    auto* bytes = static_cast<std::uint8_t*> (slot->block);
    for (int i = 0; i < slot->bytes; i += 4)
    {
        bytes[i] = 128;
        bytes[i + 1] = (99 * 13) % 256;
        bytes[i + 2] = (99 * 7) % 256;
        bytes[i + 3] = 255;
    }
    cache->lockAll();
    video::SourceVideoClientImageList::publish (*slot, d + 60.0);
    cache->unlockAll();

    client->update (false);
    EXPECT_EQ (shownFrame(), shown);
    EXPECT_EQ (client->getMotionState(), video::SourceVideoClientThreaded::still);
}

TEST_F (VideoClient, UpdatesAllocateNothing)
{
    auto client = openClient (true, true);
    client->setPosition (4000.0);
    ASSERT_TRUE (waitFor ([&] { client->update (false); return video::test::sameFrame (shownFrame(), 100); }));

    zindo::test::ScopedAllocationCounter counter;
    for (int i = 0; i < 1000; ++i)
    {
        client->setPosition (4000.0 + (i % 10) * 4.0);
        client->update (i % 2 == 0);
    }
    EXPECT_EQ (counter.count(), 0u);
}

// The render thread picks among stored frames only: with every server's decode lock held by
// another thread, updates go on.
TEST_F (VideoClient, UpdatesNeverWaitForADecoder)
{
    auto client = openClient (true, true);
    client->setPosition (3000.0);
    ASSERT_TRUE (waitFor ([&] { client->update (false); return video::test::sameFrame (shownFrame(), 75); }));
    client->close();

    std::atomic<bool> held { false }, release { false };
    std::thread holder ([&]
    {
        std::vector<std::unique_ptr<juce::ScopedLock>> locks;
        for (int slot = 0; slot < video::SourceVideoServerPool::serverCount; ++slot)
            if (auto* server = dynamic_cast<video::SourceVideoServerBxVideo*> (client->getPool()->getServer (slot)))
                locks.push_back (std::make_unique<juce::ScopedLock> (server->getDecodeLock()));
        held = true;
        while (! release)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    });

    ASSERT_TRUE (waitFor ([&] { return held.load(); }));
    std::atomic<int> updates { 0 };
    std::thread render ([&]
    {
        for (int i = 0; i < 200; ++i)
        {
            client->setPosition (3000.0 + (i % 5) * 40.0);
            client->update (false);
            ++updates;
        }
    });

    const auto done = waitFor ([&] { return updates.load() == 200; }, 20000);
    release = true;
    render.join();
    holder.join();
    EXPECT_TRUE (done) << "updates stopped at " << updates.load();
}

// With one decoder for playback, a loop is played by sending it back to the loop start once the
// decoder passes the loop end by a frame; the frames it then decodes form the list's wrapped
// region, which becomes its forward region when the deck is back at the start. The pool thread
// stays stopped: each pass is run here.
TEST_F (VideoClient, TwoServersPlayALoopByGoingBackOnce)
{
    auto client = openClient (false, false);
    auto* pool = client->getPool();
    ASSERT_TRUE (pool->isTwoServerMode());
    ASSERT_TRUE (client->handleEvent ("loopChanged", 1, 4000.0, 6000.0, -1));
    auto* loopServer = pool->getServer (video::SourceVideoServerPool::loopSlot);
    ASSERT_TRUE (waitFor ([&] { return loopServer->getSeekTarget() >= 0.0; }));
    const auto off = pool->getCurrentServer()->getStartOffset();

    client->setPosition (5700.0);
    pool->runPass();
    EXPECT_FALSE (pool->isLoopRefilling());

    for (double t = 5750.0; t < 6000.0 && ! pool->isLoopRefilling(); t += 50.0)
    {
        client->setPosition (t);
        pool->runPass();
    }
    ASSERT_TRUE (pool->isLoopRefilling()) << "past the loop end the decoder goes back";
    const auto back = pool->getCurrentServer()->getPosition() - off;
    EXPECT_LE (back, 4000.0 + 40.0);
    EXPECT_GE (back, 4000.0 - video::SourceVideoServerPool::getSeekBackMargin() - 40.0);

    client->setPosition (5990.0);
    pool->runPass();
    EXPECT_GT (client->getCache()->getList (0)->getWrappedCount(), 0) << "frames from the loop start, after the loop end's";

    client->setPosition (4010.0);
    pool->runPass();
    EXPECT_FALSE (pool->isLoopRefilling());
    double start = 0.0, end = 0.0;
    client->getCache()->bounds (0, 25.0, start, end);
    EXPECT_NEAR (start, 4000.0 + off, 120.0) << "the wrapped frames were promoted";
}

} // namespace
