// The missing tracks resolver's further relocations over 10,000 missing tracks whose files
// moved under a new root:
// - BM_AdditionalRelocations: every track's new place checked on disk, its path and name
//   changed and written to the collection file (the queued changes flushed), beside
//   BM_AdditionalRelocationsPeer, the sqlite3 CLI's single
//   `UPDATE Music SET fullpath = replace(fullpath, old, new)` over the same rows of a copy:
//   target at most 5 s, and at most 5 times the peer.

#include "tracks-db/Collection.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks-db/missing/TrackRelocation.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/TrackSources.h"
#include "lube/types/StringTypes.h"
#include "vmod/TrackStatusItems.h"

#include "BenchSmoke.h"
#include "KeptToExit.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

namespace ids = tracks::TrackPropertyIds;

struct Library
{
    Library()
    {
        folder.createDirectory();
        tracks::registerTrackSourceSchemes();
        tracks_db::registerCollectionModule();
        vmod::registerTrackStatusItems();
        count = static_cast<int> (bench_support::argument (10000, 50));
        file = folder.getChildFile ("moved.zindodb");
        tracks_db::CollectionDatabase database (file);
        bool firstRun = false;
        if (! database.openCollection (firstRun))
            std::abort();
        database.begin (true);
        for (int n = 1; n <= count; ++n)
        {
            const auto sub = "crate" + juce::String (n % 40) + "/" + juce::String (n) + ".mp3";
            newRoot.getChildFile (sub).create();
            if (! database.exec ("INSERT INTO Music (id, fullpath, fileName, duration) VALUES (" + juce::String (n) + ", '"
                                 + oldPath (n) + "', '" + juce::String (n) + ".mp3', 60.0)"))
                std::abort();
        }
        database.commit();
    }

    juce::String oldPath (int n) const
    {
        return oldRoot.getChildFile ("crate" + juce::String (n % 40) + "/" + juce::String (n) + ".mp3").getFullPathName();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::File folder = juce::File::createTempFile ("relocation_bench");
    juce::File oldRoot = folder.getChildFile ("Old Drive/Music");
    juce::File newRoot = folder.getChildFile ("New Drive/Music");
    juce::File file;
    int count = 0;
};

Library& library()
{
    return bench_support::keptToExit<Library>();
}

void BM_AdditionalRelocations (benchmark::State& state)
{
    auto& lib = library();
    const auto collection = tracks_db::Collection::create (lib.file);
    const auto music = collection->getMusicRows();
    auto* tracks = tracks_db::Collection::asCollectionTracks (music);
    int relocated = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < music->getSize(); ++i)
        {
            auto* track = dynamic_cast<tracks::Track*> (music->getRow (i));
            track->setValue (ids::fullpath, lube::Value (std::in_place_type<tracks::FilePathType>,
                                                         lib.oldPath ((int) track->getId().getValue())));
            tracks_db::setAvailabilityStatus (*track, true, false);
        }
        tracks->pauseUpdates();
        tracks->resumeUpdates();
        state.ResumeTiming();

        relocated = tracks_db::attemptAdditionalRelocations (*music, lib.oldRoot.getChildFile ("crate1").getFullPathName(),
                                                             lib.newRoot.getChildFile ("crate1").getFullPathName());
        // Written to the file, as the peer's update is.
        tracks->pauseUpdates();
        tracks->resumeUpdates();
    }

    if (relocated != lib.count)
        state.SkipWithError ("not every track was relocated");
    state.counters["tracks"] = relocated;
}

void BM_AdditionalRelocationsPeer (benchmark::State& state)
{
    auto& lib = library();
    const auto copy = lib.folder.getChildFile ("peer.zindodb");

    for (auto _ : state)
    {
        state.PauseTiming();
        lib.file.copyFileTo (copy);
        state.ResumeTiming();

        juce::ChildProcess sqlite;
        const auto update = "UPDATE Music SET fullpath = replace(fullpath, '" + lib.oldRoot.getFullPathName() + "', '"
                            + lib.newRoot.getFullPathName() + "');";
        if (! sqlite.start (juce::StringArray { "sqlite3", copy.getFullPathName(), update }) || ! sqlite.waitForProcessToFinish (60000)
            || sqlite.getExitCode() != 0)
            state.SkipWithError ("sqlite3 failed");
    }
}

} // namespace

BENCHMARK (BM_AdditionalRelocationsPeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (5));
BENCHMARK (BM_AdditionalRelocations)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
