#pragma once

#include "sqlite_wrapper/Database.h"
#include "tracks-db/CollectionTables.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace tracks_db
{

class CollectionReader;

/** The collection's SQLite file: its thirteen tables, the connection's set-up, and the
    one-row information table. The file is the user's whole library: its schema is a format that
    later versions open, and opening never leaves it half changed.

    The connection is shared by the message thread and the background work (record updates,
    artwork, analysis); tables' cached statements are for one thread at a time. Opening and
    closing on the message thread. Not copyable. */
class CollectionDatabase : public sqlite_wrapper::Database
{
public:
    /** The file and the table objects; no connection yet. */
    explicit CollectionDatabase (const juce::File& file = {});

    /** Closes the connection after the tables' statements are finalized. */
    ~CollectionDatabase() override;

    /** The opening sequence: opens the file, then, in one exclusive transaction, creates or
        upgrades DBInfo, records this opening in it, and creates or upgrades Music, Albums,
        Playlists, History, SmartPlaylists, SampleBanks, SampleTracks, PlaylistsTracks,
        HistoryTracks and Docks. Any failure rolls every change back and closes the connection,
        leaving the file as it was (false). firstRun tells whether this opening created the
        file's information row. */
    bool openCollection (bool& firstRun);

    /** Why the last openCollection failed. */
    enum class OpenProblem
    {
        none,
        /** SQLite could not open or read the file (a folder in its place, another program holds
            it). */
        cannotOpen,
        /** The file failed its check: it was closed untouched and copied aside. */
        damaged,
        /** A later version of the program wrote it in a format this one does not know. */
        newerFormat,
        /** The tables could not be created or upgraded; every change was rolled back. */
        schemaRefused,
        /** The file holds triggers or views that the program does not make: it was closed
            untouched. */
        foreignCode
    };

    OpenProblem getOpenProblem() const noexcept { return openProblem; }
    /** What the user is told about the last failed opening: what happened, what was kept and
        what to do; empty after a successful one. */
    const juce::String& getOpenProblemText() const noexcept { return openProblemText; }
    /** The untouched copy a damaged file was given beside it; a nonexistent file when none. */
    const juce::File& getDamagedCopy() const noexcept { return damagedCopy; }

    /** The full check of every page and index (PRAGMA integrity_check), for when the user asks:
        true when SQLite answered "ok"; otherwise its first problems (at most 100) are in
        problems. Takes long on a large collection. */
    bool checkIntegrity (juce::StringArray& problems);

    /** Whether connections of their own may read the file beside this one while it writes
        (the file is in write-ahead-log mode): after a successful opening. */
    bool allowsReaders() const noexcept { return readersAllowed.load(); }

    /** Stops (or allows again) every change to the file through this connection: a file found
        damaged is not written further until its damage is mended. Statements that would write
        then fail as on a read-only file. False when SQLite refused the switch. */
    bool stopWriting (bool stop);
    bool isWritingStopped() const noexcept { return writingStopped.load(); }

    /** The name of SQLite's file system layer every connection to a collection file uses: it
        holds one lock on the file for the whole process, so that no other process uses the file
        while it is open, yet this process's own read connections read beside its writer. */
    static constexpr const char* vfsName = "unix-excl";

    /** The format this program writes, in the file's user_version: a file of a higher one is
        refused, since a later version may have added what this one would break. */
    static constexpr int formatVersion = 1;
    /** The longest the quick check at opening may take; a larger file opens unchecked beyond it. */
    static constexpr int quickCheckLimitMs = 1500;

    DatabaseInfoTable& getInfoTable() noexcept { return infoTable; }
    TracksTable& getTracksTable() noexcept { return tracksTable; }
    AlbumsTable& getAlbumsTable() noexcept { return albumsTable; }
    TrackListTable& getPlaylistsTable() noexcept { return playlistsTable; }
    SampleBanksTable& getSampleBanksTable() noexcept { return sampleBanksTable; }
    SampleTracksTable& getSampleTracksTable() noexcept { return sampleTracksTable; }
    HistoryTable& getHistoryTable() noexcept { return historyTable; }
    SmartPlaylistTable& getSmartPlaylistsTable() noexcept { return smartPlaylistsTable; }
    TrackListTracksTable& getPlaylistsTracksTable() noexcept { return playlistsTracksTable; }
    HistoryTracksTable& getHistoryTracksTable() noexcept { return historyTracksTable; }
    /** The table a history list reads its entries from, to be read while hold holds: the same
        table through a read connection of its own beside this one while the file allows
        readers, the calling thread has nothing uncommitted here and no other thread reads
        through that connection, so that showing a list never waits for another thread's
        transaction (the record update thread's batches); else getHistoryTracksTable, with hold
        left empty. Any thread; the read connection is made when first needed and closes with
        this one. */
    HistoryTracksTable& getHistoryTracksReadTable (std::unique_lock<std::mutex>& hold);
    TrackListTracksTable& getAutoTracksTable() noexcept { return autoTracksTable; }
    PrepareTracksTable& getPrepareTracksTable() noexcept { return prepareTracksTable; }
    DocksTable& getDocksTable() noexcept { return docksTable; }

    /** Writes the information row: inserted with the program version and the time when the
        file has none, then the access time set to now. firstRun is true when the row was made by
        this call. False (firstRun untouched) when a statement fails. */
    bool touchInfo (bool& firstRun);

    /** The version text the information row records: major.minor.build. */
    static juce::String getVersionText();

protected:
    /** REGEXP, foreign keys and the 5 s busy time-out. */
    void onOpen() override;
    /** vfsName. */
    const char* getVfsName() const override { return vfsName; }
    /** Finalizes every table's statements. */
    void onClose() override;

private:
    bool createTables (bool& firstRun);
    /** Whether the file, closed again, was found damaged (the problem is then set). */
    bool refuseDamaged (const juce::String& found);
    /** Closes a refused file without moving what its write-ahead log holds into it. */
    void closeUntouched();
    /** PRAGMA quick_check within quickCheckLimitMs: empty when the file passed (or the time ran
        out), else what SQLite found. */
    juce::String quickCheck();
    void failOpening (OpenProblem problem, const juce::String& text);
    /** The cause of the failure that stopped the opening, as the user is told it. */
    juce::String describeOpenFailure() const;
    /** The triggers and views of the file ("trigger \"name\""): the program makes none in it,
        so each is foreign. None are run. */
    juce::StringArray findForeignSchemaCode();
    /** The indexes on the list tables' track and list keys. */
    bool createChildKeyIndexes();

    DatabaseInfoTable infoTable;
    TracksTable tracksTable;
    AlbumsTable albumsTable;
    TrackListTable playlistsTable;
    SampleBanksTable sampleBanksTable;
    SampleTracksTable sampleTracksTable;
    HistoryTable historyTable;
    SmartPlaylistTable smartPlaylistsTable;
    TrackListTracksTable playlistsTracksTable;
    HistoryTracksTable historyTracksTable;
    TrackListTracksTable autoTracksTable;
    PrepareTracksTable prepareTracksTable;
    DocksTable docksTable;

    std::mutex historyReading; // held while the read connection is made, read from or closed
    std::unique_ptr<CollectionReader> historyReader;
    std::unique_ptr<HistoryTracksTable> historyReadTable; // on historyReader

    std::atomic<bool> readersAllowed { false };
    std::atomic<bool> writingStopped { false };
    OpenProblem openProblem = OpenProblem::none;
    juce::String openProblemText;
    juce::File damagedCopy;

    JUCE_DECLARE_NON_COPYABLE (CollectionDatabase)
};

} // namespace tracks_db
