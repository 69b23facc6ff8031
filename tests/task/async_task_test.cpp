#include "PoolProbes.h"
#include "TaskRecorder.h"

#include "support/MessageLoop.h"
#include "task/AsyncTaskOwner.h"
#include "task/AsyncThreadedTask.h"
#include "task/TaskManager.h"
#include "task/TaskTelltale.h"
#include "task/ThreadSafeAsyncUpdater.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

using task::AsyncThreadedTask;
using task::TaskTelltale;
using task::test::eventually;
using task::test::Log;
using task::test::Recorder;
using task::test::ScriptedTask;
using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;

using AsyncRef = core::Ref<AsyncThreadedTask>;

/** The object a task is for, as a browser row: reference-counted, with an id. */
struct Row : core::RefCounted
{
    explicit Row (std::uint64_t rowId) : id (rowId) {}
    lube::Id getId() const { return id; }

    const lube::Id id;
};

using RowRef = core::Ref<Row>;
using Owner = task::AsyncTaskOwner<Row>;

/** A work that waits for its gate (giving up when asked to stop) and then succeeds. */
struct GatedWork
{
    explicit GatedWork (std::atomic<bool>* destroyedFlag = nullptr, const juce::String& status = "Analysis")
    {
        task = new ScriptedTask ([this] (ScriptedTask& t)
        {
            started = true;
            bool opened = false;

            while (! (opened = gate.wait (1)))
                if (! t.shouldContinue())
                    break;

            finished = true;
            return opened;
        });

        task->destroyed = destroyedFlag;
        task->setStatusText (status, false);
    }

    /** The gate opens, and a work that started is waited for: its thread is out of the gate's
        wait before the gate goes. */
    ~GatedWork()
    {
        gate.signal();

        while (started && ! finished)
            juce::Thread::sleep (1);
    }

    ScriptedTask* task; // handed over to whoever wraps it
    juce::WaitableEvent gate { true };
    std::atomic<bool> started { false }, finished { false };
};

class AsyncTasks : public ::testing::Test
{
protected:
    AsyncTasks() { juce::MessageManager::getInstance(); }

    ~AsyncTasks() override
    {
        // Whatever is still queued (a deferred release, an owner's update) runs before the
        // message manager goes.
        runMessageLoopFor (20);
        juce::MessageManager::deleteInstance();
    }

    /** Keeps thread 0 of the manager busy until the returned work's gate opens. */
    AsyncRef occupyThreadZero (GatedWork& blocker)
    {
        AsyncRef running (new AsyncThreadedTask (blocker.task, 1.0f, 0));
        running->start (&manager);
        EXPECT_TRUE (eventually ([&] { return blocker.started.load(); }));
        return running;
    }

    task::TaskManager manager { 2 };
};

//==============================================================================
TEST_F (AsyncTasks, TheUpdaterKeepsOneMessageInFlightAndLosesNoTriggerMadeDuringHandling)
{
    struct Counter : task::ThreadSafeAsyncUpdater
    {
        void handleAsyncUpdate() override
        {
            if (++handled == 1)
                triggerAsyncUpdate(); // must post a fresh message
        }

        std::atomic<int> handled { 0 };
    } counter;

    std::vector<std::thread> threads;

    for (int i = 0; i < 4; ++i)
        threads.emplace_back ([&counter] {
            for (int n = 0; n < 10000; ++n)
                counter.triggerAsyncUpdate();
        });

    for (auto& t : threads)
        t.join();

    EXPECT_TRUE (counter.isUpdatePending());
    runMessageLoopFor (50);
    EXPECT_EQ (counter.handled, 2) << "40000 triggers before the loop ran make one delivery, plus the re-trigger";
    EXPECT_FALSE (counter.isUpdatePending());

    counter.triggerAsyncUpdate();
    counter.handleUpdateNowIfNeeded();
    EXPECT_EQ (counter.handled, 3);
    runMessageLoopFor (20);
    EXPECT_EQ (counter.handled, 3) << "the queued message finds nothing pending";
}

TEST_F (AsyncTasks, ASuccessfulRunArrivesOnTheMessageThreadOnceDeliveredWhileTextsArriveOnThePoolThread)
{
    const lube::Id tempo (7), key (3);
    auto* work = new ScriptedTask ([&] (ScriptedTask& t)
    {
        t.notifyStarted();
        t.setTitle ("Track 1", true);
        t.setStatusText ("Decoding", true);

        for (int i = 1; i <= 1000; ++i)
        {
            t.setProgress (static_cast<float> (i) * 0.05f, true);
            t.setProperty (tempo, lube::Value (100.0 + i), true);
        }

        t.setProperty (key, lube::Value (juce::String ("8A")), true);
        return true;
    });

    AsyncRef async (new AsyncThreadedTask (work, 0.5f, 1));
    Recorder recorder (true);
    async->addListener (&recorder);

    EXPECT_TRUE (async->start (&manager));

    // The message thread stays away until the job has left the pool.
    ASSERT_TRUE (eventually ([&] { return ! async->getJob()->isInPool(); }));
    EXPECT_EQ (recorder.getLog(), (Log { "title Track 1 @pool", "status Decoding @pool" }));

    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! async->isRunning(); }));
    EXPECT_EQ (recorder.getLog(), (Log { "title Track 1 @pool", "status Decoding @pool", "started", "progress 50.0",
                                         "property 3", "property 7", "finished 100.0" }));

    lube::Value value;
    ASSERT_TRUE (async->getProperty (tempo, value));
    EXPECT_EQ (value, lube::Value (1100.0)) << "the last value was copied";
    EXPECT_EQ (async->getTitle(), "Track 1");
}

TEST_F (AsyncTasks, AJobRemovedBeforeItRanAbortsTheTaskOnTheMessageThread)
{
    GatedWork blocker;
    auto busy = occupyThreadZero (blocker);

    auto* work = new ScriptedTask();
    AsyncRef waiting (new AsyncThreadedTask (work, 0.5f, 0));
    Recorder recorder (true);
    waiting->addListener (&recorder);
    waiting->start (&manager);
    waiting->setProgress (30.0f, false);

    waiting->cancel();
    EXPECT_TRUE (recorder.getLog().empty()) << "the outcome waits for the message thread";

    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! recorder.getLog().empty(); }));
    EXPECT_EQ (recorder.getLog(), (Log { "aborted 0.0" }));
    EXPECT_EQ (work->starts, 0);

    blocker.gate.signal();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! busy->isRunning(); }));
}

TEST_F (AsyncTasks, ATaskIsNotDestroyedWhileItsJobIsStillInThePool)
{
    std::atomic<bool> destroyed { false };
    GatedWork work (&destroyed);

    AsyncRef async (new AsyncThreadedTask (work.task, 0.5f, 0));
    async->start (&manager);
    ASSERT_TRUE (eventually ([&] { return work.started.load(); }));

    async.reset(); // the last outside reference
    runMessageLoopFor (20);
    EXPECT_FALSE (destroyed) << "the job still runs the wrapped task";

    work.gate.signal();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return destroyed.load(); })) << "freed once the job has left";
}

//==============================================================================
TEST_F (AsyncTasks, CreatingATaskTwiceForOneObjectKeepsOnlyTheSecondAndReleasesTheFirstUncancelled)
{
    Owner owner;
    RowRef row (new Row (1));

    std::atomic<bool> firstDestroyed { false };
    GatedWork first (&firstDestroyed), second;

    AsyncRef firstTask = owner.createTask (row, first.task, 0.5f, 0);
    firstTask->start (&manager);
    ASSERT_TRUE (eventually ([&] { return first.started.load(); }));
    const auto countBefore = firstTask->getReferenceCount();

    owner.createTask (row, second.task, 0.5f, 1)->start (&manager);

    EXPECT_EQ (firstTask->getReferenceCount(), countBefore - 1) << "the owner let go of the first task";
    EXPECT_TRUE (first.task->shouldContinue()) << "the first task was not cancelled";
    EXPECT_TRUE (owner.hasTask (row));

    first.gate.signal();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! firstTask->isRunning(); }));
    EXPECT_TRUE (owner.hasTask (row)) << "the first task's end does not touch the second's entry";

    firstTask.reset();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return firstDestroyed.load(); }));

    second.gate.signal();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! owner.hasTask (row); }));
}

TEST_F (AsyncTasks, AFinishedTaskLeavesItsObjectAndIsFreedButOneThatFailsOnItsOwnStays)
{
    struct Case
    {
        bool succeeds;
        bool stillListed;
    };

    for (const auto& c : { Case { true, false }, Case { false, true } })
    {
        Owner owner;
        RowRef row (new Row (1));
        std::atomic<bool> destroyed { false };
        auto* work = new ScriptedTask ([&c] (ScriptedTask&) { return c.succeeds; });
        work->destroyed = &destroyed;

        AsyncRef async = owner.createTask (row, work, 0.5f, 0);
        async->start (&manager);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! async->isRunning(); }));
        async.reset();
        runMessageLoopFor (20);

        EXPECT_EQ (owner.hasTask (row), c.stillListed) << "succeeds " << c.succeeds;
        EXPECT_EQ (destroyed.load(), ! c.stillListed) << "succeeds " << c.succeeds;
    }
}

TEST_F (AsyncTasks, CancelTasksForCancelsExactlyTheSelectedObjects)
{
    GatedWork blocker;
    auto busy = occupyThreadZero (blocker);

    Owner owner;
    std::vector<RowRef> rows;
    std::vector<std::atomic<bool>> destroyed (3);
    std::vector<AsyncRef> tasks;

    for (std::uint64_t id = 1; id <= 3; ++id)
    {
        rows.emplace_back (new Row (id));
        auto* work = new ScriptedTask();
        work->destroyed = &destroyed[id - 1];
        tasks.push_back (owner.createTask (rows.back(), work, 0.5f, 0));
        tasks.back()->start (&manager);
    }

    owner.cancelTasksFor (lube::IdSelection { lube::Id (1), lube::Id (3), lube::Id (9) });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! tasks[0]->isRunning() && ! tasks[2]->isRunning(); }));

    EXPECT_FALSE (owner.hasTask (rows[0]));
    EXPECT_TRUE (owner.hasTask (rows[1]));
    EXPECT_FALSE (owner.hasTask (rows[2]));
    EXPECT_TRUE (tasks[1]->isRunning());
    EXPECT_TRUE (tasks[1]->getJob()->isInPool());

    tasks.clear();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return destroyed[0] && destroyed[2]; })) << "the cancelled ones are freed";
    EXPECT_FALSE (destroyed[1]);

    blocker.gate.signal();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! owner.hasTask (rows[1]); }));
}

//==============================================================================
TEST_F (AsyncTasks, TheTelltaleListsRunningTasksOnceByNameAndStatus)
{
    auto* telltale = TaskTelltale::getInstance();
    ASSERT_NE (telltale, nullptr);
    ASSERT_EQ (telltale, TaskTelltale::getInstance());

    GatedWork blocker;
    auto busy = occupyThreadZero (blocker);

    Owner owner;
    RowRef a (new Row (1)), b (new Row (2)), c (new Row (3));
    auto* artwork = new ScriptedTask ({}, "Track Artwork Retrieval");
    artwork->setStatusText ("Fetching", false);

    GatedWork first (nullptr, "Analyzing"), second (nullptr, "Analyzing");
    owner.createTask (a, first.task, 0.1f, 0)->start (&manager);
    owner.createTask (b, second.task, 0.1f, 0)->start (&manager);
    owner.createTask (c, artwork, 1.0f, 0)->start (&manager);

    juce::StringArray lines { "Analysis;Analyzing" };
    EXPECT_TRUE (telltale->getRunningTaskDescriptions (lines));
    lines.sort (false);
    EXPECT_EQ (lines, juce::StringArray ({ "Analysis;Analyzing", "Track Artwork Retrieval;Fetching" }))
        << "same name and status: one line, and none repeated from what the array held";

    owner.cancelTasksFor (lube::IdSelection { lube::Id (1), lube::Id (2), lube::Id (3) });
    ASSERT_TRUE (runMessageLoopUntil ([&] {
        juce::StringArray none;
        return ! telltale->getRunningTaskDescriptions (none);
    })) << "tasks that ended are no longer listed";

    blocker.gate.signal();
}

TEST_F (AsyncTasks, TheTelltaleForgetsATaskThatThePoolDroppedWithoutAWord)
{
    auto* telltale = TaskTelltale::getInstance();
    ASSERT_NE (telltale, nullptr);

    GatedWork blocker;
    auto busy = occupyThreadZero (blocker);

    std::atomic<bool> destroyed { false };
    auto* work = new ScriptedTask();
    work->destroyed = &destroyed;

    {
        Owner owner;
        RowRef row (new Row (4));
        owner.createTask (row, work, 0.1f, 0)->start (&manager);

        // What a change of the open collection does: the pool forgets the waiting job without
        // telling anyone, then the owner stops all its tasks.
        blocker.gate.signal();
        ASSERT_TRUE (manager.removeAllJobs());
        owner.stopAllTasks();
    }

    EXPECT_TRUE (runMessageLoopUntil ([&] { return destroyed.load(); })) << "the dropped task is freed";

    juce::StringArray lines;
    EXPECT_FALSE (telltale->getRunningTaskDescriptions (lines)) << lines.joinIntoString (", ");
}

TEST_F (AsyncTasks, AfterTheShutdownDeletionTheTelltaleIsGoneForGood)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // In a child process: the deletion must not take the telltale from the other tests.
    EXPECT_EXIT (
        {
            ASSERT_NE (TaskTelltale::getInstance(), nullptr);
            juce::DeletedAtShutdown::deleteAll();

            bool ok = TaskTelltale::getInstance() == nullptr;

            Owner owner;
            RowRef row (new Row (1));
            auto created = owner.createTask (row, new ScriptedTask(), 0.5f, 0);
            ok = ok && created != nullptr && created->getNumListeners() == 1 && TaskTelltale::getInstance() == nullptr;

            std::exit (ok ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}

//==============================================================================
TEST_F (AsyncTasks, TasksDroppedByTheMessageThreadWhileWorkersFinishThemAreFreedOnceAndOnlyAfterTheWorkerLeft)
{
    // The worker raises progress and then the outcome; the message thread meanwhile delivers
    // the earlier notifications and drops its own reference, so a task may see its job leave
    // the pool while the worker is still telling it so.
    struct Work : task::Task
    {
        explicit Work (std::atomic<int>& counter) : Task ("Analysis"), destroyed (counter) {}
        ~Work() override { ++destroyed; }

        bool launch() override
        {
            for (int step = 1; step <= 3; ++step)
                setProgress (static_cast<float> (step * 25), true);

            return true;
        }

        std::atomic<int>& destroyed;
    };

    struct Outcomes : task::TaskListener
    {
        void taskAborted (task::Task*) override { ++aborted; }
        void taskFinished (task::Task*) override { ++finished; }
        int aborted = 0;
        int finished = 0;
    } outcomes;

    constexpr int rounds = 1500;
    constexpr int perRound = 4;
    std::atomic<int> destroyed { 0 };

    for (int round = 0; round < rounds; ++round)
    {
        for (int i = 0; i < perRound; ++i)
        {
            AsyncRef async (new AsyncThreadedTask (new Work (destroyed), 1.0f, i % 2));
            async->addListener (&outcomes);
            async->start (&manager);
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (round % 3);
    }

    ASSERT_TRUE (runMessageLoopUntil ([&] { return destroyed == rounds * perRound; }, 60000));
    EXPECT_EQ (outcomes.finished, rounds * perRound);
    EXPECT_EQ (outcomes.aborted, 0);
}

} // namespace
