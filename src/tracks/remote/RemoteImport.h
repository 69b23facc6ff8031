#pragma once

#include "tracks/Track.h"
#include "tracks/remote/RemoteTracks.h"

#include "lube/FileImporter.h"

#include "core/Ref.h"
#include "stuff/Command.h"
#include "stuff/Node.h"
#include "stuff/Uri.h"
#include "vice/ViceThreadWithProgressWindow.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tracks
{

class RemoteTrackImporter;

/** Told of each address a remote import took (the entry is empty when the address gave
    nothing); answers true to stop the import. Called on the import's thread. */
class RemoteTrackImporterListener
{
public:
    virtual ~RemoteTrackImporterListener() = default;
    virtual bool itemImported (RemoteTrackImporter* importer, const remote_media::RemoteEntry& entry, int index, int count) = 0;
};

/** The rows of a remote import list: each address ("remote-track://SoundCloud/id/…", a
    SoundCloud web page) is listed by its service, and the first track listed becomes a row.
    Services are asked of the manager once per name and kept for the importer's life.

    importFiles runs on the import window's worker; the service's authorizeBrowse (which may
    show the login form) is asked on the message thread. Rows made on the worker are kept aside
    and added by addImportedRows on the message thread once the worker ended: the message
    thread reads the rows (a track's announcements) while its modal loop runs. */
class RemoteTrackImporter : public Tracks, public lube::FileImporter
{
public:
    explicit RemoteTrackImporter (stuff::Node* node);
    ~RemoteTrackImporter() override;

    /** Imports each address in order; answers how many were processed (a failed one counts). */
    int importFiles (const juce::StringArray& addresses) override;

    /** Imports one address: the entry of the row it added, or an empty entry. */
    remote_media::RemoteEntry importAddress (const juce::String& address);

    void setImportListener (RemoteTrackImporterListener* newListener) noexcept { listener = newListener; }

    /** Adds, in their order, the rows a worker imported. Message thread. */
    void addImportedRows();

    /** The services the importer asked for so far (for tests). */
    int getServiceCount() const noexcept { return services.size(); }

private:
    RemoteTrackImporterListener* listener = nullptr;
    juce::Array<core::Ref<remote_media::Service>> services;
    juce::CriticalSection workerRowsLock;
    std::vector<core::Ref<stuff::Row>> workerRows;
};

/** The node of one remote import list (named by the import command): its rows are a
    RemoteTrackImporter. */
class RemoteImportNode : public TracksNode
{
public:
    RemoteImportNode (stuff::Repository* repository, const juce::String& name);

protected:
    stuff::NodeRows* createRows() override;
};

/** Imports a list of remote addresses into a RemoteTrackImporter's rows on its worker thread,
    behind a progress window ("Remote file Import") whose Cancel stops after the current address.
    The addresses are the caller's and outlive the window. */
class RemoteTracksImporter : public vice::ViceThreadWithProgressWindow, public RemoteTrackImporterListener
{
public:
    RemoteTracksImporter (const core::Ref<stuff::Rows>& rows, const juce::StringArray& addresses);
    ~RemoteTracksImporter() override;

    void run() override;
    bool itemImported (RemoteTrackImporter* importer, const remote_media::RemoteEntry& entry, int index, int count) override;

    /** Runs the import modally, then tells the rows' listeners once; answers how many rows the
        rows hold afterwards. Message thread. */
    int import();

private:
    core::Ref<stuff::Rows> rows;
    const juce::StringArray& addresses;
};

/** Reads the video properties of one track (resolution, aspect ratio, codec, colour depth,
    frame rate, video bit rate) from its media file into it. Worker thread. */
using VideoPropertyProbe = std::function<void (Track& track)>;

/** The probe the media-information update runs: by default the media file's own video
    properties (updateVideoPropertiesFromFile); an empty probe leaves video rows as they are. */
void setVideoPropertyProbe (VideoPropertyProbe probe);

/** Fills the video properties of the video rows not probed yet (media type 1, no resolution)
    before they are imported. A cancel only marks the window cancelled: the worker goes on to the
    end, probing nothing more and noting every remaining unprobed video row, which is then
    removed from the node's rows. One row: the work at once on the calling thread, without a
    window; more: behind an "Import" window, which closes as soon as the work is done, and none
    when no row needs reading. Message thread. */
class UpdateRowsFromMediaInfoProgressWindow : public vice::ViceThreadWithProgressWindow
{
public:
    UpdateRowsFromMediaInfoProgressWindow (const stuff::Uri& rowsUri, const core::Ref<stuff::Rows>& rows);
    ~UpdateRowsFromMediaInfoProgressWindow() override;

    void run() override;
    void userCancelled() override { cancelled = true; }
    void update();

    /** Marks the update cancelled (what the window's Cancel does). */
    void cancel() noexcept { cancelled = true; }

    /** Rows probed so far. */
    int getRowsDone() const noexcept { return done; }

private:
    /** Whether a video row still lacks its video properties. */
    bool anyRowNeedsProbing() const;

    /** Removes the rows noted for removal from the node's rows and tells their listeners.
        Message thread. */
    void removeNoted();

    const stuff::Uri uri;
    core::Ref<stuff::Rows> rows;
    const int count;
    std::atomic<bool> cancelled { false };
    std::atomic<int> done { 0 };
    std::vector<core::Ref<stuff::Row>> noted;
};

/** "import": brings tracks of online services into the program. A new list named after the
    current date and time is made in the "imports-remote-tracks" repository and filled with the
    locations (the program's background jobs suspended meanwhile, and resumed on every path);
    with a target, its tracks are then transferred there and the list is deleted unless kept. */
class ImportRemoteTracksCommand : public stuff::MoveCommand
{
public:
    ImportRemoteTracksCommand (const stuff::Uri& target, const juce::StringArray& remoteLocations, bool keepList);
    ImportRemoteTracksCommand (const juce::StringArray& remoteLocations, bool keepList);

    juce::String getName() const override { return "import"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    /** The import list made by the last execute. */
    const core::Ref<stuff::Node>& getImportNode() const noexcept { return importNode; }

private:
    const stuff::Uri targetUri;
    const juce::StringArray locations;
    const bool keep;
    core::Ref<stuff::Node> importNode;
};

/** "mediaInfoVideoUpdate": runs an import or transfer, then reads the media properties of the
    rows it created in the target. Takes the inner command. 11 "OK" when the created rows make
    no address; "OK" otherwise, also when nothing was created or the update was cancelled. */
class UpdateRowsFromMediaInfoCommandDecorator : public stuff::MoveCommand
{
public:
    UpdateRowsFromMediaInfoCommandDecorator (const stuff::Uri& target, std::unique_ptr<stuff::MoveCommand> inner);

    juce::String getName() const override { return "mediaInfoVideoUpdate"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    const lube::IdSelection& getCreatedIds() const override { return inner->getCreatedIds(); }
    const lube::IdSelection& getTargetIds() const override { return inner->getTargetIds(); }

    /** The list whose new rows are read, and the command that makes them. */
    const stuff::Uri& getTarget() const noexcept { return targetUri; }
    const stuff::MoveCommand& getInner() const noexcept { return *inner; }

private:
    const stuff::Uri targetUri;
    std::unique_ptr<stuff::MoveCommand> inner;
};

} // namespace tracks
