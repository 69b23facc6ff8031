// The filters bar of the general rows editor over 100,000 rows of four text columns (title,
// artist, album, genre), as the search field of the track lists is measured:
// - a keystroke's publication (a number typed digit by digit), from the spotlight's publish to
//   the narrowed rows that the table reads: target at most 5 ms;
// - a two-word search published into the bar: target at most 50 ms; beside grep -i -c of both
//   words on a TSV of the same columns (the program's start included).
// Runs on a display (xvfb-run): the spotlight's field is a real text field.

#include "BenchSmoke.h"

#include "support/TestTree.h"

#include "stuff/FiltersEditor.h"
#include "stuff/Spotlight.h"

#include "lube/IdRegistry.h"
#include "lube/types/StringTypes.h"
#include "ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

constexpr lube::Id title { 9101 }, artist { 9102 }, album { 9103 }, genre { 9104 };
constexpr int rowCount = 100000;

juce::ScopedJuceInitialiser_GUI& gui()
{
    static juce::ScopedJuceInitialiser_GUI instance;
    return instance;
}

lube::Value text (const juce::String& s) { return lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, s); }

juce::String field (const char* what, int row, int spread) { return juce::String (what) + " " + juce::String (row % spread); }

/** The rows, kept to the end of the process. */
zindo::test::TestRows& benchRows()
{
    static zindo::test::TestRows* rows = []
    {
        auto* registry = lube::IdRegistry::getInstance();
        registry->add ("fbtitle", title);
        registry->add ("fbartist", artist);
        registry->add ("fbalbum", album);
        registry->add ("fbgenre", genre);

        auto* made = new zindo::test::TestRows();
        made->addReference();
        made->columnFiller = [] (lube::Columns& columns)
        {
            for (const auto id : { title, artist, album, genre })
                columns.addColumn (id, text ({}));
        };
        made->reserveRows (rowCount);

        for (int r = 0; r < rowCount; ++r)
        {
            core::Ref<zindo::test::TestRow> row (new zindo::test::TestRow (lube::Id (static_cast<std::uint64_t> (r + 1)), made));
            row->setValue (title, text (field ("title", r, 50000)));
            row->setValue (artist, text (field ("artist", r, 5000)));
            row->setValue (album, text (field ("album", r, 10000)));
            row->setValue (genre, text (field ("genre", r, 40)));
            made->addRow (row);
        }

        return made;
    }();
    return *rows;
}

/** A filters bar over the rows, its spotlight searching every column. */
struct SearchedBar
{
    SearchedBar()
    {
        gui();
        bar.rowsPort.setValue (&benchRows());
        bar.handleAsyncUpdate();
        bar.getSpotlight().handleAsyncUpdate();
        bar.outputRowsPort.getPointer();
    }

    int publish (const juce::String& typed)
    {
        auto& spotlight = bar.getSpotlight();
        spotlight.getFilterEditor().setText (typed, false);
        spotlight.publishSearch();
        return bar.outputRowsPort.getPointer()->getSize();
    }

    stuff::FiltersEditor bar;
};

void BM_FiltersBarKeystroke (benchmark::State& state)
{
    SearchedBar searched;
    // A word typed letter by letter, as the track lists' search is measured.
    const juce::String words[] = { "4", "42", "421", "4210", "42109" };
    int found = 0, k = 0;
    for (auto _ : state)
        found = searched.publish (words[k++ % 5]);
    state.counters["rows"] = found;
}

void BM_FiltersBarTwoWordSearch (benchmark::State& state)
{
    SearchedBar searched;
    int found = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        searched.publish ({});
        state.ResumeTiming();
        found = searched.publish ("artist 42");
    }
    state.counters["rows"] = found;
}

void BM_FiltersBarTwoWordGrepPeer (benchmark::State& state)
{
    static const juce::File tsv = []
    {
        static const bench_support::ScratchFolder scratch ("filters-bar");
        auto file = scratch.file ("rows.tsv");
        juce::FileOutputStream out (file);
        for (int r = 0; r < rowCount; ++r)
            out << field ("title", r, 50000) << "\t" << field ("artist", r, 5000) << "\t" << field ("album", r, 10000) << "\t"
                << field ("genre", r, 40) << "\n";
        return file;
    }();

    juce::String found;
    for (auto _ : state)
    {
        juce::ChildProcess grep;
        // Both words in any column, in any case: the second grep reads the first one's lines.
        if (! grep.start ({ "sh", "-c", "grep -i 'artist' \"$1\" | grep -i -c '42'", "peer", tsv.getFullPathName() },
                          juce::ChildProcess::wantStdOut))
            std::abort();
        found = grep.readAllProcessOutput();
        grep.waitForProcessToFinish (60000);
    }
    state.counters["rows"] = found.trim().getIntValue();
}

} // namespace

BENCHMARK (BM_FiltersBarKeystroke)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FiltersBarTwoWordSearch)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FiltersBarTwoWordGrepPeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (10));

