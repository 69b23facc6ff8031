// The open collection at the size of a large library (100,000 tracks):
// - Collection::create to the first getMusicRows, end to end (eight repositories, the schema
//   check, the start-up repair, the node tree and the Music rows loaded): target at most 2.5
//   times BM_SelectLoopPeer/0 (the plain SQLite loop reading every column of the same kind of
//   file, in collection_tracks_bench.cpp);
// - writeDocks of 50 entries (one transaction: empty the table, 50 inserts): target at most
//   10 ms.

#include "GeneratedCollectionFile.h"

#include "stuff/RepositoryRegistry.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackSources.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int trackCount = 100000;

struct OpenFolder
{
    OpenFolder()
    {
        folder.createDirectory();
        juce::MessageManager::getInstance();
        tracks::registerTrackSourceSchemes();
        tracks_db::registerCollectionModule();
    }
    ~OpenFolder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile ("collection_open_bench");
};

OpenFolder& openFolder()
{
    static OpenFolder instance;
    return instance;
}

const juce::File& largeFile()
{
    static const juce::File file = [] {
        const auto made = openFolder().folder.getChildFile ("large.zindodb");
        generated_collection::writeCollectionFile (made, trackCount);
        return made;
    }();
    return file;
}

void BM_CollectionOpenToMusicRows (benchmark::State& state)
{
    const auto& file = largeFile();
    for (auto _ : state)
    {
        auto collection = tracks_db::Collection::create (file);
        const auto rows = collection != nullptr ? collection->getMusicRows() : nullptr;
        if (rows == nullptr || rows->getSize() != trackCount)
            state.SkipWithError ("the collection did not open whole");

        state.PauseTiming();
        collection = nullptr;
        state.ResumeTiming();
    }
    state.SetItemsProcessed (state.iterations() * trackCount);
}

void BM_WriteDocks50 (benchmark::State& state)
{
    const auto collection = tracks_db::Collection::create (openFolder().folder.getChildFile ("docks.zindodb"));
    if (collection == nullptr)
    {
        state.SkipWithError ("no collection");
        return;
    }

    tracks_db::DockEntries entries;
    for (int i = 0; i < 50; ++i)
    {
        stuff::Path path (stuff::Path::absolute);
        path.appendSegment ("Playlists");
        path.appendSegment ("List " + juce::String (i));
        // Half of them into the collection (stored without authority), half elsewhere.
        const auto key = i % 2 == 0 ? collection->getSchemeKey() : tracks_db::makeFileKey();
        entries.push_back ({ {}, stuff::Uri (key, path), tracks_db::DockEntry::defaultFlags });
    }

    for (auto _ : state)
        if (! collection->setDocks (entries))
            state.SkipWithError ("write failed");
    state.SetItemsProcessed (state.iterations() * 50);
}

} // namespace

BENCHMARK (BM_CollectionOpenToMusicRows)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_WriteDocks50)->Unit (benchmark::kMillisecond);
