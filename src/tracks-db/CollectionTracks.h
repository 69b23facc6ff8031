#pragma once

#include "core/Ref.h"
#include "lube/Id.h"
#include "lube/Value.h"
#include "settings/SettingsListener.h"
#include "tracks/list/Tracks.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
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
class TrackValueLayout;
class TracksTable;
class TrackUpdateSeveralColumnsRecord;

/** Writes the changes of collection tracks to the Music table, one UPDATE per track in
    ascending id order, every change made before it got to a track merged into that one, in
    transactions of at most batchSize tracks (flushBatchSize in flush).

    enqueue runs on the thread that changed the value (the message thread); the thread writes.
    Each batch is a transaction of the thread's own (never joined to another's, whose failure
    would take the batch with it): a batch the file did not take (a full disk) goes back to the
    queue under the changes made since, is tried again after retryPauseMs, and the user is told
    once. The queue lock guards the queue and every queued track's pending record; it is never
    held while SQL runs. A track whose last reference the queue held is released on the message
    thread (its listeners and registrations live there). */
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

    /** Takes the track out of the queue with its pending record unwritten (a track whose row
        the file never kept). */
    void discard (CollectionTrack& track);

    /** Stops the thread, then writes what is still queued, in batches; gives up (and tells the
        user what was lost) when the file refuses them or when timeLimitMs has passed, so that
        quitting is never held up for long. Message thread, with nothing else enqueueing (the
        collection is closing). */
    void flush (int timeLimitMs = flushLimitMs);

    /** Tracks waiting. */
    int getQueueSize() const;
    /** Tracks waiting, or a batch taken from the queue and not committed yet. */
    bool hasUnwrittenChanges() const;

    void run() override;

    /** The pause between two batches, which keeps a long queue from monopolising the shared
        connection. */
    static constexpr int pauseMs = 1;
    /** The most tracks one transaction writes: large enough that a bulk edit costs one sync per
        batch, small enough that a batch holds the connection for milliseconds. */
    static constexpr int batchSize = 256;
    /** The most tracks one transaction of flush writes: the thread is stopped and the caller
        waits for the whole queue, so fewer, larger transactions (fewer syncs) make it quicker,
        while the time limit is still looked at between them. */
    static constexpr int flushBatchSize = 16384;
    /** How long a batch the file refused waits before it is tried again. */
    static constexpr int retryPauseMs = 2000;
    /** How long flush may take in all. */
    static constexpr int flushLimitMs = 3000;

private:
    struct Taken
    {
        core::Ref<CollectionTrack> track;
        std::unique_ptr<TrackUpdateSeveralColumnsRecord> record;
    };

    /** However the exit is asked for (stopThread too), a thread waiting for work wakes. */
    void exitSignalSent() override;

    /** Up to limit queued tracks with their records, in id order. Under the queue lock. */
    std::vector<Taken> takeBatch (int limit);
    /** Writes the batch in one transaction; false when the file did not take it (the records
        are then still in the batch). A single refused statement goes to the trace and its value
        stays in memory only. */
    bool writeBatch (std::vector<Taken>& batch, bool ownTransaction);
    /** Puts a batch the file refused back, each record under the changes made since. */
    void requeue (std::vector<Taken>& batch);
    /** Once per run of refusals: the user hears that changes wait in memory. */
    void tellRefused (int tracks, bool lost);

    TracksTable* table = nullptr;
    std::map<lube::Id, core::Ref<CollectionTrack>> queue;
    juce::CriticalSection queueLock;
    juce::WaitableEvent wake;
    bool writing = false;   // under queueLock: a batch is between the queue and the file
    bool toldRefusal = false;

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

    /** Loads every track of the table and starts the update thread. Called once. What a
        startLoading before it read is taken (once that read is over) instead of reading again. */
    void bind (TracksTable& musicTable);
    /** Starts reading every track of the table on a thread of its own, for a bind to the same
        table to take: a large collection is read without holding the message thread. The
        function, when given, is called on the message thread once the read is over (not when
        the set went first). Called at most once, before bind. */
    void startLoading (TracksTable& musicTable, std::function<void()> whenRead = {});
    /** True while a read started by startLoading goes on. */
    bool isLoading() const noexcept { return loading.load(); }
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

    /** The slots of the set's columns in its tracks' values, their defaults and the values
        the tracks share; made from the columns when first asked for. Any thread. */
    std::shared_ptr<TrackValueLayout> getValueLayout();

    bool isSuspended() const noexcept { return suspended; }
    RecordUpdateThread& getUpdateThread() noexcept { return updateThread; }

    /** True: its tracks keep their values where any thread may read them (TrackValues). */
    bool readsValuesOnAnyThread() const override { return true; }

    //==============================================================================
    void fillColumns (lube::Columns& columns) override;
    void beginUpdate() override;
    void endUpdate() override;
    void beginInsert() override;
    void endInsert() override;
    bool holdCommits() override;
    bool releaseCommits() override;
    void settleReleasedCommits() override;
    void commitInsertions() override;
    stuff::RowInsertionResult insertRow (const stuff::RowRequest& request) override;
    void beginRemove() override;
    void endRemove() override;
    bool removeRow (const stuff::RowRequest& request) override;
    bool containsLocation (const juce::String& location);
    /** A track goes only when the set's list is its last holder: no change of it waits in the
        update queue, no list, view or bracket holds it. */
    int releaseStoredRows (const std::vector<lube::Id>& ids) override;
    stuff::Row* findOrReadRow (lube::Id id) override;
    /** A passing track is not read back from its new row: the compact cells' texts would stay
        with the set after the track went. */
    void setAddedRowsPassing (bool passing) override { addedPassing = passing; }

private:
    /** What an insertion or removal bracket changed in memory, so that a transaction the file
        lost (a full disk ends it at once) is taken back in memory too. */
    struct Bracket
    {
        int depth = 0;
        std::uint64_t rollbacks = 0;   // the database's count when the bracket's work began
        std::vector<core::Ref<CollectionTrack>> added;
        std::vector<core::Ref<stuff::Row>> removed;
        int notAdded = 0;
        int notRemoved = 0;
        juce::StringArray notAddedNames;   // the first few, for the message
        int failureCode = 0;
    };

    void openBracket();
    /** The outermost end tells the user what the file did not take. */
    void closeBracket();
    /** When the file lost the bracket's transaction: its new tracks leave memory, its removed
        ones come back, and listeners hear both. */
    void takeBackLostWork();
    void noteNotAdded (const CollectionTrack& track, int failureCode);
    void tellLostWork();
    /** Tells what refusals outside a bracket (single insertions in a loop) left untold, once. */
    void tellPendingLostWork();

    /** Refusals outside a bracket are told once per burst: when none followed for quietMs. */
    struct BurstEnd : juce::Timer
    {
        explicit BurstEnd (CollectionTracks& t) : tracks (t) {}
        void timerCallback() override;
        CollectionTracks& tracks;
        static constexpr int quietMs = 1000;
    };
    /** After a lost transaction the file's id counter is behind ids already given out: it is
        moved on before the next insertion, so that no id ever names two tracks. */
    bool restoreIdCounter();

    struct Suspension
    {
        explicit Suspension (CollectionTracks& t) : tracks (t), was (t.suspended) { t.suspended = true; }
        ~Suspension() { tracks.suspended = was; }
        CollectionTracks& tracks;
        bool was;
    };

    TracksTable* table = nullptr;
    bool suspended = false;
    Bracket bracket;
    /** While commits are held, what the closed brackets added or removed, until the held
        transaction's fate is known. */
    std::atomic<bool> commitsHeld { false };
    Bracket held;
    BurstEnd burstEnd { *this };
    juce::int64 highestId = 0;     // the highest id a track of this set was ever given
    /** The tracks releaseStoredRows let go of, still in the file. */
    std::unordered_set<std::uint64_t> released;
    bool addedPassing = false;

    // The read started by startLoading: the loader thread alone touches read and readFailed
    // until it is joined.
    std::thread loader;
    std::atomic<bool> loading { false }, stopLoading { false };
    std::vector<core::Ref<stuff::Row>> read;
    /** The ids of the tracks read, in their order, the sum of their durations and the highest id. */
    std::vector<std::uint64_t> readIds;
    double readSeconds = 0.0;
    juce::int64 readHighestId = 0;
    bool readFailed = false;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    /** Reads the table's tracks into read (the loader thread's work). */
    void readTracks (TracksTable& musicTable);
    bool idCounterBehind = false;
    juce::File peakFilesDirectory;
    std::mutex layoutLock;
    std::shared_ptr<TrackValueLayout> valueLayout;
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
