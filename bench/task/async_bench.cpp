#include "task/AsyncThreadedTask.h"
#include "task/TaskManager.h"

#include <juce_events/juce_events.h>

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace
{

constexpr int numTasks = 500;
constexpr int stepsPerTask = 10000;

struct ProgressWork : task::Task
{
    ProgressWork() : Task ("Analysis") {}

    bool launch() override
    {
        for (int i = 1; i <= stepsPerTask; ++i)
            setProgress (static_cast<float> (i) * (100.0f / stepsPerTask), true);

        return true;
    }
};

/** Counts what one task's listeners hear on the message thread. */
struct Counter : task::TaskListener
{
    void taskAborted (task::Task*) override { ++notifications; ended = true; }
    void taskFinished (task::Task*) override { ++notifications; ended = true; }
    void taskStarted (task::Task*) override { ++notifications; }
    void taskProgressChanged (task::Task*, float) override { ++notifications; }

    int notifications = 0;
    bool ended = false;
};

/** 500 asynchronous tasks on two pool threads, each reporting 10 000 progress steps, while the
    message thread delivers their notifications. A probe thread posts a message every
    millisecond; the longest wait of a probe message is the message loop's longest stall. */
void BM_AsyncTaskProgressFlood (benchmark::State& state)
{
    juce::MessageManager::getInstance();

    double longestStallMs = 0.0, worstPerTask = 0.0, meanPerTask = 0.0;

    for (auto _ : state)
    {
        task::TaskManager manager (2);
        std::vector<core::Ref<task::AsyncThreadedTask>> tasks;
        std::vector<std::unique_ptr<Counter>> counters;

        for (int i = 0; i < numTasks; ++i)
        {
            tasks.emplace_back (new task::AsyncThreadedTask (new ProgressWork(), 0.5f, i % 2));
            counters.push_back (std::make_unique<Counter>());
            tasks.back()->addListener (counters.back().get());
        }

        std::atomic<bool> probing { true };
        std::atomic<double> longestWait { 0.0 };

        juce::Thread::launch ([&]
        {
            while (probing)
            {
                const auto posted = juce::Time::getMillisecondCounterHiRes();
                juce::MessageManager::callAsync ([posted, &longestWait]
                {
                    const auto waited = juce::Time::getMillisecondCounterHiRes() - posted;
                    longestWait = std::max (longestWait.load(), waited);
                });
                juce::Thread::sleep (1);
            }
        });

        for (auto& t : tasks)
            t->start (&manager);

        const auto allEnded = [&] {
            return std::all_of (counters.begin(), counters.end(), [] (const auto& c) { return c->ended; });
        };

        while (! allEnded())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        probing = false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        longestStallMs = longestWait;
        int worst = 0, sum = 0;

        for (auto& c : counters)
        {
            worst = std::max (worst, c->notifications);
            sum += c->notifications;
        }

        worstPerTask = worst;
        meanPerTask = static_cast<double> (sum) / numTasks;

        for (std::size_t i = 0; i < tasks.size(); ++i)
            tasks[i]->removeListener (counters[i].get());
    }

    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["notifications_per_task_max"] = worstPerTask;
    state.counters["notifications_per_task_mean"] = meanPerTask;
    state.counters["progress_steps"] = benchmark::Counter (static_cast<double> (numTasks) * stepsPerTask,
                                                           benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK (BM_AsyncTaskProgressFlood)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench_support::iterations (3));

} // namespace
