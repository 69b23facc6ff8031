// Sorting, searching and browsing 100,000 collection-like rows in memory, each beside plain
// SQLite doing the same over the same rows in a file: the views must stay cheaper than asking
// the database again. Targets: a sort by a column at most 1.5 times the ORDER BY; the search
// at most 1.5 times the LIKE query; reading eight cells of every row through a sorted, then
// filtered view at most 0.3 times stepping the same SELECT.

#include "stuff/CachedRows.h"
#include "stuff/FilteredRows.h"
#include "stuff/NodeRows.h"
#include "stuff/Query.h"
#include "stuff/QueryParser.h"
#include "stuff/Row.h"
#include "stuff/RowsFilters.h"

#include "lube/Columns.h"
#include "lube/IdRegistry.h"
#include "lube/types/IndexSelection.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <memory>
#include <vector>

namespace
{

constexpr int rowCount = 100000;

// The columns, in the order the rows keep them.
enum Column
{
    nameColumn,
    artistColumn,
    albumColumn,
    genreColumn,
    commentsColumn,
    bpmColumn,
    dateAddedColumn,
    durationColumn,
    columnCount
};

const std::array<lube::Id, columnCount> columnIds { lube::Id (2), lube::Id (3), lube::Id (4), lube::Id (5),
                                                   lube::Id (6), lube::Id (10), lube::Id (57), lube::Id (26) };
const std::array<const char*, columnCount> columnNames { "name", "artist", "album", "genre", "comments", "bpm", "dateAdded", "duration" };

struct TrackData
{
    std::int64_t id;
    std::array<juce::String, 5> texts;
    double bpm;
    std::int64_t dateAdded;
    double duration;
};

/** The same pseudo-random collection every run: some artists and titles hold "love", a fifth
    of the genres "house", in mixed letter case. */
std::vector<TrackData> makeCollection()
{
    static const char* const genres[] = { "Deep House", "Techno", "Tech House", "Drum & Bass", "Disco", "Electro", "Pop", "Hip-Hop", "Trance", "Ambient" };
    static const char* const words[] = { "Night", "Love", "Fire", "Dream", "Sun", "Rain", "Heart", "City", "Moon", "Dance", "Soul", "Light" };
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    const auto next = [&state] { state = state * 6364136223846793005ull + 1442695040888963407ull; return static_cast<std::uint32_t> (state >> 33); };

    std::vector<TrackData> tracks;
    tracks.reserve (rowCount);

    for (int i = 0; i < rowCount; ++i)
    {
        TrackData t;
        t.id = i * 3 + 1;
        t.texts[nameColumn] = juce::String (words[next() % 12]) + " " + words[next() % 12] + " " + juce::String (next() % 1000);
        t.texts[artistColumn] = (next() % 2 == 0 ? "the " : "The ") + juce::String (words[next() % 12]) + " " + juce::String (next() % 3000);
        t.texts[albumColumn] = "Album " + juce::String (next() % 8000);
        t.texts[genreColumn] = genres[next() % 10];
        t.texts[commentsColumn] = next() % 4 == 0 ? juce::String ("Purchased at a record shop") : juce::String();
        t.bpm = 70.0 + (next() % 11000) / 100.0;
        t.dateAdded = 1500000000000ll + static_cast<std::int64_t> (next()) * 1000;
        t.duration = 120.0 + next() % 480;
        tracks.push_back (t);
    }

    return tracks;
}

class BenchRow : public stuff::Row
{
public:
    BenchRow (const TrackData& data, stuff::Rows* owner) : stuff::Row (owner), id (static_cast<std::uint64_t> (data.id))
    {
        for (int c = 0; c < 5; ++c)
            values[static_cast<std::size_t> (c)] = lube::Value (std::in_place_type<lube::CaseInsensitiveStringType>, data.texts[static_cast<std::size_t> (c)]);

        values[bpmColumn] = lube::Value (data.bpm);
        values[dateAddedColumn] = lube::Value (std::in_place_type<lube::TimeType>, data.dateAdded);
        values[durationColumn] = lube::Value (std::in_place_type<lube::RelativeTimeType>, data.duration);
    }

    lube::Id getId() const override { return id; }
    void getDisplayText (juce::String& text) const override { text = values[nameColumn].getString(); }
    bool isPropertyEditable (lube::Id) const override { return false; }

    const lube::Value& getValue (lube::Id property) const override
    {
        for (std::size_t c = 0; c < columnCount; ++c)
            if (columnIds[c] == property)
                return values[c];

        return getUndefinedValue();
    }

    bool doSetValue (lube::Id, const lube::Value&) override { return false; }

private:
    lube::Id id;
    std::array<lube::Value, columnCount> values;
};

class BenchRows : public stuff::NodeRows
{
public:
    BenchRows() : stuff::NodeRows (nullptr) {}
    void getNames (juce::String& plural, juce::String& singular) const override { plural = singular = {}; }

    void fillColumns (lube::Columns& columns) override
    {
        for (std::size_t c = 0; c < columnCount; ++c)
            columns.addColumn (columnIds[c], lube::Value (std::int32_t (0)));
    }
};

/** The rows in memory and the same rows in a SQLite file, made once for every benchmark. */
struct Fixture
{
    Fixture()
    {
        for (std::size_t c = 0; c < columnCount; ++c)
            lube::IdRegistry::getInstance()->add (columnNames[c], columnIds[c]);

        const auto tracks = makeCollection();

        for (const auto& t : tracks)
            rows->addRow (new BenchRow (t, rows.get()));

        rows->getColumns();
        source.setValue (rows);

        sqlite3_open (file.getFile().getFullPathName().toRawUTF8(), &db);
        sqlite3_exec (db, "CREATE TABLE Music (id INTEGER PRIMARY KEY, name TEXT, artist TEXT, album TEXT, genre TEXT, "
                          "comments TEXT, bpm REAL, dateAdded INTEGER, duration REAL); BEGIN;",
                      nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2 (db, "INSERT INTO Music VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);

        for (const auto& t : tracks)
        {
            sqlite3_bind_int64 (insert, 1, t.id);

            for (int c = 0; c < 5; ++c)
            {
                const auto& text = t.texts[static_cast<std::size_t> (c)];

                if (text.isEmpty())
                    sqlite3_bind_null (insert, c + 2);
                else
                    sqlite3_bind_text (insert, c + 2, text.toRawUTF8(), -1, SQLITE_TRANSIENT);
            }

            sqlite3_bind_double (insert, 7, t.bpm);
            sqlite3_bind_int64 (insert, 8, t.dateAdded);
            sqlite3_bind_double (insert, 9, t.duration);
            sqlite3_step (insert);
            sqlite3_reset (insert);
        }

        sqlite3_finalize (insert);
        sqlite3_exec (db, "COMMIT;", nullptr, nullptr, nullptr);
    }

    ~Fixture() { sqlite3_close (db); }

    /** Steps the statement to its end, touching every column; answers the rows stepped. */
    std::int64_t stepAll (const char* sql) const
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2 (db, sql, -1, &statement, nullptr);
        const auto columns = sqlite3_column_count (statement);
        std::int64_t count = 0, touched = 0;

        while (sqlite3_step (statement) == SQLITE_ROW)
        {
            ++count;

            for (int c = 0; c < columns; ++c)
            {
                if (sqlite3_column_type (statement, c) == SQLITE_TEXT)
                    touched += sqlite3_column_text (statement, c) != nullptr;
                else
                    touched += static_cast<std::int64_t> (sqlite3_column_double (statement, c));
            }
        }

        sqlite3_finalize (statement);
        benchmark::DoNotOptimize (touched);
        return count;
    }

    core::Ref<BenchRows> rows { new BenchRows() };
    stuff::RowsPort source;
    juce::TemporaryFile file { ".sqlite" };
    sqlite3* db = nullptr;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

//==============================================================================
void sortInMemory (benchmark::State& state, const char* column, bool ascending)
{
    auto& f = fixture();
    core::Ref<stuff::RowsSortByColumnFilter> sort (new stuff::RowsSortByColumnFilter());
    sort->rowsInput.connectTo (f.source, true);
    sort->columnInput.setValue (column);
    sort->ascendingInput.setValue (ascending);

    for (auto _ : state)
    {
        // Off and on again: the next pull sorts anew.
        sort->enabledInput.setValue (false);
        sort->enabledInput.setValue (true);
        benchmark::DoNotOptimize (sort->rowsOutput.getValue()->getSize());
    }
}

void sortByArtist (benchmark::State& state) { sortInMemory (state, "artist", true); }
void sortByBpm (benchmark::State& state) { sortInMemory (state, "bpm", false); }
void sortByDateAdded (benchmark::State& state) { sortInMemory (state, "dateAdded", true); }

void peerSortByArtist (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (fixture().stepAll ("SELECT id FROM Music ORDER BY artist COLLATE NOCASE"));
}

void peerSortByBpm (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (fixture().stepAll ("SELECT id FROM Music ORDER BY bpm DESC"));
}

void peerSortByDateAdded (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (fixture().stepAll ("SELECT id FROM Music ORDER BY dateAdded"));
}

//==============================================================================
void searchInMemory (benchmark::State& state)
{
    auto& f = fixture();
    const stuff::ParsedQuery query ("(artist*/love|name*/love)&genre*/house");
    std::int64_t found = 0;

    for (auto _ : state)
    {
        core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (f.rows));
        query.select (f.rows.get(), view->getFilter());
        found = view->getSize();
        benchmark::DoNotOptimize (found);
    }

    state.counters["found"] = static_cast<double> (found);
}

void peerSearch (benchmark::State& state)
{
    std::int64_t found = 0;

    for (auto _ : state)
    {
        found = fixture().stepAll ("SELECT id FROM Music WHERE (artist LIKE '%love%' OR name LIKE '%love%') AND genre LIKE '%house%'");
        benchmark::DoNotOptimize (found);
    }

    state.counters["found"] = static_cast<double> (found);
}

//==============================================================================
/** A sorted, then filtered view of every row but one in a thousand. */
core::Ref<stuff::FilteredRows> makeBrowseView (core::Ref<stuff::RowsSortByColumnFilter>& sort)
{
    auto& f = fixture();
    sort = new stuff::RowsSortByColumnFilter();
    sort->rowsInput.connectTo (f.source, true);
    sort->columnInput.setValue ("artist");
    const auto sorted = sort->rowsOutput.getValue();
    core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (sorted));

    for (int p = 0; p < rowCount; p += 1000)
        view->getFilter().remove (lube::Index (p - p / 1000));

    return view;
}

/** What a table hands its cell painters: the value of each of eight cells of every row (the
    numbers read, the texts found but their characters not read). */
void browseInMemory (benchmark::State& state)
{
    core::Ref<stuff::RowsSortByColumnFilter> sort;
    const auto view = makeBrowseView (sort);

    for (auto _ : state)
    {
        std::int64_t touched = 0;
        const auto size = view->getSize();

        for (int p = 0; p < size; ++p)
        {
            for (std::size_t c = 0; c < 5; ++c)
                touched += view->getColumnValue (p, columnIds[c]).getData().getTag();

            for (std::size_t c = 5; c < columnCount; ++c)
                touched += static_cast<std::int64_t> (view->getColumnValue (p, columnIds[c]).toDouble());
        }

        benchmark::DoNotOptimize (touched);
    }
}

/** The same, also reading the first character of every text, as the peer's stepping does. */
void browseInMemoryReadingTexts (benchmark::State& state)
{
    core::Ref<stuff::RowsSortByColumnFilter> sort;
    const auto view = makeBrowseView (sort);

    for (auto _ : state)
    {
        std::int64_t touched = 0;
        const auto size = view->getSize();

        for (int p = 0; p < size; ++p)
        {
            for (std::size_t c = 0; c < 5; ++c)
                touched += view->getColumnValue (p, columnIds[c]).getString().isNotEmpty();

            for (std::size_t c = 5; c < columnCount; ++c)
                touched += static_cast<std::int64_t> (view->getColumnValue (p, columnIds[c]).toDouble());
        }

        benchmark::DoNotOptimize (touched);
    }
}

void peerBrowse (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (fixture().stepAll ("SELECT name, artist, album, genre, comments, bpm, dateAdded, duration "
                                                     "FROM Music ORDER BY artist COLLATE NOCASE"));
}

/** The snapshot a list takes of what it shows (its rows cache): the 100,000 rows sorted by
    artist, frozen in their order. A list's fill on the message thread. */
void snapshotOfSortedRows (benchmark::State& state)
{
    auto& f = fixture();
    core::Ref<stuff::RowsSortByColumnFilter> sort (new stuff::RowsSortByColumnFilter());
    sort->rowsInput.connectTo (f.source, true);
    sort->columnInput.setValue ("artist");
    const auto sorted = sort->rowsOutput.getValue();

    for (auto _ : state)
    {
        core::Ref<stuff::CachedRows> snapshot (new stuff::CachedRows (sorted));
        benchmark::DoNotOptimize (snapshot->getSize());
    }
}

} // namespace

BENCHMARK (snapshotOfSortedRows)->Unit (benchmark::kMillisecond);
BENCHMARK (sortByArtist)->Unit (benchmark::kMillisecond);
BENCHMARK (peerSortByArtist)->Unit (benchmark::kMillisecond);
BENCHMARK (sortByBpm)->Unit (benchmark::kMillisecond);
BENCHMARK (peerSortByBpm)->Unit (benchmark::kMillisecond);
BENCHMARK (sortByDateAdded)->Unit (benchmark::kMillisecond);
BENCHMARK (peerSortByDateAdded)->Unit (benchmark::kMillisecond);
BENCHMARK (searchInMemory)->Unit (benchmark::kMillisecond);
BENCHMARK (peerSearch)->Unit (benchmark::kMillisecond);
BENCHMARK (browseInMemory)->Unit (benchmark::kMillisecond);
BENCHMARK (browseInMemoryReadingTexts)->Unit (benchmark::kMillisecond);
BENCHMARK (peerBrowse)->Unit (benchmark::kMillisecond);
