#include "PoolProbes.h"

#include "task/TaskManager.h"
#include "task/TaskThreadPool.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace task::test;
using Labels = std::vector<std::string>;

/** Stands for the asynchronous wrapper that submits a job: only its manager matters here. */
struct OwnerTask : task::Task
{
    OwnerTask() : Task ("Owner") {}
    bool launch() override { return true; }
};

/** Holds thread 0 of a pool busy until released, so that jobs can be queued behind it. */
struct Blocker : Probe
{
    explicit Blocker (RunLog& log, int threadIndex = 0) : Probe ("blocker", log, 0.5f, threadIndex)
    {
        work.gated = true;
    }

    void release() { work.gate.signal(); }
};

TEST (TaskPool, RunsByPriorityThenNewestFirstButABatchInOrderOfAddition)
{
    struct Case
    {
        const char* name;
        bool batch;
        std::vector<std::pair<std::string, float>> added;
        Labels expected;
    };

    const std::vector<Case> cases {
        { "equal priorities", false, { { "a", 0.5f }, { "b", 0.5f }, { "c", 0.5f } }, { "c", "b", "a" } },
        { "equal priorities in a batch", true, { { "a", 0.5f }, { "b", 0.5f }, { "c", 0.5f } }, { "a", "b", "c" } },
        { "higher priority added first", false, { { "high", 1.0f }, { "low", 0.1f } }, { "high", "low" } },
        { "higher priority last in a batch", true, { { "low", 0.1f }, { "high", 1.0f } }, { "high", "low" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        task::TaskManager manager (1);
        RunLog log;
        OwnerTask owner;
        owner.start (&manager);

        Blocker blocker (log);
        manager.addJob (&blocker.job);
        ASSERT_TRUE (eventually ([&] { return blocker.work.starts == 1; }));

        std::deque<Probe> probes;

        if (c.batch)
            manager.beginBatch();

        for (const auto& [label, priority] : c.added)
            manager.addJob (&probes.emplace_back (label, log, priority, 0, &owner).job);

        if (c.batch)
            manager.endBatch();

        blocker.release();
        ASSERT_TRUE (eventually ([&] { return std::all_of (probes.begin(), probes.end(), [] (auto& p) { return p.hasLeft(); }); }));

        auto expected = c.expected;
        expected.insert (expected.begin(), "blocker");
        EXPECT_EQ (log.getLabels(), expected);

        for (const auto& entry : log.getEntries())
            EXPECT_EQ (entry.threadName, "Pool");

        for (auto& p : probes)
        {
            EXPECT_EQ (p.finished, 1);
            EXPECT_EQ (p.ended, 0);
            EXPECT_EQ (p.work.managerSeen.load(), &manager) << "the job hands its owner's manager to the task";
        }
    }
}

TEST (TaskPool, AJobRunsOnlyOnTheThreadItNames)
{
    task::TaskManager manager (2);
    RunLog log;

    Blocker busyOne (log, 1);
    manager.addJob (&busyOne.job);
    ASSERT_TRUE (eventually ([&] { return busyOne.work.starts == 1; }));

    Probe forOne ("for one", log, 1.0f, 1);
    Probe forZero ("for zero", log, 0.1f, 0);
    manager.addJob (&forOne.job);
    manager.addJob (&forZero.job);

    ASSERT_TRUE (eventually ([&] { return forZero.hasLeft(); }));
    juce::Thread::sleep (50);
    EXPECT_EQ (forOne.work.starts, 0) << "thread 0 is idle but must leave thread 1's job alone";

    busyOne.release();
    ASSERT_TRUE (eventually ([&] { return forOne.hasLeft(); }));

    for (const auto& entry : log.getEntries())
        EXPECT_EQ (entry.threadIndex, entry.label == "for zero" ? 0 : 1) << entry.label;
}

/** Suspension called on the message thread: the fixture makes the test's thread that. */
class TaskPoolOnMessageThread : public ::testing::Test
{
protected:
    TaskPoolOnMessageThread() { juce::MessageManager::getInstance(); }
    ~TaskPoolOnMessageThread() override { juce::MessageManager::deleteInstance(); }
};

TEST_F (TaskPoolOnMessageThread, NestedSuspensionInterruptsAndRestartsJobsAfterTheLastResume)
{
    task::TaskManager manager (1);
    RunLog log;

    // The background job only gives up once a message it posted has been handled: the
    // suspension can only end if it keeps the message loop turning while it waits.
    std::atomic<bool> messageHandled { false };
    Probe background ("background", log, 0.1f, 0);
    background.work.gated = true;
    background.work.whileRunning = [] (ProbeTask& t) { t.setProgress (60.0f, false); };
    background.work.beforeGivingUp = [&] (ProbeTask&)
    {
        juce::MessageManager::callAsync ([&] { messageHandled = true; });
        eventually ([&] { return messageHandled.load(); }, 2000);
    };

    manager.addJob (&background.job);
    ASSERT_TRUE (eventually ([&] { return background.work.starts == 1; }));

    EXPECT_TRUE (manager.suspendJobs (3000));
    EXPECT_TRUE (messageHandled);
    EXPECT_TRUE (manager.isSuspended());
    EXPECT_FALSE (background.hasLeft()) << "an interrupted job stays in the pool";

    EXPECT_TRUE (manager.suspendJobs (0)) << "a nested suspension waits for nothing";

    Probe urgent ("urgent", log, 1.0f, 0);
    manager.addJob (&urgent.job);
    manager.resumeJobs();

    Probe late ("late", log, 0.5f, 0);
    manager.addJob (&late.job); // wakes the thread, which must still find the pool suspended
    juce::Thread::sleep (50);
    EXPECT_EQ (log.getLabels(), Labels { "background" }) << "nothing runs before the last resume";
    EXPECT_TRUE (manager.isSuspended());

    background.work.gate.signal();
    manager.resumeJobs();
    EXPECT_FALSE (manager.isSuspended());

    ASSERT_TRUE (eventually ([&] { return background.hasLeft() && urgent.hasLeft() && late.hasLeft(); }));
    EXPECT_EQ (log.getLabels(), (Labels { "background", "urgent", "late", "background" }));
    EXPECT_EQ (background.work.starts, 2);
    EXPECT_EQ (background.work.progressAtStart, 0.0f) << "the second run starts from the beginning";
    EXPECT_EQ (background.finished, 1);
    EXPECT_EQ (background.ended, 0);
}

TEST (TaskPool, AJobInterruptedByASuspensionThatTimedOutRunsAgainAfterTheResume)
{
    // The job stays on its way out until the suspension has stopped waiting for it, however
    // long a busy machine keeps this thread from its wait (30 s at most, for a hang).
    juce::WaitableEvent outOfTheWait;
    task::TaskManager manager (1);
    RunLog log;

    Probe slow ("slow", log, 0.5f, 0);
    slow.work.gated = true;
    slow.work.beforeGivingUp = [&outOfTheWait] (ProbeTask&) { outOfTheWait.wait (30000); };
    manager.addJob (&slow.job);
    ASSERT_TRUE (eventually ([&] { return slow.work.starts == 1; }));

    EXPECT_FALSE (manager.suspendJobs (10)) << "the job is still on its way out";
    outOfTheWait.signal();
    EXPECT_TRUE (manager.isSuspended()) << "a timed-out suspension still holds";
    manager.resumeJobs();

    ASSERT_TRUE (eventually ([&] { return slow.work.starts == 2; }));
    slow.work.gate.signal();
    ASSERT_TRUE (eventually ([&] { return slow.hasLeft(); }));
    EXPECT_EQ (slow.finished, 1);
}

TEST (TaskPool, ANonInterruptibleJobRunsThroughASuspensionWhileNothingElseStarts)
{
    task::TaskManager manager (2);
    RunLog log;

    Blocker steady (log, 0);
    steady.work.interruptible = false;
    manager.addJob (&steady.job);
    ASSERT_TRUE (eventually ([&] { return steady.work.starts == 1; }));

    Probe otherThread ("other thread", log, 1.0f, 1);
    Probe sameThread ("same thread", log, 1.0f, 0);

    {
        const task::TaskManager::ScopedSuspend suspension (manager);
        EXPECT_TRUE (steady.work.shouldContinue());

        manager.addJob (&otherThread.job);
        manager.addJob (&sameThread.job);

        steady.release();
        ASSERT_TRUE (eventually ([&] { return steady.hasLeft(); }));
        EXPECT_EQ (steady.finished, 1);

        juce::Thread::sleep (50);
        EXPECT_EQ (log.getLabels(), Labels { "blocker" });
    }

    ASSERT_TRUE (eventually ([&] { return otherThread.hasLeft() && sameThread.hasLeft(); }));
    EXPECT_EQ (steady.work.starts, 1);
}

TEST (TaskPool, RemovingJobs)
{
    task::TaskManager manager (1);
    RunLog log;

    Blocker blocker (log);
    manager.addJob (&blocker.job);
    ASSERT_TRUE (eventually ([&] { return blocker.work.starts == 1; }));

    // Waiting: leaves at once, its listener hears jobEnded once.
    Probe waiting ("waiting", log, 0.5f, 0);
    manager.addJob (&waiting.job);
    EXPECT_TRUE (manager.removeJob (&waiting.job, true, 0));
    EXPECT_TRUE (manager.removeJob (&waiting.job, true, 0)) << "no longer in the pool";
    EXPECT_EQ (waiting.ended, 1);

    // Held back by a batch: leaves the same way and never runs.
    Probe held ("held", log, 0.5f, 0);
    manager.beginBatch();
    manager.addJob (&held.job);
    EXPECT_TRUE (manager.removeJob (&held.job, true, 0));
    manager.endBatch();
    EXPECT_EQ (held.ended, 1);

    // Running and ignoring the request: the wait times out and the job carries on.
    Probe stubborn ("stubborn", log, 1.0f, 0);
    stubborn.work.gated = true;
    stubborn.work.stubborn = true;
    manager.addJob (&stubborn.job);
    blocker.release();
    ASSERT_TRUE (eventually ([&] { return stubborn.work.starts == 1; }));
    EXPECT_FALSE (manager.removeJob (&stubborn.job, true, 30));
    EXPECT_FALSE (stubborn.hasLeft());
    stubborn.work.gate.signal();
    ASSERT_TRUE (eventually ([&] { return stubborn.hasLeft(); }));

    // Running and honouring the request: ends without success within the time.
    Probe cooperative ("cooperative", log, 0.5f, 0);
    cooperative.work.gated = true;
    manager.addJob (&cooperative.job);
    ASSERT_TRUE (eventually ([&] { return cooperative.work.starts == 1; }));
    EXPECT_TRUE (manager.removeJob (&cooperative.job, true, 2000));
    EXPECT_EQ (cooperative.ended, 1);
    EXPECT_EQ (cooperative.finished, 0);

    // A removed job can be submitted again.
    manager.addJob (&waiting.job);
    ASSERT_TRUE (eventually ([&] { return waiting.finished == 1; }));

    EXPECT_EQ (log.getLabels(), (Labels { "blocker", "stubborn", "cooperative", "waiting" }));
    EXPECT_EQ (held.work.starts, 0);
}

TEST (TaskPool, RemoveAllJobsCancelsTheRunningOnesAndDropsTheRestSilently)
{
    task::TaskManager manager (1);
    RunLog log;

    Blocker running (log);
    manager.addJob (&running.job);
    ASSERT_TRUE (eventually ([&] { return running.work.starts == 1; }));

    Probe waiting ("waiting", log, 0.5f, 0);
    Probe held ("held", log, 0.5f, 0);
    manager.addJob (&waiting.job);
    manager.beginBatch();
    manager.addJob (&held.job);

    EXPECT_TRUE (manager.removeAllJobs());
    manager.endBatch();

    EXPECT_EQ (running.ended, 1) << "the running job saw its cancellation and failed";
    EXPECT_FALSE (waiting.hasLeft()) << "no listener call for jobs that never ran";
    EXPECT_FALSE (held.hasLeft());

    juce::Thread::sleep (30);
    EXPECT_EQ (log.getLabels(), Labels { "blocker" });
}

TEST (TaskPool, AJobAlreadyInAPoolIsNotAddedAgain)
{
    task::TaskManager first (1), second (1);
    RunLog log;
    Probe probe ("probe", log, 0.5f, 0);

    first.suspendJobs (-1);
    first.addJob (&probe.job);
    first.addJob (&probe.job);
    second.addJob (&probe.job);
    juce::Thread::sleep (30);
    EXPECT_EQ (probe.work.starts, 0) << "the second pool must not take it";

    first.resumeJobs();
    ASSERT_TRUE (eventually ([&] { return probe.hasLeft(); }));
    juce::Thread::sleep (30);
    EXPECT_EQ (probe.work.starts, 1);
    EXPECT_EQ (probe.finished, 1);
}

TEST (TaskPool, IdleThreadsStopAfterTheTimeoutAndTheNextJobRestartsThem)
{
    // The manager's pools wait 5 s; the pool itself takes the time, so this test need not.
    // Threads of pools destroyed earlier may take a moment to disappear from the system's list.
    ASSERT_TRUE (eventually ([] { return countPoolThreads() == 0; }));

    task::TaskThreadPool pool (2, true, 200);
    RunLog log;

    Probe first ("first", log, 0.5f, 1);
    pool.addJob (&first.job);
    ASSERT_TRUE (eventually ([&] { return first.hasLeft(); }));
    EXPECT_TRUE (eventually ([] { return countPoolThreads() == 2; })) << "a job starts every thread of the pool";

    EXPECT_TRUE (eventually ([] { return countPoolThreads() == 0; }, 3000));

    Probe second ("second", log, 0.5f, 0);
    pool.addJob (&second.job);
    ASSERT_TRUE (eventually ([&] { return second.hasLeft(); }));
    EXPECT_EQ (second.finished, 1);
    EXPECT_TRUE (eventually ([] { return countPoolThreads() == 2; }));
}

TEST (TaskPool, JobsAddedWhileIdleThreadsAreStoppingStillRun)
{
    // With a 1 ms timeout the threads are forever on their way out when the next job arrives.
    task::TaskThreadPool pool (2, true, 1);
    RunLog log;

    for (int i = 0; i < 100; ++i)
    {
        Probe zero ("zero", log, 0.5f, 0);
        Probe one ("one", log, 0.5f, 1);
        pool.addJob (&zero.job);
        pool.addJob (&one.job);
        ASSERT_TRUE (eventually ([&] { return zero.hasLeft() && one.hasLeft(); }, 2000)) << "round " << i;

        juce::Thread::sleep (i % 4);
    }
}

} // namespace
