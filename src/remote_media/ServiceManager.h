#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace remote_media
{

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

private:
    juce::StringArray offeredUris;
    RemoteTrackOpener remoteTrackOpener;

    JUCE_DECLARE_NON_COPYABLE (ServiceManager)
};

} // namespace remote_media
