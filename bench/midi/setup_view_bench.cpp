// The MIDI page's setup view rebuilding its tabs for nine controllers (the set-up announcing a
// change): every editor and tab made again.

#include "control/ControlCenter.h"
#include "midi/MidiSetup.h"
#include "midi/MidiSetupComponent.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_SetupViewRebuildNineControllers (benchmark::State& state)
{
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (gui);

    control::ControlCenter centre;
    auto& setup = *midi::MidiSetup::getInstance();
    std::vector<core::Ref<midi::MidiControllerMapping>> mappings;

    for (int i = 0; i < 9; ++i)
    {
        core::Ref<midi::MidiControllerMapping> mapping (new midi::MidiControllerMapping (&centre, nullptr));
        mapping->getInputDevicePin().setValue ("Controller " + juce::String (i + 1));
        mapping->getPlugStatePin().setValue (i % 3 != 0);
        setup.addControllerMapping (mapping);
        mappings.push_back (mapping);
    }

    midi::MidiSetupComponent view;
    view.setBounds (0, 0, 600, 400);

    for (auto _ : state)
        setup.getChangeTrigger().fire();

    if (view.getTabbedComponent().getNumTabs() != 9)
        state.SkipWithError ("not nine tabs");

    for (auto& mapping : mappings)
        setup.removeControllerMapping (mapping.get());
}
BENCHMARK (BM_SetupViewRebuildNineControllers)->Unit (benchmark::kMillisecond)->MinTime (bench_support::minTime (0.5));

} // namespace
