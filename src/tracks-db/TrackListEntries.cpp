#include "tracks-db/TrackListEntries.h"

#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTables.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/TrackListRecords.h"

#include "lube/Columns.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackStatus.h"

#include <cmath>

namespace tracks_db
{

namespace
{

constexpr int playedStatus = 13;
constexpr std::int32_t autoPlayListId = 1;

bool isPlayed (const tracks::TrackListTrack& entry)
{
    const auto* source = entry.getSourceTrack();
    return source != nullptr && source->getStatus().contains (playedStatus);
}

// A list stores the collection track itself, also when an entry of another list is inserted;
// null for a track from outside the collection (a file track, say), whose id names no track of
// the Music table, or another one.
tracks::Track* collectionTrackOf (tracks::Track* track)
{
    auto* source = track != nullptr ? track->getSourceTrack() : nullptr;
    auto* stored = source != nullptr ? source : track;
    return dynamic_cast<CollectionTrack*> (stored) != nullptr ? stored : nullptr;
}

std::int32_t idOf (const tracks::Track& track)
{
    return static_cast<std::int32_t> (track.getId().getValue());
}

std::int32_t listIdOf (const tracks::TrackListModel& model)
{
    return static_cast<std::int32_t> (model.getIdentifier().getValue());
}

// Reads the list's entries in trackNo order and adds those whose track the source rows hold.
template<class EntryModel, class Record, class Make>
void loadEntries (tracks::TrackListTracks& list, sqlite_wrapper::Table& table, std::int32_t listId, Make&& make)
{
    const auto& source = list.getSourceRows();

    if (source == nullptr || !table.select ("playlistID", listId, "trackNo"))
        return;

    EntryModel scratch;
    Record record (scratch);

    while (table.readNext (record))
    {
        auto* track =
            dynamic_cast<tracks::Track*> (source->findRow (lube::Id (static_cast<std::uint64_t> (scratch.trackId))));

        if (track == nullptr)
            continue;

        list.addEntry (make (track, std::make_unique<EntryModel> (scratch)));
    }
}

// Stores a new entry of the track at the position, then makes its row; null when the table
// refuses it. The entry carries a provisional id until the insert gives it its row's.
template<class EntryModel, class Record, class Row, class Table>
core::Ref<tracks::TrackListTrack> storeEntry (stuff::Rows* owner, Table& table, std::int32_t& provisionalIds,
                                              std::int32_t listId, tracks::Track* track, std::int32_t position)
{
    track = collectionTrackOf (track);
    if (track == nullptr)
        return {};

    auto entry = std::make_unique<EntryModel>();
    entry->entryId = --provisionalIds;
    entry->listId = listId;
    entry->trackId = idOf (*track);
    entry->position.setInt32 (position);

    Record record (*entry);

    if (!table.insert (record))
        return {};

    return core::Ref<tracks::TrackListTrack> (new Row (owner, track, std::move (entry), table));
}

} // namespace

//==============================================================================
PlaylistTrack::PlaylistTrack (stuff::Rows* owner, tracks::Track* track,
                              std::unique_ptr<tracks::TrackListTrackModel> entry, TrackListTracksTable& entryTable)
    : tracks::TrackListTrack (owner, track, std::move (entry)), table (entryTable)
{
}

bool PlaylistTrack::hasAlternateLook() const
{
    return isPlayed (*this);
}

void PlaylistTrack::storePosition (std::int32_t)
{
    TrackListTrackUpdatePositionRecord record (getEntry());
    table.updateColumn (record);
}

//==============================================================================
HistoryTrack::HistoryTrack (stuff::Rows* owner, tracks::Track* track, std::unique_ptr<HistoryTrackModel> entry,
                            HistoryTracksTable& entryTable)
    : tracks::TrackListTrack (owner, track, std::move (entry)), table (entryTable)
{
}

HistoryTrackModel& HistoryTrack::getHistoryEntry() noexcept
{
    return static_cast<HistoryTrackModel&> (getEntry());
}

juce::String HistoryTrack::getColumnName (lube::Id property)
{
    switch (property.getValue())
    {
    case 8192:
        return "startTime";
    case 8193:
        return "stopTime";
    case 8194:
        return "playDuration";
    case 8195:
        return "player";
    case 8196:
        return "mixMode";
    case 8197:
        return "relativeStartTime";
    default:
        return {};
    }
}

bool HistoryTrack::hasAlternateLook() const
{
    return isPlayed (*this);
}

const lube::Value& HistoryTrack::getValue (lube::Id property) const
{
    const auto& entry = static_cast<const HistoryTrackModel&> (getEntry());

    switch (property.getValue())
    {
    case 8192:
        return entry.startTime;
    case 8193:
        return entry.stopTime;
    case 8194:
        return entry.playDuration;
    case 8195:
        return entry.player;
    case 8196:
        return entry.mixMode;
    case 8197:
        return entry.relativeStartTime;
    default:
        return tracks::TrackListTrack::getValue (property);
    }
}

bool HistoryTrack::doSetValue (lube::Id property, const lube::Value& value)
{
    auto& entry = getHistoryEntry();
    const auto number = value.toDouble();
    const auto finite = std::isfinite (number) ? number : 0.0;

    // Each field keeps its type: a value of another type is converted to it.
    switch (property.getValue())
    {
    case 8192:
        entry.startTime = lube::Value (std::in_place_type<lube::TimeSecsType>, juce::Time ((juce::int64)finite));
        break;
    case 8193:
        entry.stopTime = lube::Value (std::in_place_type<lube::TimeSecsType>, juce::Time ((juce::int64)finite));
        break;
    case 8194:
        entry.playDuration = lube::Value (std::in_place_type<lube::RelativeTimeType>, juce::RelativeTime (finite));
        break;
    case 8195:
        entry.player = lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, value.toString());
        break;
    case 8196:
        entry.mixMode = lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, value.toString());
        break;
    case 8197:
        entry.relativeStartTime = lube::Value (std::in_place_type<lube::RelativeTimeType>, juce::RelativeTime (finite));
        break;
    default:
        return tracks::TrackListTrack::doSetValue (property, value);
    }

    HistoryTrackUpdateRecord record (entry, getColumnName (property), getValue (property));
    table.updateColumn (record);
    return true;
}

bool HistoryTrack::isPropertyEditable (lube::Id property) const
{
    if (getColumnName (property).isNotEmpty())
        return false;

    return tracks::TrackListTrack::isPropertyEditable (property);
}

//==============================================================================
PlaylistTracks::PlaylistTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows,
                                const core::Ref<PlaylistModel>& listModel)
    : tracks::TrackListTracks (node, sourceRows), model (listModel),
      table (listModel->getDatabase()->getPlaylistsTracksTable())
{
    table.begin (true);
    loadEntries<tracks::TrackListTrackModel, TrackListTrackRecord> (
        *this, table, listIdOf (*model),
        [this] (tracks::Track* track, std::unique_ptr<tracks::TrackListTrackModel> entry)
        { return core::Ref<tracks::TrackListTrack> (new PlaylistTrack (this, track, std::move (entry), table)); });
    renumberFrom (0);
    table.commit();
}

void PlaylistTracks::beginInsert()
{
    table.begin (true);
}

void PlaylistTracks::endInsert()
{
    table.commit();
}

void PlaylistTracks::beginRemove()
{
    tracks::TrackListTracks::beginRemove();
    table.begin (true);
}

void PlaylistTracks::endRemove()
{
    tracks::TrackListTracks::endRemove();
    table.commit();
}

core::Ref<tracks::TrackListTrack> PlaylistTracks::createEntry (tracks::Track* track, std::int32_t position)
{
    return storeEntry<tracks::TrackListTrackModel, TrackListTrackRecord, PlaylistTrack> (
        this, table, provisionalIds, listIdOf (*model), track, position);
}

bool PlaylistTracks::removeEntry (tracks::TrackListTrack* entry)
{
    return table.remove (entry->getEntry().entryId);
}

//==============================================================================
HistoryTracks::HistoryTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows,
                              const core::Ref<HistoryModel>& listModel)
    : tracks::TrackListTracks (node, sourceRows), model (listModel),
      table (listModel->getDatabase()->getHistoryTracksTable())
{
    // One SELECT of a read connection sees one commit whole; the shared connection's reads
    // need a transaction for that, and wait for another thread's to end.
    std::unique_lock<std::mutex> reading;
    auto& reads = listModel->getDatabase()->getHistoryTracksReadTable (reading);
    const bool shared = &reads == &table;
    if (shared)
        table.begin (true);
    loadEntries<HistoryTrackModel, HistoryTrackRecord> (
        *this, reads, listIdOf (*model),
        [this] (tracks::Track* track, std::unique_ptr<HistoryTrackModel> entry)
        { return core::Ref<tracks::TrackListTrack> (new HistoryTrack (this, track, std::move (entry), table)); });
    renumberFrom (0);
    if (shared)
        table.commit();
}

void HistoryTracks::fillColumns (lube::Columns& columns)
{
    tracks::TrackListTracks::fillColumns (columns);

    const HistoryTrackModel defaults;
    columns.addColumn (lube::Id (8192), defaults.startTime);
    columns.addColumn (lube::Id (8193), defaults.stopTime);
    columns.addColumn (lube::Id (8194), defaults.playDuration);
    columns.addColumn (lube::Id (8195), defaults.player);
    columns.addColumn (lube::Id (8196), defaults.mixMode);
    columns.addColumn (lube::Id (8197), defaults.relativeStartTime);
}

void HistoryTracks::beginUpdate()
{
    table.begin (true);
}

void HistoryTracks::endUpdate()
{
    table.commit();
}

void HistoryTracks::beginInsert()
{
    table.begin (true);
}

void HistoryTracks::endInsert()
{
    table.commit();
}

void HistoryTracks::beginRemove()
{
    table.begin (true);
}

void HistoryTracks::endRemove()
{
    table.commit();
}

core::Ref<tracks::TrackListTrack> HistoryTracks::createEntry (tracks::Track* track, std::int32_t position)
{
    return storeEntry<HistoryTrackModel, HistoryTrackRecord, HistoryTrack> (this, table, provisionalIds,
                                                                            listIdOf (*model), track, position);
}

bool HistoryTracks::removeEntry (tracks::TrackListTrack* entry)
{
    return table.remove (entry->getEntry().entryId);
}

//==============================================================================
AutoTracks::AutoTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows, TrackListTracksTable& entryTable)
    : tracks::TrackListTracks (node, sourceRows), table (entryTable)
{
    table.drop();
    table.create();
}

AutoTracks::~AutoTracks()
{
    // The entries go with their table; the rows are released before it is dropped.
    clearRows();
    table.drop();
}

void AutoTracks::beginInsert()
{
    table.begin (true);
}

void AutoTracks::endInsert()
{
    table.commit();
}

void AutoTracks::beginRemove()
{
    tracks::TrackListTracks::beginRemove();
    table.begin (true);
}

void AutoTracks::endRemove()
{
    tracks::TrackListTracks::endRemove();
    table.commit();
}

core::Ref<tracks::TrackListTrack> AutoTracks::createEntry (tracks::Track* track, std::int32_t position)
{
    return storeEntry<tracks::TrackListTrackModel, TrackListTrackRecord, AutoTrack> (this, table, provisionalIds,
                                                                                     autoPlayListId, track, position);
}

bool AutoTracks::removeEntry (tracks::TrackListTrack* entry)
{
    return table.remove (entry->getEntry().entryId);
}

//==============================================================================
PrepareTracks::PrepareTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows,
                              PrepareTracksTable& entryTable)
    : tracks::TrackSetTracks (node, sourceRows), table (entryTable)
{
    table.drop();
    table.create();
}

PrepareTracks::~PrepareTracks()
{
    clearRows();
    table.drop();
}

void PrepareTracks::beginInsert()
{
    table.begin (true);
}

void PrepareTracks::endInsert()
{
    table.commit();
}

void PrepareTracks::beginRemove()
{
    table.begin (true);
}

void PrepareTracks::endRemove()
{
    table.commit();
}

core::Ref<tracks::TrackSetTrack> PrepareTracks::createEntry (tracks::Track* track)
{
    track = collectionTrackOf (track);
    if (track == nullptr)
        return {};

    auto entry = std::make_unique<tracks::TrackListTrackModel>();
    entry->entryId = --provisionalIds;
    entry->trackId = idOf (*track);

    PrepareTrackRecord record (entry->entryId, entry->trackId);

    if (!table.insert (record))
        return {};

    return core::Ref<tracks::TrackSetTrack> (new tracks::TrackSetTrack (this, track, std::move (entry)));
}

bool PrepareTracks::removeEntry (tracks::TrackSetTrack* entry)
{
    return table.remove (entry->getEntry().entryId);
}

} // namespace tracks_db
