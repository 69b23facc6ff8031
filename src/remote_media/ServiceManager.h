#pragma once

#include "remote_media/Service.h"
#include "remote_media/ServiceEndPool.h"

#include "task/AsyncTaskOwner.h"
#include "task/TaskManager.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <vector>

namespace remote_media
{

/** A service a file can be shared on, or one of the service list: its name, its icon and, in
    the service list, its second icon. */
struct ShareTarget
{
    juce::String name;
    juce::Image icon;
    juce::Image secondImage;
};

/** The online services: the plug-ins (one per service, in their order), the service instances
    kept live for shares and the browse tree, and the uploads, each run by a ServiceTask on a
    pool of four threads of the manager's own and watched by an end pool that keeps how each
    ended for the uploads list.

    One program-wide instance (getInstance). Message thread, except openRemoteTrack and the
    getService it makes, which any thread may call (they only read the plug-in list, fixed
    after construction). Not copyable. */
class ServiceManager : public task::AsyncTaskOwner<Service>,
                       private juce::MessageListener
{
public:
    using PluginList = std::vector<std::unique_ptr<ServicePlugin>>;
    using PluginFactory = std::function<PluginList()>;

    /** The program's manager, made on first use under a lock of its own with the plug-ins of
        the factory; null while it is being built and for good once deleteInstance ran. Any
        thread. */
    static ServiceManager* getInstance();

    /** Deletes the program's manager, if any (the main editor does, at teardown). */
    static void deleteInstance();

    /** What makes the program manager's plug-ins, in their order; set before its first use.
        Without one the manager has none. */
    static void setPluginFactory (PluginFactory factory);

    /** Told when an upload starts or a result is removed, by whichever instance: what the
        uploads button counts has changed. Its registration outlives the instances. Message
        thread. */
    struct UploadsWatcher
    {
        virtual ~UploadsWatcher() = default;
        virtual void uploadsChanged() = 0;
    };

    static void addUploadsWatcher (UploadsWatcher* watcher);
    static void removeUploadsWatcher (UploadsWatcher* watcher);

    /** With the plug-ins of the factory. */
    ServiceManager();
    explicit ServiceManager (PluginList plugins);
    ~ServiceManager() override;

    /** A new instance of the first plug-in whose name is name (case-sensitive), kept in the
        live list when keep is set; null when no plug-in has that name. */
    core::Ref<Service> getService (const juce::String& name, bool keep);

    /** The stream of a "remote-track://" address, opened by a temporary instance of its
        service; null without a service or a stream. statusCode receives the HTTP status when
        an answer came. Blocks: any thread but the message and audio threads. */
    std::unique_ptr<juce::InputStream> openRemoteTrack (const juce::String& uri, bool seekable, int* statusCode);

    /** Offers an incoming address to every live service in order, and only when none took it
        to every plug-in's prototype; every candidate of that pass is asked, the answers are
        or-ed. */
    bool handleUrl (const juce::String& url);

    /** The services of the kinds that take the file: first those that take its format, then
        those whose formats the transcoder makes from it. */
    std::vector<ShareTarget> getShareTargets (const juce::String& fileName, int kinds) const;

    /** One entry per plug-in, in their order. */
    std::vector<ShareTarget> getServiceList() const;

    /** Drops the instance from the live list later, on the message thread. Any thread. */
    void releaseLater (Service* service);

    /** Starts the upload task of service on the pool, unless the instance has a task already;
        every upload listener is attached to it. */
    void startUpload (const core::Ref<Service>& service);

    void addUploadListener (task::TaskListener* listener);
    void removeUploadListener (task::TaskListener* listener);

    /** "<name>: <percent>%:<status>" of the service's upload; empty without one, or while the
        pool is suspended. */
    juce::String getStatusText (Service* service) const;

    /** A running upload: the service instance and its asynchronous task. */
    struct Upload
    {
        core::Ref<Service> service;
        TaskRef task;
    };

    /** The uploads running now. */
    std::vector<Upload> getUploads() const;
    /** The running upload whose asynchronous task (or upload task) this is; empty when none. */
    Upload findUpload (task::Task* task) const;

    // How the uploads ended (the end pool's entries); nothing before the first upload.
    int getResultCount() const;
    std::unordered_map<task::Task*, juce::String> getResults() const;
    std::vector<task::Task*> getResultTasks() const;
    void setResultComponent (task::Task* uploadTask, std::unique_ptr<juce::Component> component);
    juce::Component* getResultComponent (task::Task* uploadTask) const;
    void removeResult (task::Task* uploadTask);

    task::TaskManager& getPool() noexcept { return *pool; }
    const std::vector<core::Ref<Service>>& getLiveServices() const noexcept { return liveServices; }
    int getPluginCount() const noexcept { return (int) plugins.size(); }

    /** Whether the transcoder turns a file of the extension (".flac") into one of the other
        (".ogg"), extensions compared ignoring case. */
    bool canConvert (const juce::String& fromExtension, const juce::String& toExtension) const;

    /** The program's name, which shares credit in their description. */
    void setProgramName (const juce::String& name) { programName = name; }
    const juce::String& getProgramName() const noexcept { return programName; }

private:
    void handleMessage (const juce::Message&) override;
    int indexOf (const juce::String& serviceName) const;

    PluginList plugins;
    std::vector<core::Ref<Service>> liveServices;
    juce::CriticalSection releaseLock;
    std::vector<Service*> releaseQueue;
    std::vector<task::TaskListener*> uploadListeners;
    std::unique_ptr<ServiceEndPool> endPool;
    std::unique_ptr<task::TaskManager> pool;
    juce::String programName;

    JUCE_DECLARE_NON_COPYABLE (ServiceManager)
};

/** Starts the service's upload through the program's manager (the adapters call it once the
    user confirmed the details). Message thread. */
void startUpload (const core::Ref<Service>& service);

/** The service name of a remote-track address ("remote-track://[prefix@]<name>/…"), or
    "SoundCloud" for a SoundCloud web address; empty otherwise. */
juce::String serviceNameFromUri (const juce::String& uri);

} // namespace remote_media
