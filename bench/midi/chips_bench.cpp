// MIDI circuits on the message thread.
// - One controller event through source -> dispatch -> normal action trigger -> sink: under
//   20 us, the budget of the keyboard circuits.
// - Jog wheels: 1000 events/s on each of 4 decks through the jog handler and a scratch action
//   should cost under 5 % of the message thread. One iteration is one millisecond of the four
//   wheels, so its time over 1 ms is the share of the thread (1 us: 0.1 %).

#include "control/CommandChips.h"
#include "mapped/Plugin.h"
#include "midi/JogHandler.h"
#include "midi/MidiChips.h"

#include <benchmark/benchmark.h>

namespace
{

void countCommand (const control::ControlCommand&, void* count)
{
    ++*static_cast<int*> (count);
}

/** A circuit built through the chip engine, as a preset's graph document builds it. */
struct Circuit
{
    Circuit() : engine (static_cast<mapped::Engine*> (mapped::getPlugin().createEngine())) {}
    ~Circuit() { mapped::getPlugin().destroyEngine (engine); }

    template <class T>
    T& chip (std::int64_t id) const { return *dynamic_cast<T*> (engine->getObjectChip (id)); }

    void sinkInto (std::int64_t sinkId) { chip<control::CommandSink> (sinkId).setCallback (countCommand, &commands); }

    mapped::Engine* engine;
    int commands = 0;
};

void BM_ControllerEventThroughACircuit (benchmark::State& state)
{
    Circuit circuit;
    auto& engine = *circuit.engine;
    engine.createObject ("MidiEventSource", 1);
    engine.createObject ("MidiEventDispatch", 2);
    engine.createObject ("NormalActionTrigger", 3);
    engine.createObject ("CommandSink", 4);
    engine.connect (1, "output", 2, "incoming");
    engine.connect (2, "normal", 3, "normal");
    engine.connect (3, "output", 4, "input");
    engine.setPortValue (3, "action", "SetNormal", false);
    circuit.chip<control::NormalActionTrigger> (3).setPrototype (
        control::ControlCommand (control::ControlAddress (2, 1, 12), control::ControlAction()), false);
    circuit.sinkInto (4);

    auto& source = circuit.chip<midi::MidiEventSource> (1);
    int value = 0;

    for (auto _ : state)
    {
        source.setInput (midi::MidiEvent (juce::MidiMessage::controllerEvent (1, 7, value), midi::MidiEvent::Plain));
        value = (value + 1) & 0x7f;
    }

    state.counters["commands"] = circuit.commands;
}
BENCHMARK (BM_ControllerEventThroughACircuit)->Unit (benchmark::kMicrosecond);

void BM_FourJogWheels (benchmark::State& state)
{
    constexpr int decks = 4;
    std::vector<std::unique_ptr<Circuit>> circuits;

    for (int d = 0; d < decks; ++d)
    {
        auto circuit = std::make_unique<Circuit>();
        auto& engine = *circuit->engine;
        engine.createObject ("JogHandlerTick", 1);
        engine.createObject ("ScratchActionTrigger", 2);
        engine.createObject ("CommandSink", 3);
        for (const auto& [from, to] : std::vector<std::pair<const char*, const char*>> {
                 { "Touch", "touch" }, { "Move", "move" }, { "Use Position", "usePosition" }, { "Velocity", "speed" },
                 { "Position", "position" }, { "TimeStamp", "timeStamp" }, { "Should PitchBend", "should Pitch Bend" }, { "Commit", "input" } })
            engine.connect (1, from, 2, to);
        engine.connect (2, "output", 3, "input");
        engine.setPortValue (2, "action", "SetScratch", false);
        circuit->chip<control::ScratchActionTrigger> (2).setPrototype (
            control::ControlCommand (control::ControlAddress (1, (std::uint8_t) (d + 1), 40), control::ControlAction()), false);
        circuit->sinkInto (3);
        engine.setPortValue (1, "Touch On TimeStamp", "1", true);
        circuits.push_back (std::move (circuit));
    }

    double ms = 1.0;
    int value = 65;

    for (auto _ : state)
    {
        ms += 1.0;
        value = value == 65 ? 127 : 65;

        for (auto& circuit : circuits)
        {
            midi::MidiEventPin pin;
            pin.setEvent (midi::MidiEvent (juce::MidiMessage::controllerEvent (1, 16, value).withTimeStamp (ms / 1000.0), midi::MidiEvent::Plain));
            circuit->engine->getObjectChip (1)->findInput ("Midi")->assignFrom (pin);
        }
    }

    state.counters["commands"] = circuits[0]->commands;
}
BENCHMARK (BM_FourJogWheels)->Unit (benchmark::kMicrosecond);

} // namespace
