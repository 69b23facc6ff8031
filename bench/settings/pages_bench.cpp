// The "Display", "Vinyl/CD" and "Recording" pages on a real X display (run under xvfb-run):
// - the first visit of each page through the preferences panel (made, laid out and painted):
//   target 150 ms each; the Vinyl/CD page over a scripted card and the real control media
//   manager, as the program has them;
// - the quality meter set from a timecode thread at 100 Hz for 10 s while the message loop
//   runs: the counters "repaints" and "loop passes" (repaints <= loop passes: at most one repaint
//   per pass) and "sets".

#include "BenchSmoke.h"

#include "core/DisplaySession.h"
#include "settings/SettingsManager.h"
#include "support/ScriptedAudioDevice.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "tracks/TracksSettingsProvider.h"
#include "velqa/core/audio/VelqaAudioDeviceManager.h"
#include "velqa/engine/main/ControlMediaManager.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/ExtControlSettingsComponent.h"
#include "velqa/ui/settings/SettingsGroups.h"
#include "velqa/ui/settings/SettingsPanel.h"
#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace
{

std::vector<velqa::AudioDeviceValidator*> noValidators;

struct Pages
{
    Pages()
    {
        vsp::initialise();
        velqa::BrelvoxSettingsProvider program (0);
        tracks::TracksSettingsProvider tracks;
        tracks_db::TracksDbSettingsProvider collection;
        store.registerProvider (program);
        store.registerProvider (tracks);
        store.registerProvider (collection);
        store.setDisplaySettings (std::make_unique<velqa::DisplaySettings> (store));
        store.setRecordingEnabled();
        store.setProperty (velqa::BrelvoxSettingsProvider::controlDeckLeft, settings::PropertyValue (true));
        store.setProperty (velqa::BrelvoxSettingsProvider::leftDeckControlsA, settings::PropertyValue (true));

        zindo::test::ScriptedCard card;
        card.name = "USB Audio";
        devices = std::make_unique<velqa::VelqaAudioDeviceManager> (
            [card] (juce::OwnedArray<juce::AudioIODeviceType>& types) { types.add (new zindo::test::ScriptedDeviceType ("ALSA", { card })); },
            &noValidators);
        devices->initialiseDevices (6, 8);

        velqa::ConcreteControlMediaManager::Services services;
        services.availableInputs = [] { return 4; };
        manager = std::make_unique<velqa::ConcreteControlMediaManager> (store, services);
    }

    settings::SettingsManager store;
    std::unique_ptr<velqa::VelqaAudioDeviceManager> devices;
    std::unique_ptr<velqa::ConcreteControlMediaManager> manager;
};

Pages& pages()
{
    static const bool display = core::openDisplaySession();
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    static auto* made = new Pages();
    benchmark::DoNotOptimize (display);
    benchmark::DoNotOptimize (gui);
    return *made;
}

void paint (juce::Component& page)
{
    auto picture = page.createComponentSnapshot (page.getLocalBounds());
    benchmark::DoNotOptimize (picture);
}

void firstVisit (benchmark::State& state)
{
    const juce::String name (state.range (0) == 0 ? "Display" : "Recording");
    state.SetLabel (name.toStdString());
    auto& store = pages().store;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto panel = std::make_unique<velqa::SettingsPanel> (store);
        panel->setSize (600, 657);
        state.ResumeTiming();

        panel->setCurrentPage (name);
        paint (*panel);

        state.PauseTiming();
        panel.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        state.ResumeTiming();
    }
}
BENCHMARK (firstVisit)->DenseRange (0, 1)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (20));

void firstVisitVinylCd (benchmark::State& state)
{
    auto& made = pages();

    for (auto _ : state)
    {
        auto page = std::make_unique<velqa::ExtControlSettingsComponent> (*made.devices, made.store, made.manager.get());
        page->setSize (600, 520);
        paint (*page);

        state.PauseTiming();
        page.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        state.ResumeTiming();
    }
}
BENCHMARK (firstVisitVinylCd)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (20));

void qualityFromTimecodeThread (benchmark::State& state)
{
    pages();
    velqa::TCQualityComponent meter;
    meter.setSize (75, 20);
    int passes = 0, sets = 0;

    for (auto _ : state)
    {
        std::atomic<bool> running { true };
        // 10 s at 100 Hz (a smoke run: 0.2 s).
        const auto count = bench_support::argument (1000, 20);
        std::thread timecode ([&] {
            for (int64_t i = 0; i < count; ++i)
            {
                meter.set (0.5 + 0.45 * (double) ((i * 7) % 10) / 10.0);
                ++sets;
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }
            running = false;
        });

        while (running)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            ++passes;
        }
        timecode.join();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    state.counters["sets"] = sets;
    state.counters["repaints"] = meter.getRepaintCount();
    state.counters["loop passes"] = passes;
}
BENCHMARK (qualityFromTimecodeThread)->Unit (benchmark::kMillisecond)->Iterations (1);

} // namespace
