#pragma once

#include "tracks/xmltracks/rekordbox/RkbLibraryReader.h"
#include "tracks/xmltracks/rekordbox/RkbTracks.h"

#include "tracks/TrackSourceNodes.h"
#include "tracks/list/Tracks.h"
#include "tracks/list/TracksNode.h"
#include "vice/ViceThreadWithProgressWindow.h"

#include <functional>
#include <mutex>
#include <vector>

namespace tracks
{

/** A playlist entry of a rekordbox library: the row of its track, with an id of its own (the
    playlist's id + its position) and its position in the list (property 47). */
class RkbPlaylistTrack : public RkbCollectionTrack
{
public:
    RkbPlaylistTrack (stuff::Rows* owner, const core::Ref<RkbTrackModel>& model, std::uint64_t rowId, std::int64_t position);

    lube::Id getId() const override { return lube::Id (rowId); }
    const lube::Value& getValue (lube::Id property) const override;
    bool isPropertyEditable (lube::Id) const override { return false; }
    bool doSetValue (lube::Id, const lube::Value&) override { return false; }

private:
    const std::uint64_t rowId;
    lube::Value positionValue;
};

/** "All Tracks": one row per track of the library, in reading order, handed over on the
    message thread once the reading has ended. Message thread. */
class RkbCollectionTracks : public Tracks
{
public:
    explicit RkbCollectionTracks (stuff::Node* node) : Tracks (node) {}

    void addTrack (const core::Ref<RkbTrackModel>& model);
    void fillColumns (lube::Columns& columns) override;
    void getNames (juce::String& plural, juce::String& singular) const override;
};

/** The entries of one playlist, made from its model when the list is made. */
class RkbPlaylistTracks : public Tracks
{
public:
    RkbPlaylistTracks (stuff::Node* node, const core::Ref<RkbPlaylistModel>& playlist);

    void fillColumns (lube::Columns& columns) override;
    void getNames (juce::String& plural, juce::String& singular) const override;

private:
    const core::Ref<RkbPlaylistModel> playlist;
};

/** "All Tracks" (id 2). */
class RkbCollectionContentNode : public TracksNode
{
public:
    explicit RkbCollectionContentNode (stuff::Repository* repository);

protected:
    stuff::NodeRows* createRows() override;
};

/** "import-Rekordbox" (id 3): a node per top-level folder or playlist. */
class RkbPlaylistsRootNode : public TracksNode
{
public:
    RkbPlaylistsRootNode (stuff::Repository* repository, const core::Ref<RkbLibrary>& library);

    /** Adds a folder or playlist node per model, in order; sibling names may repeat. */
    static void addPlaylistNodes (stuff::Node& parent, const std::vector<core::Ref<RkbPlaylistModel>>& playlists);

protected:
    void populate() override;
    stuff::NodeRows* createRows() override { return new stuff::EmptyNodeRows (this); }

private:
    const core::Ref<RkbLibrary> library;
};

/** A playlist, named after its model (held, so that a refresh that clears the library leaves
    the node and its rows whole), its id the model's. */
class XmlPlaylistNode : public TracksNode
{
public:
    XmlPlaylistNode (stuff::Repository* repository, const core::Ref<RkbPlaylistModel>& playlist);

    const core::Ref<RkbPlaylistModel>& getPlaylist() const noexcept { return playlist; }

protected:
    stuff::NodeRows* createRows() override;

    const core::Ref<RkbPlaylistModel> playlist;
};

/** A folder: a node per child folder or playlist. */
class XmlPlaylistFolderNode : public XmlPlaylistNode
{
public:
    XmlPlaylistFolderNode (stuff::Repository* repository, const core::Ref<RkbPlaylistModel>& playlist);

protected:
    void populate() override;
    stuff::NodeRows* createRows() override { return new stuff::EmptyNodeRows (this); }
};

/** Reads a rekordbox library file on its thread behind a window titled "Loading rekordbox
    Library...", with "Cancel": the tracks read are collected (taken on the message thread
    afterwards), progress and the title or playlist name shown as they pass. Cancel stops the
    reader, which then completes the playlist tree without making more tracks. */
class RkbLoadingProgressWindow : public vice::ViceThreadWithProgressWindow, private RkbLibraryReaderListener
{
public:
    RkbLoadingProgressWindow (RkbLibrary& library, const juce::String& path);

    /** How the window is run (tests run it their way); empty: runThread at priority 5. */
    using WindowRunner = std::function<void (vice::ViceThreadWithProgressWindow&)>;
    static void setWindowRunner (WindowRunner runner);

    /** Runs it (the runner, or runThread) and waits for its thread to end. Message thread. */
    void runAndWait();

    bool wasRead() const noexcept { return read; }
    const core::XmlStreamFailure& getFailure() const noexcept { return failure; }
    const std::vector<core::Ref<RkbTrackModel>>& getTracksRead() const noexcept { return tracksRead; }

    /** A text longer than 50 characters as its first 47 and "...". */
    static juce::String shownText (const juce::String& text);

private:
    void run() override;
    void userCancelled() override;
    void trackRead (RkbLibraryReader*, int index, int count, RkbTrackModel* track) override;
    void playlistRead (RkbLibraryReader*, std::int64_t id, int total, RkbPlaylistModel* playlist) override;

    RkbLibrary& library;
    const juce::String path;
    std::mutex readerLock;
    RkbLibraryReader* reader = nullptr;
    std::atomic<bool> cancelled { false };
    bool read = false;
    core::XmlStreamFailure failure;
    std::vector<core::Ref<RkbTrackModel>> tracksRead;
};

} // namespace tracks
