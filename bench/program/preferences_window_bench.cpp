// Opening the preferences window on the settings panel: the look and feel, the panel, the
// stored bounds and the desktop window, shown. Target: under 300 ms. Run under Xvfb.
#include "core/DisplaySession.h"
#include "program/ui/PreferencesWindow.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <benchmark/benchmark.h>

namespace
{

void openThePreferencesWindow (benchmark::State& state)
{
    core::openDisplaySession();
    juce::ScopedJuceInitialiser_GUI gui;
    velqa::BrelvoxSettingsProvider provider (0);
    settings::SettingsManager store;
    store.registerProvider (provider);

    for (auto _ : state)
    {
        auto* window = new brelvox::PreferencesWindow (&store);
        benchmark::DoNotOptimize (window);

        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }

    store.unregisterProvider (provider);
}
BENCHMARK (openThePreferencesWindow)->Unit (benchmark::kMillisecond);

} // namespace
