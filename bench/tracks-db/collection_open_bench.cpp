// The open collection at the size of a large library (100,000 tracks):
// - Collection::create to the first getMusicRows, end to end (eight repositories, the schema
//   check, the quick check, the start-up repair, the node tree and the Music rows loaded; the
//   closing is not timed), beside BM_CollectionOpenPeer, plain SQLite reading every column of
//   the same file: target at most 0.9 s and 3 KB per track (counter bytes_per_track, resident
//   memory before the open and after it);
// - writeDocks of 50 entries (one transaction: empty the table, 50 inserts): target at most
//   10 ms.

#include "GeneratedCollectionFile.h"

#include "stuff/RepositoryRegistry.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackSources.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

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
    double bytesPerTrack = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        malloc_trim (0);
        const auto before = generated_collection::residentBytes();
        state.ResumeTiming();

        auto collection = tracks_db::Collection::create (file);
        auto rows = collection != nullptr ? collection->getMusicRows() : nullptr;
        if (rows == nullptr || rows->getSize() != trackCount)
            state.SkipWithError ("the collection did not open whole");

        // Closing is not part of opening.
        state.PauseTiming();
        bytesPerTrack = double (generated_collection::residentBytes() - before) / trackCount;
        rows = nullptr;
        collection = nullptr;
        state.ResumeTiming();
    }
    state.counters["bytes_per_track"] = bytesPerTrack;
    state.SetItemsProcessed (state.iterations() * trackCount);
}

void BM_CollectionOpenPeer (benchmark::State& state)
{
    const auto& file = largeFile();
    for (auto _ : state)
        if (generated_collection::readEveryColumn (file) != trackCount)
            state.SkipWithError ("not every row read");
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

BENCHMARK (BM_CollectionOpenToMusicRows)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_CollectionOpenPeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_WriteDocks50)->Unit (benchmark::kMillisecond);
