// The import of another DJ program's library into the collection, on files this benchmark
// generates (WAV files copied from one that sox made, a Traktor collection listing them):
// - BM_ImportBesideImportDirectory: importing a Traktor collection of 5,000 tracks whose files
//   exist into a new collection (its grids and cue points copied, a playlist of every tenth
//   track), beside importing the same folder into a new collection through the collection's
//   add-files command ("Import Directory"): at most 1.2 times as long. The counters: ms and
//   import_directory_ms (the same run's peer), ratio.
// - BM_StopDuringImport: the same import on its window's thread, stopped as the window's Cancel
//   stops it once a fifth of the tracks are in: the thread has ended within 1 s of the stop
//   (stop_ms), and the tracks imported until then (in) are taken back as the menu's import
//   takes them back, leaving the collection as it was.
// - BM_LargeImport: a generated Traktor collection of 50,000 entries and at least 200 MB (files
//   that are not there: missing tracks) imported into a new collection, the file read in
//   chunks: the peak resident memory grows by at most 1.5 times the file's size
//   (growth_per_byte; file_mb, ms, tracks).
// Measured on a shared 16-core machine, nice -n 10 build/bench/vmod/vmod_library_import_bench:
// see the figures in the closing note.

#include "BenchSmoke.h"
#include "ProcessMemory.h"
#include "KeptToExit.h"
#include "ScratchFolder.h"
#include "HeadlessCollectionProgram.h"

#include "lube/IdRegistry.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeRows.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "tracks/xmltracks/LibraryImport.h"
#include "tracks/xmltracks/LibraryReadingPause.h"
#include "tracks/xmltracks/LibraryTree.h"
#include "vmod/CollectionPanelSingletons.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start) { return std::chrono::duration<double, std::milli> (Clock::now() - start).count(); }

/** The program's registrations, once (the library tool's), with the readers' pauses off. */
void prepareProgram()
{
    bench_vmod::prepareHeadlessCollectionProgram();
    tracks::LibraryReadingPause::setMilliseconds (0);
}

struct ImportFiles
{
    bench_support::ScratchFolder scratch { "zindo-library-import-bench" };
    const juce::File& folder = scratch.folder;
    juce::File music = scratch.file ("music"), analyses = scratch.file ("analyses"), library = scratch.file ("collection.nml");
    int tracks;

    explicit ImportFiles (int count) : tracks (count)
    {
        music.createDirectory();
        analyses.createDirectory();
        const auto first = music.getChildFile ("0.wav");
        juce::ChildProcess sox;
        sox.start (juce::StringArray { "sox", "-n", "-r", "44100", "-c", "1", "-b", "16", first.getFullPathName(), "synth", "0.02", "sine", "440" });
        sox.waitForProcessToFinish (60000);

        const auto dir = music.getFullPathName().replace ("/", "/:") + "/:";
        juce::FileOutputStream out (library);
        out.setPosition (0);
        out.truncate();
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NML VERSION=\"19\"><HEAD COMPANY=\"www.native-instruments.com\" "
               "PROGRAM=\"Traktor\"></HEAD><COLLECTION ENTRIES=\"" << tracks << "\">\n";
        for (int i = 0; i < tracks; ++i)
        {
            if (i > 0)
                first.copyFileTo (music.getChildFile (juce::String (i) + ".wav"));
            out << "<ENTRY TITLE=\"Track " << i << "\" ARTIST=\"Artist " << (i % 97) << "\"><LOCATION DIR=\"" << dir << "\" FILE=\"" << i
                << ".wav\" VOLUME=\"disk\"></LOCATION><ALBUM TITLE=\"Album " << (i % 211) << "\"></ALBUM><INFO GENRE=\"House\" "
                   "PLAYTIME=\"185\"></INFO><TEMPO BPM=\"12" << (i % 10) << ".5\"></TEMPO><MUSICAL_KEY VALUE=\"21\"></MUSICAL_KEY>"
                   "<CUE_V2 NAME=\"AutoGrid\" TYPE=\"4\" START=\"52.3\" LEN=\"0\" HOTCUE=\"0\"></CUE_V2>"
                   "<CUE_V2 NAME=\"Drop\" TYPE=\"0\" START=\"1500\" LEN=\"0\" HOTCUE=\"1\"></CUE_V2>"
                   "<CUE_V2 NAME=\"Loop\" TYPE=\"5\" START=\"4000\" LEN=\"2000\" HOTCUE=\"2\"></CUE_V2></ENTRY>\n";
        }
        out << "</COLLECTION><PLAYLISTS><NODE TYPE=\"FOLDER\" NAME=\"$ROOT\"><SUBNODES COUNT=\"1\"><NODE TYPE=\"PLAYLIST\" "
               "NAME=\"Every tenth\"><PLAYLIST ENTRIES=\"" << tracks / 10 << "\">";
        for (int i = 0; i < tracks; i += 10)
            out << "<ENTRY><PRIMARYKEY TYPE=\"TRACK\" KEY=\"disk" << dir << i << ".wav\"></PRIMARYKEY></ENTRY>";
        out << "</PLAYLIST></NODE></SUBNODES></NODE></PLAYLISTS></NML>\n";
    }

    core::Ref<tracks_db::Collection> newCollection (const juce::String& name) const
    {
        auto collection = tracks_db::Collection::create (folder.getChildFile (name + ".zindodb"));
        if (collection != nullptr)
            if (auto* rows = tracks_db::Collection::asCollectionTracks (collection->getMusicRows()))
                rows->setPeakFilesDirectory (analyses);
        return collection;
    }
};

ImportFiles& files()
{
    static const int tracks = bench_support::isSmokeRun() ? 20 : 5000;
    return bench_support::keptToExit<ImportFiles> ([] { return new ImportFiles (tracks); });
}

void BM_ImportBesideImportDirectory (benchmark::State& state)
{
    prepareProgram();
    auto& f = files();
    int run = 0;

    for (auto _ : state)
    {
        ++run;
        double peerMs = 0.0, ms = 0.0;
        {
            auto collection = f.newCollection ("directory-" + juce::String (run));
            const auto start = Clock::now();
            if (auto command = stuff::getNodeCommandProvider()->getImportFilesCommand (collection->getRootPathUri(),
                                                                                       juce::StringArray (f.music.getFullPathName())))
                command->execute();
            peerMs = msSince (start);
            if (collection->getMusicRows()->getSize() != f.tracks)
                state.SkipWithError ("Import Directory missed tracks");
        }
        {
            auto collection = f.newCollection ("library-" + juce::String (run));
            const auto start = Clock::now();
            const auto outcome = tracks::importXmlLibrary (f.library, collection->getRootUri(), collection->getPlaylistsUri());
            ms = msSince (start);
            if (outcome.kind != tracks::LibraryImportOutcome::imported || outcome.counts.added != f.tracks)
                state.SkipWithError ("the library import missed tracks");
        }
        state.counters["ms"] = ms;
        state.counters["import_directory_ms"] = peerMs;
        state.counters["ratio"] = ms / peerMs;
        for (const auto* name : { "directory-", "library-" })
            f.folder.getChildFile (name + juce::String (run) + ".zindodb").deleteFile();
    }
}
BENCHMARK (BM_ImportBesideImportDirectory)->Unit (benchmark::kMillisecond)->Iterations (1);

void BM_StopDuringImport (benchmark::State& state)
{
    prepareProgram();
    auto& f = files();
    int run = 0;

    for (auto _ : state)
    {
        ++run;
        auto collection = f.newCollection ("stopped-" + juce::String (run));
        const auto repository = stuff::findRepository (stuff::RepositoryRoot { "traktor-tracks", f.library.getFullPathName() }, true);
        const auto root = repository != nullptr ? repository->getRootNode() : nullptr;
        if (root == nullptr)
        {
            state.SkipWithError ("the library did not open");
            break;
        }
        root->loadChildren();

        double stopMs = -1.0;
        int kept = 0;
        {
            tracks::XmlImportProgressWindow window (collection->getRootUri(), collection->getPlaylistsUri(), root, false);
            auto* manager = juce::MessageManager::getInstance();
            std::atomic<double> stoppedAt { 0.0 };
            window.startThread();
            // The stop comes from outside while the message thread is busy with the import, as
            // the window's Cancel does, once a fifth of the tracks are in.
            std::thread user ([&]
            {
                while (window.isThreadRunning() && window.getProgress() < 0.2)
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                stoppedAt = juce::Time::getMillisecondCounterHiRes();
                window.signalThreadShouldExit();
            });
            while (window.isThreadRunning())
                manager->runDispatchLoopUntil (1);
            const auto endedAt = juce::Time::getMillisecondCounterHiRes();
            user.join();
            stopMs = endedAt - stoppedAt.load();
            if (! window.wasStopped() && ! bench_support::isSmokeRun())
                state.SkipWithError ("the import ended before the stop");
            kept = window.getCounts().added;
            if (window.wasStopped())
                window.takeBackNewTracks();
            window.announceTracks();
        }
        repository->close();

        state.counters["stop_ms"] = stopMs;
        state.counters["in"] = kept;
        if (collection->getMusicRows()->getSize() != 0 && ! bench_support::isSmokeRun())
            state.SkipWithError ("the collection still holds tracks of the stopped import");
        collection = nullptr;
        f.folder.getChildFile ("stopped-" + juce::String (run) + ".zindodb").deleteFile();
    }
}
BENCHMARK (BM_StopDuringImport)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));

struct LargeLibrary
{
    bench_support::ScratchFolder scratch { "zindo-library-import-large" };
    const juce::File& folder = scratch.folder;
    juce::File library = scratch.file ("large.nml");
    int tracks = bench_support::isSmokeRun() ? 100 : 50000;

    LargeLibrary()
    {
        // About 4 KB an entry: long comments and a full set of cue points, as a big collection has.
        const auto comment = juce::String::repeatedString ("a long comment of the DJ ", 150);
        juce::FileOutputStream out (library);
        out.setPosition (0);
        out.truncate();
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NML VERSION=\"19\"><HEAD COMPANY=\"www.native-instruments.com\" "
               "PROGRAM=\"Traktor\"></HEAD><COLLECTION ENTRIES=\"" << tracks << "\">\n";
        for (int i = 0; i < tracks; ++i)
        {
            out << "<ENTRY TITLE=\"Track " << i << "\" ARTIST=\"Artist " << (i % 97) << "\"><LOCATION DIR=\"/:music/:" << (i / 1000)
                << "/:\" FILE=\"" << i << ".mp3\" VOLUME=\"disk\"></LOCATION><INFO COMMENT=\"" << comment << "\" PLAYTIME=\"185\">"
                   "</INFO><TEMPO BPM=\"124\"></TEMPO>";
            for (int c = 0; c < 8; ++c)
                out << "<CUE_V2 NAME=\"Cue " << c << "\" TYPE=\"0\" START=\"" << (1000 * c + 52.3) << "\" LEN=\"0\" HOTCUE=\"" << c
                    << "\"></CUE_V2>";
            out << "</ENTRY>\n";
        }
        out << "</COLLECTION><PLAYLISTS><NODE TYPE=\"FOLDER\" NAME=\"$ROOT\"><SUBNODES COUNT=\"0\"></SUBNODES></NODE></PLAYLISTS></NML>\n";
    }
};

void BM_LargeImport (benchmark::State& state)
{
    prepareProgram();
    auto& large = bench_support::keptToExit<LargeLibrary>();
    int run = 0;

    for (auto _ : state)
    {
        ++run;
        const auto target = large.scratch.file ("large-" + juce::String (run) + ".zindodb");
        bench_support::resetPeak();
        const auto before = bench_support::statusKb ("VmHWM:");
        const auto start = Clock::now();
        int added = 0;
        {
            auto collection = tracks_db::Collection::create (target);
            const auto outcome = tracks::importXmlLibrary (large.library, collection->getRootUri(), collection->getPlaylistsUri());
            added = outcome.counts.added;
            if (outcome.kind != tracks::LibraryImportOutcome::imported || added != large.tracks)
                state.SkipWithError ("the large import missed tracks");
        }
        state.counters["ms"] = msSince (start);
        state.counters["tracks"] = added;
        state.counters["file_mb"] = (double) large.library.getSize() / 1.0e6;
        state.counters["growth_per_byte"] = (double) (bench_support::statusKb ("VmHWM:") - before) * 1024.0 / (double) large.library.getSize();
        target.deleteFile();
    }
}
BENCHMARK (BM_LargeImport)->Unit (benchmark::kMillisecond)->Iterations (1);

} // namespace
