#pragma once

#include "core/Ref.h"
#include "lube/Id.h"
#include "lube/Value.h"
#include "settings/SettingsListener.h"
#include "tracks/list/Tracks.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

namespace sqlite_wrapper
{
class Database;
}

namespace stuff
{
class Repository;
}

namespace tracks_db
{

class CollectionDatabase;
class CollectionTrack;
class TracksTable;
class TrackUpdateSeveralColumnsRecord;

/** Writes the changes of collection tracks to the Music table, one UPDATE per track in
    ascending id order, every change made before it got to a track merged into that one.

    enqueue runs on the thread that changed the value (the message thread); the thread writes.
    The queue lock guards the queue and every queued track's pending record; the statement runs
    under it, so the lock order is always the queue lock, then SQLite's connection mutex.
    A track whose last reference the queue held is released on the message thread (its
    listeners and registrations live there). */
class RecordUpdateThread : public juce::Thread,
                           private juce::Thread::Listener
{
public:
    RecordUpdateThread();
    /** Stops the thread; changes still queued are dropped unwritten. */
    ~RecordUpdateThread() override;

    void setTable (TracksTable* musicTable) noexcept { table = musicTable; }

    /** Adds the change to the track's pending record and queues the track. */
    void enqueue (lube::Id property, const lube::Value& value, CollectionTrack& track);

    /** Stops the thread, then writes what is still queued. Message thread, with nothing else
        enqueueing (the collection is closing). */
    void flush();

    /** Tracks waiting. */
    int getQueueSize() const;
    /** Tracks waiting, or a record taken from the queue and not written yet. */
    bool hasUnwrittenChanges() const;

    void run() override;

    /** The pause between two tracks, which keeps a long queue from monopolising the shared
        connection. */
    static constexpr int pauseMs = 1;

private:
    /** However the exit is asked for (stopThread too), a thread waiting for work wakes. */
    void exitSignalSent() override;

    /** Writes a track's pending record, taken from the track under the queue lock (or after
        the thread stopped). A failed write goes to the trace: the value stays in memory only. */
    void write (std::unique_ptr<TrackUpdateSeveralColumnsRecord> record);

    TracksTable* table = nullptr;
    std::map<lube::Id, core::Ref<CollectionTrack>> queue;
    juce::CriticalSection queueLock;
    juce::WaitableEvent wake;
    bool writing = false;   // under queueLock: a record is between the queue and the table

    JUCE_DECLARE_NON_COPYABLE (RecordUpdateThread)
};

/** The rows of the collection's "Music" node: every track of the collection, loaded once from
    the Music table, and the way every change of a collection track travels to that table
    (through the record update thread). Its folder of analysis files follows the setting
    "Peak Files Directory" of the settings store the program registered. Message thread. */
class CollectionTracks : public tracks::Tracks,
                         private settings::SettingsListener
{
public:
    /** The setting naming the folder of the analysis files. */
    static constexpr int peakFilesDirectorySetting = 0x5000;

    /** The settings store that sets made from now on follow (not owned), and that tag writing
        follows; null forgets it. Set on the message thread at start-up, before any collection
        opens, and cleared after the last one closed, before the store goes. */
    static void followSettings (settings::SettingsManager* store) noexcept;

    /** Reads the folder of the analysis files from the registered store and follows it. */
    explicit CollectionTracks (stuff::Node* node = nullptr);
    /** Stops the update thread after writing what it still holds. */
    ~CollectionTracks() override;

    /** Loads every track of the table and starts the update thread. Called once. */
    void bind (TracksTable& musicTable);
    bool isBound() const noexcept { return table != nullptr; }
    TracksTable* getTable() const noexcept { return table; }

    /** A change accepted by one of the set's tracks: queued when the table has its column,
        then handed to tag writing and to the beat-grid question. */
    void trackValueChanged (CollectionTrack& track, lube::Id property, const lube::Value& value);

    /** Sets the analysis status of every row (tracks of this set or entries standing for
        them): one UPDATE over a temporary table of their ids, in one transaction, then in
        memory without queueing. */
    void setAnalysisStatusOfRows (const core::Ref<stuff::Rows>& rows, int status);

    /** Writes everything still queued and stops the update thread; a second call does nothing. */
    void finishUpdates();

    /** Writes everything still queued and stops the update thread until resumeUpdates; changes
        made meanwhile wait in the queue (for work that needs the connection alone: VACUUM). */
    void pauseUpdates() { finishUpdates(); }
    /** Starts the update thread again after pauseUpdates; it writes what waited. */
    void resumeUpdates();

    /** The settings store that sets made from now on follow; null when none is registered. */
    static settings::SettingsManager* getFollowedSettings() noexcept;

    const juce::File& getPeakFilesDirectory() const noexcept { return peakFilesDirectory; }
    /** The folder of the analysis files (the "Peak Files Directory" setting). */
    void setPeakFilesDirectory (const juce::File& folder) { peakFilesDirectory = folder; }

    /** The slot of each property id in its tracks' value vectors (-1 for none), shared by
        every track of the set, and the column defaults in those slots. */
    std::shared_ptr<const std::vector<int>> getPropertySlots (std::shared_ptr<const std::vector<lube::Value>>& defaults);

    bool isSuspended() const noexcept { return suspended; }
    RecordUpdateThread& getUpdateThread() noexcept { return updateThread; }

    //==============================================================================
    void fillColumns (lube::Columns& columns) override;
    void beginUpdate() override;
    void endUpdate() override;
    void beginInsert() override;
    void endInsert() override;
    stuff::RowInsertionResult insertRow (const stuff::RowRequest& request) override;
    void beginRemove() override;
    void endRemove() override;
    bool removeRow (const stuff::RowRequest& request) override;
    bool containsLocation (const juce::String& location);

private:
    struct Suspension
    {
        explicit Suspension (CollectionTracks& t) : tracks (t), was (t.suspended) { t.suspended = true; }
        ~Suspension() { tracks.suspended = was; }
        CollectionTracks& tracks;
        bool was;
    };

    TracksTable* table = nullptr;
    bool suspended = false;
    juce::File peakFilesDirectory;
    std::shared_ptr<const std::vector<int>> propertySlots;
    std::shared_ptr<const std::vector<lube::Value>> slotDefaults;
    settings::SettingsManager* settingsStore = nullptr;
    RecordUpdateThread updateThread;

    void settingChanged (settings::SettingsManager* manager, int key) override;

    JUCE_DECLARE_NON_COPYABLE (CollectionTracks)
};

/** Creates the temporary table "name (id INTEGER PRIMARY KEY)" holding the ids of the tracks
    the rows stand for; a filtered view gives only the rows it shows. */
bool createIdsTable (sqlite_wrapper::Database& database, const juce::String& name, const stuff::Rows& rows);
void dropTable (sqlite_wrapper::Database& database, const juce::String& name);
void clearTable (sqlite_wrapper::Database& database, const juce::String& name);

/** The collection track the row is or stands for; null otherwise. */
CollectionTrack* toCollectionTrack (stuff::Row* row);

/** A new track of the set with the properties of the source row it has. */
core::Ref<CollectionTrack> createCollectionTrack (CollectionTracks& tracks, const stuff::Row& source);

/** The collection repository ("database-tracks") of the node's authority, made and opened when
    missing, and kept by the registry. A repository that only the registry holds is closed when
    the answer goes, so hold the answer while using it. Null when there is none. */
core::Ref<stuff::Repository> findDatabaseRepository (const stuff::Node& node);

/** The database of the node's collection repository; null when there is none. Valid while
    the collection is held open (by the collection object, say). */
CollectionDatabase* getCollectionDatabase (const stuff::Node& node);
/** The same for the node of the rows; null for rows without a node. */
CollectionDatabase* getCollectionDatabase (const stuff::NodeRows& rows);

/** The rows of the home node ("/Music") of the node's collection repository: the collection's
    Music rows. Null when there is none. */
core::Ref<stuff::Rows> findMusicRows (const stuff::Node& node);

} // namespace tracks_db
