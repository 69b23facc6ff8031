// The Traktor collection reader beside a peer run by this program (bench/tracks/dj_library_peer.py;
// the peer times itself, its start-up left out):
// - BM_ReadTraktor: a generated collection of 20,000 entries and 25,000 playlist entries read
//   with the pause at 0: at most 1.0 times xml.etree.ElementTree.parse plus a walk of the same
//   file (the walk also matches every playlist key by path).
// - BM_TraktorScaling: the same with both counts doubled: the time doubles within 20 %, since
//   playlist entries are matched through the library's location index, never a scan.
// - BM_LargeTraktor: a generated collection of 50,000 entries and at least 200 MB, read in
//   chunks: peak resident memory grows by at most 1.5 times the file's size.
// The figures are counters: ms, peer_ms, ratio, scaling, MB, growth_per_byte. Measured on a
// shared 16-core machine (load 37), nice -n 10 build/bench/tracks/dj_library_bench, one run: the
// 19.4 MB file read in 579 ms (0.51 times the peer's 1141 ms); doubled, 1004 ms against 609 ms
// (1.65 times); the 205 MB file in 2.2 s, peak resident size 1.01 times the file's size higher.

#include "ProcessMemory.h"
#include "BenchSmoke.h"
#include "ScratchFolder.h"

#include "tracks/xmltracks/traktor/TraktorLibraryReader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace
{
using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start) { return std::chrono::duration<double, std::milli> (Clock::now() - start).count(); }

const juce::String peerScript (ZINDO_DJ_LIBRARY_PEER);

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

int readAll (const juce::File& file)
{
    tracks::XmlLibrary library;
    tracks::TraktorLibraryReader reader (library);
    if (! reader.open (file) || ! reader.read())
        std::abort();
    std::size_t entries = 0;
    for (const auto& playlist : library.getPlaylists())
        entries += playlist->tracks.size();
    benchmark::DoNotOptimize (entries);
    return static_cast<int> (library.getTracks().size());
}

double timeReading (const juce::File& file, int& tracksRead)
{
    const auto start = Clock::now();
    tracksRead = readAll (file);
    return msSince (start);
}

struct Files
{
    Files()
    {
        runPeer ({ "generate", medium.getFullPathName(), juce::String (entries), juce::String (entries * 5 / 4) });
        runPeer ({ "generate", doubled.getFullPathName(), juce::String (entries * 2), juce::String (entries * 5 / 2) });
    }

    const int entries = bench_support::argument (20000, 200);
    bench_support::ScratchFolder folder { "zindo-nml-bench" };
    juce::File medium = folder.file ("medium.nml"), doubled = folder.file ("doubled.nml");
};

Files& files()
{
    static Files made;
    return made;
}

void BM_ReadTraktor (benchmark::State& state)
{
    tracks::LibraryReadingPause::setMilliseconds (0);
    auto& made = files();
    double ms = 0;
    int tracksRead = 0;
    for (auto _ : state)
    {
        ms = timeReading (made.medium, tracksRead);
        state.SetIterationTime (ms / 1000.0);
    }
    const auto peer = runPeer ({ "parse", made.medium.getFullPathName() });
    state.counters["ms"] = ms;
    state.counters["peer_ms"] = peer;
    state.counters["ratio"] = peer > 0 ? ms / peer : 0;
    state.counters["tracks"] = tracksRead;
    state.counters["MB"] = static_cast<double> (made.medium.getSize()) / 1.0e6;
}

void BM_TraktorScaling (benchmark::State& state)
{
    tracks::LibraryReadingPause::setMilliseconds (0);
    auto& made = files();
    double single = 0, twice = 0;
    int tracksRead = 0;
    for (auto _ : state)
    {
        single = timeReading (made.medium, tracksRead);
        twice = timeReading (made.doubled, tracksRead);
        state.SetIterationTime (twice / 1000.0);
    }
    state.counters["ms"] = single;
    state.counters["doubled_ms"] = twice;
    state.counters["scaling"] = single > 0 ? twice / single : 0;
}

void BM_LargeTraktor (benchmark::State& state)
{
    tracks::LibraryReadingPause::setMilliseconds (0);
    bench_support::ScratchFolder folder ("zindo-nml-large");
    const auto large = folder.file ("large.nml");
    runPeer ({ "generate", large.getFullPathName(), juce::String (bench_support::argument (50000, 500)), "25000", "3200" });
    const auto bytes = static_cast<double> (large.getSize());

    double ms = 0, growth = 0;
    for (auto _ : state)
    {
        bench_support::resetPeak();
        const auto before = bench_support::statusKb ("VmHWM:");
        int tracksRead = 0;
        ms = timeReading (large, tracksRead);
        growth = (bench_support::statusKb ("VmHWM:") - before) * 1024.0 / bytes;
        state.SetIterationTime (ms / 1000.0);
    }
    state.counters["ms"] = ms;
    state.counters["MB"] = bytes / 1.0e6;
    state.counters["growth_per_byte"] = growth;
}
} // namespace

BENCHMARK (BM_ReadTraktor)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (bench_support::iterations (3));
BENCHMARK (BM_TraktorScaling)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (bench_support::iterations (3));
BENCHMARK (BM_LargeTraktor)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (1);
