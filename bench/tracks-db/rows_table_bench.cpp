// The browser's rows table over the collection's own Music rows (100,000 tracks loaded from a
// generated collection file), on a display (run under xvfb-run):
// - opening: the sorted rows handed to a table editor on screen, up to its first painted page;
// - sorting by a click on a column's header, up to the painted first page of the new order;
// - scrolling one page down and painting it, in the browser's table and in the track table
//   (rows as high as "Text Height", the artwork column shown): at most 16 ms per page;
// - sorting the rows by one and by two text columns (name; artist then name), beside
//   coreutils sort of a TSV of the same values (-k2,2 and -k2,2 -k3,3, C locale, the whole
//   process's wall time): target within twice sort's time;
// - a type-ahead key over the whole table that finds nothing (the longest walk): at most 10 ms;
// - writing and reading a 50-column table-header document: at most 5 ms each.
// A short run (--benchmark_min_time small) runs each once or a few times.

#include "LoadedCollection.h"

#include "BenchSmoke.h"

#include "core/DisplaySession.h"
#include "stuff/ColumnKinds.h"
#include "stuff/ColumnTypes.h"
#include "stuff/RowsFilters.h"
#include "stuff/RowsTable.h"
#include "stuff/SortedRows.h"
#include "stuff/TableEditor.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/list/TableEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>

extern char** environ;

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
    // The display stays up to the end of the process: the collection goes at exit, before
    // JUCE's shut-down would delete what it still uses.
    static Display* display = new Display();
    static generated_collection::LoadedCollection instance ("table", trackCount, SQLITE_OPEN_READONLY);
    static const bool warm = []
    {
        // The first sort reads every title and artist out of the tracks; the runs measure
        // the sorts, not that first reading.
        stuff::SortOrder order;
        order.reset (trackCount);
        stuff::sortRowsWith (order, stuff::makeRowsComparator ({ ids::artist, ids::name }, *instance.tracks, true));
        return true;
    }();
    juce::ignoreUnused (display, warm);
    return instance;
}

/** Delivers what is pending on the message loop (port updates, the header's notices). */
void deliver()
{
    for (int i = 0; i < 8; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

/** A table editor on screen showing the Music rows through a sort that follows its header,
    with the columns a track list shows. */
template <class Editor>
struct ShownTableOf
{
    ShownTableOf()
    {
        sort.rowsInput.connectTo (collection().source, true);
        table->rowsInput.connectTo (sort.rowsOutput, true);
        editor.setTable (table.get());
        editor.getHeader().addListener (&sort);
        auto& header = editor.getHeader();
        for (const auto& [id, title, width] : { std::tuple { ids::name, "Title", 260 }, { ids::artist, "Artist", 180 },
                                                { ids::album, "Album", 180 }, { ids::genre, "Genre", 120 },
                                                { ids::bpm, "BPM", 60 }, { ids::duration, "Duration", 70 } })
            header.addColumn (title, static_cast<int> (id.getValue()), width);
        editor.setBounds (0, 0, 1200, 600);
        editor.addToDesktop (0);
        editor.setVisible (true);
    }

    ~ShownTableOf()
    {
        editor.getHeader().removeListener (&sort);
        editor.removeFromDesktop();
    }

    /** Waits for the table to take the rows, then paints what it shows. */
    void paintPage()
    {
        deliver();
        image.clear (image.getBounds());
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    }

    stuff::RowsSortByTableHeader sort;
    core::Ref<stuff::RowsTable> table { new stuff::RowsTable() };
    Editor editor;
    juce::Image image { juce::Image::ARGB, 1200, 600, true };
};

using ShownTable = ShownTableOf<stuff::TableEditor>;

void BM_TableOpenAndPaintFirstPage (benchmark::State& state)
{
    collection();
    for (auto _ : state)
    {
        ShownTable shown;
        shown.editor.getHeader().setSortColumnId (static_cast<int> (ids::name.getValue()), true);
        shown.paintPage();
        benchmark::DoNotOptimize (shown.table->getRowCount());
    }
}

void BM_TableSortByHeaderClick (benchmark::State& state)
{
    collection();
    ShownTable shown;
    shown.paintPage();
    const int columns[] = { static_cast<int> (ids::name.getValue()), static_cast<int> (ids::artist.getValue()) };
    int n = 0;
    for (auto _ : state)
    {
        shown.editor.getHeader().setSortColumnId (columns[n++ % 2], n % 4 < 2);
        shown.paintPage();
    }
}

void BM_TableScrollOnePage (benchmark::State& state)
{
    collection();
    ShownTable shown;
    shown.editor.getHeader().setSortColumnId (static_cast<int> (ids::artist.getValue()), true);
    shown.paintPage();
    auto* viewport = shown.editor.getViewport();
    const auto page = viewport->getViewHeight();
    int y = 0;
    for (auto _ : state)
    {
        y = (y + page) % (trackCount * shown.editor.getRowHeight() - page);
        viewport->setViewPosition (0, y);
        shown.paintPage();
    }
}

/** The track table, with its artwork column (the preview hidden while it scrolls). */
void BM_TrackTableScrollOnePage (benchmark::State& state)
{
    collection();
    ShownTableOf<tracks::TableEditor> shown;
    shown.editor.getHeader().addColumn ("Artwork", static_cast<int> (ids::artwork.getValue()), 60);
    shown.editor.getHeader().setSortColumnId (static_cast<int> (ids::artist.getValue()), true);
    shown.paintPage();
    auto* viewport = shown.editor.getViewport();
    const auto page = viewport->getViewHeight();
    int y = 0;
    for (auto _ : state)
    {
        y = (y + page) % (trackCount * shown.editor.getRowHeight() - page);
        viewport->setViewPosition (0, y);
        shown.paintPage();
    }
}

/** No row's title starts with "q": each key walks all 100,000 rows. The letters typed after
    the first of a word (the shown rows unchanged since the first key). */
void BM_TypeAheadKeyWithoutMatch (benchmark::State& state)
{
    collection();
    ShownTable shown;
    shown.editor.getHeader().setSortColumnId (static_cast<int> (ids::name.getValue()), true);
    shown.paintPage();
    shown.editor.keyPressed (juce::KeyPress ('q', {}, 'q'));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (shown.editor.keyPressed (juce::KeyPress ('q', {}, 'q')));
        state.PauseTiming();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (450);
        state.ResumeTiming();
    }
}

/** The first key after the shown rows changed (a new sort), which reads every row's title. */
void BM_TypeAheadFirstKeyAfterASort (benchmark::State& state)
{
    collection();
    ShownTable shown;
    int n = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        shown.editor.getHeader().setSortColumnId (static_cast<int> (ids::name.getValue()), n++ % 2 == 0);
        shown.paintPage();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (450);
        state.ResumeTiming();
        benchmark::DoNotOptimize (shown.editor.keyPressed (juce::KeyPress ('q', {}, 'q')));
    }
}

//==============================================================================
void sortBy (const std::vector<lube::Id>& columns)
{
    auto& rows = *collection().tracks;
    stuff::SortOrder order;
    order.reset (rows.getSize());
    stuff::sortRowsWith (order, stuff::makeRowsComparator (columns, rows, true));
    benchmark::DoNotOptimize (order.toSource (0));
}

void BM_SortByOneTextColumn (benchmark::State& state)
{
    collection();
    for (auto _ : state)
        sortBy ({ ids::name });
    state.SetItemsProcessed (state.iterations() * trackCount);
}

void BM_SortByTwoTextColumns (benchmark::State& state)
{
    collection();
    for (auto _ : state)
        sortBy ({ ids::artist, ids::name });
    state.SetItemsProcessed (state.iterations() * trackCount);
}

/** The same values as "id TAB artist TAB name" lines, written once. */
const juce::File& valuesFile()
{
    static const juce::File file = []
    {
        auto& rows = *collection().tracks;
        const auto tsv = collection().folder.getChildFile ("values.tsv");
        std::ofstream out (tsv.getFullPathName().toStdString());
        for (int p = 0; p < rows.getSize(); ++p)
        {
            const auto* row = rows.getRow (p);
            out << row->getId().getValue() << '\t' << row->getValue (ids::artist).toString().toStdString() << '\t'
                << row->getValue (ids::name).toString().toStdString() << '\n';
        }
        return tsv;
    }();
    return file;
}

/** Runs coreutils sort on the values with the keys, output to /dev/null, in the C locale;
    answers its exit status. The arguments go to the program as they are (no shell). */
int runSort (std::vector<std::string> keys)
{
    std::vector<std::string> arguments { "sort", "-t", "\t" };
    arguments.insert (arguments.end(), keys.begin(), keys.end());
    arguments.push_back ("-o");
    arguments.push_back ("/dev/null");
    arguments.push_back (valuesFile().getFullPathName().toStdString());
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);
    std::string locale ("LC_ALL=C");
    char* environment[] = { locale.data(), nullptr };

    pid_t child = 0;
    if (posix_spawnp (&child, "sort", nullptr, nullptr, argv.data(), environment) != 0)
        return -1;
    int status = 0;
    waitpid (child, &status, 0);
    return status;
}

void BM_SortByOneTextColumnPeer (benchmark::State& state)
{
    valuesFile();
    for (auto _ : state)
        if (runSort ({ "-k3,3" }) != 0)
            state.SkipWithError ("sort failed");
    state.SetItemsProcessed (state.iterations() * trackCount);
}

void BM_SortByTwoTextColumnsPeer (benchmark::State& state)
{
    valuesFile();
    for (auto _ : state)
        if (runSort ({ "-k2,2", "-k3,3" }) != 0)
            state.SkipWithError ("sort failed");
    state.SetItemsProcessed (state.iterations() * trackCount);
}

//==============================================================================
core::Ref<lube::ColumnsView> fiftyColumns()
{
    collection();
    stuff::registerBrowsingTypes();
    core::Ref<lube::ColumnsView> view (new lube::ColumnsView());
    for (std::uint64_t id = 1; id <= 50; ++id)
        view->addColumn (std::make_unique<stuff::TableHeaderColumn> (lube::Id (id), "Label " + juce::String (id), 100,
                                                                     "Header " + juce::String (id), id % 3 != 0));
    view->setSort (ids::name, true);
    return view;
}

void BM_ColumnsDocumentWrite (benchmark::State& state)
{
    const auto view = fiftyColumns();
    for (auto _ : state)
        benchmark::DoNotOptimize (stuff::writeColumnsViewDocument (*view));
}

void BM_ColumnsDocumentRead (benchmark::State& state)
{
    const auto text = stuff::writeColumnsViewDocument (*fiftyColumns());
    int columns = 0;
    for (auto _ : state)
        columns = stuff::readColumnsViewDocument (text)->getNumColumns();
    if (columns != 50)
        state.SkipWithError ("columns lost");
}

} // namespace

BENCHMARK (BM_TableOpenAndPaintFirstPage)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TableSortByHeaderClick)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TableScrollOnePage)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TrackTableScrollOnePage)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TypeAheadKeyWithoutMatch)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (20));
BENCHMARK (BM_TypeAheadFirstKeyAfterASort)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (10));
BENCHMARK (BM_SortByOneTextColumn)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SortByOneTextColumnPeer)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SortByTwoTextColumns)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SortByTwoTextColumnsPeer)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ColumnsDocumentWrite)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ColumnsDocumentRead)->Unit (benchmark::kMillisecond);
