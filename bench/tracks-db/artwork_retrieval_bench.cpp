// Artwork retrieval for 1,000 collection tracks whose tags hold a 500 x 500 cover, none looked
// up yet: every track's retrieval is requested at once, runs on the artwork thread of a
// two-thread task manager (read the tags, scale to 100 pixels, store the PNG with the track
// and its album) and is delivered to its track on the message thread.
// Targets: at least 100 tracks/s ("tracks_per_s"); the message thread never busy for more
// than 16 ms at a stretch while the deliveries arrive ("longest_slice_ms").

#include "tracks/MediaFixtures.h"

#include "lube/IdRegistry.h"
#include "task/TaskManager.h"
#include "tracks-db/ArtworkRetrievers.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

constexpr int trackCount = 1000;

struct CoverFolder
{
    CoverFolder()
    {
        juce::MessageManager::getInstance();
        tracks::registerTrackSourceSchemes();
        tracks_db::registerCollectionModule();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());

        const auto cover = media.write ("cover.jpg", tracks::test::makePicture (500, 500, false));
        const auto song = media.write ("song.mp3", tracks::test::makeMp3 (40));
        {
            tracks::MediaFileInfo writer (song.getFullPathName(), false);
            writer.setWriteThrough (true);
            if (writer.tagger == nullptr || ! writer.tagger->writeArtwork (cover, {}))
                std::abort();
        }

        file = media.file ("covers.zindodb");
        tracks_db::CollectionDatabase database (file);
        bool firstRun = false;
        if (! database.openCollection (firstRun))
            std::abort();
        database.begin (true);
        for (int n = 1; n <= trackCount; ++n)
        {
            const auto copy = media.file (juce::String (n) + ".mp3");
            song.copyFileTo (copy);
            const juce::String album ("Album " + juce::String (n % 100));
            database.exec ("INSERT INTO Music (id, fullpath, album, albumArtist) VALUES (" + juce::String (n) + ", '"
                           + copy.getFullPathName().replace ("'", "''") + "', '" + album + "', 'Artist')");
        }
        database.exec ("INSERT INTO Albums (title, artist) SELECT DISTINCT album, albumArtist FROM Music;");
        database.commit();
    }

    tracks::test::TempFolder media;
    juce::File file;
};

CoverFolder& coverFolder()
{
    static CoverFolder instance;
    return instance;
}

void BM_ArtworkRetrieval (benchmark::State& state)
{
    const auto collection = tracks_db::Collection::create (coverFolder().file);
    if (collection == nullptr)
    {
        state.SkipWithError ("no collection");
        return;
    }
    auto* database = &collection->getCollectionRepository()->getDatabase();
    task::TaskManager manager { 2 };
    auto* retriever = tracks_db::TrackArtworkRetriever::getInstance();
    retriever->setTaskManager (&manager);
    retriever->setDatabase (database, true);

    std::vector<core::Ref<tracks_db::CollectionTrack>> tracks;
    for (int n = 1; n <= trackCount; ++n)
        tracks.emplace_back (dynamic_cast<tracks_db::CollectionTrack*> (collection->findTrack (lube::Id ((std::uint64_t) n)).get()));

    double longestSliceMs = 0.0, seconds = 0.0;
    int stored = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        database->exec ("UPDATE Music SET artwork = NULL, artworkStatus = NULL;");
        database->exec ("UPDATE Albums SET artwork = NULL, artworkStatus = NULL;");
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        for (const auto& track : tracks)
            retriever->requestArtwork (track);

        // The deliveries, in slices: a slice that runs well past its millisecond was kept busy.
        auto* messages = juce::MessageManager::getInstance();
        while (std::any_of (tracks.begin(), tracks.end(), [&] (const auto& t) { return retriever->hasTask (t); }))
        {
            const auto sliceStart = std::chrono::steady_clock::now();
            messages->runDispatchLoopUntil (1);
            const auto slice = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - sliceStart).count();
            longestSliceMs = std::max (longestSliceMs, slice - 1.0);
        }
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    for (const auto& track : tracks)
        stored += track->getValue (tracks::TrackPropertyIds::artworkStatus).toDouble() == 1.0 ? 1 : 0;

    state.counters["tracks_per_s"] = seconds > 0.0 ? trackCount * (double) state.iterations() / seconds : 0.0;
    state.counters["longest_slice_ms"] = longestSliceMs;
    state.counters["stored"] = stored;
    tracks_db::releaseArtworkRetrievers();
}

} // namespace

BENCHMARK (BM_ArtworkRetrieval)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (2));
