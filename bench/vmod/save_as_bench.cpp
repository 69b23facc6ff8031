// "Save collection as" of a collection file of about 200 MB:
// - BM_SaveCollectionAs: the consistent copy the command makes of the open collection (the
//   queued changes written, SQLite's online backup into a file beside the target, renamed over
//   it), beside BM_SaveCollectionAsPeer, `sqlite3 src ".backup dst"` on the same file while no
//   collection holds it: target at most 1.3 times the peer.

#include "tracks-db/Collection.h"
#include "vmod/CollectionFiles.h"

#include "BenchSmoke.h"
#include "GeneratedLibrary.h"

#include <benchmark/benchmark.h>

namespace
{

bench_vmod::GeneratedLibrary& library()
{
    return bench_vmod::sharedLibrary ("save_as_bench", "large.zindodb", static_cast<int> (bench_support::argument (570000, 2000)));
}

void BM_SaveCollectionAs (benchmark::State& state)
{
    const auto collection = tracks_db::Collection::create (library().file);
    const auto target = library().folder.getChildFile ("copy.zindodb");

    for (auto _ : state)
    {
        if (! vmod::copyCollectionFile (*collection, target))
            state.SkipWithError ("the copy failed");
        state.PauseTiming();
        target.deleteFile();
        state.ResumeTiming();
    }

    state.counters["MB"] = static_cast<double> (library().file.getSize()) / 1.0e6;
}

void BM_SaveCollectionAsPeer (benchmark::State& state)
{
    const auto target = library().folder.getChildFile ("peer.zindodb");

    for (auto _ : state)
    {
        juce::ChildProcess sqlite;
        if (! sqlite.start (juce::StringArray { "sqlite3", library().file.getFullPathName(), ".backup '" + target.getFullPathName() + "'" })
            || ! sqlite.waitForProcessToFinish (120000) || sqlite.getExitCode() != 0)
            state.SkipWithError ("sqlite3 failed");
        state.PauseTiming();
        target.deleteFile();
        state.ResumeTiming();
    }

    state.counters["MB"] = static_cast<double> (library().file.getSize()) / 1.0e6;
}

} // namespace

BENCHMARK (BM_SaveCollectionAsPeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (5));
BENCHMARK (BM_SaveCollectionAs)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (5));
