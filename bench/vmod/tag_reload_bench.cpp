// The track maintenance commands over 1,000 tagged MP3 files of the collection:
// - BM_ReloadTags: "Reload Tags" of all of them (the files read again, the changes written to
//   the collection file in its one transaction), beside BM_ReloadTagsPeer, a python3-mutagen
//   loop reading the same tags: target at most 1.0 times the peer. The peer is skipped with a
//   message when python3-mutagen is not installed. Measured on a shared 16-core machine
//   (load 3-20), six runs: 162-205 ms beside the peer's 456-545 ms, 0.36-0.42 times.
// - BM_UpdateTracksTag: the tags written into the 1,000 files, on the worker thread of the
//   "Write All Tags" window (no target: the message thread goes on dispatching meanwhile, which
//   the vmod_drops test's tag writes measure).

#include "BenchSmoke.h"
#include "KeptToExit.h"

#include "core/DisplaySession.h"
#include "lube/IdRegistry.h"
#include "stuff/Rows.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/MediaFixtures.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionPanelSingletons.h"
#include "vmod/TrackMaintenanceCommands.h"
#include "vmod/TrackStatusItems.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

vmod::CollectionInputPort* benchInput = nullptr;

/** The X display session first: the reload shows its progress window. */
bool openDisplay()
{
    if (! core::openDisplaySession())
        std::abort();
    return true;
}

struct Library
{
    Library()
    {
        folder.createDirectory();
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        vmod::registerTrackStatusItems();
        count = static_cast<int> (bench_support::argument (1000, 20));
        file = folder.getChildFile ("tags.zindodb");
        {
            tracks_db::CollectionDatabase database (file);
            bool firstRun = false;
            if (! database.openCollection (firstRun))
                std::abort();
            database.begin (true);
            const auto bytes = tracks::test::makeMp3 (40);
            for (int n = 1; n <= count; ++n)
            {
                const auto mp3 = folder.getChildFile ("music/" + juce::String (n) + ".mp3");
                mp3.getParentDirectory().createDirectory();
                mp3.replaceWithData (bytes.getData(), bytes.getSize());
                database.exec ("INSERT INTO Music (id, fullpath, duration, name, artist, album, bpm) VALUES (" + juce::String (n) + ", '"
                               + mp3.getFullPathName() + "', 1.0, 'Title " + juce::String (n) + "', 'Artist', 'Album', 124)");
            }
            database.commit();
        }
        collection = tracks_db::Collection::create (file);
        if (collection == nullptr)
            std::abort();
        input.setValue (collection);
        benchInput = &input;
        vmod::setCollectionInputHooks ({ [] { return benchInput; }, nullptr });
        rows = core::Ref<stuff::Rows> (collection->getMusicRows().get());

        // The files carry the collection's tags from the start.
        vmod::UpdateTracksTagCommand (rows).execute();
    }

    bool display = openDisplay();
    juce::ScopedJuceInitialiser_GUI gui;
    juce::File folder = juce::File::createTempFile ("tag_reload_bench");
    juce::File file;
    int count = 0;
    core::Ref<tracks_db::Collection> collection;
    vmod::CollectionInputPort input;
    core::Ref<stuff::Rows> rows;
};

Library& library()
{
    return bench_support::keptToExit<Library>();
}

void BM_ReloadTags (benchmark::State& state)
{
    auto& lib = library();

    for (auto _ : state)
    {
        auto result = vmod::ReloadTracksTagCommand (lib.rows).execute();
        if (result == nullptr || result->getCode() != 0)
            state.SkipWithError ("the reload failed");
    }

    state.counters["files"] = lib.count;
}

void BM_ReloadTagsPeer (benchmark::State& state)
{
    auto& lib = library();
    const auto script = "import mutagen, os, sys\n"
                        "d = sys.argv[1]\n"
                        "for n in sorted(os.listdir(d)):\n"
                        "    f = mutagen.File(os.path.join(d, n), easy=True)\n"
                        "    t = (f.get('title'), f.get('artist'), f.get('album'), f.get('bpm')) if f else None\n";

    // python3-mutagen is a Debian package: it lands beside Debian's own interpreter, which a
    // python3 earlier on PATH (pyenv, a virtual environment) does not see.
    const juce::File debianPython ("/usr/bin/python3");
    const auto interpreter = debianPython.existsAsFile() ? debianPython.getFullPathName() : juce::String ("python3");

    for (auto _ : state)
    {
        juce::ChildProcess python;
        if (! python.start (juce::StringArray { interpreter, "-c", script, lib.folder.getChildFile ("music").getFullPathName() })
            || ! python.waitForProcessToFinish (120000) || python.getExitCode() != 0)
        {
            state.SkipWithError ("python3-mutagen is not installed (apt-get install python3-mutagen)");
            break;
        }
    }

    state.counters["files"] = lib.count;
}

void BM_UpdateTracksTag (benchmark::State& state)
{
    auto& lib = library();

    for (auto _ : state)
        vmod::UpdateTracksTagCommand (lib.rows).execute();

    state.counters["files"] = lib.count;
}

} // namespace

BENCHMARK (BM_ReloadTagsPeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_ReloadTags)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_UpdateTracksTag)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
