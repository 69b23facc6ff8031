#include "velqa/engine/player/AnalysisTaskOwner.h"

#include "support/MessageLoop.h"
#include "task/TaskManager.h"
#include "task/TaskManagerThreadPoolThread.h"
#include "task/TaskTelltale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace
{

using velqa::AnalysisTaskOwner;
using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;
using TrackRef = core::Ref<tracks_db::CollectionTrack>;

/** An analysis that records where and when it ran; a gated one waits for its gate and gives up
    when asked to stop. */
class Analysis : public task::Task
{
public:
    Analysis (std::string label, std::vector<std::string>& runLog, std::mutex& logLock)
        : Task ("Analysis"), name (std::move (label)), log (runLog), lock (logLock)
    {
    }

    ~Analysis() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }

    bool launch() override
    {
        auto* poolThread = dynamic_cast<task::TaskManagerThreadPoolThread*> (juce::Thread::getCurrentThread());

        {
            const std::lock_guard<std::mutex> guard (lock);
            log.push_back (name + " on " + std::to_string (poolThread != nullptr ? poolThread->getThreadIndex() : -1));
        }

        started = true;

        while (gated && ! gate.wait (1))
            if (! shouldContinue())
                return false;

        return true;
    }

    const std::string name;
    std::vector<std::string>& log;
    std::mutex& lock;
    bool gated = false;
    juce::WaitableEvent gate { true };
    std::atomic<bool> started { false };
    std::atomic<bool>* destroyed = nullptr;
};

class AnalysisOwner : public ::testing::Test
{
protected:
    AnalysisOwner()
    {
        juce::MessageManager::getInstance();
        owner = AnalysisTaskOwner::getInstance();
        owner->setTaskManager (&manager);
    }

    ~AnalysisOwner() override
    {
        AnalysisTaskOwner::deleteInstance();
        runMessageLoopFor (20);
        juce::MessageManager::deleteInstance();
    }

    Analysis* analysis (const std::string& label, bool gated = false)
    {
        auto* a = new Analysis (label, runs, runsLock);
        a->gated = gated;
        return a;
    }

    std::vector<std::string> getRuns()
    {
        const std::lock_guard<std::mutex> guard (runsLock);
        return runs;
    }

    task::TaskManager manager { 2 };
    AnalysisTaskOwner* owner = nullptr;
    std::mutex runsLock;
    std::vector<std::string> runs;
};

TEST_F (AnalysisOwner, ATrackGetsOneAnalysisAtATimeOnThreadZero)
{
    TrackRef track (new tracks_db::CollectionTrack (lube::Id (1), "Intro"));
    auto* first = analysis ("first", true);
    std::atomic<bool> secondDestroyed { false };
    auto* second = analysis ("second");
    second->destroyed = &secondDestroyed;

    EXPECT_TRUE (owner->analyse (track, first, 0.1f));
    EXPECT_FALSE (owner->analyse (track, second, 0.5f)) << "the track already has one";
    EXPECT_TRUE (secondDestroyed) << "the refused analysis is not kept";
    EXPECT_TRUE (owner->isRunning (track));
    EXPECT_EQ (owner->getNumPending(), 1u);
    EXPECT_NE (track->getAnalysisTask(), nullptr) << "the track follows its analysis";

    first->gate.signal();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! owner->isRunning (track); }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return track->getAnalysisTask() == nullptr; })) << "and lets it go at its end";
    EXPECT_EQ (getRuns(), (std::vector<std::string> { "first on 0" }));
}

TEST_F (AnalysisOwner, AnAnalysisAskedForAtOnceStopsTheBackgroundOneWhichRunsAgainAfterIt)
{
    TrackRef background (new tracks_db::CollectionTrack (lube::Id (1))), urgent (new tracks_db::CollectionTrack (lube::Id (2)));
    auto* slow = analysis ("background", true);

    owner->analyse (background, slow, 0.1f);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return slow->started.load(); }));

    EXPECT_TRUE (owner->analyse (urgent, analysis ("urgent"), 1.0f));
    EXPECT_FALSE (manager.isSuspended()) << "the suspension ends with the start";
    slow->gate.signal(); // lets its second run through

    ASSERT_TRUE (runMessageLoopUntil ([&] { return owner->getNumPending() == 0; }));
    EXPECT_EQ (getRuns(), (std::vector<std::string> { "background on 0", "urgent on 0", "background on 0" }));
}

TEST_F (AnalysisOwner, StopAllDropsEveryAnalysisAndLeavesNothingListed)
{
    std::vector<TrackRef> tracks;
    std::vector<Analysis*> analyses;

    for (std::uint64_t id = 1; id <= 3; ++id)
    {
        tracks.emplace_back (new tracks_db::CollectionTrack (lube::Id (id)));
        analyses.push_back (analysis ("track " + std::to_string (id), true));
        owner->analyse (tracks.back(), analyses.back(), 0.1f);
    }

    ASSERT_TRUE (runMessageLoopUntil ([&] { return analyses[0]->started || analyses[1]->started || analyses[2]->started; }));

    owner->stopAll();
    EXPECT_EQ (owner->getNumPending(), 0u);
    EXPECT_FALSE (manager.isSuspended());

    ASSERT_TRUE (runMessageLoopUntil ([&] {
        juce::StringArray running;
        return ! task::TaskTelltale::getInstance()->getRunningTaskDescriptions (running);
    })) << "the telltale lists none of them";
}

TEST_F (AnalysisOwner, TheInstanceCanBeCreatedAgainAfterItsDeletion)
{
    EXPECT_EQ (AnalysisTaskOwner::getInstance(), owner);

    AnalysisTaskOwner::deleteInstance();
    owner = AnalysisTaskOwner::getInstance();
    ASSERT_NE (owner, nullptr);
    owner->setTaskManager (&manager);

    TrackRef track (new tracks_db::CollectionTrack (lube::Id (5)));
    EXPECT_TRUE (owner->analyse (track, analysis ("again"), 0.5f));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return owner->getNumPending() == 0; }));
}

} // namespace
