// The peer of removing 10,000 tracks from a 100,000-track collection whose 50 playlists hold
// 1,000 entries each (removeFromCollectionWithPlaylists in bench/tracks/track_lists_bench.cpp,
// target 300 ms in total and within 2 times this peer): the same collection file, made as the
// collection maker makes it, with the same lists and removed tracks, and the sqlite3 command-line
// tool running the DELETE of the lists' entries of those tracks plus one renumbering UPDATE per
// list, in one transaction. Each run works on a fresh copy of the file; the time is the tool's
// whole run (start, open, statements, commit).

#include "GeneratedCollectionFile.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>

namespace
{

constexpr int collectionSize = 100000, removedCount = 10000, listCount = 50, listSize = 1000;

struct PeerFiles
{
    PeerFiles()
    {
        folder.createDirectory();
        generated_collection::writeCollectionFile (original, collectionSize);
        addPlaylists();
        writeScript();
    }

    ~PeerFiles() { folder.deleteRecursively(); }

    // The lists of the in-memory measure: the same seed draws the same tracks in the same order.
    void addPlaylists()
    {
        tracks_db::CollectionDatabase database (original);
        bool firstRun = false;
        if (! database.openCollection (firstRun))
            std::abort();

        database.begin (true);
        for (int list = 1; list <= listCount; ++list)
            database.exec ("INSERT INTO Playlists (folder, parentID, name) VALUES (0, 1342177280, 'List "
                           + juce::String (list) + "')");

        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2 (database.getConnection(),
                            "INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) VALUES (?, ?, ?)", -1, &insert,
                            nullptr);
        juce::Random random (11);
        for (int list = 1; list <= listCount; ++list)
            for (int position = 1; position <= listSize; ++position)
            {
                sqlite3_bind_int (insert, 1, random.nextInt (collectionSize) + 1);
                sqlite3_bind_int (insert, 2, list);
                sqlite3_bind_int (insert, 3, position);
                if (sqlite3_step (insert) != SQLITE_DONE)
                    std::abort();
                sqlite3_reset (insert);
            }
        sqlite3_finalize (insert);
        database.commit();
    }

    // The removed tracks are every tenth one (ids 1, 11, 21, ...), as in the in-memory measure.
    void writeScript()
    {
        juce::String ids;
        for (int i = 0; i < removedCount; ++i)
            ids << (i == 0 ? "" : ",") << juce::String (i * (collectionSize / removedCount) + 1);

        juce::String sql;
        sql << "PRAGMA foreign_keys = ON;\nBEGIN IMMEDIATE;\n"
            << "DELETE FROM PlaylistsTracks WHERE trackID IN (" << ids << ");\n";
        for (int list = 1; list <= listCount; ++list)
            sql << "UPDATE PlaylistsTracks SET trackNo = numbered.n FROM (SELECT id, row_number() OVER (ORDER BY trackNo, id) AS n"
                   " FROM PlaylistsTracks WHERE playlistID = "
                << list << ") AS numbered WHERE PlaylistsTracks.id = numbered.id AND PlaylistsTracks.trackNo <> numbered.n;\n";
        sql << "COMMIT;\n";

        if (! script.replaceWithText (sql))
            std::abort();
    }

    juce::File folder = juce::File::createTempFile ("track_removal_peer");
    juce::File original = folder.getChildFile ("main.zindodb");
    juce::File copy = folder.getChildFile ("peer.zindodb");
    juce::File script = folder.getChildFile ("remove.sql");
};

/** The entries left and whether every list is numbered 1 to its size again; -1 when unreadable. */
int entriesLeftWhenNumbered (const juce::File& file)
{
    sqlite3* connection = nullptr;
    sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &connection, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2 (connection,
                        "SELECT sum(c), sum(c = m AND c = s) FROM (SELECT count(*) AS c, max(trackNo) AS m,"
                        " count(DISTINCT trackNo) AS s FROM PlaylistsTracks GROUP BY playlistID)",
                        -1, &statement, nullptr);
    int left = -1;
    if (sqlite3_step (statement) == SQLITE_ROW && sqlite3_column_int (statement, 1) == listCount)
        left = sqlite3_column_int (statement, 0);
    sqlite3_finalize (statement);
    sqlite3_close (connection);
    return left;
}

void removeThroughSqliteTool (benchmark::State& state)
{
    juce::ChildProcess probe;
    if (! probe.start (juce::StringArray { "sqlite3", "-version" }, 0) || ! probe.waitForProcessToFinish (10000)
        || probe.getExitCode() != 0)
    {
        state.SkipWithError ("the sqlite3 command-line tool is not installed");
        return;
    }

    PeerFiles files;
    int left = 0;

    // The script's path is quoted for the tool's .read command.
    if (files.script.getFullPathName().containsChar ('\''))
    {
        state.SkipWithError ("the temporary folder's path holds a quote");
        return;
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        files.copy.deleteFile();
        if (! files.original.copyFileTo (files.copy))
            std::abort();
        state.ResumeTiming();

        juce::ChildProcess tool;
        if (! tool.start (juce::StringArray { "sqlite3", "-bail", files.copy.getFullPathName(),
                                              ".read '" + files.script.getFullPathName() + "'" },
                          0)
            || ! tool.waitForProcessToFinish (-1) || tool.getExitCode() != 0)
        {
            state.SkipWithError ("sqlite3 failed on the removal script");
            return;
        }

        state.PauseTiming();
        left = entriesLeftWhenNumbered (files.copy);
        if (left <= 0 || left >= listCount * listSize)
        {
            state.SkipWithError ("the lists were not renumbered");
            return;
        }
        state.ResumeTiming();
    }

    state.counters["entries_left"] = left;
}
BENCHMARK (removeThroughSqliteTool)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench_support::iterations (5));

} // namespace
