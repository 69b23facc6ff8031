#include "task/Task.h"

#include "core/Atomic.h"

#include <bit>
#include <cstdint>

namespace task
{

namespace
{

using Started = core::NullaryNotification<Task, TaskListener, &TaskListener::taskStarted>;
using Aborted = core::NullaryNotification<Task, TaskListener, &TaskListener::taskAborted>;
using Finished = core::NullaryNotification<Task, TaskListener, &TaskListener::taskFinished>;
using TitleChanged = core::NullaryNotification<Task, TaskListener, &TaskListener::taskTitleChanged>;
using StatusTextChanged = core::NullaryNotification<Task, TaskListener, &TaskListener::taskStatusTextChanged>;
using ProgressChanged = core::UnaryNotification<Task, TaskListener, const float, &TaskListener::taskProgressChanged>;
using PropertyChanged =
    core::UnaryNotification<Task, TaskListener, const lube::Id&, &TaskListener::taskPropertyChanged>;

/** Clears or sets a flag only when it holds the other state, as every flag change does. */
void setFlag (std::atomic<std::int32_t>& flag, bool on) noexcept
{
    core::atomicCompareExchange (flag, on ? 0 : 1, on ? 1 : 0);
}

} // namespace

Task::Task (const juce::String& taskName) : name (taskName), title (taskName), statusText (taskName)
{
}

Task::~Task() = default;

juce::String Task::serialize() const
{
    return {};
}

bool Task::deserialize (lube::TokenStream&)
{
    return false;
}

const juce::String& Task::getName() const
{
    return name;
}

const juce::String& Task::getStatusText() const
{
    return statusText;
}

juce::String Task::copyStatusText() const
{
    const juce::ScopedLock sl (lock);
    return statusText;
}

const juce::String& Task::getTitle() const
{
    return title;
}

void Task::cancel()
{
}

bool Task::isInterruptible() const
{
    return true;
}

//==============================================================================
bool Task::start (TaskManager* newManager)
{
    manager.store (newManager, std::memory_order_release);
    setFlag (running, true);
    exchangeProgress (0.0f);
    // A stop asked of an earlier run must never reach this one.
    setFlag (cancelRequested, false);
    setFlag (interrupted, false);

    return launch();
}

TaskManager* Task::getTaskManager() const noexcept
{
    return manager.load (std::memory_order_acquire);
}

bool Task::isRunning() const noexcept
{
    return running.load (std::memory_order_acquire) == 1;
}

bool Task::shouldContinue() const noexcept
{
    return cancelRequested.load (std::memory_order_acquire) == 0;
}

void Task::requestCancel() noexcept
{
    setFlag (cancelRequested, true);
    setFlag (interrupted, false);
}

void Task::requestInterrupt() noexcept
{
    // The interruption is marked first so that work which sees shouldContinue turn false
    // already finds it when it returns.
    setFlag (interrupted, true);
    setFlag (cancelRequested, true);
}

bool Task::wasInterrupted() const noexcept
{
    return interrupted.load (std::memory_order_acquire) == 1;
}

void Task::finish()
{
    setFlag (running, false);
    exchangeProgress (100.0f);
    notify (this, Finished {});
}

void Task::abort()
{
    setFlag (running, false);
    exchangeProgress (0.0f);
    notify (this, Aborted {});
}

void Task::notifyStarted()
{
    notify (this, Started {});
}

//==============================================================================
void Task::setTitle (const juce::String& text, bool shouldNotify)
{
    if (text == title)
        return;

    {
        const juce::ScopedLock sl (lock);
        title = text;
    }

    if (shouldNotify)
        notify (this, TitleChanged {});
}

void Task::setStatusText (const juce::String& text, bool shouldNotify)
{
    if (text == statusText)
        return;

    {
        const juce::ScopedLock sl (lock);
        statusText = text;
    }

    if (shouldNotify)
        notify (this, StatusTextChanged {});
}

void Task::setProgress (float percent, bool shouldNotify)
{
    const auto previous = exchangeProgress (percent);

    // Written so that a NaN on either side counts as a change.
    if (! (previous == percent) && shouldNotify)
        notify (this, ProgressChanged { getProgress() });
}

void Task::setProgressRatio (std::int32_t done, std::int32_t total, bool shouldNotify)
{
    setProgress (static_cast<float> (static_cast<double> (done) * 100.0 / static_cast<double> (total)), shouldNotify);
}

float Task::getProgress() const noexcept
{
    return progress.load (std::memory_order_acquire);
}

void Task::notifyProgress()
{
    notify (this, ProgressChanged { getProgress() });
}

float Task::exchangeProgress (float percent) noexcept
{
    // The compare-exchange matches bit patterns, so a NaN held in the cell is replaced too.
    auto expected = progress.load (std::memory_order_acquire);

    for (;;)
    {
        const auto seen = core::atomicCompareExchangeFloat (progress, expected, percent);

        if (std::bit_cast<std::uint32_t> (seen) == std::bit_cast<std::uint32_t> (expected))
            return seen;

        expected = seen;
    }
}

bool Task::getProperty (const lube::Id& key, lube::Value& out) const
{
    const juce::ScopedLock sl (lock);

    const auto it = properties.find (key);

    if (it == properties.end())
        return false;

    out = it->second;
    return true;
}

void Task::setProperty (const lube::Id& key, const lube::Value& value, bool shouldNotify)
{
    {
        const juce::ScopedLock sl (lock);

        // Compared in place rather than through a copy: a copy would start listening to a held
        // object, and the work's thread must not touch that object's listener list. For the
        // same reason a changed value is stored as a fresh copy, not assigned.
        if (const auto it = properties.find (key); it != properties.end())
        {
            if (it->second == value)
                return;

            properties.erase (it);
        }

        properties.emplace (key, value);
    }

    if (shouldNotify)
        notify (this, PropertyChanged { key });
}

void Task::notifyPropertyChanged (const lube::Id& key)
{
    notify (this, PropertyChanged { key });
}

std::int32_t Task::newUniqueId()
{
    static std::atomic<std::int32_t> counter { 0 };
    return counter.fetch_add (1, std::memory_order_relaxed) + 1;
}

} // namespace task
