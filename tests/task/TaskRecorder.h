#pragma once

#include "task/Task.h"
#include "task/TaskListener.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace task::test
{

/** A task whose work is a function of the test. It can tell when it is destroyed. */
class ScriptedTask : public Task
{
public:
    explicit ScriptedTask (std::function<bool (ScriptedTask&)> work = {}, const juce::String& name = "Analysis")
        : Task (name), script (std::move (work))
    {
    }

    ~ScriptedTask() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }

    bool launch() override
    {
        ++starts;
        return script ? script (*this) : true;
    }

    std::function<bool (ScriptedTask&)> script;
    std::atomic<int> starts { 0 };
    std::atomic<bool>* destroyed = nullptr;
};

/** Logs every notification as one text with its argument. With markThreads, " @pool" marks
    those that did not arrive on the message thread. */
class Recorder : public TaskListener
{
public:
    explicit Recorder (bool shouldMarkThreads = false) : markThreads (shouldMarkThreads) {}

    void taskStarted (Task*) override { add ("started"); }
    void taskAborted (Task* t) override { add ("aborted " + number (t->getProgress())); }
    void taskFinished (Task* t) override { add ("finished " + number (t->getProgress())); }
    void taskTitleChanged (Task* t) override { add ("title " + t->getTitle().toStdString()); }
    void taskStatusTextChanged (Task* t) override { add ("status " + t->getStatusText().toStdString()); }
    void taskProgressChanged (Task*, float p) override { add ("progress " + number (p)); }
    void taskPropertyChanged (Task*, const lube::Id& key) override { add ("property " + std::to_string (key.getValue())); }

    std::vector<std::string> getLog() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return log;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        log.clear();
    }

    bool contains (const std::string& entry) const
    {
        const auto entries = getLog();
        return std::find (entries.begin(), entries.end(), entry) != entries.end();
    }

private:
    static std::string number (float value) { return juce::String (value, 1).toStdString(); }

    void add (std::string entry)
    {
        if (markThreads && ! juce::MessageManager::existsAndIsCurrentThread())
            entry += " @pool";

        const std::lock_guard<std::mutex> guard (mutex);
        log.push_back (std::move (entry));
    }

    const bool markThreads;
    mutable std::mutex mutex;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

} // namespace task::test
