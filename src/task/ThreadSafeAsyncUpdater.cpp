#include "task/ThreadSafeAsyncUpdater.h"

#include "core/Atomic.h"

namespace task
{

ThreadSafeAsyncUpdater::ThreadSafeAsyncUpdater() : internal (*this)
{
    // The weak reference that every posted message keeps to its recipient is created lazily
    // and without a lock: create it here, before any other thread can post.
    const juce::WeakReference<juce::MessageListener> primed (&internal);
}

ThreadSafeAsyncUpdater::~ThreadSafeAsyncUpdater() = default;

void ThreadSafeAsyncUpdater::triggerAsyncUpdate()
{
    if (core::atomicCompareExchange (pending, 0, 1) == 0)
        internal.postMessage (new juce::Message());
}

void ThreadSafeAsyncUpdater::handleUpdateNowIfNeeded()
{
    if (core::atomicCompareExchange (pending, 1, 0) == 1)
        handleAsyncUpdate();
}

void ThreadSafeAsyncUpdater::ThreadSafeAsyncUpdaterInternal::handleMessage (const juce::Message&)
{
    updater.handleUpdateNowIfNeeded();
}

} // namespace task
