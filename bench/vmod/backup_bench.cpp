// The collection backup with its media (2 GB of incompressible files, as compressed audio is)
// and its restore, beside the peers on the same files:
// - BM_Backup beside BM_BackupPeer (`zip -1 -r -q`): target at most 1.2 times the peer;
// - BM_Restore beside BM_RestorePeer (`unzip -q`, which checks the CRCs too): at most 1.2 times;
// - the counter "rss_growth_MB" says how much the process's peak memory grew over a run: the
//   data goes in 16384-byte blocks, so it stays flat whatever the media's size.

#include "KeptToExit.h"

#include "lube/IdRegistry.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "vmod/CollectionBackup.h"
#include "vmod/CollectionInputPort.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace
{

vmod::CollectionInputPort* benchInput = nullptr;

double peakMegabytes()
{
    struct rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return static_cast<double> (usage.ru_maxrss) / 1024.0;
}

/** 40 media files in 8 folders (2 GB; 20 MB in a smoke run), a collection naming them, and a
    home of its own for the restores. */
struct MediaLibrary
{
    MediaLibrary() : folder (juce::File::createTempFile ("backup_bench"))
    {
        folder.createDirectory();
        home = folder.getChildFile ("home");
        home.getChildFile ("Music").createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        const auto runtime = folder.getChildFile ("run");
        runtime.createDirectory();
        setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);

        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::setProgramDataFolder (folder.getChildFile ("data"));
        tracks_db::registerCollectionModule();

        media = folder.getChildFile ("media");
        file = folder.getChildFile ("main.zindodb");
        const auto fileSize = static_cast<size_t> (bench_support::argument (50'000'000, 500'000));
        juce::MemoryBlock block (1 << 20);
        juce::Random random (7);
        juce::StringArray seed;

        for (int i = 0; i < 40; ++i)
        {
            const auto track = media.getChildFile ("Artist " + juce::String (i % 8)).getChildFile ("Track " + juce::String (i) + ".mp3");
            track.getParentDirectory().createDirectory();
            juce::FileOutputStream output (track);
            for (size_t written = 0; written < fileSize; written += block.getSize())
            {
                random.fillBitsRandomly (block.getData(), block.getSize());
                output.write (block.getData(), std::min (block.getSize(), fileSize - written));
            }
            seed.add ("INSERT INTO Music (id, fullpath, duration) VALUES (" + juce::String (i + 1) + ", '"
                      + track.getFullPathName().replace ("'", "''") + "', 300.0)");
        }

        {
            tracks_db::CollectionDatabase database (file);
            bool firstRun = false;
            database.openCollection (firstRun);
            for (const auto& statement : seed)
                database.exec (statement);
        }

        collection = tracks_db::Collection::create (file);
        input.setValue (collection);
        benchInput = &input;
        vmod::setCollectionInputHooks ({ [] { return benchInput; }, nullptr });
        archive = folder.getChildFile ("backup.zip");
    }

    ~MediaLibrary()
    {
        vmod::setCollectionInputHooks ({});
        input.setValue (nullptr);
        collection = nullptr;
        folder.deleteRecursively();
    }

    /** Writes the archive the restores read, once. */
    const juce::File& getArchive()
    {
        if (! archive.existsAsFile())
            vmod::BackupLibraryTask (archive, file, true).start (nullptr);
        return archive;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::File folder, home, media, file, archive;
    core::Ref<tracks_db::Collection> collection;
    vmod::CollectionInputPort input;
};

MediaLibrary& library()
{
    return bench_support::keptToExit<MediaLibrary> ([] { return new MediaLibrary(); });
}

bool run (const juce::StringArray& command, const juce::File& where)
{
    juce::ChildProcess process;
    const auto previous = juce::File::getCurrentWorkingDirectory();
    where.setAsCurrentWorkingDirectory();
    const bool started = process.start (command, 0);
    previous.setAsCurrentWorkingDirectory();
    return started && process.waitForProcessToFinish (600000) && process.getExitCode() == 0;
}

void BM_Backup (benchmark::State& state)
{
    auto& lib = library();
    const auto target = lib.folder.getChildFile ("ours.zip");
    const auto before = peakMegabytes();

    for (auto _ : state)
    {
        vmod::BackupLibraryTask work (target, lib.file, true);
        if (! work.start (nullptr) || work.getMediaFileCount() != 40)
            state.SkipWithError ("the backup failed");
        state.PauseTiming();
        target.deleteFile();
        state.ResumeTiming();
    }

    state.counters["rss_growth_MB"] = peakMegabytes() - before;
}

void BM_BackupPeer (benchmark::State& state)
{
    auto& lib = library();
    const auto target = lib.folder.getChildFile ("peer.zip");

    for (auto _ : state)
    {
        if (! run ({ "zip", "-1", "-r", "-q", target.getFullPathName(), "media", lib.file.getFileName() }, lib.folder))
            state.SkipWithError ("zip failed");
        state.PauseTiming();
        target.deleteFile();
        state.ResumeTiming();
    }
}

void BM_Restore (benchmark::State& state)
{
    auto& lib = library();
    const auto archive = lib.getArchive();
    const auto into = lib.folder.getChildFile ("restored");
    const auto before = peakMegabytes();

    for (auto _ : state)
    {
        into.createDirectory();
        vmod::RestoreLibraryTask work (archive, into);
        if (! work.start (nullptr) || ! work.wasRestored())
            state.SkipWithError ("the restore failed");
        state.PauseTiming();
        into.deleteRecursively();
        work.getRestoredDatabaseFile().deleteFile();
        state.ResumeTiming();
    }

    state.counters["rss_growth_MB"] = peakMegabytes() - before;
}

void BM_RestorePeer (benchmark::State& state)
{
    auto& lib = library();
    const auto archive = lib.getArchive();
    const auto into = lib.folder.getChildFile ("peer");

    for (auto _ : state)
    {
        into.createDirectory();
        if (! run ({ "unzip", "-q", "-o", archive.getFullPathName(), "-d", into.getFullPathName() }, lib.folder))
            state.SkipWithError ("unzip failed");
        state.PauseTiming();
        into.deleteRecursively();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK (BM_BackupPeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_Backup)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_RestorePeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_Restore)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
