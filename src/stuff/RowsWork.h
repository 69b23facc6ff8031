#pragma once

#include "lube/types/IndexSelection.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace task
{
class Task;
class TaskManager;
} // namespace task

namespace stuff
{

class Query;
class Row;
class Rows;

/** The program's task manager, which the commands on rows and nodes pause while they change
    many rows; null (nothing to pause) until the program installs it. Message thread. */
task::TaskManager* getWorkTaskManager();
void setWorkTaskManager (task::TaskManager* manager);

/** The positions of the rows the query selects, over a filter sized to the rows. */
lube::IndexSelection selectPositions (Rows& rows, const Query& query);

/** The row's display text as a progress window shows it: a text longer than 50 characters
    becomes its first 47 characters and "...". */
juce::String getShownRowText (const Row& row);

/** Grows the calling thread's heap, in a few large steps, by about the given number of bytes,
    and leaves that room free for the objects the thread makes next. A worker thread's heap (a
    malloc arena of its own) otherwise grows by the pages each new allocation lacks, one system
    call each time: for ten thousand new rows, thousands of calls. Only a hint: without the room
    the objects are made all the same. */
void growHeapFor (std::size_t bytes);

/** Lets the message loop dispatch what was pending when it was called (at most about 1000
    rounds of it), returning as soon as that has run. Message thread. */
void flushMessages();

/** The message manager's lock for a worker that changes rows one by one: taken before a row,
    kept for the rows that follow while a slice of a few milliseconds lasts, then released so
    that the message thread (the window, the views) gets its turn. Never held across a wait for
    another thread. On the message thread it is always "held". */
class MessageLockSlices
{
public:
    /** The thread that takes the lock (its threadShouldExit ends a wait for the lock). */
    explicit MessageLockSlices (juce::Thread* worker, int sliceMs = 5);
    ~MessageLockSlices();

    /** Takes the lock unless held; false when it could not be had (the thread should exit). */
    bool hold();
    /** Whether the lock is held now: while it stays held, the message thread changed nothing. */
    bool isHeld() const noexcept { return lock != nullptr; }
    /** Whether endOfRow would release the lock now (the slice has run out). */
    bool sliceIsOver() const noexcept;
    /** Releases the lock when the slice has run out. */
    void endOfRow();
    /** Releases the lock now. */
    void release();

private:
    juce::Thread* const worker;
    const int sliceMs;
    std::unique_ptr<juce::MessageManagerLock> lock;
    juce::uint32 since = 0;

    JUCE_DECLARE_NON_COPYABLE (MessageLockSlices)
};

/** File writes a worker holds back while it changes rows under the message manager's lock, made
    once it released the lock: a file written under the lock (a track's tags rewritten) holds the
    window for as long as the disk takes. While one lives, it is the calling thread's: code that
    would write a file at once hands it the write (see forThisThread) instead. Lives on the
    worker's stack; writes what it still holds when it goes. */
class HeldFileWrites
{
public:
    HeldFileWrites();
    ~HeldFileWrites();

    /** The one that lives on the calling thread, else null (the write is made at once). */
    static HeldFileWrites* forThisThread() noexcept;

    /** Keeps the write for later. */
    void add (std::function<void()> write);
    /** Makes the writes held so far, in the order they came. Never under the message manager's
        lock of the thread's own slices. */
    void writeNow();

private:
    std::vector<std::function<void()>> writes;
    HeldFileWrites* const outer;

    JUCE_DECLARE_NON_COPYABLE (HeldFileWrites)
};

/** Suspends the program's task manager for its lifetime, waiting without limit for the running
    jobs to stop, and with batch set also puts it in batch mode. */
class PausedWork
{
public:
    explicit PausedWork (bool batch);
    ~PausedWork();

private:
    task::TaskManager* const manager;
    const bool batched;

    JUCE_DECLARE_NON_COPYABLE (PausedWork)
};

/** Runs the task on the worker thread of a modal progress window (priority 5) and waits for it:
    takes ownership of the task, which is wrapped in a serial task; reader is called with the
    task after the run, before it is deleted. Message thread. */
void runTaskInWindow (task::Task* work, const std::function<void (task::Task&)>& reader);

/** Runs the task at once on the calling thread, wrapped in a serial task, without a window. */
void runTaskInline (task::Task* work, const std::function<void (task::Task&)>& reader);

} // namespace stuff
