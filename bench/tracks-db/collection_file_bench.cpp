// The collection file at the size of a large library (100,000 tracks):
// - bulk insert through Table::insert (one cached statement, one transaction) against a plain
//   SQLite loop binding the same values: target at most 1.5 times the plain loop;
// - opening a file whose Music table lacks two columns: target at most 50 ms (ALTER TABLE ADD
//   COLUMN changes only the schema; anything slower rewrites the table);
// - the regexp function over every row for each smart-list pattern form, against Debian's
//   sqlite3-pcre extension on the same query (non-NULL subjects): target at most 1.2 times.

#include "GeneratedCollection.h"

#include "tracks-db/CollectionDatabase.h"

#include "BenchSmoke.h"
#include "PcrePeer.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

constexpr int trackCount = 100000;

struct Folder
{
    Folder() { folder.createDirectory(); }
    ~Folder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile ("collection_bench");
};

Folder& folder()
{
    static Folder instance;
    return instance;
}

struct RawBinder
{
    sqlite3_stmt* statement;
    int index = 1;
    void text (const juce::String& value)
    {
        if (value.isEmpty())
            sqlite3_bind_null (statement, index++);
        else
            sqlite3_bind_text (statement, index++, value.toRawUTF8(), -1, SQLITE_TRANSIENT);
    }
    void integer (juce::int64 value) { sqlite3_bind_int64 (statement, index++, value); }
    void real (double value) { sqlite3_bind_double (statement, index++, value); }
    void blob (const juce::MemoryBlock& bytes) { sqlite3_bind_blob (statement, index++, bytes.getData(), (int) bytes.getSize(), SQLITE_TRANSIENT); }
    void null() { sqlite3_bind_null (statement, index++); }
};

// An empty collection file with the full schema.
juce::File emptyCollection (const juce::String& name)
{
    const auto file = folder().folder.getChildFile (name);
    file.deleteFile();
    tracks_db::CollectionDatabase database (file);
    bool firstRun = false;
    if (! database.openCollection (firstRun))
        std::abort();
    return file;
}

bool fillThroughTable (const juce::File& file)
{
    tracks_db::CollectionDatabase database (file);
    bool firstRun = false;
    if (! database.openCollection (firstRun))
        return false;
    database.begin (true);
    generated_collection::GeneratedTrack track;
    for (int n = 1; n <= trackCount; ++n)
    {
        track.number = n;
        if (! database.getTracksTable().insert (track))
            return false;
    }
    database.commit();
    return true;
}

// The same rows with SQLite alone, on a connection set up as the collection's.
bool fillPlain (const juce::File& file)
{
    sqlite3* connection = nullptr;
    sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &connection, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec (connection, "PRAGMA locking_mode = EXCLUSIVE; PRAGMA foreign_keys = ON; BEGIN EXCLUSIVE;", nullptr,
                  nullptr, nullptr);
    juce::String sql ("INSERT INTO Music VALUES (NULL");
    for (int column = 0; column < 56; ++column)
        sql << ", ?";
    sql << ");";
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2 (connection, sql.toRawUTF8(), -1, &statement, nullptr);
    bool ok = true;
    for (int n = 1; n <= trackCount && ok; ++n)
    {
        sqlite3_reset (statement);
        RawBinder binder { statement };
        generated_collection::bindTrack (n, binder);
        ok = sqlite3_step (statement) == SQLITE_DONE;
    }
    sqlite3_finalize (statement);
    sqlite3_exec (connection, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close (connection);
    return ok;
}

void BM_InsertThroughTable (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto file = emptyCollection ("table.zindodb");
        state.ResumeTiming();
        if (! fillThroughTable (file))
            state.SkipWithError ("insert failed");
    }
    state.SetItemsProcessed (state.iterations() * trackCount);
}

void BM_InsertPlainSqlite (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto file = emptyCollection ("plain.zindodb");
        state.ResumeTiming();
        if (! fillPlain (file))
            state.SkipWithError ("insert failed");
    }
    state.SetItemsProcessed (state.iterations() * trackCount);
}

// A full 100,000-track collection, made once.
const juce::File& fullCollection()
{
    static const juce::File file = [] {
        const auto made = emptyCollection ("full.zindodb");
        if (! fillThroughTable (made))
            std::abort();
        return made;
    }();
    return file;
}

// The same file as an earlier version wrote it, without artworkUrl and cloudProperties.
const juce::File& earlierCollection()
{
    static const juce::File file = [] {
        const auto earlier = folder().folder.getChildFile ("earlier.zindodb");
        fullCollection().copyFileTo (earlier);
        sqlite3* connection = nullptr;
        sqlite3_open (earlier.getFullPathName().toRawUTF8(), &connection);
        sqlite3_exec (connection, "ALTER TABLE Music DROP COLUMN cloudProperties; ALTER TABLE Music DROP COLUMN artworkUrl; VACUUM;",
                      nullptr, nullptr, nullptr);
        sqlite3_close (connection);
        return earlier;
    }();
    return file;
}

void openCollection (benchmark::State& state, const juce::File& source)
{
    const auto work = folder().folder.getChildFile ("work.zindodb");
    for (auto _ : state)
    {
        state.PauseTiming();
        work.deleteFile();
        source.copyFileTo (work);
        state.ResumeTiming();
        tracks_db::CollectionDatabase database (work);
        bool firstRun = false;
        if (! database.openCollection (firstRun))
            state.SkipWithError ("open failed");
    }
}

void BM_OpenUpgradingTwoColumns (benchmark::State& state)
{
    openCollection (state, earlierCollection());
}

void BM_OpenCurrentFile (benchmark::State& state)
{
    openCollection (state, fullCollection());
}

// The smart-list pattern forms, each with the column it is made for.
const std::pair<const char*, const char*> patternForms[] = {
    { "genre", ".*(House).*" },                         // contains
    { "genre", "^(Deep).*" },                           // begins with
    { "genre", ".*(House)$" },                          // ends with
    { "artist", ".*(Artist\\ 99).*" },                  // contains, escaped blank
    { "key", "^[A-G1-9][bmda#0-2]?[abm]?$" },           // key set
    { "key", "^[A-G1-9][bmda#0-2]?[abmd]?$" },          // key not the one
};

juce::String regexpQuery (int form)
{
    const auto& [column, pattern] = patternForms[form];
    return juce::String ("SELECT count(*) FROM Music WHERE ifnull(") + column + ", '') REGEXP '" + pattern + "';";
}

void runCount (benchmark::State& state, sqlite3* connection, const juce::String& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2 (connection, sql.toRawUTF8(), -1, &statement, nullptr) != SQLITE_OK)
    {
        state.SkipWithError (sqlite3_errmsg (connection));
        return;
    }
    for (auto _ : state)
    {
        sqlite3_reset (statement);
        if (sqlite3_step (statement) != SQLITE_ROW)
        {
            state.SkipWithError (sqlite3_errmsg (connection));
            break;
        }
        benchmark::DoNotOptimize (sqlite3_column_int (statement, 0));
    }
    state.counters["matches"] = sqlite3_column_int (statement, 0);
    sqlite3_finalize (statement);
}

void BM_RegexpOurs (benchmark::State& state)
{
    tracks_db::CollectionDatabase database (fullCollection());
    bool firstRun = false;
    if (! database.openCollection (firstRun))
        return state.SkipWithError ("open failed");
    runCount (state, database.getConnection(), regexpQuery ((int) state.range (0)));
    state.SetItemsProcessed (state.iterations() * trackCount);
}

// Debian's extension, loaded into a connection of the benchmark's own.
void BM_RegexpSqlite3Pcre (benchmark::State& state)
{
    sqlite3* connection = bench_support::openWithPcre (fullCollection(), state);
    if (connection == nullptr)
        return;
    runCount (state, connection, regexpQuery ((int) state.range (0)));
    state.SetItemsProcessed (state.iterations() * trackCount);
    sqlite3_close (connection);
}

} // namespace

BENCHMARK (BM_InsertThroughTable)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_InsertPlainSqlite)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_OpenUpgradingTwoColumns)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (10));
BENCHMARK (BM_OpenCurrentFile)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (10));
BENCHMARK (BM_RegexpOurs)->DenseRange (0, 5)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RegexpSqlite3Pcre)->DenseRange (0, 5)->Unit (benchmark::kMillisecond);
