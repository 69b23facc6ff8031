// The browser view's filters over the collection's own tracks (100,000 of them, loaded from a
// generated collection file), each beside plain SQLite answering the same question from that
// file:
// - the spotlight, one word over name, artist, album and genre, against the LIKE '%w%' query
//   over the four columns: target at most the peer (the first keystroke after the rows' members
//   changed reads every cell, the next ones search the texts the rows keep for searches);
// - the spotlight, two words over name and artist, against the two-word LIKE query: target at
//   most the peer, and about 0.1 s per keystroke at most;
// - a column-navigation list for genre and one for artist (distinct values, sorted), against
//   SELECT DISTINCT <column> FROM Music ORDER BY <column>: target at most the peer each.

#include "LoadedCollection.h"

#include "stuff/ColumnNavigation.h"
#include "stuff/SpotlightFilter.h"

#include "lube/ColumnsView.h"
#include "lube/IdRegistry.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks/TrackPropertyIds.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace
{

constexpr int trackCount = 100000;

using Fixture = generated_collection::LoadedCollection;

Fixture& fixture()
{
    static Fixture instance ("browse", trackCount, SQLITE_OPEN_READONLY);
    return instance;
}

/** Steps the query through every row, copying the first column's text as a view would. */
int runPeer (const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2 (fixture().peer, sql, -1, &statement, nullptr) != SQLITE_OK)
        return -1;

    int rows = 0;
    while (sqlite3_step (statement) == SQLITE_ROW)
    {
        benchmark::DoNotOptimize (juce::String::fromUTF8 (reinterpret_cast<const char*> (sqlite3_column_text (statement, 0))));
        ++rows;
    }

    sqlite3_finalize (statement);
    return rows;
}

//==============================================================================
const char* const oneWord = "house";
const char* const twoWords = "artist 42";

void searchWith (benchmark::State& state, const char* text, std::vector<juce::String> columns)
{
    core::Ref<stuff::SpotlightFilter> spotlight (new stuff::SpotlightFilter());
    spotlight->rowsInput.connectTo (fixture().source, true);
    spotlight->columnNamesInput.setValue (std::move (columns));
    int found = 0;

    for (auto _ : state)
    {
        // Each keystroke sets the text again, and the view pulls the result.
        spotlight->textInput.setValue (text);
        found = spotlight->rowsOutput.getValue()->getSize();
    }

    state.counters["rows"] = found;
}

void BM_SpotlightOneWordFourColumns (benchmark::State& state)
{
    searchWith (state, oneWord, { "name", "artist", "album", "genre" });
}

/** The first keystroke after the rows' members changed (tracks added or removed) reads every
    cell again. */
void BM_SpotlightFirstKeystrokeFourColumns (benchmark::State& state)
{
    int found = 0;

    for (auto _ : state)
    {
        fixture().tracks->notifyRowsChanged();
        core::Ref<stuff::SpotlightFilter> spotlight (new stuff::SpotlightFilter());
        spotlight->rowsInput.connectTo (fixture().source, true);
        spotlight->columnNamesInput.setValue ({ "name", "artist", "album", "genre" });
        spotlight->textInput.setValue (oneWord);
        found = spotlight->rowsOutput.getValue()->getSize();
    }

    state.counters["rows"] = found;
}

void BM_SpotlightOneWordFourColumnsPeer (benchmark::State& state)
{
    int found = 0;
    for (auto _ : state)
        found = runPeer ("SELECT id FROM Music WHERE name LIKE '%house%' OR artist LIKE '%house%' "
                         "OR album LIKE '%house%' OR genre LIKE '%house%';");
    state.counters["rows"] = found;
}

void BM_SpotlightTwoWordsTwoColumns (benchmark::State& state)
{
    searchWith (state, twoWords, { "name", "artist" });
}

void BM_SpotlightTwoWordsTwoColumnsPeer (benchmark::State& state)
{
    int found = 0;
    for (auto _ : state)
        found = runPeer ("SELECT id FROM Music WHERE (name LIKE '%artist%' OR artist LIKE '%artist%') "
                         "AND (name LIKE '%42%' OR artist LIKE '%42%');");
    state.counters["rows"] = found;
}

//==============================================================================
/** One list of the column navigation over every track: its distinct values, sorted. */
void BM_NavigationList (benchmark::State& state)
{
    const auto column = state.range (0) == 0 ? tracks::TrackPropertyIds::genre : tracks::TrackPropertyIds::artist;
    lube::ColumnsView columns;
    columns.addColumn (std::make_unique<lube::ViewableColumn> (column, "column"));

    stuff::ColumnNavigationPipeline pipeline;
    pipeline.setColumns (columns);
    pipeline.rowsInput.connectTo (fixture().source, true);
    int values = 0;

    for (auto _ : state)
    {
        // New rows at the input, as after an edit of the collection.
        fixture().source.setValue (core::Ref<stuff::Rows> (fixture().tracks.get()));
        values = pipeline.getExtractor (0)->valuesOutput.getValue().size();
        benchmark::DoNotOptimize (pipeline.rowsOutput.getValue());
    }

    state.counters["values"] = values;
}

void BM_NavigationListPeer (benchmark::State& state)
{
    const auto* sql = state.range (0) == 0 ? "SELECT DISTINCT genre FROM Music ORDER BY genre;"
                                           : "SELECT DISTINCT artist FROM Music ORDER BY artist;";
    int values = 0;
    for (auto _ : state)
        values = runPeer (sql);
    state.counters["values"] = values;
}

} // namespace

BENCHMARK (BM_SpotlightOneWordFourColumns)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpotlightFirstKeystrokeFourColumns)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpotlightOneWordFourColumnsPeer)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpotlightTwoWordsTwoColumns)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpotlightTwoWordsTwoColumnsPeer)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_NavigationList)->Arg (0)->Arg (1)->ArgName ("artist")->Unit (benchmark::kMillisecond);
BENCHMARK (BM_NavigationListPeer)->Arg (0)->Arg (1)->ArgName ("artist")->Unit (benchmark::kMillisecond);
