// The migration of older collections, on files this benchmark generates (WAV files copied from
// one that sox made, peak files in the older programs' layout, the ".vlqx" listing them):
// - BM_MigrationBesideImport: migrating a ".vlqx" of 10,000 tracks with a peak file each into a
//   new collection, beside importing the same files into a new collection through the
//   collection's add-files command alone ("Import Directory"): at most 1.5 times as long. The
//   counters: ms and import_ms (the same run's import), ratio, and changed_files, the audio files
//   whose modification time the migration changed (0: no tag was written).
// - BM_LargeOlderFile: the older reader on a generated ".vlqx" of 50,000 tracks, read in chunks:
//   the peak resident memory grows by at most 1.5 times the file's size (growth_per_byte).
// Measured on a shared 16-core machine (load 12-16), build/bench/vmod/vmod_migration_bench:
// see the figures in the closing note.

#include "ProcessMemory.h"
#include "BenchSmoke.h"
#include "KeptToExit.h"
#include "ScratchFolder.h"
#include "HeadlessCollectionProgram.h"

#include "legacy/CollectionReader.h"
#include "legacy/VlkFinder.h"
#include "lube/IdRegistry.h"
#include "stuff/NodeCommandProvider.h"
#include "tracks-db/Collection.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "vmod/CollectionPanelSingletons.h"
#include "vmod/Migration.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
using bench_support::resetPeak;
using bench_support::statusKb;

using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start) { return std::chrono::duration<double, std::milli> (Clock::now() - start).count(); }

void prepareProgram() { bench_vmod::prepareHeadlessCollectionProgram(); }

juce::String vlqxValue (const juce::String& text)
{
    juce::String out;
    for (const auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;
        if (juce::CharacterFunctions::isLetterOrDigit ((char) c) || c == '/' || c == '.' || c == '_')
            out << (char) c;
        else
            out << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }
    return out;
}

/** Writes an older ".vlqx" of the files: each track with tags, a cue line and a loop line. */
void writeVlqx (const juce::File& file, const juce::Array<juce::File>& audio, int tracks)
{
    juce::FileOutputStream out (file);
    out.setPosition (0);
    out.truncate();
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORQ version=\"3\"><Collection><Tracks>\n";

    for (int i = 0; i < tracks; ++i)
    {
        const auto path = audio.isEmpty() ? "/nowhere/track " + juce::String (i) + ".mp3" : audio[i % audio.size()].getFullPathName();
        out << "<Track TrackID=\"" << (i + 1) << "\" Location=\"" << vlqxValue ("file://localhost" + path) << "\" Name=\"Track "
            << i << "\" Artist=\"Artist " << (i % 97) << "\" Album=\"Album " << (i % 211) << "\" Genre=\"House\" BPM=\"12" << (i % 10)
            << ".5\" rating=\"" << (i % 5) << "\" gainMedia=\"" << (i % 7) << "\" keysong=\"Am\" Bitrate=\"16\" TotalTime=\"185000\" "
            << "locationSave=\"" << vlqxValue ("1000\tDrop\n") << "\" loopSave=\"" << vlqxValue ("2000\t4.0\t0\tLoop\n") << "\"/>\n";
    }

    out << "</Tracks><Playlists>";
    for (int p = 0; p < 20; ++p)
    {
        out << "<Playlist Name=\"List " << p << "\"";
        for (int i = p; i < tracks; i += 50)
            out << " t" << i << "=\"" << (i + 1) << "\"";
        out << "/>";
    }
    out << "</Playlists></Collection></ORQ>\n";
}

/** Writes a peak file of the older layout: 96-byte header, two channels of n peaks. */
void writePeakFile (const juce::File& file, int peaks)
{
    juce::MemoryOutputStream out;
    out.writeInt (0);
    out.writeShort (3);
    out.writeShort (44100);
    out.writeInt (0);
    out.writeInt (peaks);
    for (int i = 0; i < 4; ++i)
        out.writeInt (0);
    out.writeInt (1);
    out.writeInt (0);
    out.writeInt (3);
    out.writeFloat (124.0f);
    for (const double value : { 500.0, -1.0, -1.0, 1500.0, 250.0, 750.0 })
        out.writeDouble (value);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < peaks; ++i)
            out.writeByte ((char) (i & 0x7f));
    file.replaceWithData (out.getData(), out.getDataSize());
}

struct MigrationFiles
{
    bench_support::ScratchFolder scratch { "zindo-migration-bench" };
    const juce::File& folder = scratch.folder;
    juce::Array<juce::File> audio;
    juce::File older, peaks;

    explicit MigrationFiles (int tracks)
    {
        const auto music = scratch.file ("music");
        peaks = scratch.file ("peaks");
        music.createDirectory();
        peaks.createDirectory();
        const auto first = music.getChildFile ("0.wav");
        juce::ChildProcess sox;
        sox.start (juce::StringArray { "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", first.getFullPathName(), "synth", "0.05", "sine", "440" });
        sox.waitForProcessToFinish (60000);

        for (int i = 0; i < tracks; ++i)
        {
            const auto file = music.getChildFile (juce::String (i / 1000) + "/" + juce::String (i) + ".wav");
            file.getParentDirectory().createDirectory();
            if (i > 0)
                first.copyFileTo (file);
            audio.add (i > 0 ? file : first);
            writePeakFile (peaks.getChildFile (audio.getLast().getFileName() + ".vlk"), 200);
        }

        older = scratch.file ("Collection.vlqx");
        writeVlqx (older, audio, tracks);
    }
};

void BM_MigrationBesideImport (benchmark::State& state)
{
    prepareProgram();
    const int tracks = bench_support::isSmokeRun() ? 20 : 10000;
    auto& files = bench_support::keptToExit<MigrationFiles> ([tracks] { return new MigrationFiles (tracks); });
    obsolete::VlkFinder::getInstance()->addDirectory (files.peaks);
    int run = 0;

    for (auto _ : state)
    {
        ++run;
        // Import alone: the add-files command of a new collection's root, all files at once.
        const auto importTarget = files.folder.getChildFile ("import-" + juce::String (run) + ".zindodb");
        auto start = Clock::now();
        {
            auto collection = tracks_db::Collection::create (importTarget);
            juce::StringArray paths;
            for (const auto& file : files.audio)
                paths.add (file.getFullPathName());
            if (auto command = stuff::getNodeCommandProvider()->getImportFilesCommand (collection->getRootPathUri(), paths))
                command->execute();
        }
        const auto importMs = msSince (start);

        // The whole migration of the older file into a new collection.
        for (auto& file : files.peaks.findChildFiles (juce::File::findFiles, false, "*.analysis"))
            file.deleteFile();
        juce::Array<juce::Time> times;
        for (const auto& file : files.audio)
            times.add (file.getLastModificationTime());

        const auto migrationTarget = files.folder.getChildFile ("migrated-" + juce::String (run) + ".zindodb");
        start = Clock::now();
        {
            auto migration = vmod::Migration::create (migrationTarget);
            migration->setShowsWindows (false);
            if (! migration->run (files.older))
                state.SkipWithError ("the migration failed");
            const auto names = vmod::Migration::getStepNames();
            for (int n = 0; n < names.size(); ++n)
                state.counters["step" + std::to_string (n + 1) + "_ms"] = migration->getCounts().stepMs[n];
        }
        const auto ms = msSince (start);

        int changed = 0;
        for (int i = 0; i < files.audio.size(); ++i)
            if (files.audio[i].getLastModificationTime() != times[i])
                ++changed;

        state.counters["ms"] = ms;
        state.counters["import_ms"] = importMs;
        state.counters["ratio"] = ms / importMs;
        state.counters["changed_files"] = changed;
        importTarget.deleteFile();
        migrationTarget.deleteFile();
    }
}
BENCHMARK (BM_MigrationBesideImport)->Unit (benchmark::kMillisecond)->Iterations (1);

struct LargeOlderFile
{
    bench_support::ScratchFolder scratch { "zindo-older-large" };
    const juce::File& folder = scratch.folder;
    juce::File file = scratch.file ("Large.vlqx");

    LargeOlderFile() { writeVlqx (file, {}, bench_support::isSmokeRun() ? 100 : 50000); }
};

void BM_LargeOlderFile (benchmark::State& state)
{
    auto& large = bench_support::keptToExit<LargeOlderFile>();

    for (auto _ : state)
    {
        resetPeak();
        const auto before = statusKb ("VmHWM:");
        const auto start = Clock::now();
        legacy::CollectionReader reader (large.file);
        if (! reader.load())
            state.SkipWithError (reader.getFailure().describe().toRawUTF8());
        const auto ms = msSince (start);
        const auto growth = (double) (statusKb ("VmHWM:") - before) * 1024.0;
        state.counters["ms"] = ms;
        state.counters["tracks"] = (double) reader.getTrackRecords().size();
        state.counters["file_mb"] = (double) large.file.getSize() / 1.0e6;
        state.counters["growth_per_byte"] = growth / (double) large.file.getSize();
    }
}
BENCHMARK (BM_LargeOlderFile)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));

} // namespace
