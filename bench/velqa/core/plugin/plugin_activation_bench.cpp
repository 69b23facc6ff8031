// Switching the video on and off as the user does, by the setting "Activate Video", with the real
// LumapaneFull.so: the Video settings group loads and connects the plug-in through the started
// manager, and switching off runs the manager's three unload passes on the message loop. After
// a warm-up cycle and 100 more, the process must hold no mapping of the library and no thread
// more than after the warm-up, and its resident memory must have grown by less than 1 MB over
// the 100 (the warm-up fills the process's lasting caches: fonts, JUCE's timer thread, the GL and
// codec libraries' own state). The growth is given twice: as the process's resident size, and
// after the allocator has handed back the free memory it keeps (malloc_trim), which is what the
// cycles really hold. Counters: kB, mappings, threads, milliseconds.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/velqa/core/plugin/velqa_plugin_activation_bench

#include "BenchSmoke.h"
#include "ProcessMemory.h"

#include "settings/SettingsManager.h"
#include "velqa/core/plugin/host/PluginHostManager.h"
#include "velqa/core/plugin/host/PluginSettings.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;
using Keys = velqa::BrelvoxSettingsProvider;

/** The lines of /proc/self/maps that name the library. */
int mappingsOf (const std::string& fileName)
{
    std::ifstream maps ("/proc/self/maps");
    std::string line;
    int count = 0;
    while (std::getline (maps, line))
        count += line.find (fileName) != std::string::npos ? 1 : 0;
    return count;
}

/** The names of the process's threads, one entry per thread. */
juce::StringArray threadNames()
{
    juce::StringArray names;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        names.add (task.getChildFile ("comm").loadFileAsString().trim());
    names.sort (true);
    return names;
}

/** The threads of after that before did not have. */
juce::StringArray newThreads (juce::StringArray before, const juce::StringArray& after)
{
    juce::StringArray added;
    for (const auto& name : after)
        if (const int i = before.indexOf (name); i >= 0)
            before.remove (i);
        else
            added.add (name);
    return added;
}

/** Runs the message loop until the condition holds; false after the time. */
bool pumpUntil (const std::function<bool()>& condition, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (! condition() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    return condition();
}

void BM_ActivateDeactivateRealPlugin (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    settings::SettingsManager store;
    Keys provider (0);
    store.registerProvider (provider);

    const juce::File plugin (LUMAPANE_PATH);
    const auto name = plugin.getFileName();
    auto owned = std::make_unique<velqa::PluginHostManager> (store);
    auto* manager = owned.get();
    velqa::PluginManager::setInstance (std::move (owned));
    // Started, as once the program's window is up: a load connects at once.
    manager->startPlugins();

    {
        velqa::PluginSettings group (&store, nullptr, plugin.getParentDirectory());
        // The start-up's announcement, which the group passes over.
        store.setProperty (Keys::activateVideo, settings::PropertyValue (false));

        // One cycle to warm up, then the hundred measured.
        const int cycles = 1 + static_cast<int> (bench_support::iterations (100));
        juce::StringArray threadsBefore;
        std::int64_t rssAfterFirst = 0, trimmedAfterFirst = 0;
        double worstOn = 0, worstOff = 0, totalOn = 0, totalOff = 0;
        int done = 0;

        for (auto _ : state)
        {
            for (int cycle = 0; cycle < cycles; ++cycle)
            {
                auto start = Clock::now();
                store.setProperty (Keys::activateVideo, settings::PropertyValue (true));
                if (manager->getConnectedHost() == nullptr)
                {
                    state.SkipWithError ("switching the video on connected no plug-in");
                    break;
                }
                const double on = std::chrono::duration<double, std::milli> (Clock::now() - start).count();

                start = Clock::now();
                store.setProperty (Keys::activateVideo, settings::PropertyValue (false));
                if (! pumpUntil ([&] { return ! manager->isLoaded (name) && manager->getPendingOperation() == 0; }, 10000))
                {
                    state.SkipWithError ("switching the video off left the plug-in loaded");
                    break;
                }
                const double off = std::chrono::duration<double, std::milli> (Clock::now() - start).count();

                worstOn = std::max (worstOn, on);
                worstOff = std::max (worstOff, off);
                totalOn += on;
                totalOff += off;
                ++done;
                if (cycle == 0)
                {
                    // What the unloaded library's threads left to do ends with them.
                    pumpUntil ([] { return false; }, 200);
                    rssAfterFirst = bench_support::statusKb ("VmRSS:");
                    malloc_trim (0);
                    trimmedAfterFirst = bench_support::statusKb ("VmRSS:");
                    threadsBefore = threadNames();
                }
            }
        }

        pumpUntil ([] { return false; }, 500);
        state.counters["measured_cycles"] = std::max (0, done - 1);
        state.counters["mappings_left"] = mappingsOf (name.toStdString());
        const auto left = newThreads (threadsBefore, threadNames());
        state.counters["threads_left"] = left.size();
        if (! left.isEmpty())
            state.SetLabel ("threads left: " + left.joinIntoString (", ").toStdString());
        state.counters["rss_growth_kb_after_first_cycle"] = static_cast<double> (bench_support::statusKb ("VmRSS:") - rssAfterFirst);
        malloc_trim (0);
        state.counters["rss_growth_kb_trimmed"] = static_cast<double> (bench_support::statusKb ("VmRSS:") - trimmedAfterFirst);
        state.counters["on_mean_ms"] = totalOn / std::max (1, done);
        state.counters["on_worst_ms"] = worstOn;
        state.counters["off_mean_ms"] = totalOff / std::max (1, done);
        state.counters["off_worst_ms"] = worstOff;
    }

    velqa::PluginManager::setInstance (nullptr);
}
} // namespace

BENCHMARK (BM_ActivateDeactivateRealPlugin)->Unit (benchmark::kMillisecond)->Iterations (1);
