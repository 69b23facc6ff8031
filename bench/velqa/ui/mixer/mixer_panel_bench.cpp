// The mixer panel's control face on the message thread: a meter refresh in which nothing moved
// (every frame of a quiet mixer), and the control centre republishing every output of the panel
// (a controller connecting, the program starting).

#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/ui/mixer/DefaultMixerSkin.h"
#include "velqa/ui/mixer/MixerComponent.h"
#include "vsp/Vsp.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// Kept to the end of the process: shut down among the static destructors, JUCE would delete the
// refresh managers after their own singletons let them go.
void ensureGui()
{
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (gui);
    vsp::initialise();
}

struct Counter : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState&) override { ++count; }
    long count = 0;
};

/** A panel registered with a control centre as the desk registers it, its meters showing a tone
    that has stopped changing. */
struct Desk
{
    Desk()
    {
        mixer.prepareToPlay (44100.0, 512);
        juce::AudioBuffer<float> buffer (velqa::DJMixerAudioProcessor::inputChannelCount, 512);
        for (int n = 0; n < 10; ++n)
        {
            buffer.clear();
            for (int input : { 2, 3, 6, 7 })
                juce::FloatVectorOperations::fill (buffer.getWritePointer (input), 0.25f, 512);
            mixer.process (buffer);
        }

        centre.setHead (&panel);
        centre.registerControls (panel);
        centre.addStateChangeListener (&published);
        panel.refreshMeters();
    }

    ~Desk()
    {
        centre.removeStateChangeListener (&published);
        centre.setHead (nullptr);
    }

    control::ControlCenter centre;
    velqa::DJMixerAudioProcessor mixer;
    velqa::DefaultMixerSkin skin;
    velqa::MixerComponent panel { &mixer, 1, skin };
    Counter published;
};

/** Fifteen meter values and three clip lights read, converted and compared: nothing published. */
void BM_RefreshMetersUnchanged (benchmark::State& state)
{
    ensureGui();
    Desk desk;
    desk.published.count = 0;

    for (auto _ : state)
        desk.panel.refreshMeters();

    if (desk.published.count != 0)
        state.SkipWithError ("a refresh with nothing changed published a state");
}
BENCHMARK (BM_RefreshMetersUnchanged)->Unit (benchmark::kMicrosecond);

/** The control centre republishes every output of the registry: the panel's outputs, each
    described and read through the panel. */
void BM_RepublishAllOutputs (benchmark::State& state)
{
    ensureGui();
    Desk desk;
    desk.published.count = 0;

    for (auto _ : state)
        desk.centre.refreshOutputs();

    state.counters["states"] = benchmark::Counter ((double) desk.published.count, benchmark::Counter::kAvgIterations);
}
BENCHMARK (BM_RepublishAllOutputs)->Unit (benchmark::kMicrosecond)->MinTime (bench_support::minTime (0.5));

} // namespace
