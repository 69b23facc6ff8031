#pragma once

#include "tracks/xmltracks/LibraryTrackRow.h"
#include "tracks/xmltracks/LibraryTree.h"
#include "tracks/xmltracks/XmlLibrary.h"
#include "tracks/xmltracks/traktor/TraktorLibraryReader.h"
#include "tracks/xmltracks/vdj/VdjLibraryReader.h"

#include "tracks/BeatGridBase.h"
#include "tracks/CueLoops.h"

#include <memory>
#include <vector>

namespace tracks
{

/** The row of one track of a Traktor or VirtualDJ library: the model's fields as track
    properties, and the beat grid and cue points its model makes, built when first asked for.
    Type (37) follows the model's video flag: the row of a video file reads the file's video
    properties when it is made, and one whose resolution cannot be read is no video (its
    model's flag is cleared). It keeps its model alive. */
class XmlCollectionTrack : public LibraryTrackRow
{
public:
    XmlCollectionTrack (stuff::Rows* owner, const core::Ref<XmlTrackModel>& model);
    ~XmlCollectionTrack() override;

    const XmlTrackModel& getModel() const noexcept { return *model; }

    lube::Id getId() const override { return lube::Id (static_cast<std::uint64_t> (model->id)); }
    void getDisplayText (juce::String& text) const override { text = model->title; }

    /** Made from the model on the first call (most rows of a large library are never asked). */
    core::Ref<CueLoops> getCueLoops() const override;
    const BeatGridBase& getBeatGrid() const;

    bool makeValue (lube::Id property, lube::Value& value) const override;

    /** For an import that has copied the track and owns the library alone (nobody browses it):
        lets go of what the copy took and nothing reads again, the comment text (a library's
        largest, cut to its first 256 characters in the collection), the cue points, the grid
        and the model's cue records, besides the values made so far. The row then shows no
        comment, no cue points and an empty grid. */
    void releaseCopiedTrack();

protected:
    /** A playlist entry reads nothing from the file: its video values are the collection row's. */
    XmlCollectionTrack (stuff::Rows* owner, const core::Ref<XmlTrackModel>& model, bool readVideo);

    const core::Ref<XmlTrackModel> model;

private:
    mutable std::unique_ptr<BeatGridBase> grid;
    mutable core::Ref<CueLoops> cues;
    mutable bool cuesMade = false;

    JUCE_DECLARE_NON_COPYABLE (XmlCollectionTrack)
};

using TraktorCollectionTrack = XmlCollectionTrack;
using VdjCollectionTrack = XmlCollectionTrack;

/** A playlist entry: the model's values without Gain, file name and the video values, an id
    of its own (the playlist's id + its position) and its position (property 47). */
class XmlPlaylistTrack : public XmlCollectionTrack
{
public:
    XmlPlaylistTrack (stuff::Rows* owner, const core::Ref<XmlTrackModel>& model, std::uint64_t rowId, std::int64_t position);

    lube::Id getId() const override { return lube::Id (rowId); }
    const lube::Value& getValue (lube::Id property) const override;
    bool isPropertyEditable (lube::Id) const override { return false; }
    bool doSetValue (lube::Id, const lube::Value&) override { return false; }

private:
    const std::uint64_t rowId;
    lube::Value positionValue;
};

using TraktorPlaylistTrack = XmlPlaylistTrack;
using VdjPlaylistTrack = XmlPlaylistTrack;

/** "All Tracks" of a Traktor or VirtualDJ library, with the family's columns. */
class XmlCollectionTracks : public Tracks
{
public:
    XmlCollectionTracks (stuff::Node* node, std::vector<std::uint64_t> columnOrder) : Tracks (node), order (std::move (columnOrder)) {}

    void addTrack (const core::Ref<XmlTrackModel>& model);
    void fillColumns (lube::Columns& columns) override { fillLibraryColumns (columns, order); }
    void getNames (juce::String& plural, juce::String& singular) const override;

private:
    const std::vector<std::uint64_t> order;
};

/** The entries of one playlist, made from its model when the list is made. */
class XmlPlaylistTracks : public Tracks
{
public:
    XmlPlaylistTracks (stuff::Node* node, const core::Ref<XmlPlaylistModel>& playlist, std::vector<std::uint64_t> columnOrder);

    void fillColumns (lube::Columns& columns) override { fillLibraryColumns (columns, order); }
    void getNames (juce::String& plural, juce::String& singular) const override;

private:
    const core::Ref<XmlPlaylistModel> playlist;
    const std::vector<std::uint64_t> order;
};

struct TraktorCollectionTracks : XmlCollectionTracks
{
    explicit TraktorCollectionTracks (stuff::Node* node);
};
struct TraktorPlaylistTracks : XmlPlaylistTracks
{
    TraktorPlaylistTracks (stuff::Node* node, const core::Ref<XmlPlaylistModel>& playlist);
};
struct VdjCollectionTracks : XmlCollectionTracks
{
    explicit VdjCollectionTracks (stuff::Node* node);
};
struct VdjPlaylistTracks : XmlPlaylistTracks
{
    VdjPlaylistTracks (stuff::Node* node, const core::Ref<XmlPlaylistModel>& playlist);
};

/** What the Traktor and VirtualDJ families share in the tree (LibraryTree.h). */
struct XmlFamilyBase
{
    using Library = XmlLibrary;
    using ReaderBase = XmlLibraryReader;
    using Listener = XmlLibraryReaderListener;
    using Track = XmlTrackModel;
    using Playlist = XmlPlaylistModel;
    static const juce::String& titleOf (const XmlTrackModel& track) { return track.title; }
};

struct TraktorFamily : XmlFamilyBase
{
    using Reader = TraktorLibraryReader;
    using CollectionTracks = TraktorCollectionTracks;
    using PlaylistTracks = TraktorPlaylistTracks;
    static juce::String playlistsRootName() { return "import-Traktor"; }
    static juce::String windowTitle() { return juce::translate ("Loading Traktor Library..."); }
    static juce::String noticeTitle() { return "Traktor"; }
    static juce::String failureText() { return "The Traktor collection \"FILE\" could not be read"; }
    static constexpr bool announcesCounts = true;
    static constexpr bool skipsRepeatedFolders = false;
};

struct VdjFamily : XmlFamilyBase
{
    using Reader = VdjLibraryReader;
    using CollectionTracks = VdjCollectionTracks;
    using PlaylistTracks = VdjPlaylistTracks;
    static juce::String playlistsRootName() { return "import-VirtualDJ"; }
    static juce::String windowTitle() { return juce::translate ("Loading VirtualDJ Library..."); }
    static juce::String noticeTitle() { return "VirtualDJ"; }
    static juce::String failureText() { return "The VirtualDJ database \"FILE\" could not be read"; }
    static constexpr bool announcesCounts = false;
    static constexpr bool skipsRepeatedFolders = true;
};

using TraktorCollectionContentNode = LibraryCollectionContentNode<TraktorFamily>;
using TraktorPlaylistsRootNode = LibraryPlaylistsRootNode<TraktorFamily>;
using TraktorPlaylistNode = LibraryPlaylistNode<TraktorFamily>;
using TraktorPlaylistFolderNode = LibraryPlaylistFolderNode<TraktorFamily>;
using TraktorLoadingProgressWindow = LibraryLoadingProgressWindow<TraktorFamily>;

using VdjCollectionContentNode = LibraryCollectionContentNode<VdjFamily>;
using VdjPlaylistsRootNode = LibraryPlaylistsRootNode<VdjFamily>;
using VdjPlaylistNode = LibraryPlaylistNode<VdjFamily>;
using VdjPlaylistFolderNode = LibraryPlaylistFolderNode<VdjFamily>;
using VdjLoadingProgressWindow = LibraryLoadingProgressWindow<VdjFamily>;

} // namespace tracks
