// The collection panel over a library of 100,000 tracks:
// - BM_CollectionSwitch: opening the collection file and switching the panel to it (the port
//   reaction: the dock entries read from the Docks table and shown, the collection followed)
//   until the Music rows are loaded, beside BM_CollectionSwitchPeer, plain SQLite reading
//   every Music row of the same file (what `sqlite3 file "select * from Music"` does): target at
//   most 3 times the peer;
// - BM_LoadInPlayerA: the "LoadInPlayerA" control through the control centre to the load
//   command the factory makes (the panel's share of a deck load; the decks' command is theirs):
//   target a median of at most 30 ms and a p99 of at most 100 ms for the whole road;
// - BM_ImportPathMp3: "LoadTrackInPlayerAByPath" with an MP3 the collection does not hold yet
//   (imported with its tags, then loaded), beside BM_ImportPathPeer, one run of
//   `ffprobe -v error -show_format` on the same kind of file: target at most 1.0 times the peer.

#include "GeneratedLibrary.h"

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/Collection.h"
#include "tracks/TrackSources.h"
#include "vmod/CollectionComponent.h"
#include "vmod/CollectionPanelSingletons.h"
#include "vmod/CommandFactories.h"
#include "tracks/MediaFixtures.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>


namespace
{

constexpr int trackCount = 100000;

bench_vmod::GeneratedLibrary& library()
{
    return bench_vmod::sharedLibrary ("collection_panel_bench", "large.zindodb", trackCount);
}

class CountedLoad : public lube::Command
{
public:
    explicit CountedLoad (int& countToUse) : count (countToUse) {}
    juce::String getName() const override { return "load"; }
    std::unique_ptr<lube::CommandResult> execute() override
    {
        ++count;
        return {};
    }

private:
    int& count;
};

void BM_CollectionSwitch (benchmark::State& state)
{
    const auto& file = library().file;
    vmod::CollectionComponent panel;

    for (auto _ : state)
    {
        auto collection = tracks_db::Collection::create (file);
        panel.getCollectionPort().setValue (collection);
        panel.handleUpdateNowIfNeeded();
        auto rows = collection != nullptr ? collection->getMusicRows() : nullptr;

        if (rows == nullptr || rows->getSize() != trackCount || panel.getCurrentCollection() != collection)
            state.SkipWithError ("the panel did not follow the collection");

        state.PauseTiming();
        panel.getCollectionPort().setValue (nullptr);
        panel.handleUpdateNowIfNeeded();
        rows = nullptr;
        collection = nullptr;
        state.ResumeTiming();
    }
    state.SetItemsProcessed (state.iterations() * trackCount);
}

void BM_CollectionSwitchPeer (benchmark::State& state)
{
    const auto& file = library().file;
    for (auto _ : state)
        if (generated_collection::readEveryColumn (file) != trackCount)
            state.SkipWithError ("not every row read");
    state.SetItemsProcessed (state.iterations() * trackCount);
}

void BM_LoadInPlayerA (benchmark::State& state)
{
    const auto collection = tracks_db::Collection::create (library().file);
    if (collection == nullptr)
    {
        state.SkipWithError ("no collection");
        return;
    }

    vmod::createCommandFactories();
    int loads = 0;
    vmod::getLoadPlayerCommandFactory()->install (
        [&loads] (const stuff::Uri&, int, std::uint8_t, std::uint8_t, std::uint8_t) { return std::make_unique<CountedLoad> (loads); });

    control::ControlCenter centre;
    vmod::CollectionComponent panel;
    panel.getCollectionPort().setValue (collection);
    panel.handleUpdateNowIfNeeded();
    centre.setHead (&panel);

    // One track of the Music list selected, as a click in the table leaves it.
    lube::IdSelection one;
    one.add (lube::Id (static_cast<std::uint64_t> (trackCount / 2)));
    const stuff::Uri selection (collection->getRootUri(), stuff::IdSelectionQuery (one));
    panel.getRepositoryEditor().rowsPort.setValue (stuff::findRows (selection, true));
    panel.getRepositoryEditor().uriPort.setValue (selection);

    const control::ControlCommand load (control::ControlAddress (4, 1, 11), control::ControlAction (control::ControlAction::trigger, 0));
    for (auto _ : state)
        centre.perform (load, control::Modifiers());

    if (loads != static_cast<int> (state.iterations()))
        state.SkipWithError ("not every trigger loaded");

    centre.setHead (nullptr);
    vmod::getLoadPlayerCommandFactory()->install ({});
}

/** A new ten-second MP3 of silence, under a name no earlier run used. */
juce::File newMp3()
{
    static int count = 0;
    const auto file = library().folder.getChildFile ("import " + juce::String (++count) + ".mp3");
    file.replaceWithData (tracks::test::makeMp3 (383, tracks::test::Mp3Header::xing).getData(), 383 * 417);
    return file;
}

void BM_ImportPathMp3 (benchmark::State& state)
{
    // A copy: the imports must not grow the library the other benchmarks read.
    const auto copy = library().folder.getChildFile ("imports.zindodb");
    library().file.copyFileTo (copy);
    const auto collection = tracks_db::Collection::create (copy);
    if (collection == nullptr)
    {
        state.SkipWithError ("no collection");
        return;
    }

    vmod::createCollectionPanelSingletons();
    vmod::createCommandFactories();
    int loads = 0;
    vmod::getLoadPlayerCommandFactory()->install (
        [&loads] (const stuff::Uri&, int, std::uint8_t, std::uint8_t, std::uint8_t) { return std::make_unique<CountedLoad> (loads); });

    vmod::CollectionComponent panel;
    panel.getCollectionPort().setValue (collection);
    panel.handleUpdateNowIfNeeded();

    for (auto _ : state)
    {
        state.PauseTiming();
        const auto file = newMp3();
        state.ResumeTiming();
        panel.loadPathInPlayer (0, file.getFullPathName(), false, 0);
    }

    if (loads != static_cast<int> (state.iterations()))
        state.SkipWithError ("not every file was imported and loaded");
    vmod::getLoadPlayerCommandFactory()->install ({});
}

void BM_ImportPathPeer (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto file = newMp3();
        state.ResumeTiming();

        juce::ChildProcess probe;
        if (! probe.start (juce::StringArray { "ffprobe", "-v", "error", "-show_format", file.getFullPathName() }))
        {
            state.SkipWithError ("no ffprobe");
            return;
        }
        probe.readAllProcessOutput();
    }
}

} // namespace

BENCHMARK (BM_ImportPathMp3)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (30));
BENCHMARK (BM_ImportPathPeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (30));
BENCHMARK (BM_CollectionSwitch)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_CollectionSwitchPeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_LoadInPlayerA)->Unit (benchmark::kMicrosecond)->ComputeStatistics ("p99", [] (const std::vector<double>& v) {
    auto sorted = v;
    std::sort (sorted.begin(), sorted.end());
    return sorted.empty() ? 0.0 : sorted[static_cast<size_t> (0.99 * static_cast<double> (sorted.size() - 1))];
})->Repetitions (bench_support::isSmokeRun() ? 1 : 50)->ReportAggregatesOnly (true);
