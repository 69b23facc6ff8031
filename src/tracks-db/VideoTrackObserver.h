#pragma once

#include "core/Ref.h"
#include "lube/Id.h"
#include "stuff/RowListener.h"
#include "stuff/RowsListener.h"

#include <cstddef>

namespace tracks
{
class Track;
}

namespace tracks_db
{

class CollectionTrack;

/** Keeps a collection track's link to its video track current: when the linked video row's
    title, artist or location changes, the track's video link text (property 45) is written
    again with the new values and its own sync mode, start offset and tempo ratio; when the
    video row leaves the collection, the link (46 and 45) is cleared. Both changes go through
    the track's doSetValue, so they are stored like the user's.

    The rows of a collection are made one by one while it loads, so a link can name a row that
    does not exist yet: such an observer waits in a table of the program until a track with
    that id is given its id (attachWaiting).

    Owned by its track, which outlives it. Message thread only; the waiting table has no lock. */
class VideoTrackObserver : public stuff::RowsListener, public stuff::RowListener
{
public:
    explicit VideoTrackObserver (CollectionTrack& owner);
    ~VideoTrackObserver() override;

    /** Gives the owner track to every observer waiting for its id, and empties that entry. */
    void attachWaiting();

    /** Follows the video row of the id (the invalid id: none). A row the owner's rows do not
        hold yet is waited for. */
    void setVideoId (lube::Id id);
    /** Listens to the track (null: none) instead of the previous one, and holds it. */
    void observeRow (tracks::Track* track);

    lube::Id getVideoTrackId() const noexcept { return videoId; }
    tracks::Track* getVideoRow() const noexcept { return videoRow.get(); }
    /** Whether the observer waits for its video row. */
    bool isWaiting() const;

    /** How many observers wait for a row of the id (for checks). */
    static std::size_t getNumWaitingFor (lube::Id id);

    void rowsChanged (stuff::Rows*) override {}
    void rowsRemoved (stuff::Rows* rows, const lube::IdSelection& removed) override;
    void rowPropertyChanged (stuff::Row* row, lube::Id property, const lube::Value& value) override;

private:
    /** Leaves the waiting table or the video row, and releases the row. */
    void detach();
    stuff::Rows* ownerRows() const;

    CollectionTrack& owner;
    lube::Id videoId;
    core::Ref<tracks::Track> videoRow;
};

} // namespace tracks_db
