#include "remote_media/ServiceManager.h"

#include "remote_media/ServiceTask.h"
#include "remote_media/WebRequests.h"

#include "lube/ProgramWideInstance.h"
#include "trace/Traces.h"
#include "transcode/Manager.h"

#include <algorithm>
#include <charconv>

namespace remote_media
{

namespace
{
lube::ProgramWideInstance<ServiceManager, false> manager;

ServiceManager::PluginFactory& pluginFactory()
{
    static ServiceManager::PluginFactory factory;
    return factory;
}

constexpr const char* remoteTrackScheme = "remote-track://";
constexpr const char* soundcloudHost = "soundcloud.com";

// A percentage as a plain number: "40", "40.5", never "40.000".
juce::String percentText (float value)
{
    char text[32];
    const auto written = std::to_chars (text, text + sizeof (text), value);
    return juce::String (text, (size_t) (written.ptr - text));
}
} // namespace

ServiceManager* ServiceManager::getInstance() { return manager.get(); }

namespace
{
juce::ListenerList<ServiceManager::UploadsWatcher>& uploadsWatchers()
{
    static juce::ListenerList<ServiceManager::UploadsWatcher> list;
    return list;
}

void tellUploadsWatchers()
{
    uploadsWatchers().call ([] (ServiceManager::UploadsWatcher& watcher) { watcher.uploadsChanged(); });
}
} // namespace

void ServiceManager::addUploadsWatcher (UploadsWatcher* watcher) { uploadsWatchers().add (watcher); }

void ServiceManager::removeUploadsWatcher (UploadsWatcher* watcher) { uploadsWatchers().remove (watcher); }

void ServiceManager::deleteInstance() { manager.destroy(); }

void ServiceManager::setPluginFactory (PluginFactory factory) { pluginFactory() = std::move (factory); }

ServiceManager::ServiceManager()
    : ServiceManager (pluginFactory() ? pluginFactory()() : PluginList())
{
}

ServiceManager::ServiceManager (PluginList list)
    : plugins (std::move (list)),
      // One thread per plug-in; they start on demand and stop when idle.
      pool (std::make_unique<task::TaskManager> ((std::int32_t) std::max<std::size_t> (plugins.size(), 1)))
{
}

ServiceManager::~ServiceManager()
{
    for (auto* listener : std::vector<task::TaskListener*> (uploadListeners))
        removeUploadListener (listener);

    endPool.reset();
    pool->removeAllJobs();
    stopAllTasks();
    pool.reset();
    plugins.clear();
    liveServices.clear();
}

//==============================================================================
core::Ref<Service> ServiceManager::getService (const juce::String& name, bool keep)
{
    if (name.isEmpty())
        return {};

    // Addresses from outside spell the name as they like ("service=soundcloud").
    for (auto& plugin : plugins)
    {
        if (! plugin->getName().equalsIgnoreCase (name))
            continue;

        auto service = plugin->createService();

        if (keep && service != nullptr)
            liveServices.push_back (service);

        return service;
    }

    return {};
}

std::unique_ptr<juce::InputStream> ServiceManager::openRemoteTrack (const juce::String& uri, bool seekable, int* statusCode)
{
    // A temporary instance: the stream does not depend on it once opened.
    const auto service = getService (serviceNameFromUri (uri), false);
    return service != nullptr ? service->createInputStream (uri, seekable, statusCode) : nullptr;
}

bool ServiceManager::handleUrl (const juce::String& url)
{
    bool taken = false;

    // A copy: a service taking the address may start a share that keeps another instance.
    for (auto& service : std::vector<core::Ref<Service>> (liveServices))
        taken = service->handleUrl (url) || taken;

    if (! taken)
        for (auto& plugin : plugins)
            taken = plugin->handleUrl (url) || taken;

    // Never the secrets an address may carry (an authorisation's code, a token).
    trace::trace ("ServiceManager", juce::String (taken ? "An online service took " : "No online service took ")
                                        + redactedForTrace (url));
    return taken;
}

std::vector<ShareTarget> ServiceManager::getShareTargets (const juce::String& fileName, int kinds) const
{
    std::vector<ShareTarget> direct, converted;
    std::vector<ServicePlugin*> candidates;

    for (auto& plugin : plugins)
    {
        if ((plugin->getMediaKinds() & kinds) == 0)
            continue;

        if (plugin->acceptsFile (fileName))
            direct.push_back ({ plugin->getName(), plugin->getIcon(), {} });
        else
            candidates.push_back (plugin.get());
    }

    const auto extension = fileName.containsChar ('.') ? fileName.fromLastOccurrenceOf (".", true, false) : juce::String();

    for (auto* candidate : candidates)
    {
        for (const auto& pattern : juce::StringArray::fromTokens (candidate->getWildcards(), ";", {}))
        {
            const auto target = pattern.fromFirstOccurrenceOf ("*", false, true).trim();

            if (target.isNotEmpty() && extension.isNotEmpty() && canConvert (extension, target))
            {
                converted.push_back ({ candidate->getName(), candidate->getIcon(), {} });
                break;
            }
        }
    }

    direct.insert (direct.end(), converted.begin(), converted.end());
    return direct;
}

std::vector<ShareTarget> ServiceManager::getServiceList() const
{
    std::vector<ShareTarget> list;

    for (auto& plugin : plugins)
        list.push_back ({ plugin->getName(), plugin->getIcon(), plugin->getSecondIcon() });

    return list;
}

void ServiceManager::releaseLater (Service* service)
{
    {
        const juce::ScopedLock guard (releaseLock);
        releaseQueue.push_back (service);
    }

    postMessage (new juce::Message());
}

void ServiceManager::handleMessage (const juce::Message&)
{
    std::vector<Service*> queued;

    {
        const juce::ScopedLock guard (releaseLock);
        queued.swap (releaseQueue);
    }

    for (auto* service : queued)
    {
        const auto it = std::find_if (liveServices.begin(), liveServices.end(),
                                      [service] (const core::Ref<Service>& live) { return live.get() == service; });

        if (it != liveServices.end())
            liveServices.erase (it);
    }
}

//==============================================================================
int ServiceManager::indexOf (const juce::String& serviceName) const
{
    for (std::size_t i = 0; i < plugins.size(); ++i)
        if (plugins[i]->getName() == serviceName)
            return (int) i;

    return 0;
}

void ServiceManager::startUpload (const core::Ref<Service>& service)
{
    if (service == nullptr || hasTask (service))
        return;

    if (endPool == nullptr)
        endPool = std::make_unique<ServiceEndPool> (*this);

    auto upload = createTask (service, new ServiceTask (service, *this), 0.1f, indexOf (service->getName()));

    for (auto* listener : uploadListeners)
    {
        upload->addListener (listener);
        listener->taskProgressChanged (upload.get(), 0.0f);
    }

    upload->start (pool.get());
    tellUploadsWatchers();
}

void ServiceManager::addUploadListener (task::TaskListener* listener)
{
    if (listener == nullptr || std::find (uploadListeners.begin(), uploadListeners.end(), listener) != uploadListeners.end())
        return;

    for (const auto& upload : getUploads())
    {
        listener->taskProgressChanged (upload.task.get(), upload.task->getProgress());
        upload.task->addListener (listener);
    }

    uploadListeners.push_back (listener);
}

void ServiceManager::removeUploadListener (task::TaskListener* listener)
{
    const auto it = std::find (uploadListeners.begin(), uploadListeners.end(), listener);

    if (it == uploadListeners.end())
        return;

    for (const auto& upload : getUploads())
        upload.task->removeListener (listener);

    uploadListeners.erase (it);
}

juce::String ServiceManager::getStatusText (Service* service) const
{
    if (service == nullptr || pool->isSuspended())
        return {};

    const auto upload = getTask (core::Ref<Service> (service));

    if (upload == nullptr)
        return {};

    // The upload's pool thread sets its status text as it goes.
    return service->getName() + ": " + percentText (upload->getProgress()) + "%:" + upload->copyStatusText();
}

std::vector<ServiceManager::Upload> ServiceManager::getUploads() const
{
    std::vector<Upload> uploads;

    for (const auto& [service, upload] : getRunningTasks())
        uploads.push_back ({ service, upload });

    return uploads;
}

ServiceManager::Upload ServiceManager::findUpload (task::Task* task) const
{
    for (const auto& [service, upload] : getRunningTasks())
        if (upload.get() == task || upload->getDecoratedTask() == task)
            return { service, upload };

    return {};
}

std::vector<task::Task*> ServiceManager::getResultTasks() const
{
    return endPool != nullptr ? endPool->getResultTasks() : std::vector<task::Task*>();
}

int ServiceManager::getResultCount() const { return endPool != nullptr ? endPool->getResultCount() : 0; }

std::unordered_map<task::Task*, juce::String> ServiceManager::getResults() const
{
    return endPool != nullptr ? endPool->getResults() : std::unordered_map<task::Task*, juce::String>();
}

void ServiceManager::setResultComponent (task::Task* uploadTask, std::unique_ptr<juce::Component> component)
{
    if (endPool != nullptr)
        endPool->setResultComponent (uploadTask, std::move (component));
}

juce::Component* ServiceManager::getResultComponent (task::Task* uploadTask) const
{
    return endPool != nullptr ? endPool->getResultComponent (uploadTask) : nullptr;
}

void ServiceManager::removeResult (task::Task* uploadTask)
{
    if (endPool != nullptr)
        endPool->removeResult (uploadTask);

    tellUploadsWatchers();
}

bool ServiceManager::canConvert (const juce::String& fromExtension, const juce::String& toExtension) const
{
    auto* transcoder = transcode::Manager::getInstance();
    return transcoder != nullptr && transcoder->canTranscode (fromExtension, toExtension);
}

//==============================================================================
void startUpload (const core::Ref<Service>& service)
{
    if (auto* services = ServiceManager::getInstance())
        services->startUpload (service);
}

juce::String serviceNameFromUri (const juce::String& uri)
{
    if (uri.startsWith (remoteTrackScheme))
    {
        if (uri.containsChar ('@'))
            return uri.fromFirstOccurrenceOf ("@", false, false).upToFirstOccurrenceOf ("/", false, false);

        return uri.fromFirstOccurrenceOf (remoteTrackScheme, false, true).upToFirstOccurrenceOf ("/", false, false);
    }

    if (uri.containsIgnoreCase (soundcloudHost))
        return "SoundCloud";

    return {};
}

} // namespace remote_media
