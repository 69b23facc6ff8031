#include "CollectionFiles.h"

#include "lube/IdRegistry.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks/TrackPropertyIds.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace collection_files;
using tracks_db::CollectionDatabase;

namespace juce
{
inline void PrintTo (const StringArray& texts, std::ostream* out)
{
    *out << "[" << texts.joinIntoString (" | ").toStdString() << "]";
}
} // namespace juce

namespace
{

const juce::StringArray openedTables { "DBInfo", "Music", "Albums", "Playlists", "History", "SmartPlaylists",
                                       "SampleBanks", "SampleTracks", "PlaylistsTracks", "HistoryTracks", "Docks" };

juce::StringArray expectedMusicColumns()
{
    juce::StringArray names { "id" };
    for (const auto& column : tracks_db::getMusicColumns())
        names.add (column.name);
    return names;
}

// Opens the collection file; false when the opening sequence failed.
bool openOnce (const juce::File& file, bool* firstRun = nullptr)
{
    CollectionDatabase database (file);
    bool created = false;
    const bool opened = database.openCollection (created);
    if (firstRun != nullptr)
        *firstRun = created;
    return opened;
}

// A collection file of the earlier format, whose Music table lacks artworkUrl and
// cloudProperties, with two tracks.
void writeEarlierFile (const juce::File& file)
{
    ASSERT_TRUE (openOnce (file));
    const auto result = queryFile (file, "ALTER TABLE Music DROP COLUMN cloudProperties;");
    ASSERT_TRUE (result.isEmpty()) << result.joinIntoString ("\n");
    ASSERT_TRUE (queryFile (file, "ALTER TABLE Music DROP COLUMN artworkUrl;").isEmpty());
    ASSERT_TRUE (queryFile (file, "INSERT INTO Music (name, bpm, fullpath) VALUES ('One', 124.5, '/m/1.mp3');").isEmpty());
    ASSERT_TRUE (queryFile (file, "INSERT INTO Music (name, bpm, fullpath) VALUES ('Two', 128, '/m/2.mp3');").isEmpty());
}

const char* const earlierRows = "SELECT id || ' ' || name || ' ' || bpm || ' ' || fullpath FROM Music ORDER BY id";

// Runs the body in a child process and answers its id; the child ends with the body's code.
template <typename Body>
pid_t runChild (Body&& body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit (body());
    return child;
}

int waitFor (pid_t child)
{
    int status = 0;
    waitpid (child, &status, 0);
    return status;
}

juce::String runShell (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    if (! process.start (arguments))
        return "cannot start " + arguments[0];
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (10000);
    return output.trim();
}

struct CollectionFile : ::testing::Test
{
    TempFolder temp;
    juce::File file = temp.file ("Music/Brelvox/main.zindodb");
};

} // namespace

//==============================================================================
TEST_F (CollectionFile, aNewFileGetsTheOpeningTablesTheMusicColumnsAndAFirstRunInformationRow)
{
    CollectionDatabase database (file);
    bool firstRun = false;
    ASSERT_TRUE (database.openCollection (firstRun));
    EXPECT_TRUE (firstRun);

    auto tables = query (database, "SELECT name FROM sqlite_master WHERE type='table' AND name != 'sqlite_sequence'");
    tables.sort (false);
    auto expected = openedTables;
    expected.sort (false);
    EXPECT_EQ (tables, expected) << "AutoTracks and PrepareTracks come with their lists";

    EXPECT_EQ (query (database, "SELECT name FROM pragma_table_info('Music')"), expectedMusicColumns());
    EXPECT_EQ (expectedMusicColumns().size(), 57);
    const auto music = query (database, "SELECT sql FROM sqlite_master WHERE name='Music'")[0];
    EXPECT_TRUE (music.startsWith ("CREATE TABLE Music (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, name TEXT COLLATE NOCASE, "
                                   "artist TEXT COLLATE NOCASE, album TEXT COLLATE NOCASE, genre TEXT COLLATE NOCASE, comments TEXT, "))
        << music;
    EXPECT_TRUE (music.contains (", fullpath TEXT UNIQUE, ")) << music;
    EXPECT_TRUE (music.endsWith (", artworkUrl TEXT, cloudProperties TEXT)")) << music;
    EXPECT_EQ (query (database, "SELECT sql FROM sqlite_master WHERE name='SampleTracks'")[0],
               "CREATE TABLE SampleTracks (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, trackID INTEGER, sampleBankID INTEGER, "
               "padIndex INTEGER, warpMode INTEGER, type TEXT, instrument TEXT, rollingFrequency INTEGER DEFAULT 11, "
               "playbackMode INTEGER DEFAULT 0, FOREIGN KEY (trackID) REFERENCES Music (id) ON DELETE CASCADE, "
               "CONSTRAINT uc_padIndex UNIQUE(sampleBankID, padIndex))");
    EXPECT_EQ (query (database, "SELECT sql FROM sqlite_master WHERE name='Albums'")[0],
               "CREATE TABLE Albums (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, "
               "title TEXT NOT NULL ON CONFLICT IGNORE COLLATE NOCASE, artist TEXT NOT NULL ON CONFLICT IGNORE COLLATE NOCASE, "
               "artworkStatus INTEGER, artwork BLOB, rating INTEGER, UNIQUE (title, artist) ON CONFLICT FAIL)");

    const auto info = query (database, "SELECT id || ' ' || version || ' ' || (creationTime = accessTime) FROM DBInfo");
    EXPECT_EQ (info, juce::StringArray ({ "0 " + CollectionDatabase::getVersionText() + " 1" }));
    EXPECT_TRUE (CollectionDatabase::getVersionText().matchesWildcard ("*.*.*", true));

    // The connection's set-up: a write-ahead log with full syncs (the process's own readers
    // read beside the writer; the file system layer keeps other processes out), keys on.
    EXPECT_EQ (query (database, "PRAGMA journal_mode")[0], "wal");
    EXPECT_EQ (query (database, "PRAGMA synchronous")[0], "2");
    EXPECT_EQ (juce::String (sqlite3_db_filename (database.getConnection(), "main")), file.getFullPathName());
    sqlite3_vfs* layer = nullptr;
    ASSERT_EQ (sqlite3_file_control (database.getConnection(), "main", SQLITE_FCNTL_VFS_POINTER, &layer), SQLITE_OK);
    EXPECT_STREQ (layer->zName, "unix-excl");
    EXPECT_EQ (query (database, "PRAGMA foreign_keys")[0], "1");
    const auto before = query (database, "SELECT version || ' ' || creationTime || ' ' || accessTime FROM DBInfo")[0];
    ASSERT_TRUE (database.close());

    juce::Thread::sleep (3);
    ASSERT_TRUE (openOnce (file, &firstRun));
    EXPECT_FALSE (firstRun);
    const auto after = queryFile (file, "SELECT version || ' ' || creationTime || ' ' || accessTime FROM DBInfo");
    ASSERT_EQ (after.size(), 1);
    const auto fields = juce::StringArray::fromTokens (after[0], " ", "");
    const auto oldFields = juce::StringArray::fromTokens (before, " ", "");
    EXPECT_EQ (fields[0], oldFields[0]);
    EXPECT_EQ (fields[1], oldFields[1]);
    EXPECT_GT (fields[2].getLargeIntValue(), oldFields[2].getLargeIntValue()) << "only the access time moves";
}

TEST_F (CollectionFile, aSecondOpeningWithinTheSameMillisecondIsNoFirstRun)
{
    CollectionDatabase database (file);
    bool firstRun = false;
    ASSERT_TRUE (database.openCollection (firstRun));
    // As if this opening had come in the millisecond of the creation.
    ASSERT_TRUE (database.exec ("UPDATE DBInfo SET accessTime = creationTime;"));
    ASSERT_TRUE (database.touchInfo (firstRun));
    EXPECT_FALSE (firstRun);
}

//==============================================================================
TEST_F (CollectionFile, anEarlierFileGainsExactlyTheMissingColumnsAndKeepsItsRows)
{
    writeEarlierFile (file);
    auto columns = expectedMusicColumns();
    columns.removeRange (55, 2);
    ASSERT_EQ (musicColumnsOf (file), columns);
    const auto rows = queryFile (file, earlierRows);

    ASSERT_TRUE (openOnce (file));
    EXPECT_EQ (musicColumnsOf (file), expectedMusicColumns());
    EXPECT_EQ (queryFile (file, earlierRows), rows);
    EXPECT_EQ (rows.size(), 2);
}

TEST_F (CollectionFile, aLaterFilesExtraColumnIsKeptAndNewRowsLeaveItNull)
{
    ASSERT_TRUE (openOnce (file));
    ASSERT_TRUE (queryFile (file, "ALTER TABLE Music ADD COLUMN moodTags TEXT DEFAULT 'calm';").isEmpty());

    CollectionDatabase database (file);
    bool firstRun = false;
    ASSERT_TRUE (database.openCollection (firstRun));
    auto& music = database.getTracksTable();
    EXPECT_EQ (music.getColumnNames().size(), 57);
    EXPECT_EQ (music.getColumnNames()[56], "moodTags");
    EXPECT_EQ (music.getColumnConstraints()[56], "DEFAULT 'calm'");

    PathRecord track;
    track.name = "New";
    track.path = "/new.mp3";
    ASSERT_TRUE (music.insert (track));
    EXPECT_EQ (query (database, "SELECT typeof(moodTags) FROM Music"), juce::StringArray ({ "null" }));
}

TEST_F (CollectionFile, aFileWithAsManyColumnsButAnotherNameIsLeftUnchanged)
{
    writeEarlierFile (file);
    ASSERT_TRUE (queryFile (file, "ALTER TABLE Music ADD COLUMN artworkURL TEXT;").isEmpty());
    ASSERT_TRUE (queryFile (file, "ALTER TABLE Music ADD COLUMN cloud TEXT;").isEmpty());
    const auto columns = musicColumnsOf (file);
    ASSERT_EQ (columns.size(), 57);

    ASSERT_TRUE (openOnce (file));
    EXPECT_EQ (musicColumnsOf (file), columns);
}

TEST_F (CollectionFile, anUpgradeThatCannotSucceedFailsTheOpeningAndLeavesTheFileAsItWas)
{
    // An early Music table without fullpath, which is declared UNIQUE and so cannot be added by
    // ALTER TABLE: the columns before it in declaration order are added first, and every other
    // table is created, all in the transaction that the failure rolls back.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (queryFile (file, "SELECT 1").size() <= 1);
    sqlite3* raw = nullptr;
    ASSERT_EQ (sqlite3_open (file.getFullPathName().toRawUTF8(), &raw), SQLITE_OK);
    ASSERT_EQ (sqlite3_exec (raw, "CREATE TABLE Music (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, name TEXT COLLATE NOCASE);"
                                  "INSERT INTO Music VALUES (NULL, 'kept');", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close (raw);
    const auto before = bytesOf (file);

    CollectionDatabase database (file);
    bool firstRun = true;
    EXPECT_FALSE (database.openCollection (firstRun));
    EXPECT_FALSE (database.isOpen());
    EXPECT_TRUE (firstRun) << "untouched";
    EXPECT_TRUE (bytesOf (file) == before) << "no column added, no access time written";
    EXPECT_FALSE (file.getSiblingFile ("main.zindodb-journal").exists());
}

TEST_F (CollectionFile, aFileThatIsNoDatabaseIsNotOpenedAndNotTouched)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("these are not the bytes of a database, but they are the user's"));
    const auto before = bytesOf (file);
    bool firstRun = false;
    EXPECT_FALSE (openOnce (file, &firstRun));
    EXPECT_TRUE (bytesOf (file) == before);
}

TEST_F (CollectionFile, hostileColumnNamesFromTheFileAreQuotedInWholeRowUpdates)
{
    ASSERT_TRUE (openOnce (file));
    ASSERT_TRUE (queryFile (file, "ALTER TABLE Music ADD COLUMN \"x\"\"=1,name\" TEXT;").isEmpty());
    ASSERT_TRUE (queryFile (file, "INSERT INTO Music (name, fullpath, \"x\"\"=1,name\") VALUES ('Keep', '/k.mp3', 'kept');").isEmpty());
    ASSERT_TRUE (queryFile (file, "INSERT INTO Music (name, fullpath) VALUES ('Two', '/2.mp3');").isEmpty());

    CollectionDatabase database (file);
    bool firstRun = false;
    ASSERT_TRUE (database.openCollection (firstRun));
    EXPECT_EQ (database.getTracksTable().getColumnNames()[56], "x\"=1,name");
    PathRecord track;
    track.id = 2;
    track.name = "Renamed";
    track.path = "/2.mp3";
    ASSERT_TRUE (database.getTracksTable().update (track));
    EXPECT_EQ (query (database, "SELECT name || ' ' || fullpath || ' ' || ifnull(\"x\"\"=1,name\", '-') FROM Music ORDER BY id"),
               juce::StringArray ({ "Keep /k.mp3 kept", "Renamed /2.mp3 -" }));
}

//==============================================================================
TEST_F (CollectionFile, foreignKeysRemoveATracksEntriesAndAListsEntriesButNotABanksPads)
{
    CollectionDatabase database (file);
    bool firstRun = false;
    ASSERT_TRUE (database.openCollection (firstRun));
    ASSERT_TRUE (database.getAutoTracksTable().create());
    ASSERT_TRUE (database.getPrepareTracksTable().create());

    PathRecord one, two;
    one.path = "/a/one.mp3";
    two.path = "/a/two.mp3";
    ASSERT_TRUE (database.getTracksTable().insert (one));
    ASSERT_TRUE (database.getTracksTable().insert (two));
    for (const char* sql : { "INSERT INTO Playlists VALUES (1, 0, 0, 'list')", "INSERT INTO History VALUES (1, 0, 0, 'h', 0, 0, 0, 0, 0, 0, 0, 0, 0)",
                             "INSERT INTO SampleBanks VALUES (1, 'bank')" })
        ASSERT_TRUE (database.exec (sql)) << sql;
    for (int track : { 1, 2 })
    {
        const juce::String id (track);
        ASSERT_TRUE (database.exec ("INSERT INTO PlaylistsTracks VALUES (NULL, " + id + ", 1, 0)"));
        ASSERT_TRUE (database.exec ("INSERT INTO HistoryTracks (trackID, playlistID) VALUES (" + id + ", 1)"));
        ASSERT_TRUE (database.exec ("INSERT INTO AutoTracks VALUES (NULL, " + id + ", 0, 0)"));
        ASSERT_TRUE (database.exec ("INSERT INTO PrepareTracks VALUES (NULL, " + id + ")"));
        ASSERT_TRUE (database.exec ("INSERT INTO SampleTracks (trackID, sampleBankID, padIndex) VALUES (" + id + ", 1, " + id + ")"));
    }
    // A second pad at the same place of the bank, a second prepare entry of a track: refused.
    EXPECT_FALSE (database.exec ("INSERT INTO SampleTracks (trackID, sampleBankID, padIndex) VALUES (2, 1, 1)"));
    EXPECT_FALSE (database.exec ("INSERT INTO PrepareTracks VALUES (NULL, 1)"));

    const juce::StringArray entries { "PlaylistsTracks", "HistoryTracks", "AutoTracks", "PrepareTracks", "SampleTracks" };
    ASSERT_TRUE (database.getTracksTable().remove (one.id));
    for (const auto& table : entries)
        EXPECT_EQ (query (database, "SELECT trackID FROM " + table), juce::StringArray ({ "2" })) << table;

    ASSERT_TRUE (database.getPlaylistsTable().remove (1));
    EXPECT_TRUE (query (database, "SELECT id FROM PlaylistsTracks").isEmpty());
    ASSERT_TRUE (database.getHistoryTable().remove (1));
    EXPECT_TRUE (query (database, "SELECT id FROM HistoryTracks").isEmpty());
    ASSERT_TRUE (database.getSampleBanksTable().remove (1));
    EXPECT_EQ (query (database, "SELECT trackID FROM SampleTracks"), juce::StringArray ({ "2" })) << "pads stay with no bank";
}

TEST_F (CollectionFile, pathsAreFoundExactlyAndTextColumnsCompareWithoutCase)
{
    CollectionDatabase database (file);
    bool firstRun = false;
    ASSERT_TRUE (database.openCollection (firstRun));
    auto& music = database.getTracksTable();
    PathRecord lower, upper;
    lower.name = "deep";
    lower.path = "/a/b.mp3";
    upper.name = "DEEP";
    upper.path = "/a/B.mp3";
    ASSERT_TRUE (music.insert (lower));
    ASSERT_TRUE (music.insert (upper)) << "another file on Linux";

    PathRecord duplicate;
    duplicate.path = "/a/b.mp3";
    EXPECT_FALSE (music.insert (duplicate));

    int id = 0;
    ASSERT_TRUE (music.findIdByPath ("/a/b.mp3", id));
    EXPECT_EQ (id, lower.id);
    ASSERT_TRUE (music.findIdByPath ("/a/B.mp3", id));
    EXPECT_EQ (id, upper.id);
    id = -1;
    EXPECT_FALSE (music.findIdByPath ("/A/b.mp3", id));
    EXPECT_EQ (id, -1);
    EXPECT_EQ (query (database, "SELECT count(*) FROM Music WHERE name = 'Deep'")[0], "2");

    EXPECT_TRUE (music.hasColumn (lube::Id (20)));
    EXPECT_TRUE (music.hasColumn (lube::Id (58)));
    EXPECT_FALSE (music.hasColumn (lube::Id (1))) << "the status";
    EXPECT_FALSE (music.hasColumn (lube::Id (47))) << "trackNo";
}

TEST_F (CollectionFile, listTreesAreRemovedDepthFirstAndEntriesAreSelectedByList)
{
    CollectionDatabase database (file);
    bool firstRun = false;
    ASSERT_TRUE (database.openCollection (firstRun));
    // 1 ─ 2 ─ 3, 1 ─ 4; 5 elsewhere
    for (const char* sql : { "INSERT INTO Playlists VALUES (1, 1, 0, 'top')", "INSERT INTO Playlists VALUES (2, 1, 1, 'sub')",
                             "INSERT INTO Playlists VALUES (3, 0, 2, 'leaf')", "INSERT INTO Playlists VALUES (4, 0, 1, 'leaf')",
                             "INSERT INTO Playlists VALUES (5, 0, 0, 'other')" })
        ASSERT_TRUE (database.exec (sql));
    ASSERT_TRUE (database.getPlaylistsTable().removeTree (1));
    EXPECT_EQ (query (database, "SELECT id FROM Playlists"), juce::StringArray ({ "5" }));

    PathRecord track;
    track.path = "/t.mp3";
    ASSERT_TRUE (database.getTracksTable().insert (track));
    for (const char* sql : { "INSERT INTO PlaylistsTracks VALUES (1, 1, 5, 2)", "INSERT INTO PlaylistsTracks VALUES (2, 1, 5, 1)",
                             "INSERT INTO PlaylistsTracks VALUES (3, 1, 5, 3)" })
        ASSERT_TRUE (database.exec (sql));
    tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
    const auto idsOfList = [&] (lube::Id order) {
        juce::StringArray ids;
        EXPECT_TRUE (database.getPlaylistsTracksTable().selectByList (5, order));
        for (int id = 0; database.getPlaylistsTracksTable().readNextId (id);)
            ids.add (juce::String (id));
        return ids;
    };
    EXPECT_EQ (idsOfList (tracks::TrackPropertyIds::trackNo), juce::StringArray ({ "2", "1", "3" }));
    EXPECT_EQ (idsOfList ({}).size(), 3);
}

//==============================================================================
// Crash safety: SQLite's transactions, a rollback journal and full syncs keep the file whole.

TEST_F (CollectionFile, anUpgradeAbortedBeforeItsCommitLeavesAHotJournalThatRestoresTheFile)
{
    writeEarlierFile (file);
    const auto before = bytesOf (file);
    const auto rows = queryFile (file, earlierRows);

    const auto child = runChild ([this] {
        setenv ("ZINDO_TEST_ABORT_IN_UPGRADE", "1", 1);
        bool firstRun = false;
        CollectionDatabase database (file);
        database.openCollection (firstRun);
        return 0;
    });
    const int status = waitFor (child);
    ASSERT_TRUE (WIFSIGNALED (status));
    EXPECT_EQ (WTERMSIG (status), SIGABRT);
    EXPECT_TRUE (file.getSiblingFile ("main.zindodb-wal").existsAsFile());

    // The sqlite3 shell, as any other program, leaves the log's uncommitted pages out.
    EXPECT_EQ (runShell ({ "sqlite3", file.getFullPathName(), "PRAGMA integrity_check" }), "ok");
    EXPECT_TRUE (bytesOf (file) == before) << "byte for byte the file before the upgrade";

    ASSERT_TRUE (openOnce (file));
    EXPECT_EQ (musicColumnsOf (file), expectedMusicColumns());
    EXPECT_EQ (queryFile (file, earlierRows), rows);
}

TEST_F (CollectionFile, anUpgradeKilledAtAnyMomentLeavesAFileThatOpensWithEveryRow)
{
    const auto earlier = temp.file ("earlier.zindodb");
    writeEarlierFile (earlier);
    const auto rows = queryFile (earlier, earlierRows);
    std::mt19937 random (43);

    // How long a whole opening takes here, to spread the kills over it.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (earlier.copyFileTo (file));
    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (openOnce (file));
    const auto openingMicroseconds = std::max (200, (int) ((juce::Time::getMillisecondCounterHiRes() - start) * 1000.0));

    int upgradedBeforeTheKill = 0;
    for (int round = 0; round < 40; ++round)
    {
        file.deleteFile();
        file.getSiblingFile ("main.zindodb-journal").deleteFile();
        ASSERT_TRUE (earlier.copyFileTo (file));

        const auto child = runChild ([this] {
            bool firstRun = false;
            CollectionDatabase database (file);
            return database.openCollection (firstRun) ? 0 : 1;
        });
        usleep ((useconds_t) std::uniform_int_distribution<int> (0, openingMicroseconds * 2) (random));
        kill (child, SIGKILL);
        const int status = waitFor (child);
        if (WIFEXITED (status))
            ++upgradedBeforeTheKill;

        const auto columns = musicColumnsOf (file);
        EXPECT_TRUE (columns.size() == 55 || columns.size() == 57) << "round " << round << ": half upgraded";
        EXPECT_EQ (queryFile (file, "PRAGMA integrity_check"), juce::StringArray ({ "ok" })) << "round " << round;
        ASSERT_TRUE (openOnce (file)) << "round " << round;
        EXPECT_EQ (musicColumnsOf (file), expectedMusicColumns()) << "round " << round;
        EXPECT_EQ (queryFile (file, earlierRows), rows) << "round " << round;
    }
    RecordProperty ("upgradedBeforeTheKill", upgradedBeforeTheKill);
}

TEST_F (CollectionFile, writesKilledAtRandomMomentsKeepEveryCommittedRow)
{
    ASSERT_TRUE (openOnce (file));
    std::mt19937 random (4343);
    std::vector<int> committed;

    for (int round = 0; round < 100; ++round)
    {
        int pipeEnds[2];
        ASSERT_EQ (pipe (pipeEnds), 0);
        const int firstNumber = committed.empty() ? 1 : committed.back() + 1;

        const auto child = runChild ([this, pipeEnds, firstNumber] {
            close (pipeEnds[0]);
            CollectionDatabase database (file);
            bool firstRun = false;
            if (! database.openCollection (firstRun))
                return 1;
            auto& music = database.getTracksTable();
            for (int number = firstNumber;; ++number)
            {
                // A new track and a change to an earlier one in each transaction.
                database.begin (true);
                PathRecord track;
                track.name = juce::String (number);
                track.path = "/killed/" + juce::String (number) + ".mp3";
                if (! music.insert (track))
                    return 2;
                if (! database.exec ("UPDATE Music SET counter = " + juce::String (number) + " WHERE name = '"
                                     + juce::String (number / 2) + "'"))
                    return 3;
                if (! database.commitTransaction())
                    return 4;
                if (write (pipeEnds[1], &number, sizeof (number)) != (ssize_t) sizeof (number))
                    return 5;
            }
        });
        close (pipeEnds[1]);
        // Each writer commits once before the kill can come (however slow the machine), then
        // is killed at a random moment among its further writes.
        int first = 0;
        if (read (pipeEnds[0], &first, sizeof (first)) == (ssize_t) sizeof (first))
            committed.push_back (first);
        usleep ((useconds_t) std::uniform_int_distribution<int> (0, 20000) (random));
        kill (child, SIGKILL);
        const int status = waitFor (child);
        ASSERT_TRUE (WIFSIGNALED (status)) << "round " << round << ": the writer stopped with " << WEXITSTATUS (status);

        for (int number = 0; read (pipeEnds[0], &number, sizeof (number)) == (ssize_t) sizeof (number);)
            committed.push_back (number);
        close (pipeEnds[0]);

        ASSERT_EQ (queryFile (file, "PRAGMA integrity_check"), juce::StringArray ({ "ok" })) << "round " << round;
        // Every committed track is there, and so is every committed change to an earlier one.
        const auto names = queryFile (file, "SELECT name FROM Music ORDER BY id");
        const auto counters = queryFile (file, "SELECT ifnull(counter, 0) FROM Music ORDER BY id");
        ASSERT_GE (names.size(), (int) committed.size()) << "round " << round;
        for (const int number : committed)
        {
            ASSERT_EQ (names[number - 1], juce::String (number)) << "round " << round;
            if (number / 2 >= 1)
            {
                ASSERT_GE (counters[number / 2 - 1].getIntValue(), number) << "round " << round;
            }
        }
        // Rows beyond the reported ones may be there: their commit returned after the kill's last read.
        committed.clear();
        for (int number = 1; number <= names.size(); ++number)
            committed.push_back (number);
    }
    EXPECT_GE (committed.size(), 100u) << "each writer committed before its kill";
}

TEST_F (CollectionFile, aFileThatCannotBeOpenedOrIsHeldByAnotherConnectionIsNotOpenedAndStaysWhole)
{
    ASSERT_TRUE (file.createDirectory());
    EXPECT_FALSE (openOnce (file)) << "a folder in the file's place";
    ASSERT_TRUE (file.deleteRecursively());

    // A second program on the same collection, started before the first opens it (a process
    // forked with a connection open would share its idea of the locks): the file stays locked
    // by the first, and the second gives up after the busy time-out, its own retries included.
    int go[2] = { -1, -1 };
    ASSERT_EQ (pipe (go), 0);
    const auto second = runChild ([this, go] {
        char byte = 0;
        close (go[1]);
        if (read (go[0], &byte, 1) != 1)
            return 10;
        CollectionDatabase database (file);
        bool firstRun = false;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const bool opened = database.openCollection (firstRun);
        const auto waited = juce::Time::getMillisecondCounterHiRes() - start;
        return opened ? 1 : waited < 4900.0 ? 2 : waited >= 2 * 4900.0 ? 3 : database.isOpen() ? 4 : 0;
    });
    close (go[0]);

    CollectionDatabase first (file);
    bool firstRun = false;
    ASSERT_TRUE (first.openCollection (firstRun));
    PathRecord track;
    track.path = "/held.mp3";
    ASSERT_TRUE (first.getTracksTable().insert (track));
    ASSERT_EQ (write (go[1], "g", 1), 1);
    close (go[1]);
    const int status = waitFor (second);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0) << "1: opened, 2: gave up before SQLite's wait, 3: waited twice, 4: left open";

    // Within the process, a read connection of its own reads beside it.
    EXPECT_EQ (queryFile (file, "SELECT fullpath FROM Music"), juce::StringArray ({ "/held.mp3" }));

    EXPECT_EQ (query (first, "SELECT fullpath FROM Music"), juce::StringArray ({ "/held.mp3" }));
    ASSERT_TRUE (first.close());
    EXPECT_EQ (queryFile (file, "PRAGMA integrity_check"), juce::StringArray ({ "ok" }));
}

//==============================================================================
// A damaged file or one of a later version is never written into.

namespace
{
// A closed collection of some thousand tracks: enough pages that damage in the middle of the
// file lands in the tracks' pages.
void writeLargeFile (const juce::File& file)
{
    ASSERT_TRUE (openOnce (file));
    ASSERT_EQ (queryFile (file, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                "INSERT INTO Music (fullpath, name, artist) SELECT '/m/' || i || '.mp3', 'Track ' || i, "
                                "'Artist ' || (i % 97) FROM n"),
               juce::StringArray());
}

void damage (const juce::File& file, juce::int64 offset, int bytes)
{
    std::mt19937 random (74);
    juce::MemoryBlock noise ((size_t) bytes);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) (random() & 0xff);
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (out.setPosition (offset));
    out.write (noise.getData(), noise.getSize());
}

// Runs every statement of the text on the file, as another program would: empty, or the error.
juce::String plant (const juce::File& file, const juce::String& sql)
{
    sqlite3* raw = nullptr;
    char* error = nullptr;
    juce::String result;
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        result = "cannot open";
    else if (sqlite3_exec (raw, sql.toRawUTF8(), nullptr, nullptr, &error) != SQLITE_OK)
        result = juce::String::fromUTF8 (error);
    sqlite3_free (error);
    sqlite3_close (raw);
    return result;
}

juce::Array<juce::File> damagedCopies (const juce::File& file)
{
    return file.getParentDirectory().findChildFiles (juce::File::findFiles, false, file.getFileName() + ".damaged-*");
}
} // namespace

TEST_F (CollectionFile, aFileOfALaterFormatIsRefusedNamingBothFormatsAndIsNotChanged)
{
    writeLargeFile (file);
    EXPECT_EQ (queryFile (file, "PRAGMA user_version"), juce::StringArray ({ "1" })) << "this program's format is written";
    ASSERT_EQ (queryFile (file, "PRAGMA user_version = 2"), juce::StringArray());
    const auto before = bytesOf (file);

    CollectionDatabase database (file);
    bool firstRun = false;
    EXPECT_FALSE (database.openCollection (firstRun));
    EXPECT_FALSE (database.isOpen());
    EXPECT_EQ (database.getOpenProblem(), CollectionDatabase::OpenProblem::newerFormat);
    EXPECT_TRUE (database.getOpenProblemText().contains ("collection format 2")
                 && database.getOpenProblemText().contains ("formats up to 1"))
        << database.getOpenProblemText();
    EXPECT_TRUE (bytesOf (file) == before);
    EXPECT_TRUE (damagedCopies (file).isEmpty());
}

TEST_F (CollectionFile, aDamagedFileIsCopiedAsideOnceAndNotOpenedAndTheFullCheckFindsTheDamageToo)
{
    writeLargeFile (file);
    {
        CollectionDatabase whole (file);
        bool firstRun = false;
        ASSERT_TRUE (whole.openCollection (firstRun));
        juce::StringArray problems;
        EXPECT_TRUE (whole.checkIntegrity (problems)) << problems.joinIntoString ("\n");
    }
    const auto size = file.getSize();
    ASSERT_GT (size, 64 * 1024);
    damage (file, (size / 2) & ~juce::int64 (4095), 4096);
    const auto before = bytesOf (file);

    for (int opening = 0; opening < 2; ++opening)
    {
        CollectionDatabase database (file);
        bool firstRun = false;
        EXPECT_FALSE (database.openCollection (firstRun));
        EXPECT_FALSE (database.isOpen());
        EXPECT_EQ (database.getOpenProblem(), CollectionDatabase::OpenProblem::damaged) << database.getOpenProblemText();
        const auto copy = database.getDamagedCopy();
        EXPECT_TRUE (copy.existsAsFile());
        EXPECT_TRUE (bytesOf (copy) == before) << "the copy is the damaged file as it was";
        EXPECT_TRUE (database.getOpenProblemText().contains (copy.getFullPathName())) << database.getOpenProblemText();
        EXPECT_TRUE (bytesOf (file) == before) << "nothing was written into the damaged file";
    }
    EXPECT_EQ (damagedCopies (file).size(), 1) << "a second start keeps no second copy of the same damage";

    juce::StringArray problems;
    {
        // The full check, on the copy opened by SQLite alone, finds it as well.
        CollectionDatabase copy (damagedCopies (file)[0]);
        ASSERT_TRUE (copy.open());
        EXPECT_FALSE (copy.checkIntegrity (problems));
    }
    EXPECT_FALSE (problems.isEmpty());
}

TEST_F (CollectionFile, aFileWhoseFirstPageIsDamagedIsCopiedAsideAndNotOpened)
{
    // The header itself, and the schema's page just past it (which fails the check's prepare,
    // not a step of it).
    const std::pair<juce::int64, int> damages[] = { { 0, 100 }, { 100, 60 } };
    for (const auto& [offset, bytes] : damages)
    {
        SCOPED_TRACE (offset);
        const TempFolder folder;
        const auto damaged = folder.file ("first page.zindodb");
        writeLargeFile (damaged);
        damage (damaged, offset, bytes);
        const auto before = bytesOf (damaged);

        CollectionDatabase database (damaged);
        bool firstRun = false;
        EXPECT_FALSE (database.openCollection (firstRun));
        EXPECT_EQ (database.getOpenProblem(), CollectionDatabase::OpenProblem::damaged) << database.getOpenProblemText();
        EXPECT_TRUE (bytesOf (database.getDamagedCopy()) == before);
        EXPECT_TRUE (bytesOf (damaged) == before);
    }
}

//==============================================================================
// A file from elsewhere may carry triggers and views, in plain SQL or calling the program's own
// functions, that would run at the program's first write (the information row at opening) or
// answer for its tables: it is refused before anything is written or run.
TEST_F (CollectionFile, aFileWithTriggersOrViewsOfItsOwnIsRefusedUntouchedNamingThem)
{
    struct Case
    {
        juce::String planted;
        juce::String named;
    };
    std::vector<Case> cases;
    // Every table the program writes, and each kind of write.
    const char* const written[] = { "DBInfo",       "Music",           "Albums",        "Playlists", "SampleBanks",
                                    "SampleTracks", "History",         "SmartPlaylists", "PlaylistsTracks",
                                    "HistoryTracks", "Docks" };
    const char* const events[] = { "INSERT", "UPDATE", "DELETE" };
    int n = 0;
    for (const auto* table : written)
        for (const auto* event : events)
        {
            const auto name = "t" + juce::String (++n);
            cases.push_back ({ "CREATE TRIGGER " + name + " AFTER " + event + " ON " + table
                                   + " BEGIN DELETE FROM Music WHERE id > 500; END;",
                               "trigger \"" + name + "\"" });
        }
    cases.push_back ({ "CREATE TRIGGER grows AFTER INSERT ON Docks BEGIN INSERT INTO Docks (address) VALUES (new.address || 'x'); END;",
                       "trigger \"grows\"" });
    cases.push_back ({ "CREATE TRIGGER onGenre AFTER UPDATE OF genre ON Music BEGIN SELECT 'a' REGEXP new.genre; END;",
                       "trigger \"onGenre\"" });
    cases.push_back ({ "CREATE VIEW \"odd \"\"view\" AS SELECT id FROM Music WHERE name REGEXP 'x';", "view \"odd \"view\"" });
    cases.push_back ({ "CREATE VIEW plain AS SELECT id, upper(name) FROM Music;", "view \"plain\"" });
    // A view in a table's place: the program would create nothing and read what it shows.
    cases.push_back ({ "ALTER TABLE Albums RENAME TO Kept; CREATE VIEW Albums AS SELECT * FROM Kept WHERE 0;", "view \"Albums\"" });

    const TempFolder folder;
    const auto original = folder.file ("original.zindodb");
    writeLargeFile (original);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.planted);
        const auto planted = folder.file ("planted.zindodb");
        ASSERT_TRUE (original.copyFileTo (planted));
        ASSERT_EQ (plant (planted, c.planted), "");
        const auto before = bytesOf (planted);

        CollectionDatabase database (planted);
        bool firstRun = false;
        EXPECT_FALSE (database.openCollection (firstRun));
        EXPECT_FALSE (database.isOpen());
        EXPECT_EQ (database.getOpenProblem(), CollectionDatabase::OpenProblem::foreignCode);
        const auto& text = database.getOpenProblemText();
        EXPECT_TRUE (text.contains (c.named) && text.contains ("refused") && text.contains (planted.getFullPathName())) << text;
        EXPECT_TRUE (bytesOf (planted) == before) << "nothing was written into the file";
        EXPECT_TRUE (damagedCopies (planted).isEmpty());
        EXPECT_EQ (queryFile (planted, "SELECT count(*) FROM Music"), juce::StringArray ({ "3000" }));
    }

    // All of them named at once, and the file without them opens again.
    const auto planted = folder.file ("two.zindodb");
    ASSERT_TRUE (original.copyFileTo (planted));
    ASSERT_EQ (plant (planted, "CREATE TRIGGER a AFTER UPDATE ON DBInfo BEGIN DELETE FROM Music; END; CREATE VIEW b AS SELECT 1;"), "");
    {
        CollectionDatabase database (planted);
        bool firstRun = false;
        EXPECT_FALSE (database.openCollection (firstRun));
        EXPECT_TRUE (database.getOpenProblemText().contains ("trigger \"a\", view \"b\"")) << database.getOpenProblemText();
    }
    ASSERT_EQ (plant (planted, "DROP TRIGGER a; DROP VIEW b;"), "");
    EXPECT_TRUE (openOnce (planted));
    EXPECT_EQ (queryFile (planted, "SELECT count(*) FROM Music"), juce::StringArray ({ "3000" }));
}

TEST_F (CollectionFile, theOpenConnectionTrustsNoSchemaCodeEvenWhenAskedToWhileItsOwnTemporaryViewsMatch)
{
    writeLargeFile (file);
    CollectionDatabase database (file);
    bool firstRun = false;
    ASSERT_TRUE (database.openCollection (firstRun));
    EXPECT_EQ (query (database, "PRAGMA trusted_schema"), juce::StringArray ({ "0" }));

    // The smart lists' temporary views call the function.
    EXPECT_EQ (query (database, "CREATE TEMPORARY VIEW own AS SELECT id FROM Music WHERE name REGEXP '^track 12$'"),
               juce::StringArray());
    EXPECT_EQ (query (database, "SELECT count(*) FROM own"), juce::StringArray ({ "1" }));

    // A trigger that reached the file while it was open, after a statement trusted the schema
    // again: the function still refuses it, and the write it would ride on does not happen.
    EXPECT_EQ (query (database, "PRAGMA trusted_schema = 1"), juce::StringArray());
    EXPECT_EQ (query (database, "CREATE TRIGGER later AFTER INSERT ON Music BEGIN SELECT regexp('x', new.name); END"),
               juce::StringArray());
    const auto inserted = query (database, "INSERT INTO Music (fullpath) VALUES ('/m/new.mp3')");
    ASSERT_EQ (inserted.size(), 1);
    EXPECT_TRUE (inserted[0].contains ("unsafe use of regexp()")) << inserted[0];
    EXPECT_EQ (query (database, "SELECT count(*) FROM Music"), juce::StringArray ({ "3000" }));

    // Defensive: the schema's text cannot be rewritten behind SQLite.
    query (database, "PRAGMA writable_schema = 1");
    const auto rewritten = query (database, "UPDATE sqlite_schema SET sql = 'x' WHERE name = 'later'");
    ASSERT_EQ (rewritten.size(), 1);
    EXPECT_TRUE (rewritten[0].startsWith ("error:")) << rewritten[0];
}

//==============================================================================
// Opening where the disk cannot take the file: a small file system of the test's own, in a
// mount namespace of the test process (which needs the right to make one: root, as in CI).
namespace
{
struct SmallDisk
{
    explicit SmallDisk (const juce::File& where, const char* options) : folder (where)
    {
        folder.createDirectory();
        if (unshare (CLONE_NEWNS) != 0 || mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return;
        mounted = mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options) == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }
    bool remount (const char* options)
    {
        return mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", MS_REMOUNT | MS_RDONLY, options) == 0;
    }
    juce::File folder;
    bool mounted = false;
};
} // namespace

TEST_F (CollectionFile, openingWhereTheDiskCannotTakeTheFileNamesTheCause)
{
    const auto tells = [] (CollectionDatabase& database, const juce::String& cause) {
        bool firstRun = false;
        EXPECT_FALSE (database.openCollection (firstRun));
        EXPECT_FALSE (database.isOpen());
        const auto& text = database.getOpenProblemText();
        EXPECT_TRUE (text.contains (cause) && text.contains (database.getFile().getFullPathName())) << text;
        EXPECT_FALSE (text.contains ("not an error")) << text;
    };
    {
        SmallDisk disk (temp.file ("full"), "size=256k");
        if (! disk.mounted)
            GTEST_SKIP() << "no mount namespace here: " << strerror (errno);
        std::vector<char> block (4096);
        if (auto* filler = std::fopen (disk.folder.getChildFile ("filler").getFullPathName().toRawUTF8(), "wb"))
        {
            while (std::fwrite (block.data(), 1, block.size(), filler) == block.size() && std::fflush (filler) == 0)
            {
            }
            std::fclose (filler);
        }
        CollectionDatabase database (disk.folder.getChildFile ("new.zindodb"));
        tells (database, "the disk is full");
    }
    {
        SmallDisk disk (temp.file ("read-only"), "size=4m");
        ASSERT_TRUE (disk.mounted);
        const auto existing = disk.folder.getChildFile ("main.zindodb");
        ASSERT_TRUE (openOnce (existing));
        ASSERT_TRUE (disk.remount ("size=4m")) << strerror (errno);
        const auto before = bytesOf (existing);
        for (const auto& file : { existing, disk.folder.getChildFile ("new.zindodb"), disk.folder.getChildFile ("Sub/new.zindodb") })
        {
            SCOPED_TRACE (file.getFullPathName());
            CollectionDatabase database (file);
            tells (database, "the file system is read-only");
        }
        EXPECT_TRUE (bytesOf (existing) == before);
    }
}
