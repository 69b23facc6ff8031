#pragma once

#include "tracks/xmltracks/rekordbox/RkbLibraryReader.h"
#include "tracks/xmltracks/rekordbox/RkbTracks.h"

#include "tracks/xmltracks/LibraryTree.h"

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

/** The rekordbox family of the imported library tree (LibraryTree.h). */
struct RkbFamily
{
    using Library = RkbLibrary;
    using Reader = RkbLibraryReader;
    using ReaderBase = RkbLibraryReader;
    using Listener = RkbLibraryReaderListener;
    using Track = RkbTrackModel;
    using Playlist = RkbPlaylistModel;
    using CollectionTracks = RkbCollectionTracks;
    using PlaylistTracks = RkbPlaylistTracks;

    static juce::String playlistsRootName() { return "import-Rekordbox"; }
    static juce::String windowTitle() { return juce::translate ("Loading rekordbox Library..."); }
    static juce::String noticeTitle() { return juce::translate ("rekordbox"); }
    static juce::String failureText() { return "The rekordbox library \"FILE\" could not be read"; }
    static const juce::String& titleOf (const RkbTrackModel& track) { return track.name; }
    static constexpr bool announcesCounts = true;
    static constexpr bool skipsRepeatedFolders = false;
};

/** "All Tracks" (id 2). */
using RkbCollectionContentNode = LibraryCollectionContentNode<RkbFamily>;
/** "import-Rekordbox" (id 3): a node per top-level folder or playlist. */
using RkbPlaylistsRootNode = LibraryPlaylistsRootNode<RkbFamily>;
/** A playlist, and a folder of them. */
using XmlPlaylistNode = LibraryPlaylistNode<RkbFamily>;
using XmlPlaylistFolderNode = LibraryPlaylistFolderNode<RkbFamily>;
/** Reads a rekordbox library file behind a window titled "Loading rekordbox Library...". */
using RkbLoadingProgressWindow = LibraryLoadingProgressWindow<RkbFamily>;

} // namespace tracks
