#include "tracks-db/CollectionTracks.h"

#include "tracks-db/AnalysisStatus.h"

#include "lube/Columns.h"
#include "lube/objects/ColourLabelObject.h"
#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "settings/SettingsManager.h"
#include "sqlite_wrapper/Database.h"
#include "sqlite_wrapper/Statement.h"
#include "stuff/FilteredRows.h"
#include "stuff/Node.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/CollectionRepository.h"
#include "trace/Traces.h"
#include "tracks-db/CollectionTables.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTrackTagger.h"
#include "tracks-db/KeyerObject.h"
#include "tracks-db/MusicRecords.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks/MusicalKeys.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackQualityType.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace tracks_db
{

namespace ids = tracks::TrackPropertyIds;

namespace
{
// A track may go with its last reference: its destructor unregisters from structures of the
// message thread, so that is where the reference is dropped.
void releaseOnMessageThread (core::Ref<CollectionTrack>&& track)
{
    if (track == nullptr)
        return;

    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || manager->isThisTheMessageThread())
    {
        track = nullptr;
        return;
    }

    auto held = std::make_shared<core::Ref<CollectionTrack>> (std::move (track));
    if (! juce::MessageManager::callAsync ([held] { *held = nullptr; }))
        *held = nullptr; // the message loop has gone: nobody else is left to care
}

std::atomic<settings::SettingsManager*> followedSettings { nullptr };
} // namespace

//==============================================================================
RecordUpdateThread::RecordUpdateThread() : juce::Thread ("RecordUpdateThread"), wake (false)
{
    addListener (this);
}

RecordUpdateThread::~RecordUpdateThread()
{
    stopThread (-1);
    removeListener (this);

    const juce::ScopedLock guard (queueLock);
    for (auto& [trackId, track] : queue)
        track->pendingUpdate.reset();
    queue.clear();
}

void RecordUpdateThread::enqueue (lube::Id property, const lube::Value& value, CollectionTrack& track)
{
    const core::Ref<CollectionTrack> held (&track);
    {
        const juce::ScopedLock guard (queueLock);

        if (track.pendingUpdate == nullptr)
            track.pendingUpdate = std::make_unique<TrackUpdateSeveralColumnsRecord> (track.getId(), property, value);
        else
            track.pendingUpdate->add (property, value);

        queue.try_emplace (track.getId(), held);
    }
    wake.signal();
}

int RecordUpdateThread::getQueueSize() const
{
    const juce::ScopedLock guard (queueLock);
    return (int) queue.size();
}

bool RecordUpdateThread::hasUnwrittenChanges() const
{
    const juce::ScopedLock guard (queueLock);
    return writing || ! queue.empty();
}

void RecordUpdateThread::write (std::unique_ptr<TrackUpdateSeveralColumnsRecord> record)
{
    if (record == nullptr || table == nullptr)
        return;

    if (! table->updateColumns (*record))
    {
        juce::StringArray columns;
        record->getColumnNames (columns);
        trace::trace ("RecordUpdateThread", "The change of track " + juce::String (record->getId()) + " was not written ("
                                                + columns.joinIntoString (", ") + "); it is kept in memory only");
    }
}

void RecordUpdateThread::run()
{
    while (! threadShouldExit())
    {
        core::Ref<CollectionTrack> track;
        std::unique_ptr<TrackUpdateSeveralColumnsRecord> record;
        bool more = false;
        {
            const juce::ScopedLock guard (queueLock);
            if (! queue.empty())
            {
                auto first = queue.begin();
                track = std::move (first->second);
                queue.erase (first);
                record = std::move (track->pendingUpdate);
                more = ! queue.empty();
                writing = true;
            }
        }

        if (track == nullptr)
        {
            wake.wait (-1);
            continue;
        }

        // Written outside the lock: a change made meanwhile starts a new record and queues the
        // track again, to be written after this one, and never waits for the database.
        write (std::move (record));
        {
            const juce::ScopedLock guard (queueLock);
            writing = false;
        }

        if (more)
            juce::Thread::sleep (pauseMs);

        releaseOnMessageThread (std::move (track));
    }
}

void RecordUpdateThread::exitSignalSent()
{
    wake.signal();
}

void RecordUpdateThread::flush()
{
    if (isThreadRunning())
        stopThread (-1);

    auto pending = std::move (queue);
    queue.clear();
    for (auto& [trackId, track] : pending)
        write (std::move (track->pendingUpdate));
}

//==============================================================================
void CollectionTracks::followSettings (settings::SettingsManager* store) noexcept
{
    followedSettings = store;
    // The tag writing follows the same store, for as long as it is registered.
    if (store != nullptr)
        CollectionTrackTagger::startListening (*store);
    else
        CollectionTrackTagger::stopListening();
}

CollectionTracks::CollectionTracks (stuff::Node* node) : tracks::Tracks (node), settingsStore (followedSettings.load())
{
    if (settingsStore == nullptr)
        return;
    settingsStore->addListener (this);
    settingChanged (settingsStore, peakFilesDirectorySetting);
}

CollectionTracks::~CollectionTracks()
{
    updateThread.flush();
    // A track can outlive this set (a queued update holds it): its video observer leaves this
    // set's listeners and the waiting table now, while the set is whole.
    for (int i = 0; i < getSize(); ++i)
        if (auto* track = dynamic_cast<CollectionTrack*> (getRow (i)))
            track->dropVideoObserver();
    if (settingsStore != nullptr)
        settingsStore->removeListener (this);
}

void CollectionTracks::settingChanged (settings::SettingsManager* manager, int key)
{
    if (key != peakFilesDirectorySetting || manager == nullptr || ! manager->hasProperty (key))
        return;

    // The text comes from the settings file: only a full path names a folder.
    const auto& value = manager->getProperty (key);
    const auto text = value.isString() ? value.toString() : juce::String();
    if (juce::File::isAbsolutePath (text))
        peakFilesDirectory = juce::File (text);
}

std::shared_ptr<const std::vector<int>> CollectionTracks::getPropertySlots (std::shared_ptr<const std::vector<lube::Value>>& defaults)
{
    if (propertySlots == nullptr)
    {
        const auto& columns = getColumns();
        auto slots = std::make_shared<std::vector<int>>();
        auto values = std::make_shared<std::vector<lube::Value>>();
        for (int i = 0; i < columns.getColumnCount(); ++i)
        {
            const auto id = columns.getIdAt (i);
            const auto property = id.getValue();
            if (id == ids::status || id == ids::artwork || property > 0xffff)
                continue;
            if (slots->size() <= property)
                slots->resize ((size_t) property + 1, -1);
            if ((*slots)[(size_t) property] >= 0)
                continue;
            (*slots)[(size_t) property] = (int) values->size();
            const auto* value = columns.getColumnValue (id);
            values->push_back (value != nullptr ? *value : lube::Value());
        }
        propertySlots = std::move (slots);
        slotDefaults = std::move (values);
    }
    defaults = slotDefaults;
    return propertySlots;
}

void CollectionTracks::fillColumns (lube::Columns& columns)
{
    tracks::Tracks::fillColumns (columns);

    const lube::Value noTime (std::in_place_type<lube::DateAndTimeType>, juce::Time());
    columns.addColumn (lube::Id (52), noTime);
    columns.addColumn (lube::Id (53), lube::Value (std::in_place_type<tracks::TrackQualityType>, (std::int32_t) 1));
    columns.addColumn (lube::Id (54), lube::Value (std::in_place_type<AnalysisStatusType>, AnalysisStatus()));
    columns.addColumn (lube::Id (55), lube::Value (std::in_place_type<lube::ObjectValType<lube::ColourLabelObject>>,
                                                   lube::ColourLabelObject()));
    columns.addColumn (lube::Id (57), noTime);
    columns.addColumn (lube::Id (58), lube::Value (std::in_place_type<lube::ObjectRefType<KeyerObject>>,
                                                   core::Ref<KeyerObject> (new KeyerObject())));
    columns.addColumn (ids::cueLoops, lube::Value());
    if (auto column = columns.getColumn (ids::cueLoops))
        column->setFlag (true);
}

void CollectionTracks::bind (TracksTable& musicTable)
{
    jassert (table == nullptr);
    const Suspension suspension (*this);
    table = &musicTable;
    updateThread.setTable (table);
    updateThread.startThread (juce::Thread::Priority::background);

    if (! table->select ({}))
        return;

    for (;;)
    {
        core::Ref<CollectionTrack> track (new CollectionTrack (*this, true));
        TracksRecord record (*track, table);
        if (! table->readNext (record))
            break;
        addTrack (track);
    }
}

void CollectionTracks::trackValueChanged (CollectionTrack& track, lube::Id property, const lube::Value& value)
{
    if (suspended)
        return;

    if (table != nullptr && table->hasColumn (property))
        updateThread.enqueue (property, value, track);

    track.writeTag (property, value);
    track.askStraightenBeatGrid (property, value);
}

void CollectionTracks::finishUpdates()
{
    updateThread.flush();
}

void CollectionTracks::resumeUpdates()
{
    if (table != nullptr && ! updateThread.isThreadRunning())
        updateThread.startThread (juce::Thread::Priority::background);
}

settings::SettingsManager* CollectionTracks::getFollowedSettings() noexcept { return followedSettings.load(); }

void CollectionTracks::beginUpdate() { if (table != nullptr) table->begin (true); }
void CollectionTracks::endUpdate() { if (table != nullptr) table->commit(); }
void CollectionTracks::beginInsert() { if (table != nullptr) table->begin (true); }
void CollectionTracks::endInsert() { if (table != nullptr) table->commit(); }
void CollectionTracks::beginRemove() { if (table != nullptr) table->begin (true); }
void CollectionTracks::endRemove() { if (table != nullptr) table->commit(); }

stuff::RowInsertionResult CollectionTracks::insertRow (const stuff::RowRequest& request)
{
    auto* source = dynamic_cast<tracks::Track*> (request.row.get());
    if (table == nullptr || source == nullptr)
        return stuff::RowInsertionResult::refused();

    core::Ref<CollectionTrack> track;
    {
        const Suspension suspension (*this);
        track = createCollectionTrack (*this, *source);
        track->setValue (lube::Id (57), lube::Value (std::in_place_type<lube::DateAndTimeType>, juce::Time::getCurrentTime()));
        if (track->getValue (ids::albumArtist).toString().isEmpty())
            track->setValue (ids::albumArtist, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>,
                                                            track->getValue (ids::artist).toString()));
        track->refreshAnalysisStatus();
        track->updateQuality();
        updateRemoteStatus (*track);
    }

    TracksRecord record (*track, table);
    if (table->insert (record))
    {
        if (track->getValue (ids::key).toString().isEmpty())
            tracks::fillKeyFromComments (*track);
        addTrack (track);
        return { true, true, track->getId() };
    }

    const auto location = track->getValue (ids::fullpath).toString();
    track = nullptr;
    int existing = 0;
    if (table->findIdByPath (location, existing))
        return { true, false, lube::Id ((std::uint64_t) existing) };
    return stuff::RowInsertionResult::refused();
}

bool CollectionTracks::removeRow (const stuff::RowRequest& request)
{
    auto* track = dynamic_cast<CollectionTrack*> (request.row.get());
    if (table == nullptr || track == nullptr)
        return false;

    if (! table->remove ((int) track->getId().getValue()))
        return false;

    dropTrack (request.row);
    return true;
}

bool CollectionTracks::containsLocation (const juce::String& location)
{
    int id = 0;
    return table != nullptr && table->findIdByPath (location, id);
}

void CollectionTracks::setAnalysisStatusOfRows (const core::Ref<stuff::Rows>& rows, int status)
{
    if (table == nullptr || rows == nullptr)
        return;

    auto& database = table->getDatabase();
    static const juce::String idsTable ("AnalysisTrackIdsTable");

    table->begin (true);
    const bool filled = createIdsTable (database, idsTable, *rows);
    const bool updated = database.exec ("UPDATE " + table->getName() + " SET analysisStatus = '" + getAnalysisStatusCode (status)
                                        + "' WHERE id IN (SELECT id FROM " + idsTable + ");");
    database.exec ("DROP TABLE " + idsTable);
    table->commit();

    if (! filled || ! updated)
        trace::trace ("CollectionTracks", "The analysis status of " + juce::String (rows->getSize())
                                              + " tracks was not written; it is kept in memory only");

    const Suspension suspension (*this);
    for (int i = 0; i < rows->getSize(); ++i)
        if (auto* track = toCollectionTrack (rows->getRow (i)))
            track->setAnalysisStatus (status);
}

//==============================================================================
bool createIdsTable (sqlite_wrapper::Database& database, const juce::String& name, const stuff::Rows& rows)
{
    if (! database.exec ("CREATE TEMPORARY TABLE " + name + " (id INTEGER PRIMARY KEY);"))
        return false;

    sqlite_wrapper::Statement insert (database, "INSERT OR IGNORE INTO " + name + " VALUES (?);");
    if (! database.prepare (insert))
        return false;

    const auto add = [&insert] (stuff::Row* row)
    {
        if (row == nullptr)
            return;
        const auto* track = dynamic_cast<tracks::Track*> (row);
        const auto id = track != nullptr ? track->getSourceTrack()->getId() : row->getId();
        insert.bindInt ((int) id.getValue());
        insert.step();
        insert.reset();
    };

    // The rows a filtered view shows are its source's rows at the kept positions.
    const int n = rows.getSize();
    for (int i = 0; i < n; ++i)
        add (rows.getRow (i));

    insert.finalize();
    return true;
}

void dropTable (sqlite_wrapper::Database& database, const juce::String& name)
{
    database.exec ("DROP TABLE IF EXISTS " + name + ";");
}

void clearTable (sqlite_wrapper::Database& database, const juce::String& name)
{
    database.exec ("DELETE FROM " + name + ";");
}

CollectionTrack* toCollectionTrack (stuff::Row* row)
{
    auto* track = dynamic_cast<tracks::Track*> (row);
    return track != nullptr ? dynamic_cast<CollectionTrack*> (track->getSourceTrack()) : nullptr;
}

core::Ref<CollectionTrack> createCollectionTrack (CollectionTracks& set, const stuff::Row& source)
{
    core::Ref<CollectionTrack> track (new CollectionTrack (set));
    const auto& columns = set.getColumns();
    for (int i = 0; i < columns.getColumnCount(); ++i)
    {
        const auto property = columns.getIdAt (i);
        if (property == ids::status || property == ids::artwork)
            continue;
        if (property == ids::cueLoops)
        {
            if (const auto* sourceTrack = dynamic_cast<const tracks::Track*> (&source))
                if (const auto cueLoops = sourceTrack->getCueLoops())
                    track->setCueLoops (*cueLoops);
            continue;
        }
        const auto& value = source.getValue (property);
        if (value.isDefined())
            track->setValue (property, value);
    }
    return track;
}

core::Ref<stuff::Repository> findDatabaseRepository (const stuff::Node& node)
{
    const auto address = node.getUri();
    return stuff::findRepository ({ "database-tracks", address.getAuthority() }, true);
}

CollectionDatabase* getCollectionDatabase (const stuff::Node& node)
{
    const auto found = findDatabaseRepository (node);
    auto* repository = dynamic_cast<CollectionRepository*> (found.get());
    return repository != nullptr ? &repository->getDatabase() : nullptr;
}

CollectionDatabase* getCollectionDatabase (const stuff::NodeRows& rows)
{
    return rows.getNode() != nullptr ? getCollectionDatabase (*rows.getNode()) : nullptr;
}

core::Ref<stuff::Rows> findMusicRows (const stuff::Node& node)
{
    const auto repository = findDatabaseRepository (node);
    if (repository == nullptr)
        return nullptr;
    return stuff::findNodeRows (stuff::Uri (repository->getRoot(), repository->getHomePath()));
}

} // namespace tracks_db
