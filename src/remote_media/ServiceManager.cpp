#include "remote_media/ServiceManager.h"

#include "lube/ProgramWideInstance.h"
// Only the listener interface, which is all declarations: the tasks stay opaque here.
#include "task/TaskListener.h"

namespace remote_media
{

namespace
{
lube::ProgramWideInstance<ServiceManager, false> manager;
} // namespace

ServiceManager* ServiceManager::getInstance() { return manager.get(); }

void ServiceManager::deleteInstance() { manager.destroy(); }

ServiceManager::ServiceManager() = default;
ServiceManager::~ServiceManager() = default;

bool ServiceManager::offerUri (const juce::String& text)
{
    offeredUris.add (text);

    if (offeredUris.size() > maximumKeptUris)
        offeredUris.removeRange (0, offeredUris.size() - maximumKeptUris);

    return false;
}

std::unique_ptr<juce::InputStream> ServiceManager::openRemoteTrack (const juce::String& location, bool preview, int& httpStatus)
{
    httpStatus = 0;
    if (! remoteTrackOpener)
        return nullptr;
    return remoteTrackOpener (location, preview, httpStatus);
}

void ServiceManager::setRemoteTrackOpener (RemoteTrackOpener opener)
{
    remoteTrackOpener = std::move (opener);
}

//==============================================================================
const Service* ServiceManager::findService (const juce::String& name) const
{
    for (const auto& service : services)
        if (service.name == name)
            return &service;

    return nullptr;
}

std::vector<ShareTarget> ServiceManager::getShareTargets (const juce::String& filePath, int uploadKindMask) const
{
    const auto name = filePath.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    const auto extension = name.containsChar ('.') ? name.fromLastOccurrenceOf (".", true, false) : juce::String();

    std::vector<ShareTarget> targets;
    for (const auto& service : services)
    {
        if ((service.uploadKinds & uploadKindMask) == 0)
            continue;

        bool takes = false;
        for (auto pattern : juce::StringArray::fromTokens (service.acceptedPatterns, ";", {}))
        {
            pattern = pattern.trim();
            if (pattern.isNotEmpty() && (name.matchesWildcard (pattern, true) || canConvert (extension, pattern.removeCharacters ("*"))))
            {
                takes = true;
                break;
            }
        }
        if (takes)
            targets.push_back ({ service.name, service.logo });
    }
    return targets;
}

void ServiceManager::addUpload (task::Task* task, const UploadJob& job)
{
    if (task == nullptr || findUpload (task) != nullptr)
        return;

    jobs.emplace_back (task, job);

    for (auto* listener : taskListeners)
        listener->taskProgressChanged (task, job.progress);
}

void ServiceManager::setUploadProgress (task::Task* task, float progress, const juce::String& status)
{
    for (auto& [owned, job] : jobs)
        if (owned == task)
        {
            const bool statusChanged = job.status != status;
            job.progress = progress;
            job.status = status;

            for (auto* listener : taskListeners)
            {
                if (statusChanged)
                    listener->taskStatusTextChanged (task);
                listener->taskProgressChanged (task, progress);
            }
            return;
        }
}

int ServiceManager::finishUpload (task::Task* task, UploadResult result)
{
    result.id = nextResultId++;
    results[result.id] = result;

    const auto before = jobs.size();
    jobs.erase (std::remove_if (jobs.begin(), jobs.end(), [task] (const auto& entry) { return entry.first == task; }), jobs.end());

    if (jobs.size() != before)
        for (auto* listener : taskListeners)
            listener->taskFinished (task);

    return result.id;
}

void ServiceManager::stopTask (task::Task* task)
{
    const auto before = jobs.size();
    jobs.erase (std::remove_if (jobs.begin(), jobs.end(), [task] (const auto& entry) { return entry.first == task; }), jobs.end());

    if (jobs.size() != before)
        for (auto* listener : taskListeners)
            listener->taskAborted (task);
}

std::vector<task::Task*> ServiceManager::getRunningTasks() const
{
    std::vector<task::Task*> tasks;
    for (const auto& entry : jobs)
        tasks.push_back (entry.first);
    return tasks;
}

const UploadJob* ServiceManager::findUpload (task::Task* task) const
{
    for (const auto& entry : jobs)
        if (entry.first == task)
            return &entry.second;

    return nullptr;
}

void ServiceManager::addTaskListener (task::TaskListener* listener)
{
    if (listener == nullptr || taskListeners.contains (listener))
        return;

    taskListeners.add (listener);

    for (const auto& [task, job] : jobs)
        listener->taskProgressChanged (task, job.progress);
}

void ServiceManager::removeTaskListener (task::TaskListener* listener)
{
    taskListeners.removeAllInstancesOf (listener);
}

juce::String ServiceManager::getProgressText (task::Task* task) const
{
    if (const auto* job = findUpload (task))
        return job->name + ": " + juce::String ((int) job->progress) + "%:" + job->status;

    return {};
}

juce::Array<int> ServiceManager::getResultIds() const
{
    juce::Array<int> ids;
    for (const auto& entry : results)
        ids.add (entry.first);
    return ids;
}

const UploadResult* ServiceManager::getResult (int id) const
{
    const auto found = results.find (id);
    return found != results.end() ? &found->second : nullptr;
}

void ServiceManager::removeResult (int id)
{
    results.erase (id);
}

//==============================================================================
void ServiceManager::upload (const juce::String& serviceName, const tracks_db::UploadDescription& description)
{
    uploadRequests.emplace_back (serviceName, description);
    if ((int) uploadRequests.size() > maximumKeptUris)
        uploadRequests.erase (uploadRequests.begin());
}

bool ServiceManager::canConvert (const juce::String& fromExtension, const juce::String& toExtension) const
{
    for (const auto& [from, to] : conversions)
        if (from.equalsIgnoreCase (fromExtension) && to.equalsIgnoreCase (toExtension))
            return true;
    return false;
}

} // namespace remote_media
