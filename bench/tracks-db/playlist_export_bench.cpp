// The playlist file export over a large collection: the CSV of a 10,000-track list (51 columns
// a track) made and written beside its target. Target: at most 500 ms.

#include "GeneratedCollectionFile.h"

#include "lube/IdRegistry.h"
#include "stuff/Row.h"
#include "tracks-db/Collection.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "tracks/commands/PlaylistFileCommands.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_CsvExportOfTenThousandTracks (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("playlist_export_bench");
    folder.createDirectory();
    juce::MessageManager::getInstance();
    tracks::registerTrackSourceSchemes();
    tracks_db::registerCollectionModule();
    tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
    const auto file = folder.getChildFile ("export.zindodb");
    generated_collection::writeCollectionFile (file, 10000);

    {
        const auto collection = tracks_db::Collection::create (file);
        const auto music = collection != nullptr ? collection->getMusicRows() : nullptr;

        if (music == nullptr || music->getSize() != 10000)
        {
            state.SkipWithError ("no collection");
        }
        else
        {
            std::vector<const stuff::Row*> tracks;
            for (int i = 0; i < music->getSize(); ++i)
                tracks.push_back (music->getRow (i));

            const auto target = folder.getChildFile ("list.csv");
            std::size_t bytes = 0;

            for (auto _ : state)
            {
                const auto content = tracks::SavePlaylistAsCommand::writeContent (tracks, tracks::SavePlaylistAsCommand::csvKind);
                bytes = content.getSize();
                if (! tracks::SavePlaylistAsCommand::replaceFile (target, content))
                    state.SkipWithError ("not written");
            }

            state.counters["bytes"] = static_cast<double> (bytes);
        }
    }

    folder.deleteRecursively();
}
BENCHMARK (BM_CsvExportOfTenThousandTracks)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (5));

} // namespace

BENCHMARK_MAIN();
