#pragma once

#include "core/Notifier.h"
#include "lube/Id.h"
#include "lube/Interfaces.h"
#include "lube/Value.h"
#include "task/TaskListener.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <map>

namespace task
{

class TaskManager;

/** The listener list of a task; a task is its own notifier. */
class TaskNotifier : public core::Notifier<Task, TaskListener>
{
};

/** A unit of long-running work (analysis, artwork retrieval, backups, exports, uploads).

    The work is done in one call of launch, on whatever thread calls start: a pool thread, a
    progress window's thread, or the caller's own. While it works it reports a title, a status
    text, a progress percentage and typed properties, and polls shouldContinue so that it can
    be stopped. The work only returns success or failure; whoever ran it announces the outcome
    with finish or abort.

    Thread use: the flags and the progress may be read and written from any thread. The title,
    status text and properties are stored under the task's lock; the reporting setters are meant
    for the thread that runs the work. Notifications go out on the thread that calls the setter,
    never with the task's lock held. Listeners are added and removed while the work is not
    running (the listener list itself is not locked).

    Owned through core::Ref (or by a wrapper that decorates it). Not copyable. */
class Task : public lube::Serializable,
             public TaskNotifier
{
public:
    /** The name is the task's kind ("Analysis", say); title and status text start as it. */
    explicit Task (const juce::String& name);

    /** Listeners are not told. */
    ~Task() override;

    /** Tasks are never written out: an empty text. */
    juce::String serialize() const override;

    /** Tasks are never read back: always false. */
    bool deserialize (lube::TokenStream& tokens) override;

    /** Never changes after construction. */
    virtual const juce::String& getName() const;

    /** Not locked: for the thread that sets it, or for listeners told of a change. */
    virtual const juce::String& getStatusText() const;

    /** A copy of the status text taken under the task's lock: for any other thread, while the
        work may be setting it. */
    virtual juce::String copyStatusText() const;

    /** Not locked: for the thread that sets it, or for listeners told of a change. */
    virtual const juce::String& getTitle() const;

    /** Does the work (or, for a wrapper, hands it on) and answers whether it succeeded. Called
        by start; work that sees shouldContinue turn false returns false early. */
    virtual bool launch() = 0;

    /** Asks running work to stop. Nothing by default; wrappers forward it. */
    virtual void cancel();

    /** Whether the pool may stop this task to suspend all work. True by default; work that
        must not be cut short (a request to a remote service) answers false. */
    virtual bool isInterruptible() const;

    //==============================================================================
    /** Remembers the manager, marks the task running, resets progress, clears a pending
        cancellation or interruption, then runs launch on the calling thread and returns its
        answer. Sends nothing itself. A task may be started again after it ended. */
    bool start (TaskManager* manager);

    /** The manager given to the last start; null before the first. */
    TaskManager* getTaskManager() const noexcept;

    bool isRunning() const noexcept;

    /** False once a cancellation or interruption was requested, until the next start. */
    bool shouldContinue() const noexcept;

    /** Asks the work to stop for good; also turns a pending interruption into a cancellation.
        Any thread. */
    void requestCancel() noexcept;

    /** Asks the work to stop so that the pool can suspend; the pool runs it again later from
        the beginning. Any thread. */
    void requestInterrupt() noexcept;

    /** Tells a stop for suspension from a failure, after launch returned false. */
    bool wasInterrupted() const noexcept;

    /** No longer running, progress 100, then taskFinished. */
    void finish();

    /** No longer running, progress 0, then taskAborted. */
    void abort();

    /** Sends taskStarted; launch calls it when its listeners want to know that work began. */
    void notifyStarted();

    //==============================================================================
    // Reporting, from the thread that runs the work. An equal text, progress or value changes
    // nothing and sends nothing; notify false stores without telling anyone.

    void setTitle (const juce::String& text, bool notify);
    void setStatusText (const juce::String& text, bool notify);

    /** Percent from 0 to 100. A NaN on either side counts as a change. */
    void setProgress (float percent, bool notify);

    /** done × 100 / total percent, in floating point. */
    void setProgressRatio (std::int32_t done, std::int32_t total, bool notify);

    float getProgress() const noexcept;

    /** Sends taskProgressChanged with the current progress, changed or not. */
    void notifyProgress();

    /** Copies the value stored under key into out; false, leaving out untouched, when absent.
        Any thread. */
    bool getProperty (const lube::Id& key, lube::Value& out) const;

    /** Stores a copy of value under key when the key is absent or holds an unequal value. */
    void setProperty (const lube::Id& key, const lube::Value& value, bool notify);

    /** Sends taskPropertyChanged (key) without storing anything. */
    void notifyPropertyChanged (const lube::Id& key);

    /** The next number of a process-wide counter: 1 on the first call. Subsystems take their
        property keys from it while they register their classes at start-up. */
    static std::int32_t newUniqueId();

private:
    std::map<lube::Id, lube::Value> properties;
    std::atomic<TaskManager*> manager { nullptr };
    const juce::String name;
    juce::String title;
    juce::String statusText;
    mutable juce::CriticalSection lock;
    std::atomic<std::int32_t> running { 0 };
    std::atomic<std::int32_t> cancelRequested { 0 };
    std::atomic<std::int32_t> interrupted { 0 };
    std::atomic<float> progress { 0.0f };

    /** Stores percent and answers the value it replaced. */
    float exchangeProgress (float percent) noexcept;

    JUCE_DECLARE_NON_COPYABLE (Task)
};

} // namespace task
