// The iTunes library reader on generated libraries (tests/itracks/itunes_fixtures.py, python3
// plistlib), beside python3's plistlib.load of the same file, which the peer times itself (its
// start-up left out):
// - BM_PlaylistTree: the playlist tree of a 20,000-track library (about 36 MB) as the
//   repository reads it on the message thread: at most 300 ms, and open + readPlaylists at most
//   0.5 times plistlib.load.
// - BM_TracksAndRows: open + readTracks + the music list's rows: at most 1.0 times plistlib.load.
// - BM_LargeLibrary: a 100,000-track library of at least 200 MB read in chunks: the peak
//   resident memory grows by at most 1.5 times the file's size; progress is reported; a stop
//   asked from another thread ends the reading within 200 ms.
// - BM_Hostile: an internal subset, 200,000 nested elements, bytes that are not UTF-8 at the end
//   of a 36 MB library and a 3 GB sparse file: each refused within 1 s with memory flat.
// The figures are counters: ms, peer_ms, ratio, growth_per_byte, stop_ms. Measured on a shared
// 16-core machine (load 15-20), build/bench/itracks/itracks_bench, four runs: the tree 224-323 ms
// (0.09-0.13 times plistlib's 2.5-3.7 s); tracks and rows 377-577 ms (0.15-0.17 times); the
// 218.5 MB library read in 2.1-3.0 s with the peak resident size 0.39 times the file's size
// higher and a stop ending it within 1.5 ms; each hostile file refused within 360 ms, no memory.

#include "ProcessMemory.h"
#include "BenchSmoke.h"
#include "KeptToExit.h"
#include "ScratchFolder.h"

#include "itracks/ITunesLibraryReader.h"
#include "itracks/ITunesTracks.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace
{
using bench_support::resetPeak;
using bench_support::statusKb;

using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start) { return std::chrono::duration<double, std::milli> (Clock::now() - start).count(); }

bool runPython (const juce::StringArray& arguments, juce::String* output = nullptr)
{
    juce::ChildProcess python;
    if (! python.start (arguments))
        return false;
    const auto text = python.readAllProcessOutput();
    if (output != nullptr)
        *output = text;
    return python.waitForProcessToFinish (600000) && python.getExitCode() == 0;
}

struct Libraries
{
    Libraries()
    {
        const auto script = juce::String (ZINDO_ITUNES_FIXTURES);
        const auto tracks = bench_support::argument (20000, 200);
        if (! runPython ({ "python3", script, "large", medium.getFullPathName(), juce::String (tracks) }))
            std::abort();
    }

    bench_support::ScratchFolder scratch { "itunes-bench" };
    juce::File folder = scratch.folder;
    juce::File medium = scratch.file ("iTunes Music Library.xml");
};

Libraries& libraries()
{
    return bench_support::keptToExit<Libraries> ([] { return new Libraries(); });
}

/** plistlib.load of the file, timed inside python3. */
double peerMs (const juce::File& file)
{
    juce::String out;
    const auto script = "import plistlib, sys, time\n"
                        "t = time.perf_counter()\n"
                        "with open(sys.argv[1], 'rb') as f: plistlib.load(f)\n"
                        "print((time.perf_counter() - t) * 1000)\n";
    if (! runPython ({ "python3", "-c", script, file.getFullPathName() }, &out))
        return 0;
    return out.trim().getDoubleValue();
}

void BM_PlaylistTree (benchmark::State& state)
{
    auto& libs = libraries();
    double total = 0;
    std::size_t playlists = 0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        itracks::ITunesLibrary library;
        itracks::ITunesLibraryRapidXmlReader reader (library);
        if (! reader.open (libs.medium) || ! reader.readPlaylists())
            state.SkipWithError ("the library was not read");
        total += msSince (start);
        playlists = library.getNumPlaylists();
    }

    const auto ms = total / static_cast<double> (state.iterations());
    const auto peer = peerMs (libs.medium);
    state.counters["ms"] = ms;
    state.counters["peer_ms"] = peer;
    state.counters["ratio"] = peer > 0 ? ms / peer : 0;
    state.counters["playlists"] = static_cast<double> (playlists);
    state.counters["MB"] = static_cast<double> (libs.medium.getSize()) / 1.0e6;
}

void BM_TracksAndRows (benchmark::State& state)
{
    auto& libs = libraries();
    double total = 0;
    int rowCount = 0;

    for (auto _ : state)
    {
        itracks::ITunesLibrary library;
        {
            itracks::ITunesLibraryRapidXmlReader tree (library);
            tree.open (libs.medium);
            tree.readPlaylists();
        }

        const auto start = Clock::now();
        itracks::ITunesLibraryRapidXmlReader reader (library);
        if (! reader.open (libs.medium) || ! reader.readTracks())
            state.SkipWithError ("the library was not read");
        core::Ref<itracks::ITunesCollectionTracks> rows (new itracks::ITunesCollectionTracks (nullptr));
        rows->takeTracks (reader.getTracksRead());
        total += msSince (start);
        rowCount = rows->getSize();
    }

    const auto ms = total / static_cast<double> (state.iterations());
    const auto peer = peerMs (libs.medium);
    state.counters["ms"] = ms;
    state.counters["peer_ms"] = peer;
    state.counters["ratio"] = peer > 0 ? ms / peer : 0;
    state.counters["rows"] = rowCount;
}

void BM_LargeLibrary (benchmark::State& state)
{
    bench_support::ScratchFolder scratch ("itunes-large");
    const auto file = scratch.file ("large.xml");
    if (! runPython ({ "python3", ZINDO_ITUNES_FIXTURES, "large", file.getFullPathName(), juce::String (bench_support::argument (100000, 300)),
                       juce::String (bench_support::isSmokeRun() ? 0 : 400) }))
    {
        state.SkipWithError ("the library was not written");
        return;
    }

    const auto bytes = static_cast<double> (file.getSize());
    double ms = 0, growth = 0, stopMs = 0;
    int reported = 0;

    for (auto _ : state)
    {
        struct Progress final : itracks::ITunesLibraryReaderListener
        {
            void trackRead (itracks::ITunesLibraryReader*, int, int, itracks::ITunesTrackModel*) override { ++count; }
            void playlistRead (itracks::ITunesLibraryReader*, int, int, itracks::ITunesPlaylistModel*) override {}
            int count = 0;
        } progress;

        const auto before = statusKb ("VmRSS:");
        resetPeak();
        const auto start = Clock::now();
        {
            itracks::ITunesLibrary library;
            itracks::ITunesLibraryRapidXmlReader reader (library);
            reader.addListener (&progress);
            if (! reader.open (file) || ! reader.readTracks())
                state.SkipWithError ("the library was not read");
            ms = msSince (start);
            growth = static_cast<double> (statusKb ("VmHWM:") - before) * 1024.0 / bytes;
        }
        reported = progress.count;

        // A stop from another thread, as Cancel gives it, while the tracks are read.
        itracks::ITunesLibrary library;
        itracks::ITunesLibraryRapidXmlReader reader (library);
        reader.open (file);
        std::atomic<bool> ended { false };
        std::thread reading ([&] {
            reader.readTracks();
            ended = true;
        });
        std::this_thread::sleep_for (std::chrono::milliseconds (bench_support::isSmokeRun() ? 1 : 300));
        const auto asked = Clock::now();
        reader.stop();
        reading.join();
        stopMs = msSince (asked);
    }

    state.counters["ms"] = ms;
    state.counters["MB"] = bytes / 1.0e6;
    state.counters["growth_per_byte"] = growth;
    state.counters["tracks_reported"] = reported;
    state.counters["stop_ms"] = stopMs;
}

void BM_Hostile (benchmark::State& state)
{
    auto& libs = libraries();
    bench_support::ScratchFolder scratch ("itunes-hostile");

    const auto subset = scratch.file ("subset.xml");
    {
        std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n";
        for (int i = 0; i < 10000; ++i)
            text += "<!ENTITY e" + std::to_string (i) + " \"&e" + std::to_string (i + 1) + ";&e" + std::to_string (i + 1) + ";\">\n";
        text += "]>\n<plist><dict><key>Tracks</key><dict>&e0;</dict></dict></plist>\n";
        subset.replaceWithData (text.data(), text.size());
    }
    const auto nested = scratch.file ("nested.xml");
    {
        std::string text = "<plist>";
        for (int i = 0; i < 200000; ++i)
            text += "<dict>";
        nested.replaceWithData (text.data(), text.size());
    }
    const auto notUtf8 = scratch.file ("not-utf8.xml");
    {
        auto bytes = libs.medium.loadFileAsString().toStdString();
        bytes.insert (bytes.rfind ("</plist>"), "<string>\xff\xfe</string>");
        notUtf8.replaceWithData (bytes.data(), bytes.size());
    }
    const auto sparse = scratch.file ("sparse.xml");
    {
        sparse.replaceWithText ("<plist>");
        if (::truncate (sparse.getFullPathName().toRawUTF8(), 3ll << 30) != 0)
            state.SkipWithError ("no sparse file");
    }

    double worstMs = 0, worstGrowth = 0;

    for (auto _ : state)
    {
        for (const auto& file : { subset, nested, notUtf8, sparse })
        {
            const auto before = statusKb ("VmRSS:");
            resetPeak();
            const auto start = Clock::now();
            itracks::ITunesLibrary library;
            itracks::ITunesLibraryRapidXmlReader reader (library);
            const bool read = reader.open (file) && reader.readPlaylists();
            worstMs = std::max (worstMs, msSince (start));
            worstGrowth = std::max (worstGrowth, static_cast<double> (statusKb ("VmHWM:") - before) / 1024.0);
            if (read || library.getNumPlaylists() != 0)
                state.SkipWithError ("a hostile file was read");
        }
    }

    state.counters["worst_ms"] = worstMs;
    state.counters["worst_growth_MB"] = worstGrowth;
}

} // namespace

BENCHMARK (BM_PlaylistTree)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (5));
BENCHMARK (BM_TracksAndRows)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_LargeLibrary)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_Hostile)->Unit (benchmark::kMillisecond)->Iterations (1);
