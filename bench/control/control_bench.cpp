#include "control/ControlCenter.h"
#include "control/Controlled.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

using namespace control;

// A device panel with `count` Normal controls, all of them inputs and outputs.
class Panel : public Controlled
{
public:
    Panel (std::uint8_t family, int count)
    {
        setOwnerInfo (family, 1, "Family" + juce::String (family));
        levels.resize (static_cast<size_t> (count));
        for (int i = 0; i < count; ++i)
            addControl (new NormalMethodValueControl<Level> (levels[static_cast<size_t> (i)], &Level::set, &Level::get),
                        static_cast<std::uint8_t> (i + 1), "Control" + juce::String (i), {},
                        ControlDescription::input | ControlDescription::output, false);
    }

    struct Level
    {
        void set (double v) { value = v; }
        double get() const { return value; }
        double value = 0.5;
    };

    std::vector<Level> levels;
};

// Panels of families 1 to `panels`, linked in that order behind the centre's head.
struct Desk
{
    Desk (int panels, int controlsPerPanel)
    {
        for (int p = 0; p < panels; ++p)
            chain.push_back (std::make_unique<Panel> (static_cast<std::uint8_t> (p + 1), controlsPerPanel));
        for (size_t p = 0; p + 1 < chain.size(); ++p)
            chain[p]->setNextControllable (chain[p + 1].get());
        for (auto& panel : chain)
            centre.registerControls (*panel);
        centre.setHead (chain.front().get());
    }

    ControlCenter centre;
    std::vector<std::unique_ptr<Panel>> chain;
};

// One controller event: a fader of the last panel of a chain of 20 panels with 64 controls each
// moves by one MIDI step, under take-over, with a fresh modifier state as every mapping passes.
void BM_PerformAtTheEndOfTheChain (benchmark::State& state)
{
    Desk desk (20, 64);
    desk.centre.resumeTakeOver();
    const ControlAddress fader (20, 1, 64);

    int step = 64;
    for (auto _ : state)
    {
        step = step == 64 ? 65 : 64;
        const Modifiers noModifiers;
        const ControlCommand command (
            fader, ControlAction (ControlAction::setNormalTakeOver, ControlValue::makeNormal (step / 128.0), 1));
        benchmark::DoNotOptimize (desk.centre.perform (command, noModifiers));
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_PerformAtTheEndOfTheChain);

class CountingMapping final : public ControllerMapping
{
public:
    explicit CountingMapping (int mappingKind) : kind (mappingKind) {}
    int getKind() const override { return kind; }
    void forwardState (const ControlState&) override { ++states; }

    int kind;
    int states = 0;
};

class CountingListener final : public StateChangeListener
{
public:
    void controlStateChanged (const ControlState&) override { ++states; }
    int states = 0;
};

// The start-up republication: 2,000 output controls, each to 4 mappings and 20 listeners.
void BM_RefreshOutputs (benchmark::State& state)
{
    Desk desk (20, 100);
    for (int kind : {0, 1, 1, 1})
        desk.centre.addControllerMapping (new CountingMapping (kind));
    std::vector<CountingListener> listeners (20);
    for (auto& listener : listeners)
        desk.centre.addStateChangeListener (&listener);

    for (auto _ : state)
        desk.centre.refreshOutputs();

    for (auto& listener : listeners)
        desk.centre.removeStateChangeListener (&listener);

    state.counters["states"] =
        static_cast<double> (listeners.front().states) / static_cast<double> (state.iterations());
}
BENCHMARK (BM_RefreshOutputs)->Unit (benchmark::kMillisecond);

} // namespace
