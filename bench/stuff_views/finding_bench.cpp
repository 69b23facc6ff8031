// Finding a track in 100,000 (a collection file of the generated collection, the one that
// zindo-make-collection writes), through the tracks filter pipeline as the track list runs it:
// - a keystroke in the search field, from the field's publication to the narrowed list that the
//   table reads (name, artist, album and genre searched): target at most 5 ms, the first
//   keystroke after a track changed included; beside SQLite's FTS5 over the same four columns
//   of the same file (a prefix query per keystroke, which finds whole-word prefixes only);
// - Return in the field right after a track came in (an import) or left (a removal): target
//   under 10 ms each (the table's repaint is not in it);
// - a two-word search published into the pipeline: target at most 50 ms; beside the same words
//   as LIKE '%w%' terms through the sqlite3 program on the file (target within twice its time,
//   the program's start included) and grep -i -c on a TSV of the same columns;
// - a selection in the first of three navigation columns (genre, artist, album) that the later
//   stages recompute after: target at most 150 ms;
// - the table reading the cached output again and again: no stage recomputes.
// Runs on a display (xvfb-run): the search field is a real text field.

#include "KeptToExit.h"
#include "LoadedCollection.h"
#include "BenchSmoke.h"

#include "stuff/AdvancedSpotlightEditor.h"
#include "stuff/ColumnKinds.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/list/TracksFilterPipeline.h"

#include "core/DisplaySession.h"
#include "lube/types/StringTypes.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>

namespace
{

namespace ids = tracks::TrackPropertyIds;
constexpr int trackCount = 100000;

struct Display
{
    Display()
    {
        if (! core::openDisplaySession())
            std::abort();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

generated_collection::LoadedCollection& collection()
{
    static Display* display = new Display();
    juce::ignoreUnused (display);
    return bench_support::keptToExit<generated_collection::LoadedCollection> (
        [] { return new generated_collection::LoadedCollection ("finding", trackCount, SQLITE_OPEN_READWRITE); });
}

/** The search field wired to a pipeline over the collection's tracks, as the track list header
    wires them. */
struct SearchedList
{
    SearchedList()
    {
        auto& c = collection();
        core::Ref<lube::ColumnsView> columns (new lube::ColumnsView());
        for (const auto& [id, label] : { std::pair { ids::name, "Title" }, { ids::artist, "Artist" }, { ids::album, "Album" },
                                         { ids::genre, "Genre" } })
            columns->addColumn (std::make_unique<stuff::SpotlightColumn> (id, label, true));
        editor.columnsPort.setValue (columns);
        pipeline->searchTextInput().connectTo (editor.textPort, true);
        pipeline->searchPropertiesInput().connectTo (editor.propertiesPort, true);
        pipeline->setRows (core::Ref<stuff::Rows> (c.tracks.get()));
        benchmark::DoNotOptimize (pipeline->outputRowsPort.getValue());
    }

    /** Types the text and presses Return; answers the rows the table then shows. */
    int type (const juce::String& text)
    {
        auto& field = editor.getTextField();
        field.setText (text, false);
        editor.getLiveSearch().textEditorReturnKeyPressed (field);
        return pipeline->outputRowsPort.getValue()->getSize();
    }

    stuff::AdvancedSpotlightEditor editor { 500 };
    core::Ref<tracks::TracksFilterPipeline> pipeline { new tracks::TracksFilterPipeline (nullptr, nullptr) };
};

const char* const typed[] = { "h", "ho", "hou", "hous", "house" };

void BM_SearchFieldKeystroke (benchmark::State& state)
{
    SearchedList list;
    int found = 0, n = 0;
    for (auto _ : state)
        found = list.type (typed[n++ % 5]);
    state.counters["rows"] = found;
}

void BM_SearchFieldFirstKeystrokeAfterAChange (benchmark::State& state)
{
    SearchedList list;
    auto* track = collection().tracks->getRow (trackCount / 2);
    int found = 0, n = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        track->setValue (ids::artist, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>,
                                                   "Edited " + juce::String (++n)));
        state.ResumeTiming();
        found = list.type (typed[n % 5]);
    }
    state.counters["rows"] = found;
}

/** Return in the search field right after a track came into the collection (an import) or
    left it (a removal), to the narrowed list the table reads: target under 10 ms each. */
void BM_SearchFieldReturnAfterAnImportOrARemoval (benchmark::State& state)
{
    SearchedList list;
    auto& tracks = *collection().tracks;
    const bool removal = state.range (0) != 0;
    int found = 0, n = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (removal)
        {
            const core::Ref<stuff::Row> leaving (tracks.getRow (tracks.getSize() / 2));
            if (! tracks.removeAndNotify ({ leaving, juce::Time::getCurrentTime() }, true))
                std::abort();
        }
        else
        {
            // New files each run: the benchmark library runs the function more than once.
            static int imports = 0;
            const auto name = "Imported house " + juce::String (++imports);
            const core::Ref<tracks_db::CollectionTrack> imported (new tracks_db::CollectionTrack (lube::Id(), name));
            imported->setValue (ids::fullpath, lube::Value (std::in_place_type<tracks::FilePathType>,
                                                            collection().folder.getChildFile (name + ".mp3").getFullPathName()));
            if (! tracks.insertAndNotify ({ core::Ref<stuff::Row> (imported.get()), juce::Time::getCurrentTime() }, true).created)
                std::abort();
        }
        state.ResumeTiming();
        found = list.type (typed[n++ % 5]);
    }
    state.counters["rows"] = found;
}

/** The FTS5 index of the four columns, made once on the peer copy of the file. */
sqlite3* ftsPeer()
{
    static sqlite3* peer = []
    {
        auto* db = collection().peer;
        if (sqlite3_exec (db,
                          "CREATE VIRTUAL TABLE IF NOT EXISTS MusicSearch USING fts5 (name, artist, album, genre);"
                          "DELETE FROM MusicSearch;"
                          "INSERT INTO MusicSearch (rowid, name, artist, album, genre) "
                          "SELECT id, name, artist, album, genre FROM Music;",
                          nullptr, nullptr, nullptr)
            != SQLITE_OK)
            std::abort();
        return db;
    }();
    return peer;
}

void BM_SearchFieldKeystrokeFts5Peer (benchmark::State& state)
{
    auto* db = ftsPeer();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2 (db, "SELECT rowid FROM MusicSearch WHERE MusicSearch MATCH ?;", -1, &statement, nullptr) != SQLITE_OK)
        std::abort();

    int found = 0, n = 0;
    for (auto _ : state)
    {
        const auto query = juce::String ("\"") + typed[n++ % 5] + "\"*";
        sqlite3_bind_text (statement, 1, query.toRawUTF8(), -1, SQLITE_TRANSIENT);
        found = 0;
        while (sqlite3_step (statement) == SQLITE_ROW)
        {
            benchmark::DoNotOptimize (sqlite3_column_int64 (statement, 0));
            ++found;
        }
        sqlite3_reset (statement);
    }
    sqlite3_finalize (statement);
    state.counters["rows"] = found;
}

//==============================================================================
void BM_TwoWordSearchPublication (benchmark::State& state)
{
    SearchedList list;
    int found = 0;
    for (auto _ : state)
        found = list.type ("artist 42");
    state.counters["rows"] = found;
}

/** Runs a program with its arguments (no shell) and answers its output. */
juce::String runProgram (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    if (! process.start (arguments, juce::ChildProcess::wantStdOut))
        std::abort();
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return output;
}

void BM_TwoWordSearchSqliteProgramPeer (benchmark::State& state)
{
    const auto file = collection().folder.getChildFile ("peer.zindodb").getFullPathName();
    const juce::String sql ("SELECT count(*) FROM Music WHERE "
                            "(name LIKE '%artist%' OR artist LIKE '%artist%' OR album LIKE '%artist%' OR genre LIKE '%artist%') AND "
                            "(name LIKE '%42%' OR artist LIKE '%42%' OR album LIKE '%42%' OR genre LIKE '%42%');");
    juce::String found;
    for (auto _ : state)
        found = runProgram ({ "sqlite3", "-readonly", file, sql });
    state.counters["rows"] = found.trim().getIntValue();
}

void BM_TwoWordSearchGrepPeer (benchmark::State& state)
{
    static const juce::File tsv = []
    {
        auto file = collection().folder.getChildFile ("music.tsv");
        juce::FileOutputStream out (file);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2 (collection().peer, "SELECT name, artist, album, genre FROM Music;", -1, &statement, nullptr);
        while (sqlite3_step (statement) == SQLITE_ROW)
        {
            for (int c = 0; c < 4; ++c)
            {
                if (c > 0)
                    out << "\t";
                if (const auto* text = sqlite3_column_text (statement, c))
                    out << reinterpret_cast<const char*> (text);
            }
            out << "\n";
        }
        sqlite3_finalize (statement);
        return file;
    }();

    juce::String found;
    for (auto _ : state)
        found = runProgram ({ "grep", "-i", "-c", "-P", "^(?=.*artist)(?=.*42)", tsv.getFullPathName() });
    state.counters["rows"] = found.trim().getIntValue();
}

//==============================================================================
void BM_NavigationFirstColumnSelection (benchmark::State& state)
{
    SearchedList list;
    auto& pipeline = *list.pipeline;
    core::Ref<lube::ColumnsView> columns (new lube::ColumnsView());
    columns->addColumn (std::make_unique<stuff::NavigatorColumn> (ids::genre, "Genre", "Genres", "All Genres", true));
    columns->addColumn (std::make_unique<stuff::NavigatorColumn> (ids::artist, "Artist", "Artists", "All Artists", true));
    columns->addColumn (std::make_unique<stuff::NavigatorColumn> (ids::album, "Album", "Albums", "All Albums", true));
    auto& navigation = pipeline.getColumnNavigationPipeline();
    navigation.setVisibleColumns (*columns);
    pipeline.columnBrowserOpenInput.setValue (true);
    benchmark::DoNotOptimize (pipeline.outputRowsPort.getValue());

    int found = 0, n = 0, artists = 0;
    for (auto _ : state)
    {
        juce::SparseSet<int> genre;
        genre.addRange ({ n % 2, n % 2 + 1 });
        ++n;
        navigation.getSelectionFilter (0)->selectionInput.setValue (genre);
        // The lists to the right show what the first lets through, then the table reads.
        artists = navigation.getExtractor (1)->valuesOutput.getValue().size();
        benchmark::DoNotOptimize (navigation.getExtractor (2)->valuesOutput.getValue());
        found = pipeline.outputRowsPort.getValue()->getSize();
    }
    state.counters["rows"] = found;
    state.counters["artists"] = artists;
}

void BM_TableReadsTheCachedOutput (benchmark::State& state)
{
    SearchedList list;
    list.type ("house");
    auto& pipeline = *list.pipeline;
    std::int64_t recomputed = 0;
    for (auto _ : state)
    {
        const auto rows = pipeline.outputRowsPort.getValue();
        for (int p = 0; p < 40; ++p)
            benchmark::DoNotOptimize (rows->getRow (p));
        recomputed += pipeline.getCacheFilter().isDirty() || pipeline.getSearchFilter().isDirty() ? 1 : 0;
    }
    state.counters["recomputed"] = static_cast<double> (recomputed);
}

} // namespace

BENCHMARK (BM_SearchFieldKeystroke)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SearchFieldFirstKeystrokeAfterAChange)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SearchFieldKeystrokeFts5Peer)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SearchFieldReturnAfterAnImportOrARemoval)->Arg (0)->Arg (1)->ArgName ("removal")->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TwoWordSearchPublication)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TwoWordSearchSqliteProgramPeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (10));
BENCHMARK (BM_TwoWordSearchGrepPeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (10));
BENCHMARK (BM_NavigationFirstColumnSelection)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TableReadsTheCachedOutput)->Unit (benchmark::kMicrosecond);

namespace
{
/** Where a keystroke's time goes: the search stage alone (read straight after the field
    publishes), then what the later stages add. */
void BM_SearchFieldKeystrokeSearchStageOnly (benchmark::State& state)
{
    SearchedList list;
    int found = 0, n = 0;
    for (auto _ : state)
    {
        auto& field = list.editor.getTextField();
        field.setText (typed[n++ % 5], false);
        list.editor.getLiveSearch().textEditorReturnKeyPressed (field);
        found = list.pipeline->getSearchFilter().rowsOutput.getValue()->getSize();
    }
    state.counters["rows"] = found;
}
} // namespace

BENCHMARK (BM_SearchFieldKeystrokeSearchStageOnly)->Unit (benchmark::kMillisecond);

namespace
{
/** The same keystroke with the cache stage passing its input through: what the snapshot that
    the table reads costs. */
void BM_SearchFieldKeystrokeWithoutCache (benchmark::State& state)
{
    SearchedList list;
    list.pipeline->getCacheFilter().enabledInput.setValue (false);
    int found = 0, n = 0;
    for (auto _ : state)
        found = list.type (typed[n++ % 5]);
    state.counters["rows"] = found;
}
} // namespace
BENCHMARK (BM_SearchFieldKeystrokeWithoutCache)->Unit (benchmark::kMillisecond);
