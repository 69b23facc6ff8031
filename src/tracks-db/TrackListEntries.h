#pragma once

#include "tracks-db/TrackListModels.h"

#include "tracks/list/TrackListTrack.h"
#include "tracks/list/TrackListTracks.h"
#include "tracks/list/TrackSetTracks.h"

namespace sqlite_wrapper
{
class Table;
}

namespace tracks_db
{

class TrackListTracksTable;
class HistoryTracksTable;
class PrepareTracksTable;

/** A playlist entry: its position changes are written to its PlaylistsTracks row (or the
    table it was made for). A played track shows in the alternate look. */
class PlaylistTrack : public tracks::TrackListTrack
{
public:
    PlaylistTrack (stuff::Rows* owner, tracks::Track* track, std::unique_ptr<tracks::TrackListTrackModel> entry,
                   TrackListTracksTable& table);

    bool hasAlternateLook() const override;
    /** Writes the position to the entry's row; a failed write leaves the position changed in
        memory only. */
    void storePosition (std::int32_t newPosition) override;

private:
    TrackListTracksTable& table;
};

/** An entry of the automatic-playback list, kept in AutoTracks. */
class AutoTrack : public PlaylistTrack
{
public:
    using PlaylistTrack::PlaylistTrack;
};

/** A history entry: its start and stop time, play duration, player, mix mode and start within
    the session (8192 to 8197) are its own, read-only for the user, and each change is written
    at once to its HistoryTracks row. */
class HistoryTrack : public tracks::TrackListTrack
{
public:
    HistoryTrack (stuff::Rows* owner, tracks::Track* track, std::unique_ptr<HistoryTrackModel> entry,
                  HistoryTracksTable& table);

    bool hasAlternateLook() const override;
    const lube::Value& getValue (lube::Id property) const override;
    bool doSetValue (lube::Id property, const lube::Value& value) override;
    bool isPropertyEditable (lube::Id property) const override;

    HistoryTrackModel& getHistoryEntry() noexcept;

    /** The HistoryTracks column of a history property (8192 to 8197); empty for others. */
    static juce::String getColumnName (lube::Id property);

private:
    HistoryTracksTable& table;
};

//==============================================================================
/** The entries of one playlist, read from PlaylistsTracks at construction (in trackNo order,
    then numbered 1 to n again, each changed position written back). An entry whose track is
    not in the source rows is left out and stays in the table. Every insertion or removal
    batch, its renumbering included, is one exclusive transaction. */
class PlaylistTracks : public tracks::TrackListTracks
{
public:
    PlaylistTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows, const core::Ref<PlaylistModel>& model);

    void beginInsert() override;
    void endInsert() override;
    void beginRemove() override;
    void endRemove() override;

protected:
    core::Ref<tracks::TrackListTrack> createEntry (tracks::Track* track, std::int32_t position) override;
    bool removeEntry (tracks::TrackListTrack* entry) override;

private:
    core::Ref<PlaylistModel> model;
    TrackListTracksTable& table;
    std::int32_t provisionalIds = 0;
};

/** The entries of one history session, read from HistoryTracks at construction in trackNo
    order. Sessions keep the positions they were stored with: they have no order column and
    are never renumbered. */
class HistoryTracks : public tracks::TrackListTracks
{
public:
    HistoryTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows, const core::Ref<HistoryModel>& model);

    /** The entry columns, then the six history properties with their defaults. */
    void fillColumns (lube::Columns& columns) override;
    /** None. */
    lube::Id getOrderColumn() const override { return {}; }

    /** A batch change (an entry made and given its values, say) is one exclusive transaction;
        the insertions and removals within it join it. */
    void beginUpdate() override;
    void endUpdate() override;
    void beginInsert() override;
    void endInsert() override;
    void beginRemove() override;
    void endRemove() override;

protected:
    core::Ref<tracks::TrackListTrack> createEntry (tracks::Track* track, std::int32_t position) override;
    bool removeEntry (tracks::TrackListTrack* entry) override;

private:
    core::Ref<HistoryModel> model;
    HistoryTracksTable& table;
    std::int32_t provisionalIds = 0;
};

/** The automatic-playback list: its table is dropped and created again when the list is made,
    so it always starts empty, and dropped when the list goes. Entries belong to the list 1. */
class AutoTracks : public tracks::TrackListTracks
{
public:
    AutoTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows, TrackListTracksTable& table);
    ~AutoTracks() override;

    void beginInsert() override;
    void endInsert() override;
    void beginRemove() override;
    void endRemove() override;

protected:
    core::Ref<tracks::TrackListTrack> createEntry (tracks::Track* track, std::int32_t position) override;
    bool removeEntry (tracks::TrackListTrack* entry) override;

private:
    TrackListTracksTable& table;
    std::int32_t provisionalIds = 0;
};

/** The prepare list: an unordered set holding each track at most once (a second entry of a
    track is refused by the table). Its table lives exactly as long as the list. */
class PrepareTracks : public tracks::TrackSetTracks
{
public:
    PrepareTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows, PrepareTracksTable& table);
    ~PrepareTracks() override;

    void beginInsert() override;
    void endInsert() override;
    void beginRemove() override;
    void endRemove() override;

protected:
    core::Ref<tracks::TrackSetTrack> createEntry (tracks::Track* track) override;
    bool removeEntry (tracks::TrackSetTrack* entry) override;

private:
    PrepareTracksTable& table;
    std::int32_t provisionalIds = 0;
};

} // namespace tracks_db
