#include "task/Task.h"
#include "task/TaskManager.h"
#include "task/ThreadPoolTaskJob.h"

#include <juce_core/juce_core.h>

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

namespace
{

struct EmptyTask : task::Task
{
    EmptyTask() : Task ("Empty") {}
    bool launch() override { return true; }
};

/** Counts the jobs that left the pool and remembers when the last of a round did. */
struct CountingListener : task::ThreadPoolTaskJobListener
{
    void jobEnded (task::ThreadPoolTaskJob*) override { left(); }
    void jobFinished (task::ThreadPoolTaskJob*) override { left(); }

    void left()
    {
        if (++count == target)
        {
            lastLeftMs = juce::Time::getMillisecondCounterHiRes();
            allLeft.signal();
        }
    }

    std::atomic<int> count { 0 };
    int target = 0;
    std::atomic<double> lastLeftMs { 0.0 };
    juce::WaitableEvent allLeft;
};

struct JobSet
{
    JobSet (int size, int threadIndex, CountingListener& listener)
    {
        for (int i = 0; i < size; ++i)
        {
            tasks.push_back (std::make_unique<EmptyTask>());
            jobs.push_back (std::make_unique<task::ThreadPoolTaskJob> (nullptr, tasks.back().get(), 0.5f, threadIndex));
            jobs.back()->setListener (&listener);
        }
    }

    std::vector<std::unique_ptr<EmptyTask>> tasks;
    std::vector<std::unique_ptr<task::ThreadPoolTaskJob>> jobs;
};

int countPoolThreads()
{
    int count = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                           juce::File::findDirectories))
        if (entry.getFile().getChildFile ("comm").loadFileAsString().trim() == "Pool")
            ++count;

    return count;
}

// The pool's own overhead per job: 10 000 empty jobs added one by one to a one-thread manager,
// from the first addJob until the last one has left the pool.
void emptyJobsOnOneThread (benchmark::State& state)
{
    constexpr int numJobs = 10000;
    task::TaskManager manager (1);
    CountingListener listener;
    listener.target = numJobs;
    JobSet set (numJobs, 0, listener);

    for (auto _ : state)
    {
        listener.count = 0;

        for (auto& job : set.jobs)
            manager.addJob (job.get());

        listener.allLeft.wait (-1);

        // The last job is told it left a moment before the pool lets go of it; added again
        // before that, it would be taken for one still in the pool and never run.
        state.PauseTiming();
        for (const auto& job : set.jobs)
            while (job->isInPool())
                juce::Thread::yield();
        state.ResumeTiming();
    }

    state.SetItemsProcessed (state.iterations() * numJobs);
}
BENCHMARK (emptyJobsOnOneThread)->Unit (benchmark::kMillisecond)->UseRealTime();

// How long an idle manager keeps its threads: from the moment the last job left until no thread
// named "Pool" is left in the process. Expected between 5000 and 5500 ms.
void idlePoolStopsItsThreads (benchmark::State& state)
{
    for (auto _ : state)
    {
        task::TaskManager manager (2);
        CountingListener listener;
        listener.target = 2;
        JobSet zero (1, 0, listener), one (1, 1, listener);

        manager.addJob (zero.jobs.front().get());
        manager.addJob (one.jobs.front().get());
        listener.allLeft.wait (-1);

        while (countPoolThreads() > 0)
            juce::Thread::sleep (1);

        const auto stoppedAfterMs = juce::Time::getMillisecondCounterHiRes() - listener.lastLeftMs.load();
        state.SetIterationTime (stoppedAfterMs / 1000.0);
        state.counters["stop_ms"] = stoppedAfterMs;
    }
}
BENCHMARK (idlePoolStopsItsThreads)->Iterations (bench_support::iterations (1))->UseManualTime()->Unit (benchmark::kMillisecond);

} // namespace
