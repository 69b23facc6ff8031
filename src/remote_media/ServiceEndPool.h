#pragma once

#include "task/Task.h"
#include "task/TaskListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace remote_media
{

class ServiceManager;

/** Keeps how every upload ended, for the uploads list: "Finished <service>" or "Cancelled
    <service>", and the result window the service hands over. A listener of every upload task.

    A result entry holds a counted reference to the asynchronous task that owns its upload
    task, so that the upload task's address stays taken while the entry lives: a new upload can
    never come to the same address and take over an earlier entry (and its window). Notifications and the
    list's reads may come from different threads: both maps are under one lock. The result
    windows belong to the message thread. */
class ServiceEndPool : public task::TaskListener
{
public:
    /** Registers itself as an upload listener of the manager. */
    explicit ServiceEndPool (ServiceManager& manager);
    /** Leaves the manager's listeners, while the manager still exists; deletes the windows. */
    ~ServiceEndPool() override;

    int getResultCount() const;
    /** Upload task -> result text. */
    std::unordered_map<task::Task*, juce::String> getResults() const;
    /** The upload tasks of the entries, in the order they were made. */
    std::vector<task::Task*> getResultTasks() const;
    /** The entry's window, owned from now on (the entry is made when missing). */
    void setResultComponent (task::Task* task, std::unique_ptr<juce::Component> component);
    juce::Component* getResultComponent (task::Task* task) const;
    /** Forgets the entry, hiding and deleting its window; nothing without an entry. */
    void removeResult (task::Task* task);

    void taskStarted (task::Task* task) override { noteName (task); }
    void taskProgressChanged (task::Task* task, float) override { noteName (task); }
    void taskStatusTextChanged (task::Task* task) override { noteName (task); }
    void taskFinished (task::Task* task) override { recordEnd (task, "Finished "); }
    void taskAborted (task::Task* task) override { recordEnd (task, "Cancelled "); }

private:
    struct Result
    {
        core::Ref<task::Task> owner;    // the asynchronous task that owns the upload task
        juce::String text;
        std::unique_ptr<juce::Component> component;
    };

    void noteName (task::Task* notifying);
    void recordEnd (task::Task* notifying, const juce::String& prefix);

    ServiceManager& manager;
    juce::CriticalSection lock;
    std::unordered_map<task::Task*, Result> results;                   // by the upload task
    std::vector<task::Task*> order;                                     // of the entries
    std::unordered_map<core::Ref<task::Task>, juce::String> names;    // by the notifying task

    JUCE_DECLARE_NON_COPYABLE (ServiceEndPool)
};

} // namespace remote_media
