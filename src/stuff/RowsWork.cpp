#include "stuff/RowsWork.h"

#include "stuff/Query.h"
#include "stuff/Row.h"
#include "stuff/Rows.h"

#include "task/SerialTask.h"
#include "task/TaskManager.h"
#include "task/TaskProgressWindow.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

namespace stuff
{

namespace
{
std::atomic<task::TaskManager*> workManager { nullptr };
} // namespace

task::TaskManager* getWorkTaskManager() { return workManager.load(); }

void setWorkTaskManager (task::TaskManager* manager) { workManager = manager; }

lube::IndexSelection selectPositions (Rows& rows, const Query& query)
{
    lube::IndexFilter filter { lube::Index (rows.getSize()) };
    query.select (&rows, filter);
    return lube::IndexSelection (filter);
}

juce::String getShownRowText (const Row& row)
{
    juce::String text;
    row.getDisplayText (text);

    if (text.length() > 50)
        return text.substring (0, 47) + "...";

    return text;
}

void growHeapFor (std::size_t bytes)
{
    // Blocks below the allocator's mmap threshold (128 KiB unless tuned), so that they come from
    // the thread's heap and not from mappings of their own. Given back, they leave the heap at
    // its new size: growing it again up to there costs no system call.
    constexpr std::size_t block = 64 * 1024;
    std::vector<void*> blocks;
    blocks.reserve (bytes / block + 1);

    for (std::size_t taken = 0; taken < bytes; taken += block)
        if (auto* p = std::malloc (block))
            blocks.push_back (p);

    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free (*it);
}

void flushMessages()
{
    // JUCE cannot count pending messages. Messages are delivered in the order they were posted,
    // so a marker posted now has run once everything pending before it has: the loop is given
    // single rounds until then (one round normally), never more than about 1000 messages' worth.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || ! mm->isThisTheMessageThread())
        return;

    const auto reached = std::make_shared<std::atomic<bool>> (false);
    if (! juce::MessageManager::callAsync ([reached] { reached->store (true); }))
        return;

    for (int round = 0; round < 1000 && ! reached->load(); ++round)
        if (! mm->runDispatchLoopUntil (0))
            break;
}

MessageLockSlices::MessageLockSlices (juce::Thread* thread, int slice) : worker (thread), sliceMs (slice) {}

MessageLockSlices::~MessageLockSlices() { release(); }

bool MessageLockSlices::hold()
{
    if (lock != nullptr)
        return true;

    lock = std::make_unique<juce::MessageManagerLock> (worker);
    if (! lock->lockWasGained())
    {
        lock.reset();
        return false;
    }

    since = juce::Time::getMillisecondCounter();
    return true;
}

bool MessageLockSlices::sliceIsOver() const noexcept
{
    return lock != nullptr && juce::Time::getMillisecondCounter() - since >= static_cast<juce::uint32> (sliceMs);
}

void MessageLockSlices::endOfRow()
{
    if (sliceIsOver())
        release();
}

void MessageLockSlices::release() { lock.reset(); }

namespace
{
thread_local HeldFileWrites* heldOnThisThread = nullptr;
} // namespace

HeldFileWrites::HeldFileWrites() : outer (heldOnThisThread) { heldOnThisThread = this; }

HeldFileWrites::~HeldFileWrites()
{
    heldOnThisThread = outer;
    writeNow();
}

HeldFileWrites* HeldFileWrites::forThisThread() noexcept { return heldOnThisThread; }

void HeldFileWrites::add (std::function<void()> write) { writes.push_back (std::move (write)); }

void HeldFileWrites::writeNow()
{
    // A write may hand on another (its own file's follow-up): taken out first.
    auto due = std::move (writes);
    writes.clear();
    for (auto& write : due)
        if (write)
            write();
}

PausedWork::PausedWork (bool batch) : manager (getWorkTaskManager()), batched (batch)
{
    if (manager == nullptr)
        return;

    manager->suspendJobs (-1);

    if (batched)
        manager->beginBatch();
}

PausedWork::~PausedWork()
{
    if (manager == nullptr)
        return;

    if (batched)
        manager->endBatch();

    manager->resumeJobs();
}

void runTaskInWindow (task::Task* work, const std::function<void (task::Task&)>& reader)
{
    {
        task::TaskProgressWindow window (new task::SerialTask (work), getWorkTaskManager());
        window.runThread (5);
        window.stopThread (-1);

        if (reader)
            reader (*work);
    }
}

void runTaskInline (task::Task* work, const std::function<void (task::Task&)>& reader)
{
    task::SerialTask serial (work);
    serial.start (getWorkTaskManager());

    if (reader)
        reader (*work);
}

} // namespace stuff
