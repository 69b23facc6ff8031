#include "tracks-db/TrackListModels.h"

#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTables.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/SampleTracks.h"
#include "tracks-db/TrackListEntries.h"
#include "tracks-db/TrackListRecords.h"

#include "lube/DynamicPropertyContainer.h"
#include "lube/IdRegistry.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "stuff/Node.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/VideoTrackLink.h"

#include <atomic>

namespace tracks_db
{

namespace
{

// Rows for a list node of the collection: its entries over the collection's Music rows; none
// while that collection is not open.
template<class Rows, class Model> stuff::NodeRows* makeListRows (stuff::Node* node, Model* model)
{
    if (node == nullptr || model == nullptr || model->getDatabase() == nullptr)
        return nullptr;

    const auto music = findMusicRows (*node);

    if (music == nullptr)
        return nullptr;

    return new Rows (node, music, core::Ref<Model> (model));
}

bool readFlag (const lube::DynamicPropertyContainer* properties, const juce::String& name)
{
    lube::Value value;
    return properties != nullptr && properties->getProperty (name, value) && value.getBool();
}

} // namespace

//==============================================================================
PlaylistModel::PlaylistModel (CollectionDatabase* collectionDatabase, TrackListModel* parentModel)
    : tracks::TrackListModel (parentModel), database (collectionDatabase)
{
}

PlaylistModel::PlaylistModel (CollectionDatabase* collectionDatabase, const juce::String& modelName,
                              lube::Id modelIdentifier)
    : tracks::TrackListModel (modelName, modelIdentifier), database (collectionDatabase)
{
}

bool PlaylistModel::store()
{
    TrackListRecord record (*this);
    return database != nullptr && database->getPlaylistsTable().update (record);
}

stuff::NodeRows* PlaylistModel::createRows (stuff::Node* node)
{
    if (isFolder())
        return nullptr;

    return makeListRows<PlaylistTracks> (node, this);
}

void PlaylistModel::loadChildren (std::vector<core::Ref<TrackListModel>>& children)
{
    children.clear();

    if (database == nullptr)
        return;

    auto& table = database->getPlaylistsTable();

    if (!table.selectChildren (static_cast<int> (getIdentifier().getValue())))
        return;

    for (;;)
    {
        core::Ref<PlaylistModel> child (new PlaylistModel (database, this));
        TrackListRecord record (*child);

        if (!table.readNext (record))
            break;

        child->setRenamable (true);
        child->setStored (true);
        children.push_back (child);
    }
}

core::Ref<tracks::TrackListModel> PlaylistModel::createChild (const juce::String& name, int kind,
                                                              const lube::DynamicPropertyContainer*)
{
    if (database == nullptr)
        return {};

    core::Ref<PlaylistModel> child (new PlaylistModel (database, this));
    child->setFolder (kind == 1);
    child->setName (name, false);
    child->setRenamable (true);

    TrackListRecord record (*child);

    if (!database->getPlaylistsTable().insert (record))
        return {};

    child->setStored (true);
    return child;
}

bool PlaylistModel::removeChild (TrackListModel* child)
{
    return child != nullptr && database != nullptr &&
           database->getPlaylistsTable().removeTree (static_cast<int> (child->getIdentifier().getValue()));
}

bool PlaylistModel::moveChild (TrackListModel* child)
{
    if (child == nullptr || database == nullptr || !adoptChild (child))
        return false;

    TrackListRecord record (*child);
    return database->getPlaylistsTable().update (record);
}

PlaylistRootModel::PlaylistRootModel (CollectionDatabase* collectionDatabase, const juce::String& modelName,
                                      lube::Id modelIdentifier)
    : PlaylistModel (collectionDatabase, modelName, modelIdentifier)
{
    setFolder (true);
}

//==============================================================================
HistoryModel::HistoryModel (CollectionDatabase* collectionDatabase, TrackListModel* parentModel)
    : tracks::TrackListModel (parentModel), database (collectionDatabase),
      creationTime (std::in_place_type<lube::TimeType>, juce::Time())
{
    setRenamable (false);
}

HistoryModel::HistoryModel (const HistoryModel& other, TrackListModel* parentModel)
    : tracks::TrackListModel (other), database (other.database), creationTime (other.creationTime),
      recInputTracks (other.recInputTracks)
{
    setParent (parentModel);
}

HistoryModel::HistoryModel (CollectionDatabase* collectionDatabase, const juce::String& modelName,
                            lube::Id modelIdentifier)
    : tracks::TrackListModel (modelName, modelIdentifier), database (collectionDatabase),
      creationTime (std::in_place_type<lube::TimeType>, juce::Time())
{
    setRenamable (false);
}

bool HistoryModel::store()
{
    // The whole row: its other columns are the model's too, and an update of only the list's
    // columns would leave them NULL.
    return storeSession();
}

bool HistoryModel::storeSession()
{
    HistoryRecord record (*this);
    return database != nullptr && database->getHistoryTable().update (record);
}

stuff::NodeRows* HistoryModel::createRows (stuff::Node* node)
{
    if (isFolder())
        return nullptr;

    return makeListRows<HistoryTracks> (node, this);
}

void HistoryModel::loadChildren (std::vector<core::Ref<TrackListModel>>& children)
{
    children.clear();

    if (database == nullptr)
        return;

    auto& table = database->getHistoryTable();

    if (!table.selectChildren (static_cast<int> (getIdentifier().getValue())))
        return;

    HistoryModel prototype (database, this);
    HistoryRecord record (prototype);

    while (table.readNext (record))
    {
        core::Ref<HistoryModel> child (new HistoryModel (prototype, this));
        child->setRenamable (false);
        child->setStored (true);
        children.push_back (child);
    }
}

core::Ref<tracks::TrackListModel> HistoryModel::createChild (const juce::String& name, int kind,
                                                             const lube::DynamicPropertyContainer* properties)
{
    if (database == nullptr)
        return {};

    core::Ref<HistoryModel> child (new HistoryModel (database, this));
    child->setFolder (kind == 1);
    child->setRenamable (false);
    child->setName (name, false);

    lube::Value time;
    if (properties != nullptr && properties->getProperty ("history-create-time", time))
        child->setCreationTime (time);

    child->setRecording (readFlag (properties, "is-recording"));

    HistoryRecord record (*child);

    if (!database->getHistoryTable().insert (record))
        return {};

    child->setStored (true);
    return child;
}

bool HistoryModel::removeChild (TrackListModel* child)
{
    return child != nullptr && database != nullptr &&
           database->getHistoryTable().removeTree (static_cast<int> (child->getIdentifier().getValue()));
}

lube::Id HistoryModel::getRecInputTrack (int input) const
{
    return juce::isPositiveAndBelow (input, (int)recInputCount) ? recInputTracks[(size_t)input] : lube::Id();
}

void HistoryModel::setRecInputTrack (int input, lube::Id track)
{
    if (!juce::isPositiveAndBelow (input, (int)recInputCount))
        return;

    recInputTracks[(size_t)input] = track;
    listeners.notify (
        this,
        core::UnaryNotification<HistoryModel, HistoryModelListener, int, &HistoryModelListener::recInputTrackChanged> (
            input));
}

void HistoryModel::loadRecInputTrack (int input, lube::Id track)
{
    if (juce::isPositiveAndBelow (input, (int)recInputCount))
        recInputTracks[(size_t)input] = track;
}

HistoryRootModel::HistoryRootModel (CollectionDatabase* collectionDatabase, const juce::String& modelName,
                                    lube::Id modelIdentifier)
    : HistoryModel (collectionDatabase, modelName, modelIdentifier)
{
    setFolder (true);
}

HistoryRootModel::~HistoryRootModel()
{
    newSessionInput.disconnect();
    endSessionInput.disconnect();
    recordingSessionInput.disconnect();
}

//==============================================================================
SampleBankModel::SampleBankModel (CollectionDatabase* collectionDatabase, TrackListModel* parentModel)
    : tracks::TrackListModel (parentModel), database (collectionDatabase)
{
}

bool SampleBankModel::store()
{
    SampleBankRecord record (*this);
    return database != nullptr && database->getSampleBanksTable().update (record);
}

stuff::NodeRows* SampleBankModel::createRows (stuff::Node* node)
{
    return makeListRows<SampleTracks> (node, this);
}

SampleBanksRootModel::SampleBanksRootModel (CollectionDatabase* collectionDatabase, const juce::String& modelName,
                                            lube::Id modelIdentifier)
    : tracks::TrackListModel (modelName, modelIdentifier), database (collectionDatabase)
{
    setFolder (true);
}

void SampleBanksRootModel::loadChildren (std::vector<core::Ref<TrackListModel>>& children)
{
    children.clear();

    if (database == nullptr)
        return;

    auto& table = database->getSampleBanksTable();

    if (!table.select (juce::String()))
        return;

    for (;;)
    {
        core::Ref<SampleBankModel> child (new SampleBankModel (database, this));
        SampleBankRecord record (*child);

        if (!table.readNext (record))
            break;

        child->setRenamable (true);
        child->setStored (true);
        children.push_back (child);
    }
}

core::Ref<tracks::TrackListModel> SampleBanksRootModel::createChild (const juce::String& name, int,
                                                                     const lube::DynamicPropertyContainer*)
{
    if (database == nullptr)
        return {};

    core::Ref<SampleBankModel> child (new SampleBankModel (database, this));
    child->setName (name, false);
    child->setRenamable (true);

    SampleBankRecord record (*child);

    if (!database->getSampleBanksTable().insert (record))
        return {};

    child->setStored (true);
    return child;
}

bool SampleBanksRootModel::removeChild (TrackListModel* child)
{
    return child != nullptr && database != nullptr &&
           database->getSampleBanksTable().remove (static_cast<int> (child->getIdentifier().getValue()));
}

bool SampleBanksRootModel::moveChild (TrackListModel* child)
{
    if (child == nullptr || database == nullptr || !adoptChild (child))
        return false;

    SampleBankRecord record (*child);
    return database->getSampleBanksTable().update (record);
}

//==============================================================================
HistoryTrackModel::HistoryTrackModel()
    : startTime (std::in_place_type<lube::TimeSecsType>, juce::Time()),
      stopTime (std::in_place_type<lube::TimeSecsType>, juce::Time()),
      playDuration (std::in_place_type<lube::RelativeTimeType>, juce::RelativeTime()),
      player (std::in_place_type<lube::LimitedInsensitiveStringType>, juce::String()),
      mixMode (std::in_place_type<lube::LimitedInsensitiveStringType>, juce::String()),
      relativeStartTime (std::in_place_type<lube::RelativeTimeType>, juce::RelativeTime())
{
}

SampleTrackModel::SampleTrackModel()
    : warpMode (std::in_place_type<tracks::WarpModeType>, 1),
      padIndex (std::in_place_type<tracks::SamplePadIndexType>, 0), type (juce::String()), instrument (juce::String()),
      rollingFrequency (std::in_place_type<tracks::RollingFrequencyType>, 11),
      playbackMode (std::in_place_type<tracks::PlaybackModeType>, 0)
{
}

//==============================================================================
namespace
{
std::atomic<MemoryTracks::Maker> memoryTrackMaker{nullptr};
std::atomic<PartialTracks::Maker> partialTrackMaker{nullptr};

std::unique_ptr<tracks::TrackListTrackModel> memoryEntry (std::int64_t& counter, const tracks::Track& track)
{
    auto entry = std::make_unique<tracks::TrackListTrackModel>();
    entry->entryId = static_cast<std::int32_t> (++counter);
    entry->trackId = static_cast<std::int32_t> (track.getId().getValue());
    return entry;
}
} // namespace

MemoryTracks::MemoryTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows)
    : tracks::TrackListTracks (node, sourceRows)
{
}

void MemoryTracks::setMemoryTrackMaker (Maker maker) noexcept
{
    memoryTrackMaker.store (maker);
}

core::Ref<tracks::TrackListTrack> MemoryTracks::createEntry (tracks::Track* track, std::int32_t position)
{
    auto entry = memoryEntry (entryCounter, *track);
    entry->position.setInt32 (position);

    if (const auto maker = memoryTrackMaker.load())
        return core::Ref<tracks::TrackListTrack> (maker (this, track, std::move (entry)));

    return core::Ref<tracks::TrackListTrack> (new tracks::TrackListTrack (this, track, std::move (entry)));
}

PartialTracks::PartialTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows)
    : tracks::TrackListTracks (node, sourceRows)
{
}

void PartialTracks::setPartialTrackMaker (Maker maker) noexcept
{
    partialTrackMaker.store (maker);
}

core::Ref<tracks::TrackListTrack> PartialTracks::createEntry (tracks::Track* track, std::int32_t position)
{
    auto entry = memoryEntry (entryCounter, *track);
    entry->position.setInt32 (position);

    double startOffset = 0.0, bpmRatio = 1.0;
    // The stored link document, not the text the link shows.
    tracks::readVideoTrackMeta (track->getValue (tracks::TrackPropertyIds::videoTrackMeta).getString(), startOffset,
                                bpmRatio);
    entry->firstExtra = lube::Value (startOffset);
    entry->secondExtra = lube::Value (bpmRatio);

    if (const auto maker = partialTrackMaker.load())
        return core::Ref<tracks::TrackListTrack> (maker (this, track, std::move (entry), startOffset, bpmRatio));

    return core::Ref<tracks::TrackListTrack> (new tracks::TrackListTrack (this, track, std::move (entry)));
}

//==============================================================================
void registerTrackListPropertyNames()
{
    auto* registry = lube::IdRegistry::getInstance();

    if (registry == nullptr)
        return;

    static const std::pair<std::uint64_t, const char*> names[] = {
        {0x2000, "startTime"},
        {0x2001, "stopTime"},
        {0x2002, "playDuration"},
        {0x2003, "player"},
        {0x2004, "mixMode"},
        {0x2005, "relativeStartTime"},
        {0x3000, "warpMode"},
        {0x3001, "padIndex"},
        {0x3002, "type"},
        {0x3003, "instrument"},
        {0x3004, "rollingFrequency"},
        {0x3005, "playbackMode"},
        {52, "lastPlayedDate"},
        {53, "quality"},
        {54, "analysisStatus"},
        {55, "color"},
        {56, "cueLoops"},
        {57, "dateAdded"},
        {58, "keyer"},
    };

    for (const auto& [id, name] : names)
        registry->add (name, lube::Id (id));
}

} // namespace tracks_db
