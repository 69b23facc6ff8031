// The history check of a removal: 5,000 selected tracks against 50,000 history entries (target
// at most 100 ms), beside its peer, the same statements on a plain SQLite connection to a copy
// (target within 1.5 times the peer). No selected track is in the history, so the join runs
// to the end.

#include "KeptToExit.h"
#include "LoadedCollection.h"

#include "tracks-db/commands/CollectionTrackCommands.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int selectedCount = 5000, historyCount = 50000;

juce::StringArray historySeed()
{
    juce::StringArray seed { "INSERT INTO History VALUES (1, 0, 0, 'h', 0, 0, 0, 0, 0, 0, 0, 0, 0)", "BEGIN" };
    for (int i = 0; i < historyCount; ++i)
        seed.add ("INSERT INTO HistoryTracks (trackID, playlistID, trackNo) VALUES (" + juce::String (100000 + i) + ", 1, "
                  + juce::String (i + 1) + ")");
    seed.add ("COMMIT");
    return seed;
}

generated_collection::LoadedCollection& loaded()
{
    return bench_support::keptToExit<generated_collection::LoadedCollection> ([]
    {
        auto* made = new generated_collection::LoadedCollection ("history_check", selectedCount, SQLITE_OPEN_READWRITE);
        for (const auto& statement : historySeed())
        {
            made->database->exec (statement);
            sqlite3_exec (made->peer, statement.toRawUTF8(), nullptr, nullptr, nullptr);
        }
        return made;
    });
}

void BM_HistoryCheck (benchmark::State& state)
{
    auto& collection = loaded();
    for (auto _ : state)
        if (tracks_db::rowsBelongToHistory (*collection.database, *collection.tracks))
            state.SkipWithError ("no selected track is in the history");
}
BENCHMARK (BM_HistoryCheck)->Unit (benchmark::kMillisecond);

void BM_HistoryCheckPeer (benchmark::State& state)
{
    auto* db = loaded().peer;
    for (auto _ : state)
    {
        sqlite3_exec (db, "BEGIN EXCLUSIVE; CREATE TEMPORARY TABLE Ids (id INTEGER PRIMARY KEY);", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2 (db, "INSERT OR IGNORE INTO Ids VALUES (?);", -1, &insert, nullptr);
        for (int id = 1; id <= selectedCount; ++id)
        {
            sqlite3_bind_int (insert, 1, id);
            sqlite3_step (insert);
            sqlite3_reset (insert);
        }
        sqlite3_finalize (insert);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2 (db, "SELECT trackID FROM Ids LEFT JOIN HistoryTracks ON Ids.id = HistoryTracks.trackID "
                                "WHERE trackID IS NOT NULL LIMIT 1;", -1, &select, nullptr);
        benchmark::DoNotOptimize (sqlite3_step (select));
        sqlite3_finalize (select);
        sqlite3_exec (db, "DROP TABLE Ids; COMMIT;", nullptr, nullptr, nullptr);
    }
}
BENCHMARK (BM_HistoryCheckPeer)->Unit (benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
