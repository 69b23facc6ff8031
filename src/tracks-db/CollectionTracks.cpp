#include "tracks-db/CollectionTracks.h"

#include "tracks-db/AnalysisStatus.h"
#include "tracks-db/CollectionDatabase.h"

#include "lube/Columns.h"
#include "lube/objects/ColourLabelObject.h"
#include "lube/types/BoolTypes.h"
#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "settings/SettingsManager.h"
#include "sqlite_wrapper/ColumnType.h"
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
#include "tracks/list/TrackColumns.h"
#include "stuff/Questions.h"

#include <juce_events/juce_events.h>

#include <limits>
#include <sqlite3.h>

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

/** Why the file refused a write, as the user reads it. */
juce::String describeWriteFailure (int code)
{
    switch (code & 0xff)
    {
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_IOERR: return "the disk reported an error while writing";
        case SQLITE_READONLY: return "the file cannot be written";
        case SQLITE_NOMEM: return "the memory ran out";
        default: return "the database refused the write";
    }
}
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

void RecordUpdateThread::discard (CollectionTrack& track)
{
    core::Ref<CollectionTrack> taken;
    {
        const juce::ScopedLock guard (queueLock);
        track.pendingUpdate.reset();
        if (auto found = queue.find (track.getId()); found != queue.end() && found->second.get() == &track)
        {
            taken = std::move (found->second);
            queue.erase (found);
        }
    }
    releaseOnMessageThread (std::move (taken));
}

std::vector<RecordUpdateThread::Taken> RecordUpdateThread::takeBatch (int limit)
{
    std::vector<Taken> batch;
    batch.reserve ((size_t) std::min<std::size_t> (queue.size(), (std::size_t) limit));
    while (! queue.empty() && (int) batch.size() < limit)
    {
        auto first = queue.begin();
        Taken taken { std::move (first->second), nullptr };
        queue.erase (first);
        taken.record = std::move (taken.track->pendingUpdate);
        batch.push_back (std::move (taken));
    }
    return batch;
}

bool RecordUpdateThread::writeBatch (std::vector<Taken>& batch, bool ownTransaction)
{
    if (table == nullptr)
        return true;

    auto& database = table->getDatabase();
    const bool begun = ownTransaction ? database.beginOwnTransaction (false, [this] { return threadShouldExit(); })
                                      : database.beginTransaction (false);
    if (! begun)
        return false;

    for (auto& taken : batch)
    {
        if (taken.record == nullptr || table->updateColumns (*taken.record))
            continue;
        if (database.wasTransactionUndone())
            break;

        // One refused statement (a trigger, a constraint): the others of the batch still count.
        juce::StringArray columns;
        taken.record->getColumnNames (columns);
        trace::trace ("RecordUpdateThread", "The change of track " + juce::String (taken.record->getId()) + " was not written ("
                                                + columns.joinIntoString (", ") + "); it is kept in memory only");
        taken.record.reset();
    }

    return database.commitTransaction();
}

void RecordUpdateThread::requeue (std::vector<Taken>& batch)
{
    const juce::ScopedLock guard (queueLock);
    for (auto& taken : batch)
    {
        if (taken.record == nullptr)
            continue;
        if (taken.track->pendingUpdate != nullptr)
            taken.record->addNewer (*taken.track->pendingUpdate);
        taken.track->pendingUpdate = std::move (taken.record);
        queue.try_emplace (taken.track->getId(), taken.track);
    }
}

void RecordUpdateThread::tellRefused (int tracks, bool lost)
{
    if (toldRefusal && ! lost)
        return;
    // A file found damaged is not written until it is mended, and the user was told so: the
    // changes wait without a second message.
    if (const auto* collection = table != nullptr ? dynamic_cast<const CollectionDatabase*> (&table->getDatabase()) : nullptr;
        ! lost && collection != nullptr && collection->isWritingStopped())
        return;
    toldRefusal = true;

    const int code = table != nullptr ? table->getDatabase().getLastFailureCode() : 0;
    const auto file = table != nullptr ? table->getDatabase().getFile().getFullPathName() : juce::String();
    const auto count = juce::String (tracks) + (tracks == 1 ? " track" : " tracks");
    stuff::Notice notice;
    notice.title = juce::translate (code == SQLITE_FULL ? "The disk is full" : "The collection file cannot be written");
    notice.text = lost ? "The changes of " + count + " were not written to the collection file " + file.quoted() + ": "
                             + describeWriteFailure (code) + ". They were lost when the collection closed."
                       : "The changes of " + count + " cannot be written to the collection file " + file.quoted() + ": "
                             + describeWriteFailure (code)
                             + ". They are kept and written as soon as the file takes them again; free some space "
                               "on the disk and keep the program open until then.";
    stuff::tellUser (notice);
}

void RecordUpdateThread::run()
{
    while (! threadShouldExit())
    {
        std::vector<Taken> batch;
        {
            const juce::ScopedLock guard (queueLock);
            if (! queue.empty())
            {
                batch = takeBatch (batchSize);
                writing = true;
            }
        }

        if (batch.empty())
        {
            wake.wait (-1);
            continue;
        }

        // The SQL runs outside the queue lock: a change made meanwhile starts a new record and
        // queues the track again, and never waits for the database.
        const bool written = writeBatch (batch, true);
        if (! written)
            requeue (batch);

        bool more = false;
        {
            const juce::ScopedLock guard (queueLock);
            writing = false;
            more = ! queue.empty();
            if (written)
                toldRefusal = false;
        }

        if (! written && ! threadShouldExit())
        {
            if (auto* database = table != nullptr ? &table->getDatabase() : nullptr;
                database != nullptr && sqlite_wrapper::Database::isWriteFailure (database->getLastFailureCode()))
                tellRefused ((int) batch.size() + getQueueSize(), false);
            wake.wait (retryPauseMs);
        }
        else if (more)
            juce::Thread::sleep (pauseMs);

        for (auto& taken : batch)
            releaseOnMessageThread (std::move (taken.track));
    }
}

void RecordUpdateThread::exitSignalSent()
{
    wake.signal();
}

void RecordUpdateThread::flush (int timeLimitMs)
{
    if (isThreadRunning())
        stopThread (-1);

    const auto started = juce::Time::getMillisecondCounter();
    while (! queue.empty())
    {
        auto batch = takeBatch (flushBatchSize);
        const bool written = writeBatch (batch, false);
        if (! written)
            requeue (batch);

        if (! queue.empty() && (! written || juce::Time::getMillisecondCounter() - started > (juce::uint32) timeLimitMs))
        {
            const int lost = (int) queue.size();
            for (auto& [trackId, track] : queue)
                track->pendingUpdate.reset();
            queue.clear();
            tellRefused (lost, true);
        }
    }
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
    alive->store (false);
    stopLoading.store (true);
    if (loader.joinable())
        loader.join();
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

std::shared_ptr<TrackValueLayout> CollectionTracks::getValueLayout()
{
    const std::lock_guard<std::mutex> guard (layoutLock);
    if (valueLayout == nullptr)
        valueLayout = std::make_shared<TrackValueLayout> (getColumns());
    return valueLayout;
}

void CollectionTracks::fillColumns (lube::Columns& columns)
{
    tracks::Tracks::fillColumns (columns);

    columns.addColumn (ids::isSample, tracks::getTrackPropertyPrototype (ids::isSample));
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

void CollectionTracks::startLoading (TracksTable& musicTable, std::function<void()> whenRead)
{
    jassert (table == nullptr && ! loader.joinable());
    loading.store (true);
    loader = std::thread ([this, &musicTable, whenRead = std::move (whenRead), alive = alive]
    {
        readTracks (musicTable);
        // The last touch of the set: bind may let the thread go from here on.
        loading.store (false);
        if (whenRead != nullptr)
            juce::MessageManager::callAsync ([whenRead, alive] {
                if (alive->load())
                    whenRead();
            });
    });
}

void CollectionTracks::readTracks (TracksTable& musicTable)
{
    // A statement of its own: the table's select may be used by the message thread meanwhile.
    sqlite_wrapper::Statement select (musicTable.getDatabase(), "SELECT * FROM " + sqlite_wrapper::quoteIdentifier (musicTable.getName()));
    if (! musicTable.getDatabase().prepare (select) || ! select.step())
    {
        readFailed = true;
        return;
    }

    while (select.hasRow() && ! stopLoading.load())
    {
        core::Ref<CollectionTrack> track (new CollectionTrack (*this, true));
        TracksRecord record (*track, &musicTable);
        record.setId (select.getInt());
        record.read (select);
        select.step();
        // What the message thread needs of each track is taken here, where the track was just
        // made: there it adds the tracks without reading any.
        readIds.push_back (track->getId().getValue());
        readSeconds += durationOf (track.get());
        readHighestId = std::max (readHighestId, (juce::int64) track->getId().getValue());
        read.push_back (core::Ref<stuff::Row> (track.get()));
    }
}

void CollectionTracks::bind (TracksTable& musicTable)
{
    jassert (table == nullptr);
    const Suspension suspension (*this);

    const bool started = loader.joinable();
    // A read that is over leaves its thread only its own ending, which touches nothing of the
    // set: the message thread need not wait until a busy machine gives it a CPU (16 ms and more).
    if (started && ! loading.load())
        loader.detach();
    else if (started)
        loader.join();

    table = &musicTable;
    updateThread.setTable (table);
    updateThread.startThread (juce::Thread::Priority::background);

    if (started && ! readFailed)
    {
        highestId = std::max (highestId, readHighestId);
        addTracks (std::move (read), std::move (readIds), readSeconds);
        read = {};
        readIds = {};
        return;
    }

    if (! table->select ({}))
        return;

    for (;;)
    {
        core::Ref<CollectionTrack> track (new CollectionTrack (*this, true));
        TracksRecord record (*track, table);
        if (! table->readNext (record))
            break;
        highestId = std::max (highestId, (juce::int64) track->getId().getValue());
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
    tellPendingLostWork();
}

void CollectionTracks::resumeUpdates()
{
    if (table != nullptr && ! updateThread.isThreadRunning())
        updateThread.startThread (juce::Thread::Priority::background);
}

settings::SettingsManager* CollectionTracks::getFollowedSettings() noexcept { return followedSettings.load(); }

void CollectionTracks::beginUpdate() { if (table != nullptr) table->begin (true); }
void CollectionTracks::endUpdate() { if (table != nullptr) table->commit(); }
void CollectionTracks::beginInsert() { openBracket(); }
void CollectionTracks::endInsert() { closeBracket(); }
void CollectionTracks::commitInsertions()
{
    if (table == nullptr)
        return;
    auto& database = table->getDatabase();
    // Refused for a reason that passes, the transaction stays open and counted: the bracket's
    // end commits it. Lost (a full disk), the bracket's end finds the rollback and takes its
    // rows back as ever.
    if (! database.commitTransaction() && database.getTransactionDepth() > 0)
        return;
    table->begin (true);
}

void CollectionTracks::beginRemove() { openBracket(); }
void CollectionTracks::endRemove() { closeBracket(); }

void CollectionTracks::openBracket()
{
    if (table == nullptr)
        return;
    // Counted once the transaction is ours: a begin may first wait for another thread's own
    // transaction, whose fate is not this bracket's.
    table->begin (true);
    if (bracket.depth++ == 0)
        bracket.rollbacks = table->getDatabase().getRollbackCount();
}

void CollectionTracks::closeBracket()
{
    if (table == nullptr || bracket.depth == 0)
        return;
    table->getDatabase().commitTransaction();
    if (--bracket.depth > 0)
        return;

    takeBackLostWork();
    if (commitsHeld.load())
    {
        // The file's commit is the held transaction's: what it may yet lose is kept until then.
        if (held.depth == 0)
        {
            held.depth = 1;
            held.rollbacks = bracket.rollbacks;
        }
        held.added.insert (held.added.end(), bracket.added.begin(), bracket.added.end());
        held.removed.insert (held.removed.end(), bracket.removed.begin(), bracket.removed.end());
        bracket.added.clear();
        bracket.removed.clear();
    }
    // Refusals of a burst before the bracket are told with its own.
    burstEnd.stopTimer();
    if (bracket.notAdded > 0 || bracket.notRemoved > 0)
        tellLostWork();
    bracket = Bracket();
}

bool CollectionTracks::holdCommits()
{
    if (table == nullptr || commitsHeld.load() || ! table->getDatabase().beginTransaction (true))
        return false;
    commitsHeld = true;
    return true;
}

bool CollectionTracks::releaseCommits()
{
    if (table == nullptr || ! commitsHeld.load())
        return true;
    // Cleared after the commit: a bracket that closes meanwhile is still the held one's.
    const bool committed = table->getDatabase().commitTransaction();
    commitsHeld = false;
    return committed;
}

void CollectionTracks::settleReleasedCommits()
{
    if (held.depth == 0 || commitsHeld.load())
        return;
    auto lost = std::move (held);
    held = Bracket();
    if (bracket.depth > 0)
    {
        // A bracket open now takes the held work as its own.
        bracket.rollbacks = std::min (bracket.rollbacks, lost.rollbacks);
        bracket.added.insert (bracket.added.end(), lost.added.begin(), lost.added.end());
        bracket.removed.insert (bracket.removed.end(), lost.removed.begin(), lost.removed.end());
        return;
    }
    bracket = std::move (lost);
    takeBackLostWork();
    if (bracket.notAdded > 0 || bracket.notRemoved > 0)
        tellLostWork();
    bracket = Bracket();
}

void CollectionTracks::tellPendingLostWork()
{
    burstEnd.stopTimer();
    if (bracket.depth > 0 || (bracket.notAdded == 0 && bracket.notRemoved == 0))
        return;
    tellLostWork();
    bracket = Bracket();
}

void CollectionTracks::BurstEnd::timerCallback()
{
    tracks.tellPendingLostWork();
}

void CollectionTracks::takeBackLostWork()
{
    auto& database = table->getDatabase();
    const auto rollbacks = database.getRollbackCount();
    if (rollbacks == bracket.rollbacks)
        return;
    bracket.rollbacks = rollbacks;
    bracket.failureCode = database.getLastFailureCode();
    // The ids given out in the lost transaction are given out no more.
    idCounterBehind = true;

    lube::IdSelection gone;
    for (auto& track : bracket.added)
    {
        updateThread.discard (*track);
        noteNotAdded (*track, bracket.failureCode);
        gone.add (track->getId());
        dropTrack (track);
    }
    bracket.added.clear();

    lube::IdSelection back;
    for (auto& row : bracket.removed)
    {
        ++bracket.notRemoved;
        back.add (row->getId());
        addTrack (row);
    }
    bracket.removed.clear();

    if (gone.size() > 0 || back.size() > 0)
        notifyRowsChanged();
    if (gone.size() > 0)
        notifyRowsRemoved (gone);
    if (back.size() > 0)
        notifyRowsAdded (back);
}

void CollectionTracks::noteNotAdded (const CollectionTrack& track, int failureCode)
{
    ++bracket.notAdded;
    bracket.failureCode = failureCode;
    constexpr int namesShown = 5;
    if (bracket.notAddedNames.size() < namesShown)
    {
        const auto location = track.getValue (ids::fullpath).toString();
        bracket.notAddedNames.add (location.fromLastOccurrenceOf ("/", false, false));
    }
}

void CollectionTracks::tellLostWork()
{
    const auto file = table->getDatabase().getFile().getFullPathName();
    const auto reason = describeWriteFailure (bracket.failureCode);
    const auto count = [] (int n) { return juce::String (n) + (n == 1 ? " track" : " tracks"); };

    juce::String text;
    if (bracket.notAdded > 0)
    {
        text << count (bracket.notAdded) << " could not be added to the collection: " << reason << " (the file "
             << file.quoted() << " could not take them). Not added: "
             << bracket.notAddedNames.joinIntoString (", ");
        if (bracket.notAdded > bracket.notAddedNames.size())
            text << " and " << juce::String (bracket.notAdded - bracket.notAddedNames.size()) << " more";
        text << ".";
    }
    if (bracket.notRemoved > 0)
        text << (text.isEmpty() ? "" : " ") << count (bracket.notRemoved) << " could not be removed from the collection: "
             << reason << "; they are still in it.";
    text << " The collection holds what its file holds; make room on the disk, then try again.";

    stuff::Notice notice;
    notice.title = juce::translate ((bracket.failureCode & 0xff) == SQLITE_FULL ? "The disk is full"
                                                                                : "The collection file cannot be written");
    notice.text = text;
    stuff::tellUser (notice);
}

bool CollectionTracks::restoreIdCounter()
{
    auto& database = table->getDatabase();
    sqlite_wrapper::Statement update (database, "UPDATE sqlite_sequence SET seq = ? WHERE name = ? AND seq < ?;");
    sqlite_wrapper::Statement insert (database, "INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? WHERE NOT EXISTS "
                                                "(SELECT 1 FROM sqlite_sequence WHERE name = ?);");
    const bool restored = database.prepare (update) && update.bindInt64 (highestId) && update.bindText (table->getName())
                          && update.bindInt64 (highestId) && update.step() && database.prepare (insert)
                          && insert.bindText (table->getName()) && insert.bindInt64 (highestId)
                          && insert.bindText (table->getName()) && insert.step();
    if (restored)
        idCounterBehind = false;
    return restored;
}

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
        // The kinds' lists (All Music, All Samples, All Recordings) pick their rows by the exact
        // value of these flags: a track added now holds them as a track read from the file does
        // (a file track's plain true or false, or none, becomes the collection's yes/no value).
        for (const auto kind : { ids::isSample, ids::isRecording })
            track->setValue (kind, lube::Value (std::in_place_type<lube::PrettyBoolSelectorType>, track->getValue (kind).getBool()));
        if (! track->getValue (ids::mediaType).isDefined())
            track->setValue (ids::mediaType, tracks::getTrackPropertyPrototype (ids::mediaType));
        track->refreshAnalysisStatus();
        track->updateQuality();
        updateRemoteStatus (*track);
    }

    auto& database = table->getDatabase();
    const auto failuresBefore = database.getFailureCount();
    const auto refusedByFile = [&]
    {
        // The file itself refused (full, failing): the track is not in the collection, and the
        // user hears so when the bracket ends (at once outside one).
        const bool inBracket = bracket.depth > 0;
        if (inBracket)
            takeBackLostWork();
        noteNotAdded (*track, database.getLastFailureCode());
        if (! inBracket)
            burstEnd.startTimer (BurstEnd::quietMs);
        return stuff::RowInsertionResult::refused();
    };

    if (idCounterBehind && ! restoreIdCounter())
        return refusedByFile();

    TracksRecord record (*track, table);
    if (table->insert (record))
    {
        highestId = std::max (highestId, (juce::int64) track->getId().getValue());
        // Read back from the row just written, the new track keeps its values as a track the
        // collection opened with does: compactly, shared with the other tracks where they
        // repeat, instead of a value of its own on the heap for every property.
        if (! addedPassing)
            table->readRow ((int) track->getId().getValue(), record);
        if (bracket.depth > 0)
            bracket.added.push_back (track);
        if (track->getValue (ids::key).toString().isEmpty())
            tracks::fillKeyFromComments (*track);
        addTrack (track);
        return { true, true, track->getId() };
    }

    if (database.wasTransactionUndone()
        || (database.getFailureCount() != failuresBefore && sqlite_wrapper::Database::isWriteFailure (database.getLastFailureCode())))
        return refusedByFile();

    const auto location = track->getValue (ids::fullpath).toString();
    track = nullptr;
    int existing = 0;
    if (table->findIdByPath (location, existing))
    {
        // A track of the file that an import let go of comes back: the one who inserted it goes
        // on to use its row (a playlist takes it as an entry).
        const lube::Id id ((std::uint64_t) existing);
        findOrReadRow (id);
        return { true, false, id };
    }
    return stuff::RowInsertionResult::refused();
}

bool CollectionTracks::removeRow (const stuff::RowRequest& request)
{
    auto* track = dynamic_cast<CollectionTrack*> (request.row.get());
    if (table == nullptr || track == nullptr)
        return false;

    auto& database = table->getDatabase();
    const auto failuresBefore = database.getFailureCount();
    if (! table->remove ((int) track->getId().getValue()))
    {
        if (database.wasTransactionUndone()
            || (database.getFailureCount() != failuresBefore && sqlite_wrapper::Database::isWriteFailure (database.getLastFailureCode())))
        {
            const bool inBracket = bracket.depth > 0;
            if (inBracket)
                takeBackLostWork();
            ++bracket.notRemoved;
            bracket.failureCode = database.getLastFailureCode();
            if (! inBracket)
                burstEnd.startTimer (BurstEnd::quietMs);
        }
        return false;
    }

    if (bracket.depth > 0)
        bracket.removed.push_back (request.row);
    dropTrack (request.row);
    return true;
}

int CollectionTracks::releaseStoredRows (const std::vector<lube::Id>& ids)
{
    // Nothing that the file may still lose goes: a bracket open, or commits held, keeps the
    // tracks it added for their take-back.
    if (table == nullptr || bracket.depth > 0 || commitsHeld.load())
        return 0;

    // What waits in the update queue is written first, in one transaction on this thread, so
    // that a track only the queue held can go (the thread falls behind a large import: its
    // batches wait for the import's own transactions).
    if (updateThread.getQueueSize() > 0)
    {
        updateThread.flush (std::numeric_limits<int>::max());
        tellPendingLostWork();
        resumeUpdates();
    }

    int count = 0;
    for (const auto id : ids)
    {
        auto* track = dynamic_cast<CollectionTrack*> (findRow (id));
        // The list's reference alone: a queued change, a playlist's entry or a view holds more.
        if (track == nullptr || track->getReferenceCount() != 1)
            continue;
        released.insert (id.getValue());
        dropTrack (core::Ref<stuff::Row> (track));
        ++count;
    }
    return count;
}

stuff::Row* CollectionTracks::findOrReadRow (lube::Id id)
{
    if (auto* row = findRow (id))
        return row;
    if (table == nullptr || released.count (id.getValue()) == 0)
        return nullptr;

    core::Ref<CollectionTrack> track (new CollectionTrack (*this, true));
    TracksRecord record (*track, table);
    record.setId ((int) id.getValue());
    if (! table->readRow ((int) id.getValue(), record))
        return nullptr;
    released.erase (id.getValue());
    addTrack (track);
    return track.get();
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
