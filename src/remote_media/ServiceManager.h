#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_core/juce_core.h>

#include "tracks-db/UploadDescription.h"

#include <map>
#include <vector>

#include <functional>
#include <memory>

namespace task
{
class Task;
class TaskListener;
} // namespace task

namespace remote_media
{

/** An online service as the collection's views see it: a name, a logo and the files it takes
    (";"-separated patterns such as "*.mp3"). */
struct Service
{
    juce::String name;
    juce::Image logo;
    juce::String acceptedPatterns;
    /** The service shows the set's tracks at their start times. */
    bool takesTimedTrackList = false;
    /** The kinds of upload the service takes, as a mask of bits (the recorded files of a
        session ask for 6). */
    int uploadKinds = 6;
};

/** A service a file can be shared on: its name and its icon. */
struct ShareTarget
{
    juce::String serviceName;
    juce::Image icon;
};

/** A finished upload: the service it went to, its logo, the links the service returned (text
    and address) and its two messages, one for a result with links, one for a result without. */
struct UploadResult
{
    int id = 0;
    juce::String serviceName;
    juce::Image logo;
    juce::String messageWithLinks, messageWithoutLinks;
    std::vector<std::pair<juce::String, juce::String>> links;
};

/** What the manager knows of one running upload: its name (the upload's title), the file, the
    service, its progress in percent (negative while none is reported) and its status text. */
struct UploadJob
{
    juce::String name, filePath, serviceName;
    float progress = -1.0f;
    juce::String status;
};

/** The online services (their logins, uploads and remote tracks) and the service plug-ins.

    For now it has no service: a text offered to it is taken by nobody, and it keeps the texts
    it was offered so that the program shell's tests can see them until the services exist.

    One program-wide instance (getInstance). Message thread only. Not copyable. */
class ServiceManager
{
public:
    /** The program's manager, created on first use under a lock of its own; null for good once
        deleteInstance ran. Any thread. */
    static ServiceManager* getInstance();

    /** Deletes the program's manager, if any, clearing the pointer first. */
    static void deleteInstance();

    ServiceManager();
    ~ServiceManager();

    /** Gives the text to every service, then to every service plug-in (a login page's answer
        reaches its service this way); true when one of them took it. */
    bool offerUri (const juce::String& text);

    /** The most recent texts handed to offerUri (at most maximumKeptUris), oldest first: a
        long session of hand-overs must not grow the process without end. */
    const juce::StringArray& getOfferedUris() const noexcept { return offeredUris; }
    void clearOfferedUris() { offeredUris.clear(); }

    static constexpr int maximumKeptUris = 32;

    /** Opens the stream of a "remote-track://" location, reporting the HTTP status of the
        service's answer (404: no such track). */
    using RemoteTrackOpener = std::function<std::unique_ptr<juce::InputStream> (const juce::String& location, bool preview, int& httpStatus)>;

    /** The stream of a remote track, owned by the caller, or null when no service can be
        reached; httpStatus gets the service's answer (0 without one). Until the services exist
        nothing answers, unless an opener was put in place with setRemoteTrackOpener. Any
        thread (the reader pool calls it). */
    std::unique_ptr<juce::InputStream> openRemoteTrack (const juce::String& location, bool preview, int& httpStatus);

    /** Replaces what openRemoteTrack asks; an empty function restores "no service". Call it
        while no reader is being opened. */
    void setRemoteTrackOpener (RemoteTrackOpener opener);

    //==============================================================================
    // Services and uploads. Until the services exist, uploads are those announced here by
    // whoever runs them (the tests script them); the manager keeps their state and tells the
    // task listeners, as the services' upload tasks will.
    const std::vector<Service>& getServices() const noexcept { return services; }
    void addService (const Service& service) { services.push_back (service); }
    void removeAllServices() { services.clear(); }
    const Service* findService (const juce::String& name) const;

    /** The services, in their order, that take an upload of one of the kinds of the mask and
        either take the file's extension or get it converted by the transcoder into one they
        take. */
    std::vector<ShareTarget> getShareTargets (const juce::String& filePath, int uploadKindMask) const;

    /** A running upload of the task (not owned; it stays valid until finished or stopped). */
    void addUpload (task::Task* task, const UploadJob& job);
    /** Progress in percent (negative: none reported) and status text; tells the listeners. */
    void setUploadProgress (task::Task* task, float progress, const juce::String& status);
    /** The upload ends with the result (its id is given here) and the task leaves; the
        listeners hear it finished. */
    int finishUpload (task::Task* task, UploadResult result);
    /** Stops the upload (the Cancel of the list): the task leaves; the listeners hear it
        aborted. */
    void stopTask (task::Task* task);

    int getRunningCount() const noexcept { return (int) jobs.size(); }
    std::vector<task::Task*> getRunningTasks() const;
    const UploadJob* findUpload (task::Task* task) const;

    /** Listens to every upload from now on, told each running upload's progress at once. */
    void addTaskListener (task::TaskListener* listener);
    void removeTaskListener (task::TaskListener* listener);

    /** "name: 40%:status" for a running upload (the percentage negative while none is
        reported); empty for a task the manager does not own. */
    juce::String getProgressText (task::Task* task) const;

    /** Hands a share to the service, which transcodes the file when asked to and uploads it in
        the background. Until the services exist the descriptions are kept (getUploadRequests),
        oldest first, at most maximumKeptUris of them. */
    void upload (const juce::String& serviceName, const tracks_db::UploadDescription& description);
    const std::vector<std::pair<juce::String, tracks_db::UploadDescription>>& getUploadRequests() const noexcept { return uploadRequests; }
    void clearUploadRequests() { uploadRequests.clear(); }

    /** Whether the transcoder turns a file of the extension (".flac") into one of the other
        (".mp3"). Until it exists it knows the pairs it was told (setConversions). */
    bool canConvert (const juce::String& fromExtension, const juce::String& toExtension) const;
    void setConversions (std::vector<std::pair<juce::String, juce::String>> pairs) { conversions = std::move (pairs); }

    /** The program's name, which shares credit in their description. */
    void setProgramName (const juce::String& name) { programName = name; }
    const juce::String& getProgramName() const noexcept { return programName; }

    int getResultCount() const noexcept { return (int) results.size(); }
    juce::Array<int> getResultIds() const;
    const UploadResult* getResult (int id) const;
    void removeResult (int id);

private:
    std::vector<Service> services;
    std::vector<std::pair<task::Task*, UploadJob>> jobs;
    std::map<int, UploadResult> results;
    juce::Array<task::TaskListener*> taskListeners;
    int nextResultId = 1;

    juce::StringArray offeredUris;
    std::vector<std::pair<juce::String, tracks_db::UploadDescription>> uploadRequests;
    std::vector<std::pair<juce::String, juce::String>> conversions;
    juce::String programName;
    RemoteTrackOpener remoteTrackOpener;

    JUCE_DECLARE_NON_COPYABLE (ServiceManager)
};

} // namespace remote_media
