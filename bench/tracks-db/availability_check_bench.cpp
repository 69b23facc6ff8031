// The availability check of a collection: 10,000 tracks of which 1,000 files are gone (target at
// most 1 s per check), beside its peer, stat(1) over the same path list through xargs (target
// within 1.5 times the peer). Each check looks at every file and sets or clears the tracks'
// missing marks; after the first pass the marks stay as they are, as in a check run again.

#include "KeptToExit.h"

#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/TrackAvailability.h"
#include "vice/Step.h"
#include "vmod/TrackStatusItems.h"

#include "lube/IdRegistry.h"
#include "tracks/TrackPropertyIds.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{

constexpr int trackCount = 10000, missingCount = 1000;

struct CheckedCollection
{
    CheckedCollection()
    {
        juce::MessageManager::getInstance();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        vmod::registerTrackStatusItems();
        folder.createDirectory();
        media.createDirectory();

        juce::StringArray paths;
        for (int n = 1; n <= trackCount; ++n)
        {
            const auto file = media.getChildFile ("Artist " + juce::String (n % 97)).getChildFile (juce::String (n) + ".mp3");
            // Every tenth file is gone.
            if (n % (trackCount / missingCount) != 0)
            {
                file.getParentDirectory().createDirectory();
                if (! file.create())
                    std::abort();
            }
            paths.add (file.getFullPathName());
        }
        if (! pathList.replaceWithText (paths.joinIntoString ("\n") + "\n"))
            std::abort();

        database = std::make_unique<tracks_db::CollectionDatabase> (folder.getChildFile ("checked.zindodb"));
        bool firstRun = false;
        if (! database->openCollection (firstRun))
            std::abort();
        database->exec ("BEGIN");
        for (int n = 1; n <= trackCount; ++n)
            database->exec ("INSERT INTO Music (id, fullpath, duration) VALUES (" + juce::String (n) + ", '" + paths[n - 1] + "', 60)");
        database->exec ("COMMIT");

        tracks = new tracks_db::CollectionTracks();
        tracks->bind (database->getTracksTable());
        if (tracks->getSize() != trackCount)
            std::abort();
    }

    ~CheckedCollection()
    {
        tracks->finishUpdates();
        tracks = nullptr;
        database = nullptr;
        folder.deleteRecursively();
    }

    int countMissing() const
    {
        int missing = 0;
        for (int i = 0; i < tracks->getSize(); ++i)
            missing += tracks_db::isTrackMissing (tracks->getRow (i)) ? 1 : 0;
        return missing;
    }

    juce::File folder = juce::File::createTempFile ("availability_check");
    juce::File media = folder.getChildFile ("Music");
    juce::File pathList = folder.getChildFile ("paths.txt");
    std::unique_ptr<tracks_db::CollectionDatabase> database;
    core::Ref<tracks_db::CollectionTracks> tracks;
};

CheckedCollection& collection()
{
    return bench_support::keptToExit<CheckedCollection>();
}

void BM_AvailabilityCheck (benchmark::State& state)
{
    auto& checked = collection();
    for (auto _ : state)
        tracks_db::findMissingTracks (core::Ref<stuff::Rows> (checked.tracks.get()), vice::SilentProgressReporter::getInstance());

    if (checked.countMissing() != missingCount)
        state.SkipWithError ("the check did not find the gone files");
}
BENCHMARK (BM_AvailabilityCheck)->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_AvailabilityCheckPeer (benchmark::State& state)
{
    auto& checked = collection();
    const auto command = "xargs -d '\\n' stat --format=%n < '" + checked.pathList.getFullPathName() + "' > /dev/null 2>&1";
    for (auto _ : state)
        benchmark::DoNotOptimize (std::system (command.toRawUTF8()));
}
BENCHMARK (BM_AvailabilityCheckPeer)->Unit (benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
