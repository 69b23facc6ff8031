#pragma once

#include "task/Task.h"
#include "task/TaskManagerThreadPoolThread.h"
#include "task/ThreadPoolTaskJob.h"

#include "support/MessageLoop.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace task::test
{

/** The order in which probe tasks began their runs, and where they ran. */
class RunLog
{
public:
    struct Entry
    {
        std::string label;
        int threadIndex;
        std::string threadName;
    };

    void record (const std::string& label)
    {
        auto* thread = juce::Thread::getCurrentThread();
        auto* poolThread = dynamic_cast<TaskManagerThreadPoolThread*> (thread);

        const std::lock_guard<std::mutex> guard (mutex);
        entries.push_back ({ label, poolThread != nullptr ? poolThread->getThreadIndex() : -1,
                             thread != nullptr ? thread->getThreadName().toStdString() : std::string() });
    }

    std::vector<Entry> getEntries() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return entries;
    }

    std::vector<std::string> getLabels() const
    {
        std::vector<std::string> labels;
        for (const auto& e : getEntries())
            labels.push_back (e.label);
        return labels;
    }

private:
    mutable std::mutex mutex;
    std::vector<Entry> entries;
};

/** A task whose run the test controls. A gated run waits until the gate opens; while it waits
    it gives up (returning false) when asked to stop, unless it is stubborn. */
class ProbeTask : public Task
{
public:
    ProbeTask (std::string probeLabel, RunLog& runLog) : Task ("Probe"), label (std::move (probeLabel)), log (runLog) {}

    bool launch() override
    {
        progressAtStart = getProgress();
        managerSeen = getTaskManager();
        log.record (label);
        ++starts;

        if (whileRunning)
            whileRunning (*this);

        while (gated && ! gate.wait (1))
        {
            if (! stubborn && ! shouldContinue())
            {
                if (beforeGivingUp)
                    beforeGivingUp (*this);
                return false;
            }
        }

        return succeeds;
    }

    bool isInterruptible() const override { return interruptible; }

    const std::string label;
    RunLog& log;

    // Set before the task runs.
    bool gated = false;
    bool stubborn = false;
    bool interruptible = true;
    bool succeeds = true;
    std::function<void (ProbeTask&)> whileRunning;
    std::function<void (ProbeTask&)> beforeGivingUp;

    juce::WaitableEvent gate { true };
    std::atomic<int> starts { 0 };
    std::atomic<float> progressAtStart { -1.0f };
    std::atomic<TaskManager*> managerSeen { nullptr };
};

/** A probe task, its job and a listener that counts how the job left its pool. */
struct Probe : ThreadPoolTaskJobListener
{
    Probe (const std::string& label, RunLog& log, float priority, int threadIndex, Task* owner = nullptr)
        : work (label, log), job (owner, &work, priority, threadIndex)
    {
        job.setListener (this);
    }

    void jobEnded (ThreadPoolTaskJob*) override { ++ended; }
    void jobFinished (ThreadPoolTaskJob*) override { ++finished; }

    /** Told, and let go: only then may the probe be destroyed. */
    bool hasLeft() const { return ended + finished > 0 && ! job.isInPool(); }

    ProbeTask work;
    ThreadPoolTaskJob job;
    std::atomic<int> ended { 0 };
    std::atomic<int> finished { 0 };
};

/** Polls the condition every millisecond; false when it still fails after timeoutMs. */
inline bool eventually (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    return zindo::test::waitUntil (condition, timeoutMs, 1);
}

/** Threads of this process named "Pool", as the system sees them. */
inline int countPoolThreads()
{
    int count = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                           juce::File::findDirectories))
        if (entry.getFile().getChildFile ("comm").loadFileAsString().trim() == "Pool")
            ++count;

    return count;
}

} // namespace task::test
