#pragma once

#include "tracks/Track.h"
#include "tracks/list/TrackListTrackModel.h"

#include <memory>

namespace tracks
{

/** One entry of a track list (a playlist, a history list, a sample bank, the automatic-playback
    list): a track that stands for another one, its source, so that one track can appear in many
    lists and many times in one list.

    The entry answers its own status (taking over the source's inherited kinds whenever the
    source's status changes) and its own position (property 47); every other property is the
    source's, read and changed there, and the source's changes are announced again as the
    entry's own. Shared through core::Ref; message thread. Not copyable. */
class TrackListTrack : public Track, public stuff::RowListener
{
public:
    /** Holds the source, owns the entry, listens to the source and starts with a copy of the
        source's status. Without an entry model, a new one. */
    TrackListTrack (stuff::Rows* owner, Track* source, std::unique_ptr<TrackListTrackModel> entry);
    /** Stops listening to the source before letting go of it. */
    ~TrackListTrack() override;

    /** The entry's id, widened with its sign. */
    lube::Id getId() const override;
    /** The source's text. */
    void getDisplayText (juce::String& text) const override;
    /** False for the position; otherwise the source's answer. */
    bool isPropertyEditable (lube::Id property) const override;
    /** Its own status and position; any other property is the source's. */
    const lube::Value& getValue (lube::Id property) const override;
    /** The position is stored here (true also when it did not change; storePosition only
        when it did); any other property is set on the source, with the source's
        notifications, and the source's answer is returned. */
    bool doSetValue (lube::Id property, const lube::Value& value) override;

    /** Stands for another track from now on (a saved hot sample for its collection track):
        stops listening to the old source, listens to the new one and takes its status. A null
        track is ignored. */
    void setSourceTrack (Track* newSource);

    const Track* getSourceTrack() const override { return source.get(); }
    Track* getSourceTrack() override { return source.get(); }

    /** From 1; -1 while the entry has no place. */
    std::int32_t getPosition() const;

    TrackListTrackModel& getEntry() noexcept { return *entry; }
    const TrackListTrackModel& getEntry() const noexcept { return *entry; }

    /** Called after the position changed; the list kinds store it. Nothing here. */
    virtual void storePosition (std::int32_t newPosition);

    /** A status change of the source refreshes this entry's status; any other change is
        announced again as this entry's. */
    void rowPropertyChanged (stuff::Row* row, lube::Id property, const lube::Value& value) override;

private:
    core::Ref<Track> source;
    std::unique_ptr<TrackListTrackModel> entry;

    JUCE_DECLARE_NON_COPYABLE (TrackListTrack)
};

} // namespace tracks
