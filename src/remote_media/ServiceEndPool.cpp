#include "remote_media/ServiceEndPool.h"

#include "remote_media/ServiceManager.h"
#include "remote_media/ServiceTask.h"

#include "task/DecoratedTask.h"
#include "trace/Traces.h"

#include <algorithm>

namespace remote_media
{

namespace
{
// The upload behind a notification: the service task the asynchronous wrapper decorates.
ServiceTask* serviceTaskOf (task::Task* notifying)
{
    if (auto* decorated = dynamic_cast<task::DecoratedTask*> (notifying))
        return dynamic_cast<ServiceTask*> (decorated->getDecoratedTask());

    return dynamic_cast<ServiceTask*> (notifying);
}
} // namespace

ServiceEndPool::ServiceEndPool (ServiceManager& owner) : manager (owner)
{
    manager.addUploadListener (this);
}

ServiceEndPool::~ServiceEndPool()
{
    manager.removeUploadListener (this);
}

int ServiceEndPool::getResultCount() const
{
    const juce::ScopedLock guard (lock);
    return (int) results.size();
}

std::unordered_map<task::Task*, juce::String> ServiceEndPool::getResults() const
{
    const juce::ScopedLock guard (lock);
    std::unordered_map<task::Task*, juce::String> copy;

    for (const auto& [task, result] : results)
        copy.emplace (task, result.text);

    return copy;
}

std::vector<task::Task*> ServiceEndPool::getResultTasks() const
{
    const juce::ScopedLock guard (lock);
    return order;
}

void ServiceEndPool::setResultComponent (task::Task* task, std::unique_ptr<juce::Component> component)
{
    const juce::ScopedLock guard (lock);

    if (! results.contains (task))
        order.push_back (task);

    results[task].component = std::move (component);
}

juce::Component* ServiceEndPool::getResultComponent (task::Task* task) const
{
    const juce::ScopedLock guard (lock);
    const auto it = results.find (task);
    return it != results.end() ? it->second.component.get() : nullptr;
}

void ServiceEndPool::removeResult (task::Task* task)
{
    std::unique_ptr<juce::Component> window;

    {
        const juce::ScopedLock guard (lock);
        const auto it = results.find (task);

        if (it == results.end())
            return;

        window = std::move (it->second.component);
        results.erase (it);
        order.erase (std::remove (order.begin(), order.end(), task), order.end());
    }

    if (window != nullptr)
        window->setVisible (false);
}

void ServiceEndPool::noteName (task::Task* notifying)
{
    // Status texts are relayed at once on the pool thread; the manager's task list belongs to
    // the message thread, where the progress of the same upload arrives.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    auto* upload = serviceTaskOf (notifying);

    if (upload == nullptr)
        return;

    const auto text = manager.getStatusText (upload->getService());

    if (text.isEmpty())
        return;

    const juce::ScopedLock guard (lock);
    names[core::Ref<task::Task> (notifying)] = text.upToFirstOccurrenceOf (":", false, false);
}

void ServiceEndPool::recordEnd (task::Task* notifying, const juce::String& prefix)
{
    auto* upload = serviceTaskOf (notifying);

    if (upload == nullptr)
        return;

    const juce::ScopedLock guard (lock);
    const core::Ref<task::Task> key (notifying);
    juce::String name;

    if (const auto it = names.find (key); it != names.end())
    {
        name = it->second;
        names.erase (it);
    }

    if (! results.contains (upload))
        order.push_back (upload);

    auto& result = results[upload];
    if (notifying != upload)
        result.owner = notifying;
    result.text = prefix + name;
    // The uploads' call-out shows this end from now on ("Finished SoundCloud").
    trace::trace ("Uploads", result.text);
}

} // namespace remote_media
