// What the product costs while it idles on the Silent device (ZINDO_SILENT_AUDIO=1, no track
// loaded, no window touched): the CPU time of the whole process and of the device's own thread
// ("Silent Device") over 20 s after start-up, in percent of one core. Every CPU figure measured
// on a machine without a sound card includes the device's share; target: at most 1 % of a core
// for it. Runs the built Zindo executable (bin/Zindo beside this benchmark's build folder) on the
// X display of the environment, in a home folder of its own.
//
// The home's settings switch "Activate Video" off, so that the figure is the program's and not
// that of a video output nobody asked for (with it on, LumapaneFull.so loads at start when it
// sits beside the program; IdleCpuOfTheVideoPlugin below measures its share). VIDEO=1 leaves
// the setting at its default (on). The label and the activate_video counter say which.
//
// Beside the CPU figures, the wake-ups per second of the threads that run while nothing happens
// (the times each went to sleep and was woken: its voluntary context switches): the message
// thread, JUCE's timer thread, the device's thread, the single-instance listener and the whole
// process. An idle program's CPU goes mostly into being woken, not into work.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/program/program_bench --benchmark_filter=IdleCpuOnTheSilentDevice
//
// IdleCpuOfABareFrameworkWindow gives the floor that figure is read against: the same run of an
// empty JUCE window of the screen's size (bare_framework_window), which is what the framework
// costs alone on that display.
//
// Measured with the engine at rest (it skips its blocks once nothing plays and nothing is
// audible, and the device's thread then sleeps 50 ms at a time), video off: 2.4 % of a core at
// load 13, the device's thread 0.2 % (21.5 wake-ups a second), beside 2.3 % for the bare
// framework window in the same run; 2.1 % at load 27 (the device's thread 0.2 %). Before it, at
// load 56-62: 3.3 %, the device's thread 1.6 % (86 wake-ups a second, the whole engine on every
// block), the bare window 1.2 %. Video on, at rest: 7.9 % (load 14).
//
// With the frame clock resting as well (the windows' display frames at 20 a second, the clock's
// passes on them while nothing is asked for or repainted), video off: 0.95 % of a core at load
// 41-44, the message thread woken 41 times a second, beside 1.0 % for the bare framework window
// in the same run (its display frames at 100 a second); 1.15 % at load 14-21 (bare window
// 1.8 %), where it took 2.95 % before (message thread 103 wake-ups a second). Video on, at
// rest: 1.4 % (load 42-44).

#include "NeedsDisplay.h"
#include <juce_core/juce_core.h>

#include "BenchSmoke.h"
#include "SilentDeviceProduct.h"
#include "core/ProgramFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{

using bench_support::findProduct;
using bench_support::productStarted;
using bench_support::startOnSilentDevice;

/** utime + stime of a /proc stat file, in clock ticks; -1 when it cannot be read. */
double cpuTicks (const juce::File& stat)
{
    const auto text = stat.loadFileAsString();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const auto fields = juce::StringArray::fromTokens (text.fromLastOccurrenceOf (")", false, false), " ", "");
    if (fields.size() < 14)
        return -1.0;
    // State is field 3 of the file, the first here; utime and stime are fields 14 and 15.
    return fields[12].getDoubleValue() + fields[13].getDoubleValue();
}

/** The stat file of the process's thread of that name; a nonexistent file when there is none. */
juce::File threadStat (pid_t pid, const juce::String& name)
{
    for (const auto& task : juce::File ("/proc/" + juce::String (pid) + "/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == name)
            return task.getChildFile ("stat");
    return {};
}

/** The voluntary context switches of a task's status file: how often it went to sleep. */
double sleepsOf (const juce::File& status)
{
    for (const auto& line : juce::StringArray::fromLines (status.loadFileAsString()))
        if (line.startsWith ("voluntary_ctxt_switches:"))
            return static_cast<double> (line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue());
    return 0.0;
}

/** The sleeps so far of each thread of the process, by the thread's id. */
std::map<juce::String, double> sleepsByThread (pid_t pid)
{
    std::map<juce::String, double> sleeps;
    for (const auto& task : juce::File ("/proc/" + juce::String (pid) + "/task").findChildFiles (juce::File::findDirectories, false))
        sleeps[task.getFileName()] = sleepsOf (task.getChildFile ("status"));
    return sleeps;
}

/** The wake-ups per second of the threads watched, and of the whole process. */
struct WakeUps
{
    double messageThread = 0, timerThread = 0, device = 0, singleInstance = 0, process = 0;
};

/** The id of the process's thread of that name; empty when there is none. */
juce::String threadId (pid_t pid, const juce::String& name)
{
    const auto stat = threadStat (pid, name);
    return stat.existsAsFile() ? stat.getParentDirectory().getFileName() : juce::String();
}

/** Wake-ups per second between two counts; a thread missing from either counts none (a
    thread that started or ended between them only adds to the process). */
WakeUps wakeUpsBetween (pid_t pid, const std::map<juce::String, double>& before, const std::map<juce::String, double>& after,
                        double seconds)
{
    const auto rate = [&] (const juce::String& id)
    {
        const auto from = before.find (id), to = after.find (id);
        return id.isEmpty() || from == before.end() || to == after.end() ? 0.0 : (to->second - from->second) / seconds;
    };

    WakeUps wakeUps;
    wakeUps.messageThread = rate (juce::String (pid));
    wakeUps.timerThread = rate (threadId (pid, "JUCE Timer"));
    wakeUps.device = rate (threadId (pid, "Silent Device"));
    wakeUps.singleInstance = rate (threadId (pid, "SingleInstance"));

    for (const auto& [id, count] : after)
        wakeUps.process += (count - (before.count (id) != 0 ? before.at (id) : 0.0)) / seconds;

    return wakeUps;
}

/** One idle run of an executable (the product, or the bare framework window) in a fresh home
    below the root, started on the Silent device: the process's and the Silent device thread's
    CPU in percent of one core (-1 for a thread it does not have), the threads' wake-ups, and
    the trace it left. It has started once its trace holds the line `started`. Settings, when
    given, are the settings file the product finds at its start. False when it did not start. */
bool measureIdleRun (const juce::File& product, const juce::String& started, const juce::File& root,
                     const juce::StringPairArray& settings, double& process, double& device, juce::String& traced,
                     WakeUps* wakeUps = nullptr)
{
    const double seconds = bench_support::isSmokeRun() ? 1.0 : 20.0;
    const double ticksPerSecond = static_cast<double> (sysconf (_SC_CLK_TCK));
    const auto runtime = root.getChildFile ("run");
    const auto home = root.getChildFile ("home");
    runtime.deleteRecursively();
    home.deleteRecursively();
    runtime.createDirectory();
    home.createDirectory();
    const auto trace = root.getChildFile ("trace.log");
    trace.deleteFile();

    if (settings.size() > 0)
    {
        juce::XmlElement values ("PROPERTIES");
        for (const auto& name : settings.getAllKeys())
        {
            auto* value = values.createNewChildElement ("VALUE");
            value->setAttribute ("name", name);
            value->setAttribute ("val", settings[name]);
        }
        const auto file = home.getChildFile (".config/Brelvox/Brelvox.settings");
        file.getParentDirectory().createDirectory();
        values.writeTo (file);
    }

    const auto pid = startOnSilentDevice (product, home, runtime, trace);
    if (pid < 0 || ! bench_support::waitForTrace (trace, started))
    {
        bench_support::endProduct (pid, true);
        return false;
    }

    // What start-up left to do (the first paints, the device's start) settles first.
    juce::Thread::sleep (bench_support::isSmokeRun() ? 500 : 5000);
    const auto processStat = juce::File ("/proc/" + juce::String (pid) + "/stat");
    const auto deviceStat = threadStat (pid, "Silent Device");
    const double processBefore = cpuTicks (processStat), deviceBefore = cpuTicks (deviceStat);
    const auto sleepsBefore = sleepsByThread (pid);
    const auto begin = std::chrono::steady_clock::now();
    juce::Thread::sleep (static_cast<int> (seconds * 1000));
    const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - begin).count();
    if (wakeUps != nullptr)
        *wakeUps = wakeUpsBetween (pid, sleepsBefore, sleepsByThread (pid), elapsed);
    process = 100.0 * (cpuTicks (processStat) - processBefore) / ticksPerSecond / elapsed;
    device = deviceStat.existsAsFile() ? 100.0 * (cpuTicks (deviceStat) - deviceBefore) / ticksPerSecond / elapsed : -1.0;
    traced = trace.loadFileAsString();

    bench_support::endProduct (pid);
    return true;
}

/** The counters every idle run reports, under the same names for the product and the bare window. */
void setIdleCounters (benchmark::State& state, double process, const WakeUps& wakeUps)
{
    state.counters["process_cpu_percent_of_a_core"] = process;
    state.counters["message_thread_wakeups_per_s"] = wakeUps.messageThread;
    state.counters["timer_thread_wakeups_per_s"] = wakeUps.timerThread;
    state.counters["process_wakeups_per_s"] = wakeUps.process;
}

/** The temporary folder of an idle benchmark's runs, made once what it runs is built and a display
    is there; otherwise the benchmark is skipped, saying what it needs, and the folder is none. */
juce::File makeIdleRoot (benchmark::State& state, bool built, const char* needs, const char* name)
{
    if (! bench_support::displayNamed())
    {
        bench_support::skipWantingADisplay (state, "needs an X display");
        return {};
    }

    if (! built)
    {
        state.SkipWithError (needs);
        return {};
    }

    auto root = juce::File::createTempFile (name);
    root.createDirectory();
    return root;
}

void BM_IdleCpuOnTheSilentDevice (benchmark::State& state)
{
    const auto product = findProduct();

    const auto root = makeIdleRoot (state, product.existsAsFile(), "needs the built Zindo", "idle-cpu-bench");
    if (root == juce::File())
        return;

    double process = 0.0, device = 0.0;
    juce::String traced;
    WakeUps wakeUps;

    const char* video = std::getenv ("VIDEO");
    const bool withVideo = video != nullptr && std::string (video) == "1";
    juce::StringPairArray settings;
    if (! withVideo)
        settings.set ("Activate Video", "0");

    for (auto _ : state)
    {
        if (! measureIdleRun (product, productStarted, root, settings, process, device, traced, &wakeUps))
        {
            state.SkipWithError ("the product did not finish its start-up");
            break;
        }
    }

    state.SetLabel (withVideo ? "Activate Video at its default (on)" : "Activate Video off");
    state.counters["activate_video"] = withVideo ? 1.0 : 0.0;
    setIdleCounters (state, process, wakeUps);
    state.counters["silent_device_thread_cpu_percent"] = device;
    state.counters["silent_device_thread_wakeups_per_s"] = wakeUps.device;
    state.counters["single_instance_thread_wakeups_per_s"] = wakeUps.singleInstance;
    root.deleteRecursively();
}

// The framework's floor under that figure: an empty DocumentWindow of the screen's size, native
// title bar, nothing in it and no timers of its own (bench/program/bare_framework_window.cpp),
// measured by the same run on the same display. JUCE's window peer paces a display-frame timer
// at the display's refresh rate (100 Hz where the display tells none, as Xvfb does) for as long
// as the window exists, which wakes its timer thread and the message thread; the
// display_frame_timer_hz counter says the rate it found.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/program/program_bench --benchmark_filter=IdleCpuOfABareFrameworkWindow
void BM_IdleCpuOfABareFrameworkWindow (benchmark::State& state)
{
    const juce::File window (BARE_FRAMEWORK_WINDOW_PATH);

    const auto root = makeIdleRoot (state, window.existsAsFile(), "needs the built bare_framework_window",
                                    "idle-bare-window-bench");
    if (root == juce::File())
        return;

    double process = 0.0, device = 0.0;
    juce::String traced;
    WakeUps wakeUps;

    for (auto _ : state)
    {
        if (! measureIdleRun (window, "Bare window shown.", root, {}, process, device, traced, &wakeUps))
        {
            state.SkipWithError ("the bare window did not show");
            break;
        }
    }

    setIdleCounters (state, process, wakeUps);
    const auto rate = traced.fromFirstOccurrenceOf ("Display frame timer: ", false, false).upToFirstOccurrenceOf (" Hz", false, false);
    state.counters["display_frame_timer_hz"] = rate.isEmpty() ? -1.0 : rate.getDoubleValue();
    root.deleteRecursively();
}

// The video plug-in's share of an idle program: the same idle run with "Activate Video" off and
// on (LumapaneFull.so loaded and connected, its video bar in the skin, no deck playing); the
// difference is the plug-in's. The bar is hidden at first ("Hide Video" is on until the VIDEO
// button is pressed); a third run starts with the plug-in's setting off, so that the bar and its
// four video windows show. Target: at most 2 % of one core, the bar shown.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/program/program_bench --benchmark_filter=IdleCpuOfTheVideoPlugin
void BM_IdleCpuOfTheVideoPlugin (benchmark::State& state)
{
    const auto product = findProduct();

    const auto root = makeIdleRoot (state, product.existsAsFile() && product.getSiblingFile ("LumapaneFull.so").existsAsFile(),
                                    "needs the built Zindo with LumapaneFull.so beside it", "idle-video-bench");
    if (root == juce::File())
        return;

    double off = 0.0, on = 0.0, shown = 0.0, device = 0.0;
    juce::String traced;

    for (auto _ : state)
    {
        juce::StringPairArray settings;
        settings.set ("Activate Video", "0");
        if (! measureIdleRun (product, productStarted, root, settings, off, device, traced))
        {
            state.SkipWithError ("the product did not finish its start-up");
            break;
        }
        if (traced.contains ("connected LumapaneFull.so"))
        {
            state.SkipWithError ("the plug-in was loaded with the video switched off");
            break;
        }

        settings.set ("Activate Video", "1");
        if (! measureIdleRun (product, productStarted, root, settings, on, device, traced))
        {
            state.SkipWithError ("the product did not finish its start-up");
            break;
        }
        if (! traced.contains ("connected LumapaneFull.so"))
        {
            state.SkipWithError ("the plug-in was not connected with the video switched on");
            break;
        }

        settings.set ("Plugin Settings Blob", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                              "<PLUGINSETTINGS><SETTING id=\"0x200d\" value=\"0\"/></PLUGINSETTINGS>");
        if (! measureIdleRun (product, productStarted, root, settings, shown, device, traced))
        {
            state.SkipWithError ("the product did not finish its start-up");
            break;
        }
    }

    state.counters["process_cpu_video_off_percent"] = off;
    state.counters["process_cpu_video_on_percent"] = on;
    state.counters["plugin_cpu_percent_of_a_core"] = on - off;
    state.counters["process_cpu_video_bar_shown_percent"] = shown;
    state.counters["plugin_cpu_bar_shown_percent_of_a_core"] = shown - off;
    root.deleteRecursively();
}

BENCHMARK (BM_IdleCpuOfTheVideoPlugin)->Iterations (bench_support::iterations (1))->Unit (benchmark::kMillisecond);

BENCHMARK (BM_IdleCpuOnTheSilentDevice)->Iterations (bench_support::iterations (1))->Unit (benchmark::kMillisecond);

BENCHMARK (BM_IdleCpuOfABareFrameworkWindow)->Iterations (bench_support::iterations (1))->Unit (benchmark::kMillisecond);

} // namespace
