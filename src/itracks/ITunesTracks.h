#pragma once

#include "itracks/ITunesLibrary.h"

#include "tracks/Track.h"
#include "tracks/list/Tracks.h"

#include <array>
#include <memory>

namespace itracks
{

/** One track of the iTunes library as a row: its values are the model's fields as the track
    properties (made when first asked for), its id is the persistent id, its text the title.
    Setting the dynamic property "playing" on it shows the playing mark (status kind 6);
    removing it takes the mark away. Its artwork is read from the file's tags when first asked
    for (getArtwork). Message thread. Not copyable. */
class ITunesCollectionTrack : public tracks::Track
{
public:
    ITunesCollectionTrack (stuff::Rows* owner, const core::Ref<ITunesTrackModel>& model);
    ~ITunesCollectionTrack() override;

    const ITunesTrackModel& getModel() const noexcept { return *model; }

    lube::Id getId() const override;
    void getDisplayText (juce::String& text) const override { text = model->title; }
    bool isPropertyEditable (lube::Id) const override { return false; }
    const lube::Value& getValue (lube::Id property) const override;
    lube::Value copyValue (lube::Id property) const override;
    const lube::Value* findReadyValue (lube::Id property) const override;
    bool doSetValue (lube::Id, const lube::Value&) override { return false; }

    /** Keeps the artwork as the answer for property 27 and announces it; it is never read
        from the file afterwards. */
    void setArtwork (const lube::Value& artwork) override;

    /** The first time, reads the picture from the tags of the file at the row's location and
        keeps it (scaled as the collection's artwork is) as the answer for property 27,
        announced; then hands the artwork on as every track does. A file that is not there
        (a Windows library's drive-letter path, say) or whose tags hold no picture leaves the
        list's empty artwork, quietly. The file is read once per row, on the asking thread. */
    void getArtwork (lube::Value& artwork) const override;

    void propertyChanged (lube::DynamicPropertyContainer*, const juce::String& name) override;
    void propertyRemoved (lube::DynamicPropertyContainer*, const juce::String& name) override;

    /** The status kind of the playing mark. */
    static constexpr std::int32_t playingKind = 6;

protected:
    /** The model's field for the property as its value; false for a property it has none of. */
    bool makeValue (lube::Id property, lube::Value& value) const;

private:
    static constexpr std::size_t lastField = 37;

    const core::Ref<ITunesTrackModel> model;
    lube::Value artworkValue;
    mutable bool artworkLoaded = false;
    mutable std::unique_ptr<std::array<lube::Value, lastField + 1>> made;

    JUCE_DECLARE_NON_COPYABLE (ITunesCollectionTrack)
};

/** An entry of a playlist: its own row id and its position (from 1) besides the track's values. */
class ITunesPlaylistTrack : public ITunesCollectionTrack
{
public:
    ITunesPlaylistTrack (stuff::Rows* owner, const core::Ref<ITunesTrackModel>& model, std::uint64_t rowId, std::int64_t position);

    lube::Id getId() const override { return lube::Id (rowId); }
    const lube::Value& getValue (lube::Id property) const override;
    lube::Value copyValue (lube::Id property) const override;
    const lube::Value* findReadyValue (lube::Id property) const override;

    std::int64_t getPosition() const noexcept { return position; }

private:
    const std::uint64_t rowId;
    const std::int64_t position;
    lube::Value positionValue;
};

/** "Music": one row per accepted track of the library, in reading order. The full read hands
    its tracks over on the message thread once it has ended (takeTracks), so that no view ever
    sees the list change under it. Message thread. */
class ITunesCollectionTracks : public tracks::Tracks
{
public:
    explicit ITunesCollectionTracks (stuff::Node* node);

    /** Appends a row for the model; tells nobody. */
    void addTrack (const core::Ref<ITunesTrackModel>& model);
    /** Appends rows for the models in order; tells nobody. */
    void takeTracks (const std::vector<core::Ref<ITunesTrackModel>>& models);
    /** Drops every row; tells nobody. */
    void clear() { clearTracks(); }

    void fillColumns (lube::Columns& columns) override;
    void getNames (juce::String& plural, juce::String& singular) const override;
};

/** The entries of one playlist, filled from its model when made (and again by the updater after
    the full read): row ids from the playlist's "Playlist ID" + 1 on. Message thread. */
class ITunesPlaylistTracks : public tracks::Tracks
{
public:
    ITunesPlaylistTracks (stuff::Node* node, const core::Ref<ITunesPlaylistModel>& playlist);

    /** Appends a row per entry of the model; tells nobody. */
    void fill();

    void fillColumns (lube::Columns& columns) override;
    void getNames (juce::String& plural, juce::String& singular) const override;

    const core::Ref<ITunesPlaylistModel>& getPlaylist() const noexcept { return playlist; }

private:
    const core::Ref<ITunesPlaylistModel> playlist;
};

} // namespace itracks
