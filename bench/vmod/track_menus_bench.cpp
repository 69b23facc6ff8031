// The track menus' costs on a right-click:
// - BM_AddToPlaylistMenu: the "Add to Playlist" sub-menu over 2,000 playlists in 100 folders,
//   each folder's children sorted folders first in natural order: target at most 100 ms, no peer.
// - BM_NaturalSort: 10,000 list names ("Set 1" ... with mixed case and numbers) sorted with the
//   natural comparison: target at most 20 ms.

#include "BenchSmoke.h"
#include "KeptToExit.h"

#include "lube/CommandPopupMenu.h"
#include "stuff/NodeCommandProvider.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "lube/IdRegistry.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionPanelSingletons.h"
#include "vmod/NodeCommandProvider.h"
#include "vmod/TrackContextCommands.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace
{

vmod::CollectionInputPort* benchInput = nullptr;

struct Library
{
    Library()
    {
        folder.createDirectory();
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        file = folder.getChildFile ("lists.zindodb");
        {
            tracks_db::CollectionDatabase database (file);
            bool firstRun = false;
            if (! database.openCollection (firstRun))
                std::abort();
            database.begin (true);
            database.exec ("INSERT INTO Music (id, fullpath, duration) VALUES (1, '/music/1.mp3', 60.0)");
            int id = 1;
            for (int f = 0; f < 100; ++f)
            {
                const int folderId = id++;
                database.exec ("INSERT INTO Playlists VALUES (" + juce::String (folderId) + ", 1, 1342177280, 'Folder " + juce::String (f) + "')");
                for (int l = 0; l < 20; ++l)
                    database.exec ("INSERT INTO Playlists VALUES (" + juce::String (id++) + ", 0, " + juce::String (folderId) + ", 'set "
                                   + juce::String ((l * 7) % 20) + "')");
            }
            database.commit();
        }
        collection = tracks_db::Collection::create (file);
        if (collection == nullptr)
            std::abort();
        input.setValue (collection);
        benchInput = &input;
        vmod::setCollectionInputHooks ({ [] { return benchInput; }, nullptr });
        stuff::setNodeCommandProvider (core::Ref<vmod::NodeCommandProvider> (new vmod::NodeCommandProvider()).get());

        lube::IdSelection ids;
        ids.add (lube::Id ((std::uint64_t) 1));
        collection->getMusicRows()->selectIds (selection, ids);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::File folder = juce::File::createTempFile ("track_menus_bench");
    juce::File file;
    core::Ref<tracks_db::Collection> collection;
    vmod::CollectionInputPort input;
    stuff::Uri selection;
};

Library& library()
{
    return bench_support::keptToExit<Library>();
}

void BM_AddToPlaylistMenu (benchmark::State& state)
{
    auto& lib = library();
    int items = 0;

    for (auto _ : state)
    {
        lube::CommandPopupMenu menu;
        vmod::addPlaylistSubmenu (menu, lib.selection, &vmod::createExportCommand);
        items = menu.getNumCommands();
        benchmark::DoNotOptimize (items);
    }

    if (items != 2000)
        state.SkipWithError ("the menu does not hold the 2,000 playlists");
    state.counters["playlists"] = items;
}

BENCHMARK (BM_AddToPlaylistMenu)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (20));

void BM_NaturalSort (benchmark::State& state)
{
    juce::StringArray names;
    std::mt19937 random (7);
    const char* stems[] { "Set ", "set ", "Track ", "Mix 0", "mix ", "Warm-up " };
    for (int i = 0; i < 10000; ++i)
        names.add (juce::String (stems[random() % 6]) + juce::String ((int) (random() % 5000)) + (random() % 2 ? " b" : " A"));

    for (auto _ : state)
    {
        state.PauseTiming();
        auto copy = names;
        state.ResumeTiming();
        std::sort (copy.begin(), copy.end(), [] (const juce::String& a, const juce::String& b) { return vmod::compareNatural (a, b) < 0; });
        benchmark::DoNotOptimize (copy.getReference (0));
    }
}

BENCHMARK (BM_NaturalSort)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (20));

} // namespace
