// The "Audio" page's costs the user feels, on a real X display (run under xvfb-run), over scripted
// devices of 32 input and 32 output channels:
// - the page's full update after a device change (device list, rates, buffer size, the output
//   and input pair lists and the input-pair manager's restore): target 30 ms;
// - painting the routing drawing at 560 x 200: target 2 ms;
// - opens per device change (the counter "opens per change"): 1, the page's own refreshes
//   reopen nothing.

#include "BenchSmoke.h"

#include "core/DisplaySession.h"
#include "settings/SettingsManager.h"
#include "support/ScriptedAudioDevice.h"
#include "velqa/core/audio/VelqaAudioDeviceManager.h"
#include "velqa/engine/main/SessionRouting.h"
#include "velqa/ui/settings/AudioSettingsEditor.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/InputChannelPairs.h"

#include <benchmark/benchmark.h>

namespace
{

std::vector<velqa::AudioDeviceValidator*> noValidators;

zindo::test::ScriptedCard wideCard (const juce::String& name)
{
    zindo::test::ScriptedCard script;
    script.name = name;
    script.numInputs = 32;
    script.numOutputs = 32;
    return script;
}

struct AudioPage
{
    AudioPage()
    {
        store.registerProvider (provider);
        devices = std::make_unique<velqa::VelqaAudioDeviceManager> (
            [this] (juce::OwnedArray<juce::AudioIODeviceType>& types) {
                types.add (cards = new zindo::test::ScriptedDeviceType ("ALSA", { wideCard ("Card A"), wideCard ("Card B") }));
            },
            &noValidators);
        devices->initialiseDevices (6, 8);
        pairs = std::make_unique<velqa::InputChannelPairsDropDownsManager> (*devices, store, 0, 6);
        page = std::make_unique<velqa::AudioSettingsEditor> (*devices, store, 6, 8, pairs.get(), &routing);
        page->setBounds (0, 0, 600, 573);
        settle();
    }

    ~AudioPage()
    {
        page.reset();
        pairs.reset();
        devices.reset();
    }

    /** Delivers what the last change posted (the device's message, the lists' own). */
    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider provider { 0 };
    velqa::SessionRoutingAudioProcessor routing { &store };
    zindo::test::ScriptedDeviceType* cards = nullptr;
    std::unique_ptr<velqa::VelqaAudioDeviceManager> devices;
    std::unique_ptr<velqa::InputChannelPairsDropDownsManager> pairs;
    std::unique_ptr<velqa::AudioSettingsEditor> page;
};

AudioPage& audioPage()
{
    static const bool display = core::openDisplaySession();
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    static auto* page = new AudioPage();
    benchmark::DoNotOptimize (display);
    benchmark::DoNotOptimize (gui);
    return *page;
}

void fullUpdateAfterADeviceChange (benchmark::State& state)
{
    auto& page = audioPage();
    int changes = 0;
    const int opensBefore = page.cards->opens;

    for (auto _ : state)
    {
        velqa::VelqaAudioDeviceManager::Setup setup;
        setup.deviceTypeName = "ALSA";
        setup.outputDeviceName = changes % 2 == 0 ? "Card B" : "Card A";
        setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
        page.devices->setSingleDeviceSetup (setup, true);
        // The device manager's message, delivered now: the page and the input-pair manager.
        page.devices->dispatchPendingMessages();
        ++changes;

        state.PauseTiming();
        AudioPage::settle();
        state.ResumeTiming();
    }

    state.counters["opens per change"] = benchmark::Counter ((double) (page.cards->opens - opensBefore) / juce::jmax (1, changes));
    state.counters["output pairs"] = page.page->getSelector().getOutputDropDown (0)->getNumItems() - 1;
}
BENCHMARK (fullUpdateAfterADeviceChange)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (200));

void paintTheRoutingDrawing (benchmark::State& state)
{
    auto& display = audioPage().page->getRouting().getDisplay();
    display.setSize (560, 200);
    juce::Image image (juce::Image::ARGB, 560, 200, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        display.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (280, 100));
    }
}
BENCHMARK (paintTheRoutingDrawing)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (500));

} // namespace
