#pragma once

#include "tracks/Track.h"
#include "tracks/list/Tracks.h"
#include "tracks/list/TracksNode.h"

#include "remote_media/Service.h"
#include "task/AsyncThreadedTask.h"
#include "task/TaskListener.h"
#include "vice/ViceThreadWithProgressWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace tracks
{

/** A track of an online service, made from the entry its listing returned: the location
    "remote-track://<service>/id/<item>" as its full path, the entry's values as its properties
    and the entry's addresses in its cloud-properties document, which the decks read to stream
    it. Built on any thread; read on the message thread. Not copyable. */
class RemoteTrack : public Track, public task::TaskListener
{
public:
    RemoteTrack (stuff::Rows* owner, const remote_media::RemoteEntry& entry);
    ~RemoteTrack() override;

    /** The 64-bit hash of the entry's internal id (h = h * 101 + code point). */
    lube::Id getId() const override { return id; }
    void getDisplayText (juce::String& text) const override;
    bool isPropertyEditable (lube::Id) const override { return false; }
    const lube::Value& getValue (lube::Id property) const override;
    /** Keeps the value in memory (the collection takes the track over when it is imported). */
    bool doSetValue (lube::Id property, const lube::Value& value) override;

    const remote_media::RemoteEntry& getEntry() const noexcept { return entry; }

    /** The row id of a remote track with that internal id. */
    static lube::Id idOf (const juce::String& internalId);

    /** Into the remote artwork cache under the row id, then announced as property 27. */
    void setArtwork (const lube::Value& artwork) override;

    /** The artwork download running for the track (null when none): the track listens to it
        until it ends, then takes its picture. */
    void setPendingArtworkTask (const core::Ref<task::AsyncThreadedTask>& retrieval);
    const core::Ref<task::AsyncThreadedTask>& getPendingArtworkTask() const noexcept { return pendingArtwork; }

    void taskFinished (task::Task* task) override;
    void taskAborted (task::Task* task) override;

private:
    /** The cached artwork, or the placeholder while a download is asked for. */
    const lube::Value& readArtwork() const;

    const remote_media::RemoteEntry entry;
    const lube::Id id;
    std::map<std::uint64_t, lube::Value> values;
    core::Ref<task::AsyncThreadedTask> pendingArtwork;
    mutable lube::Value shownArtwork;

    JUCE_DECLARE_NON_COPYABLE (RemoteTrack)
};

/** The progress callback of listings and imports: the context is the progress window, whose
    bar shows done of total; answers false (stop) once the window's thread was asked to end.
    Worker thread. */
bool listingProgressCallback (void* context, int done, int total);

/** A node of an online service's tree: the entry it stands for (its service, its path
    "remote-track://SoundCloud/..."), and whether a search at it asks the whole service. */
class RemoteTracksNode : public TracksNode
{
public:
    RemoteTracksNode (stuff::Repository* repository, const remote_media::RemoteEntry& entry, lube::Id id);
    RemoteTracksNode (stuff::Repository* repository, const juce::String& name, lube::Id id, remote_media::Service* service,
                      const juce::String& location);

    remote_media::Service* getService() const noexcept { return entry.service.get(); }
    const juce::String& getLocation() const noexcept { return entry.fullpath; }
    const remote_media::RemoteEntry& getEntry() const noexcept { return entry; }

    /** A search at this node asks the whole service. */
    bool isSearchable() const noexcept { return searchable; }
    void setSearchable (bool should) noexcept { searchable = should; }

    /** True once after a refresh dropped the children: the folders listed again are then
        announced, so that an open tree shows them. */
    bool takeRelisting() noexcept { return std::exchange (relisting, false); }

protected:
    stuff::NodeRows* createRows() override;
    void childrenUnloaded() override { relisting = true; }

private:
    const remote_media::RemoteEntry entry;
    bool searchable = false;
    bool relisting = false;
};

/** One service under "Cloud": its folders are listed from the service when first needed. */
class RemoteDriveNode : public RemoteTracksNode
{
public:
    RemoteDriveNode (stuff::Repository* repository, const remote_media::RemoteEntry& entry);

    juce::String getDisplayName() const override { return getName(); }

protected:
    /** Lists the service's folders at the node behind a modal progress window. */
    void populate() override;
};

/** One folder of a service, with its sub-folders listed on demand. */
class RemoteDirectoryNode : public RemoteTracksNode
{
public:
    RemoteDirectoryNode (stuff::Repository* repository, const remote_media::RemoteEntry& entry);

protected:
    void populate() override;
};

/** The tracks of a remote folder: listed from the service when made (behind a modal progress
    window), again on refresh or with a new search text. Message thread. */
class RemoteDirectoryTracks : public Tracks
{
public:
    RemoteDirectoryTracks (stuff::Node* node, const remote_media::RemoteEntry& folder);

    const juce::String& getSearchText() const noexcept { return searchText; }
    /** The text the next listing searches (empty: the folder's own listing). */
    void setSearchText (const juce::String& text) { searchText = text; }

    /** Drops every row and lists the folder again. */
    void refresh();

    const remote_media::RemoteEntry& getFolder() const noexcept { return folder; }

private:
    void list();

    const remote_media::RemoteEntry folder;
    juce::String searchText;
};

/** Lists one remote address on its worker thread: the service's browse with the progress
    callback, after the service allowed it (authorizeBrowse, which may show the login form, is
    asked on the message thread when the window is made). */
class RemoteListingWindow : public vice::ViceThreadWithProgressWindow
{
public:
    RemoteListingWindow (const remote_media::RemoteEntry& folder, bool withFolders, bool withTracks, const juce::String& query);
    ~RemoteListingWindow() override;

    void run() override;

    /** Runs the listing modally; the result's entries (none when refused or unknown). */
    remote_media::ListResult list();

private:
    const remote_media::RemoteEntry folder;
    const bool folders, tracks, allowed;
    const juce::String query;
    remote_media::ListResult result;
};

} // namespace tracks
