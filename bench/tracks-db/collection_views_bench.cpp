// The collection's own Music rows (100,000 tracks loaded from a generated collection file),
// sorted and searched as the browser does, each beside plain SQLite answering the same question
// from a copy of the same file in the same run:
// - a sort by a text column (name), against SELECT id ... ORDER BY name: target at most 1.5
//   times the peer;
// - the spotlight over name, artist, album and genre, a keystroke on rows it searched before
//   and the first keystroke after one track changed, against LIKE over the four columns:
//   target at most 5 ms each;
// - the query language's text search over the same four columns, against the same LIKE, a
//   keystroke on rows searched before (each keystroke a new query, as the browser makes them)
//   and the first keystroke after one track changed: target at most 5 ms each (it searches the
//   texts the rows keep, which the spotlight's keystrokes share); the first search after the
//   rows' members changed reads every cell: target at most the peer;
// - the spotlight's first search after a track came in (an import) and after one left (a
//   removal): target under 10 ms each; beside SQLite's FTS5 with the trigram tokenizer over the
//   same four columns, kept in step with Music by triggers (the search after an insert, and what
//   the triggers add to each insert);
// - 10,000 single-column changes made, then written by the record update thread, against the
//   same 10,000 UPDATEs through plain SQLite in one transaction: well under 1 s.
// A short run (--benchmark_min_time small) runs each once or a few times.

#include "LoadedCollection.h"

#include "lube/IdRegistry.h"
#include "lube/types/StringTypes.h"
#include "stuff/FilteredRows.h"
#include "stuff/Query.h"
#include "stuff/SortedRows.h"
#include "stuff/SpotlightFilter.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/TrackPropertyIds.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace
{

namespace ids = tracks::TrackPropertyIds;
constexpr int trackCount = 100000;
constexpr int changeCount = 10000;

using Fixture = generated_collection::LoadedCollection;

Fixture& fixture()
{
    static Fixture instance ("views", trackCount, SQLITE_OPEN_READWRITE);
    return instance;
}

/** Steps the query through every row, reading the first column as a view would. */
int runPeer (const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2 (fixture().peer, sql, -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    int rows = 0;
    while (sqlite3_step (statement) == SQLITE_ROW)
    {
        benchmark::DoNotOptimize (sqlite3_column_int64 (statement, 0));
        ++rows;
    }
    sqlite3_finalize (statement);
    return rows;
}

//==============================================================================
void BM_SortMusicByName (benchmark::State& state)
{
    auto& rows = *fixture().tracks;
    stuff::SortOrder order;
    for (auto _ : state)
    {
        order.reset (rows.getSize());
        stuff::sortRowsWith (order, stuff::makeRowComparator (ids::name, rows, true));
        benchmark::DoNotOptimize (order.toSource (0));
    }
    state.SetItemsProcessed (state.iterations() * trackCount);
}

void BM_SortMusicByNamePeer (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (runPeer ("SELECT id FROM Music ORDER BY name;"));
    state.SetItemsProcessed (state.iterations() * trackCount);
}

//==============================================================================
const char* const searched = "lounge";

core::Ref<stuff::SpotlightFilter> makeSpotlight()
{
    core::Ref<stuff::SpotlightFilter> spotlight (new stuff::SpotlightFilter());
    spotlight->rowsInput.connectTo (fixture().source, true);
    spotlight->columnNamesInput.setValue ({ "name", "artist", "album", "genre" });
    return spotlight;
}

/** A keystroke on rows the spotlight searched before: the word typed letter by letter, "l"
    to "lounge", one letter per iteration (the first letters find the most rows). */
void BM_SpotlightKeystroke (benchmark::State& state)
{
    const auto spotlight = makeSpotlight();
    spotlight->textInput.setValue ("x");
    benchmark::DoNotOptimize (spotlight->rowsOutput.getValue());
    const juce::String word (searched);
    int found = 0, n = 0;
    for (auto _ : state)
    {
        spotlight->textInput.setValue (word.substring (0, 1 + n++ % word.length()));
        found = spotlight->rowsOutput.getValue()->getSize();
    }
    state.counters["rows"] = found;
}

/** The first keystroke after one track changed (an edit, an analysis finishing). */
void BM_SpotlightFirstKeystrokeAfterAChange (benchmark::State& state)
{
    const auto spotlight = makeSpotlight();
    spotlight->textInput.setValue ("x");
    benchmark::DoNotOptimize (spotlight->rowsOutput.getValue());
    auto* track = fixture().tracks->getRow (trackCount / 2);
    int found = 0, n = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        track->setValue (ids::name, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, "Edited " + juce::String (++n)));
        state.ResumeTiming();
        spotlight->textInput.setValue (n % 2 == 0 ? searched : "loung");
        found = spotlight->rowsOutput.getValue()->getSize();
    }
    state.counters["rows"] = found;
}

/** After a change the rows do not name (anything may have changed) every cell is read again. */
void BM_SpotlightAfterMembersChanged (benchmark::State& state)
{
    const auto spotlight = makeSpotlight();
    int found = 0, n = 0;
    for (auto _ : state)
    {
        fixture().tracks->notifyRowsChanged();
        spotlight->textInput.setValue (n++ % 2 == 0 ? searched : "loung");
        found = spotlight->rowsOutput.getValue()->getSize();
    }
    state.counters["rows"] = found;
}

/** The first search after a track came into the collection (an import: the track made anew
    from a file, as a drop brings it) and after one left (a removal):
    target under 10 ms each. The rows that stayed keep their texts; only the new one is read. */
void BM_SpotlightFirstSearchAfterAnImport (benchmark::State& state)
{
    const auto spotlight = makeSpotlight();
    spotlight->textInput.setValue ("x");
    benchmark::DoNotOptimize (spotlight->rowsOutput.getValue());
    auto& tracks = *fixture().tracks;
    int found = 0, n = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // New files each run: the benchmark library runs the function more than once.
        static int imports = 0;
        const auto name = "Imported lounge " + juce::String (++imports);
        const core::Ref<tracks_db::CollectionTrack> imported (new tracks_db::CollectionTrack (lube::Id(), name));
        imported->setValue (ids::fullpath, lube::Value (std::in_place_type<tracks::FilePathType>,
                                                        fixture().folder.getChildFile (name + ".mp3").getFullPathName()));
        imported->setValue (ids::artist, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, "Importer"));
        if (! tracks.insertAndNotify ({ core::Ref<stuff::Row> (imported.get()), juce::Time::getCurrentTime() }, true).created)
            std::abort();
        state.ResumeTiming();
        spotlight->textInput.setValue (n++ % 2 == 0 ? searched : "loung");
        found = spotlight->rowsOutput.getValue()->getSize();
    }
    state.counters["rows"] = found;
}

void BM_SpotlightFirstSearchAfterARemoval (benchmark::State& state)
{
    const auto spotlight = makeSpotlight();
    spotlight->textInput.setValue ("x");
    benchmark::DoNotOptimize (spotlight->rowsOutput.getValue());
    auto& tracks = *fixture().tracks;
    int found = 0, n = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const core::Ref<stuff::Row> leaving (tracks.getRow (tracks.getSize() / 3 + n % 1000));
        if (! tracks.removeAndNotify ({ leaving, juce::Time::getCurrentTime() }, true))
            std::abort();
        state.ResumeTiming();
        spotlight->textInput.setValue (n++ % 2 == 0 ? searched : "loung");
        found = spotlight->rowsOutput.getValue()->getSize();
    }
    state.counters["rows"] = found;
}

/** SQLite's FTS5 beside it on the copy of the same file: an index of the four columns with the
    trigram tokenizer (which finds any part of a word, as the spotlight does, for words of three
    characters or more), kept in step with Music by triggers; each iteration inserts a track
    (the triggers index it) and then searches. */
sqlite3* trigramPeer()
{
    static sqlite3* peer = []
    {
        auto* db = fixture().peer;
        if (sqlite3_exec (db,
                          "CREATE VIRTUAL TABLE IF NOT EXISTS MusicTrigrams USING fts5 (name, artist, album, genre, "
                          "content='Music', content_rowid='id', tokenize='trigram');"
                          "INSERT INTO MusicTrigrams (MusicTrigrams) VALUES ('rebuild');"
                          "CREATE TRIGGER IF NOT EXISTS MusicTrigramsInsert AFTER INSERT ON Music BEGIN "
                          "INSERT INTO MusicTrigrams (rowid, name, artist, album, genre) "
                          "VALUES (new.id, new.name, new.artist, new.album, new.genre); END;"
                          "CREATE TRIGGER IF NOT EXISTS MusicTrigramsDelete AFTER DELETE ON Music BEGIN "
                          "INSERT INTO MusicTrigrams (MusicTrigrams, rowid, name, artist, album, genre) "
                          "VALUES ('delete', old.id, old.name, old.artist, old.album, old.genre); END;",
                          nullptr, nullptr, nullptr)
            != SQLITE_OK)
            std::abort();
        return db;
    }();
    return peer;
}

void BM_SpotlightFirstSearchAfterAnImportTrigramPeer (benchmark::State& state)
{
    auto* db = trigramPeer();
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* search = nullptr;
    if (sqlite3_prepare_v2 (db, "INSERT INTO Music (name, artist, album, genre) SELECT name, artist, album, genre FROM Music WHERE id = ?;",
                            -1, &insert, nullptr)
            != SQLITE_OK
        || sqlite3_prepare_v2 (db, "SELECT rowid FROM MusicTrigrams WHERE MusicTrigrams MATCH ?;", -1, &search, nullptr) != SQLITE_OK)
        std::abort();

    int found = 0, n = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        sqlite3_bind_int64 (insert, 1, 1 + n * 7 % trackCount);
        sqlite3_step (insert);
        sqlite3_reset (insert);
        state.ResumeTiming();
        sqlite3_bind_text (search, 1, n++ % 2 == 0 ? "\"lounge\"" : "\"loung\"", -1, SQLITE_STATIC);
        found = 0;
        while (sqlite3_step (search) == SQLITE_ROW)
        {
            benchmark::DoNotOptimize (sqlite3_column_int64 (search, 0));
            ++found;
        }
        sqlite3_reset (search);
    }
    sqlite3_finalize (insert);
    sqlite3_finalize (search);
    state.counters["rows"] = found;
}

/** The index's own cost, paid on every change: the insert with the triggers indexing it. */
void BM_TrigramPeerInsertKeptInStep (benchmark::State& state)
{
    auto* db = trigramPeer();
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2 (db, "INSERT INTO Music (name, artist, album, genre) SELECT name, artist, album, genre FROM Music WHERE id = ?;",
                            -1, &insert, nullptr)
        != SQLITE_OK)
        std::abort();
    int n = 0;
    for (auto _ : state)
    {
        sqlite3_bind_int64 (insert, 1, 1 + n++ * 11 % trackCount);
        sqlite3_step (insert);
        sqlite3_reset (insert);
    }
    sqlite3_finalize (insert);
}

void BM_SpotlightPeer (benchmark::State& state)
{
    int found = 0;
    for (auto _ : state)
        found = runPeer ("SELECT id FROM Music WHERE name LIKE '%lounge%' OR artist LIKE '%lounge%' "
                         "OR album LIKE '%lounge%' OR genre LIKE '%lounge%';");
    state.counters["rows"] = found;
}

/** The query language's search of the same four columns, as the browser runs a query typed
    key by key: a new query over the rows at each keystroke. */
int selectWithQuery (const juce::String& word)
{
    auto& rows = *fixture().tracks;
    const stuff::ParsedQuery query ("name*/" + word + "|artist*/" + word + "|album*/" + word + "|genre*/" + word);
    core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (core::Ref<stuff::Rows> (&rows)));
    query.select (&rows, view->getFilter());
    return view->getSize();
}

void BM_QueryTextSearch (benchmark::State& state)
{
    int found = 0;
    for (auto _ : state)
        found = selectWithQuery (searched);
    state.counters["rows"] = found;
}

/** The word typed letter by letter, as BM_SpotlightKeystroke. */
void BM_QueryTextSearchKeystroke (benchmark::State& state)
{
    const juce::String word (searched);
    int found = 0, n = 0;
    benchmark::DoNotOptimize (selectWithQuery ("x"));
    for (auto _ : state)
        found = selectWithQuery (word.substring (0, 1 + n++ % word.length()));
    state.counters["rows"] = found;
}

void BM_QueryTextSearchFirstKeystrokeAfterAChange (benchmark::State& state)
{
    benchmark::DoNotOptimize (selectWithQuery ("x"));
    auto* track = fixture().tracks->getRow (trackCount / 3);
    int found = 0, n = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto edited = "Edited " + juce::String (++n);
        track->setValue (ids::album, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, edited));
        state.ResumeTiming();
        found = selectWithQuery (n % 2 == 0 ? searched : "loung");
    }
    state.counters["rows"] = found;
}

/** After tracks came or went every cell is read again. */
void BM_QueryTextSearchAfterMembersChanged (benchmark::State& state)
{
    int found = 0;
    for (auto _ : state)
    {
        fixture().tracks->notifyRowsChanged();
        found = selectWithQuery (searched);
    }
    state.counters["rows"] = found;
}

//==============================================================================
/** Changes made on the message thread, then written by the update thread until none waits. */
void BM_WriteTenThousandChanges (benchmark::State& state)
{
    auto& tracks = *fixture().tracks;
    int round = 0;
    for (auto _ : state)
    {
        ++round;
        for (int i = 0; i < changeCount; ++i)
            tracks.getRow (i * 7)->setValue (ids::genre, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>,
                                                                      "Genre " + juce::String (round) + "." + juce::String (i)));
        while (tracks.getUpdateThread().hasUnwrittenChanges())
            juce::Thread::sleep (1);
    }
    state.SetItemsProcessed (state.iterations() * changeCount);
}

void BM_WriteTenThousandChangesPeer (benchmark::State& state)
{
    auto* peer = fixture().peer;
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2 (peer, "UPDATE Music SET genre = ? WHERE id = ?;", -1, &update, nullptr);
    int round = 0;
    for (auto _ : state)
    {
        ++round;
        sqlite3_exec (peer, "BEGIN;", nullptr, nullptr, nullptr);
        for (int i = 0; i < changeCount; ++i)
        {
            const auto text = ("Genre " + juce::String (round) + "." + juce::String (i)).toStdString();
            sqlite3_bind_text (update, 1, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64 (update, 2, i * 7 + 1);
            sqlite3_step (update);
            sqlite3_reset (update);
        }
        sqlite3_exec (peer, "COMMIT;", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize (update);
    state.SetItemsProcessed (state.iterations() * changeCount);
}

} // namespace

BENCHMARK (BM_SortMusicByName)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SortMusicByNamePeer)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpotlightKeystroke)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpotlightFirstKeystrokeAfterAChange)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpotlightAfterMembersChanged)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpotlightFirstSearchAfterAnImport)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpotlightFirstSearchAfterARemoval)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpotlightFirstSearchAfterAnImportTrigramPeer)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TrigramPeerInsertKeptInStep)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpotlightPeer)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_QueryTextSearch)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_QueryTextSearchKeystroke)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_QueryTextSearchFirstKeystrokeAfterAChange)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_QueryTextSearchAfterMembersChanged)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_WriteTenThousandChanges)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_WriteTenThousandChangesPeer)->Unit (benchmark::kMillisecond);
