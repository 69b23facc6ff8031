// The rekordbox library reader and export, and the video property probe, each beside a peer run
// by this program (bench/tracks/rekordbox_peer.py; the peers time themselves, their start-up
// left out):
// - BM_ReadLibrary: a generated 20,000-track, 200-playlist file read with the pause at 0: at most
//   1.0 times xml.etree.ElementTree.parse plus a walk of the same file.
// - BM_LargeLibrary: a generated 50,000-track file of at least 200 MB, read in chunks: peak
//   resident memory grows by at most 1.5 times the file's size; with the product's pause it is
//   read within 30 s; a stop halfway lets the reading end within 2 s.
// - BM_Export: 20,000 tracks exported: at most 1.0 times ElementTree writing the same elements
//   and attributes.
// - BM_VideoProbe: 100 short video files probed: at most 1.5 times ffprobe -show_streams over
//   the same files.
// The figures are counters: ms, peer_ms, ratio, MB, growth_per_byte, paused_ms, stop_ms. Measured
// on a shared 16-core machine, nice -n 10 build/bench/tracks/rekordbox_bench, one run: the 13.4 MB
// file read in 274 ms (0.37 times the peer's 745 ms); the 213 MB file in 1.39 s, peak resident
// size 0.98 times the file's size higher, 1.30 s with the product's pause, 656 ms from the stop
// to the reading's end; the export in 404 ms (0.53 times the peer's 766 ms); 100 videos probed
// in 139 ms (0.011 times ffprobe's 13.1 s).

#include "ProcessMemory.h"
#include "BenchSmoke.h"
#include "ScratchFolder.h"

#include "tracks/VideoPropertyProbe.h"
#include "tracks/xmltracks/rekordbox/RkbExport.h"
#include "tracks/xmltracks/rekordbox/RkbLibraryReader.h"
#include "tracks/xmltracks/rekordbox/RkbTracks.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace
{
using bench_support::resetPeak;
using bench_support::statusKb;

using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start) { return std::chrono::duration<double, std::milli> (Clock::now() - start).count(); }

const juce::String peerScript (ZINDO_REKORDBOX_PEER);

double runPeer (const juce::StringArray& arguments)
{
    juce::ChildProcess peer;
    juce::StringArray command { "python3", peerScript };
    command.addArray (arguments);
    if (! peer.start (command))
        std::abort();
    const auto output = peer.readAllProcessOutput();
    if (! peer.waitForProcessToFinish (1200000) || peer.getExitCode() != 0)
        std::abort();
    return output.trim().getDoubleValue();
}

struct Files
{
    Files()
    {
        runPeer ({ "generate", medium.getFullPathName(), juce::String (bench_support::argument (20000, 200)), "200" });
    }

    bench_support::ScratchFolder folder { "zindo-rkb-bench" };
    juce::File medium = folder.file ("medium.xml");
};

Files& files()
{
    static Files made;
    return made;
}

int readAll (const juce::File& file, tracks::RkbLibrary& library)
{
    tracks::RkbLibraryReader reader (library);
    if (! reader.open (file) || ! reader.read())
        std::abort();
    return static_cast<int> (library.getTracks().size());
}

void BM_ReadLibrary (benchmark::State& state)
{
    tracks::LibraryReadingPause::setMilliseconds (0);
    auto& made = files();
    double ms = 0;
    int tracksRead = 0;
    for (auto _ : state)
    {
        tracks::RkbLibrary library;
        const auto start = Clock::now();
        tracksRead = readAll (made.medium, library);
        ms = msSince (start);
        state.SetIterationTime (ms / 1000.0);
    }
    const auto peer = runPeer ({ "parse", made.medium.getFullPathName() });
    state.counters["ms"] = ms;
    state.counters["peer_ms"] = peer;
    state.counters["ratio"] = peer > 0 ? ms / peer : 0;
    state.counters["tracks"] = tracksRead;
    state.counters["MB"] = static_cast<double> (made.medium.getSize()) / 1.0e6;
}

void BM_LargeLibrary (benchmark::State& state)
{
    bench_support::ScratchFolder folder ("zindo-rkb-large");
    const auto large = folder.file ("large.xml");
    const auto tracks = bench_support::argument (50000, 500);
    runPeer ({ "generate", large.getFullPathName(), juce::String (tracks), "200", "3600" });
    const auto bytes = static_cast<double> (large.getSize());

    double ms = 0, growth = 0, pausedMs = 0, stopMs = 0;
    for (auto _ : state)
    {
        // Read in chunks with the pause at 0: time and memory.
        tracks::LibraryReadingPause::setMilliseconds (0);
        {
            tracks::RkbLibrary library;
            resetPeak();
            const auto before = statusKb ("VmHWM:");
            const auto start = Clock::now();
            readAll (large, library);
            ms = msSince (start);
            growth = (statusKb ("VmHWM:") - before) * 1024.0 / bytes;
        }

        // The product's pause.
        tracks::LibraryReadingPause::setMilliseconds (1);
        {
            tracks::RkbLibrary library;
            const auto start = Clock::now();
            readAll (large, library);
            pausedMs = msSince (start);
        }

        // A stop halfway through the tracks, as the window's Cancel asks it.
        {
            tracks::RkbLibrary library;
            tracks::RkbLibraryReader reader (library);
            struct Stopper : tracks::RkbLibraryReaderListener
            {
                void trackRead (tracks::RkbLibraryReader* r, int index, int count, tracks::RkbTrackModel*) override
                {
                    if (index == count / 2)
                    {
                        stoppedAt = Clock::now();
                        r->stop();
                    }
                }
                void playlistRead (tracks::RkbLibraryReader*, std::int64_t, int, tracks::RkbPlaylistModel*) override {}
                Clock::time_point stoppedAt;
            } stopper;
            if (! reader.open (large))
                std::abort();
            reader.addListener (&stopper);
            reader.read();
            stopMs = msSince (stopper.stoppedAt);
        }
        tracks::LibraryReadingPause::setMilliseconds (0);
        state.SetIterationTime (ms / 1000.0);
    }
    state.counters["ms"] = ms;
    state.counters["MB"] = bytes / 1.0e6;
    state.counters["growth_per_byte"] = growth;
    state.counters["paused_ms"] = pausedMs;
    state.counters["stop_ms"] = stopMs;
}

void BM_Export (benchmark::State& state)
{
    tracks::LibraryReadingPause::setMilliseconds (0);
    auto& made = files();
    tracks::RkbLibrary library;
    readAll (made.medium, library);

    std::vector<core::Ref<tracks::Track>> rows;
    for (const auto& model : library.getTracks())
        rows.push_back (core::Ref<tracks::Track> (new tracks::RkbCollectionTrack (nullptr, model)));

    tracks::RkbExportSource source;
    source.numTracks = static_cast<int> (rows.size());
    source.getTrack = [&rows] (int i) { return rows[static_cast<std::size_t> (i)]; };
    source.playlists.folder = true;
    source.smartPlaylists = { "Smartlists", true, {}, {} };
    // The grid of each row, as the collection gives the export its analysed grids.
    tracks::setRkbGridReader ([] (const core::Ref<tracks::Track>& track) -> std::unique_ptr<tracks::BeatGridBase>
                              {
                                  const auto* row = dynamic_cast<const tracks::RkbCollectionTrack*> (track.get());
                                  return row != nullptr ? row->getBeatGrid().clone() : nullptr;
                              });

    const auto target = made.folder.file ("export.xml");
    double ms = 0;
    for (auto _ : state)
    {
        tracks::RkbExportCounts counts;
        juce::String error;
        const auto start = Clock::now();
        if (! tracks::writeRkbExport (target, { "Zindo", "1", "Brelvox Corporation" }, source, {}, counts, error))
            std::abort();
        ms = msSince (start);
        state.SetIterationTime (ms / 1000.0);
    }
    tracks::setRkbGridReader ({});
    const auto peer = runPeer ({ "write", made.folder.file ("peer.xml").getFullPathName(), juce::String (rows.size()) });
    state.counters["ms"] = ms;
    state.counters["peer_ms"] = peer;
    state.counters["ratio"] = peer > 0 ? ms / peer : 0;
    state.counters["tracks"] = static_cast<double> (rows.size());
}

void BM_VideoProbe (benchmark::State& state)
{
    bench_support::ScratchFolder folder ("zindo-video-bench");
    const auto count = bench_support::argument (100, 2);
    juce::StringArray paths;
    const auto first = folder.file ("video-0.mp4");
    const auto command = "ffmpeg -v error -y -f lavfi -i testsrc=duration=1:size=640x360:rate=25 -c:v libx264 '"
                         + first.getFullPathName().toStdString() + "'";
    if (std::system (command.c_str()) != 0)
        std::abort();
    for (int i = 0; i < count; ++i)
    {
        const auto file = folder.file ("video-" + juce::String (i) + ".mp4");
        if (i > 0 && ! first.copyFileTo (file))
            std::abort();
        paths.add (file.getFullPathName());
    }

    double ms = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (const auto& path : paths)
            if (! tracks::probeVideoProperties (juce::File (path)).found)
                std::abort();
        ms = msSince (start);
        state.SetIterationTime (ms / 1000.0);
    }
    juce::StringArray arguments { "probe" };
    arguments.addArray (paths);
    const auto peer = runPeer (arguments);
    state.counters["ms"] = ms;
    state.counters["peer_ms"] = peer;
    state.counters["ratio"] = peer > 0 ? ms / peer : 0;
    state.counters["files"] = count;
}
} // namespace

BENCHMARK (BM_ReadLibrary)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (bench_support::iterations (3));
BENCHMARK (BM_LargeLibrary)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (1);
BENCHMARK (BM_Export)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (bench_support::iterations (3));
BENCHMARK (BM_VideoProbe)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (bench_support::iterations (3));
