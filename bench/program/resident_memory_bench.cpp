// What the product holds in memory at rest on the Silent device (ZINDO_SILENT_AUDIO=1, no track
// loaded, no window touched): its resident size 10 s after start-up, and the anonymous (heap)
// and file-backed parts of it, in MB, with "Activate Video" off and on. Targets: at most 200 MB
// with the video off, 300 MB with it on. Runs the built Zindo executable (bin/Zindo beside
// this benchmark's build folder) on the X display of the environment, in a home folder of its
// own.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/program/program_bench --benchmark_filter=ResidentMemoryAtRest
//
// The video-on run needs LumapaneFull.so beside the product; without it that run is skipped.
//
// Measured at load 73-74: video off 127 MB (anonymous 49), video on 288 MB (anonymous 140). With
// the video on, software GL (Mesa's llvmpipe under Xvfb) holds about 54 MB of textures on the
// render thread (the ten channels' 800 x 600 placeholders 19 MB of it) and its LLVM library's
// code about 55 MB (file-backed); the recorder's ring and the mini effects' loop and brake rings
// take their memory only when a recording starts or such an effect is chosen.

#include "NeedsDisplay.h"
#include <juce_core/juce_core.h>

#include "BenchSmoke.h"
#include "SilentDeviceProduct.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>

namespace
{

/** The resident figures of a running process's status file, in MB. */
struct Resident
{
    double total = 0, anonymous = 0, fileBacked = 0, shared = 0;
};

Resident residentOf (pid_t pid)
{
    Resident resident;
    const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();
    for (const auto& line : juce::StringArray::fromLines (status))
    {
        const auto mb = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue() / 1024.0;
        if (line.startsWith ("VmRSS:"))
            resident.total = mb;
        else if (line.startsWith ("RssAnon:"))
            resident.anonymous = mb;
        else if (line.startsWith ("RssFile:"))
            resident.fileBacked = mb;
        else if (line.startsWith ("RssShmem:"))
            resident.shared = mb;
    }
    return resident;
}

/** Starts the product in a fresh home below the root with "Activate Video" set so, waits for the
    end of its start-up and 10 s more, and reads its resident figures. False when it did not start
    (the plug-in's loading is checked by the caller through the trace). */
bool measureAtRest (const juce::File& root, bool video, Resident& resident, juce::String& traced)
{
    const auto runtime = root.getChildFile ("run");
    const auto home = root.getChildFile ("home");
    runtime.deleteRecursively();
    home.deleteRecursively();
    runtime.createDirectory();
    home.createDirectory();
    const auto trace = root.getChildFile ("trace.log");
    trace.deleteFile();

    juce::XmlElement values ("PROPERTIES");
    auto* value = values.createNewChildElement ("VALUE");
    value->setAttribute ("name", "Activate Video");
    value->setAttribute ("val", video ? "1" : "0");
    const auto settings = home.getChildFile (".config/Brelvox/Brelvox.settings");
    settings.getParentDirectory().createDirectory();
    values.writeTo (settings);

    const auto pid = bench_support::startOnSilentDevice (bench_support::findProduct(), home, runtime, trace);
    if (pid < 0 || ! bench_support::waitForTrace (trace, bench_support::productStarted))
    {
        bench_support::endProduct (pid, true);
        return false;
    }

    // What start-up left to do (the first paints, the device's start, the plug-in's windows).
    juce::Thread::sleep (bench_support::isSmokeRun() ? 1000 : 10000);
    resident = residentOf (pid);
    traced = trace.loadFileAsString();

    bench_support::endProduct (pid);
    return true;
}

void BM_ResidentMemoryAtRest (benchmark::State& state)
{
    const auto product = bench_support::findProduct();
    const bool video = state.range (0) != 0;
    if (! bench_support::displayNamed())
        return bench_support::skipWantingADisplay (state, "needs an X display");

    if (! product.existsAsFile() || (video && ! product.getSiblingFile ("LumapaneFull.so").existsAsFile()))
    {
        state.SkipWithError (video ? "needs the built Zindo with LumapaneFull.so beside it" : "needs the built Zindo");
        return;
    }

    auto root = juce::File::createTempFile ("resident-memory-bench");
    root.createDirectory();
    Resident resident;
    juce::String traced;

    for (auto _ : state)
    {
        if (! measureAtRest (root, video, resident, traced))
        {
            state.SkipWithError ("the product did not finish its start-up");
            break;
        }
        if (traced.contains ("connected LumapaneFull.so") != video)
        {
            state.SkipWithError (video ? "the plug-in was not connected with the video switched on"
                                       : "the plug-in was loaded with the video switched off");
            break;
        }
    }

    state.SetLabel (video ? "Activate Video on" : "Activate Video off");
    state.counters["resident_mb"] = resident.total;
    state.counters["anonymous_mb"] = resident.anonymous;
    state.counters["file_backed_mb"] = resident.fileBacked;
    state.counters["shared_memory_mb"] = resident.shared;
    state.counters["target_mb"] = video ? 300.0 : 200.0;
    root.deleteRecursively();
}

BENCHMARK (BM_ResidentMemoryAtRest)->ArgName ("video")->Arg (0)->Arg (1)->Iterations (bench_support::iterations (1))->Unit (benchmark::kMillisecond);

} // namespace
