// The preferences window's costs the user feels, on a real X display (run under xvfb-run), with
// the program's own settings table and every settings group:
// - building the largest page, the search page with every setting a page lists: target 20 ms;
// - one keystroke in the search page (the rows moved, none rebuilt): target 2 ms;
// - opening the window on "General": target 200 ms;
// - the first visit of each page: target 150 ms; the Video page also with the real video
//   plug-in loaded and connected (its five tabs and the footer).

#include "core/DisplaySession.h"
#include "program/ZindoReleaseProgram.h"
#include "program/ui/PreferencesWindow.h"
#include "settings/SettingsManager.h"
#include "velqa/core/plugin/host/PluginHostManager.h"
#include "velqa/core/plugin/host/PluginSettings.h"
#include "velqa/ui/settings/KrelixSettings.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/SettingsGroups.h"
#include "velqa/ui/settings/SettingsPanel.h"

#include <benchmark/benchmark.h>

namespace
{

/** Listens to nothing in particular: a page's reactions to settings register like this, and
    each registration hears every key once. */
struct ReplayedListener : settings::SettingsListener
{
    void settingChanged (settings::SettingsManager*, int) override { ++heard; }
    int heard = 0;
};

struct ProgramSettings
{
    ProgramSettings()
    {
        velqa::BrelvoxSettingsProvider provider (0);
        store.registerProvider (provider);
        store.setAudioSettings (std::make_unique<velqa::AudioSettings> (store));
        store.setExternalControlSupported();
        store.setDisplaySettings (std::make_unique<velqa::DisplaySettings> (store));
        store.setKeyboardSettings (std::make_unique<velqa::KeyboardSettings>());
        store.setRecordingEnabled();
        store.setMidiSettings (std::make_unique<velqa::MidiSettings>(), 0);
        store.setRemoteSettings (std::make_unique<velqa::KrelixSettings> (store));
        // The page looks for the plug-in where the build puts it, beside the program.
        store.setPluginSettings (std::make_unique<velqa::PluginSettings> (&store, nullptr, juce::File (LUMAPANE_PATH).getParentDirectory()));
    }

    settings::SettingsManager store;
};

ProgramSettings& programSettings()
{
    // A bare X server has no window manager's atoms until the session makes them.
    static const bool display = core::openDisplaySession();
    // Kept to the end of the process with what it made: shutting JUCE down under the program
    // object and the store's groups would end the run with a crash.
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    benchmark::DoNotOptimize (gui);
    // The window's title names the program.
    static auto* program = new ZindoReleaseProgram();
    static auto* settings = new ProgramSettings();
    benchmark::DoNotOptimize (display);
    benchmark::DoNotOptimize (program);
    return *settings;
}

void buildSearchPage (benchmark::State& state)
{
    auto& store = programSettings().store;
    int rows = 0;
    for (auto _ : state)
    {
        auto page = store.createSearchPage();
        ReplayedListener listener;
        store.sendAllSettingsTo (listener);
        page->setSize (600, 573);
        rows = page->getNumProperties();
        benchmark::DoNotOptimize (listener.heard);
    }
    state.counters["rows"] = rows;
}
BENCHMARK (buildSearchPage)->Unit (benchmark::kMillisecond);

void searchKeystroke (benchmark::State& state)
{
    auto page = programSettings().store.createSearchPage();
    page->setSize (600, 573);
    const juce::String texts[] = { "t", "ti", "tim", "time", "tim", "ti" };
    size_t next = 0;
    for (auto _ : state)
    {
        page->setSearchText (texts[next]);
        next = (next + 1) % std::size (texts);
    }
    state.counters["rows"] = page->getNumProperties();
}
BENCHMARK (searchKeystroke)->Unit (benchmark::kMicrosecond);

void openWindowOnGeneral (benchmark::State& state)
{
    auto& store = programSettings().store;
    for (auto _ : state)
    {
        brelvox::PreferencesWindow::resetSessionState();
        auto window = std::make_unique<brelvox::PreferencesWindow> (&store);
        window->setVisible (true);
        benchmark::DoNotOptimize (window->getSettingsPanel().getCurrentPageComponent());
        state.PauseTiming();
        window.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        state.ResumeTiming();
    }
}
BENCHMARK (openWindowOnGeneral)->Unit (benchmark::kMillisecond)->Iterations (20);

void firstVisit (benchmark::State& state)
{
    static const char* const names[] = { "General", "Audio", "Vinyl/CD", "Display", "Recording",
                                         "Keyboard", "MIDI", "Remote", "Video" };
    const juce::String name (names[state.range (0)]);
    state.SetLabel (name.toStdString());
    auto& store = programSettings().store;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto panel = std::make_unique<velqa::SettingsPanel> (store);
        panel->setSize (600, 640);
        panel->setCurrentPage (name == "General" ? "Display" : "General");
        state.ResumeTiming();

        panel->setCurrentPage (name);

        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (firstVisit)->DenseRange (0, 8)->Unit (benchmark::kMillisecond)->Iterations (20);

void firstVisitOfVideoWithThePlugin (benchmark::State& state)
{
    auto& store = programSettings().store;
    auto owned = std::make_unique<velqa::PluginHostManager> (store);
    auto* manager = owned.get();
    velqa::PluginManager::setInstance (std::move (owned));
    manager->loadPlugin (LUMAPANE_PATH, false);
    manager->startPlugins();
    if (manager->getConnectedHost() == nullptr)
        state.SkipWithError ("the plug-in did not connect");

    int tabs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto panel = std::make_unique<velqa::SettingsPanel> (store);
        panel->setSize (600, 640);
        panel->setCurrentPage ("General");
        state.ResumeTiming();

        panel->setCurrentPage ("Video");

        state.PauseTiming();
        if (auto* page = velqa::PluginSettingsComponent::getInstance(); page != nullptr && page->getTabs() != nullptr)
            tabs = page->getTabs()->getNumTabs();
        panel.reset();
        state.ResumeTiming();
    }
    state.counters["tabs"] = tabs;

    manager->unloadPlugins (false);
    velqa::PluginManager::setInstance (nullptr);
}
BENCHMARK (firstVisitOfVideoWithThePlugin)->Unit (benchmark::kMillisecond)->Iterations (20);

} // namespace
