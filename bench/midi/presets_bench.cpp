// The MIDI mapping presets' circuits, as mappings build and run them on the message thread.
// - The 52 preset graphs (44 MIDI, 8 keyboard) build from their documents: under 50 ms in all.
// - A controller with 200 mappings loads (circuits from templates plus parameters): under 100 ms.
// - One event through one mapping's circuit: under 20 us, for each preset.
// - One circuit holds under 30 KB of the heap (counters "bytes", the presets' average, and
//   "largest", from glibc's allocator).
// - Jog wheels through the "Touch" preset: 1000 events/s on each of 4 decks should cost under
//   5 % of the message thread. One iteration is one millisecond of the four wheels, so its time
//   over 1 ms is the share of the thread (1 us: 0.1 %).

#include "BenchSmoke.h"

#include "control/PresetInstance.h"
#include "mapped/Plugin.h"
#include "mapped/PluginRegistry.h"
#include "midi/MidiEvent.h"
#include "midi/MidiMappingPreset.h"
#include "midi/MidiMappingSets.h"
#include "midi/MidiPresetRegistry.h"
#include "support/FakeTimerSource.h"
#include "velqa/ui/settings/KeyboardPresetRegistry.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace
{

/** The program's presets as registered at start, each with the parameters of a new mapping;
    circuits built with the published plug-in and timers the benchmark's own. */
struct Presets
{
    Presets()
    {
        mapped::publishPlugin();
        velqa::registerMappingPresets();
        auto& midiPresets = *midi::getMidiPresetRegistry();

        for (std::size_t i = 0; i < midiPresets.getCount(); ++i)
            midi.push_back (parametersOf (*midiPresets.getAt (i)));

        const auto& keys = velqa::getKeyboardPresetRegistry();

        for (std::size_t i = 0; i < keys.getCount(); ++i)
            keyboard.push_back (parametersOf (*keys.getAt (i)));
    }

    static mapping::PresetParameters parametersOf (mapping::MappingPreset& preset)
    {
        mapping::PresetParameters parameters;
        preset.makePresetParameters (parameters);
        return parameters;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    zindo::test::FakeTimerSource timers;
    std::vector<mapping::PresetParameters> midi, keyboard;
};

Presets& presets()
{
    static Presets all;
    return all;
}

/** The events a mapping of the preset learns, and what one of them sends: a program change, a
    note, a control change; for a jog the touch sensor first (a note), then the movements. */
std::vector<midi::MidiEvent> learnedEvents (const mapping::MappingPreset& preset, int offset)
{
    const auto event = [] (const juce::MidiMessage& m) { return midi::MidiEvent (m, midi::MidiEvent::Plain); };
    const auto channel = 1 + offset % 16, number = (offset / 16) % 120;
    std::vector<midi::MidiEvent> events;

    if (preset.isSequencePreset())
    {
        for (int i = 0; i < preset.getNumEvents(); ++i)
            events.push_back (preset.getEventName (i) == "Touch" ? event (juce::MidiMessage::noteOn (channel, number, 1.0f))
                                                                 : event (juce::MidiMessage::controllerEvent (channel, number + i, 0)));
        return events;
    }

    switch (preset.getEventKind())
    {
        case midi::programChangeInput: events.push_back (event (juce::MidiMessage::programChange (channel, number))); break;
        case midi::noteInput: events.push_back (event (juce::MidiMessage::noteOn (channel, number, 1.0f))); break;
        default: events.push_back (event (juce::MidiMessage::controllerEvent (channel, number, 0))); break;
    }

    return events;
}

control::EventMapping mappingOf (const std::vector<midi::MidiEvent>& events, int offset)
{
    control::EventMapping mapping;

    for (const auto& e : events)
        mapping.addEvent (e);

    mapping.addCommand (control::ControlCommand (control::ControlAddress (1, 1, static_cast<std::uint8_t> (1 + offset % 150)),
                                                 control::ControlAction()));
    return mapping;
}

void BM_ThePresetGraphsBuild (benchmark::State& state)
{
    auto& all = presets();
    int built = 0;

    for (auto _ : state)
    {
        for (const auto* list : { &all.midi, &all.keyboard })
            for (const auto& parameters : *list)
            {
                mapping::PresetInstance instance (parameters);
                built += instance.hasGraph() ? 1 : 0;
            }
    }

    state.counters["graphs"] = benchmark::Counter (static_cast<double> (built) / static_cast<double> (state.iterations()));
}
BENCHMARK (BM_ThePresetGraphsBuild)->Unit (benchmark::kMillisecond);

void BM_AControllerWith200MappingsLoads (benchmark::State& state)
{
    auto& all = presets();
    auto& registry = *midi::getMidiPresetRegistry();

    for (auto _ : state)
    {
        core::Ref<midi::MidiEventMappingSet> set (new midi::MidiEventMappingSet (nullptr));

        for (int i = 0; i < 200; ++i)
        {
            const auto position = static_cast<std::size_t> (i) % all.midi.size();
            set->addMapping (mappingOf (learnedEvents (*registry.getAt (position), i), i), all.midi[position], -1);
        }

        state.PauseTiming();
        set = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK (BM_AControllerWith200MappingsLoads)->Unit (benchmark::kMillisecond);

/** One mapping of the preset in a set of its own; each run sends the next of two messages. */
struct OneMapping
{
    explicit OneMapping (std::size_t position) : set (new midi::MidiEventMappingSet (nullptr))
    {
        const auto preset = midi::getMidiPresetRegistry()->getAt (position);
        name = preset->getName();
        const auto events = learnedEvents (*preset, 0);
        set->addMapping (mappingOf (events, 0), presets().midi[position], -1);
        set->getOutput().addListener (&commands);
        const auto& first = events.front().getMessage();

        if (preset->isSequencePreset())
        {
            // The wheel is touched (or moving) and turns.
            const auto& movement = events.back().getMessage();
            set->handleEvent (midi::MidiEvent (first.withTimeStamp (0.001), midi::MidiEvent::Plain));
            messages = { juce::MidiMessage::controllerEvent (movement.getChannel(), movement.getControllerNumber(), 65),
                         juce::MidiMessage::controllerEvent (movement.getChannel(), movement.getControllerNumber(), 70) };
        }
        else if (first.isNoteOn())
        {
            messages = { first, juce::MidiMessage::noteOff (first.getChannel(), first.getNoteNumber()) };
        }
        else if (first.isController())
        {
            messages = { juce::MidiMessage::controllerEvent (first.getChannel(), first.getControllerNumber(), 0),
                         juce::MidiMessage::controllerEvent (first.getChannel(), first.getControllerNumber(), 90) };
        }
        else
        {
            messages = { first, first };
        }
    }

    ~OneMapping() { set->getOutput().removeListener (&commands); }

    void send (int i, double ms)
    {
        set->handleEvent (midi::MidiEvent (messages[static_cast<std::size_t> (i & 1)].withTimeStamp (ms / 1000.0),
                                           midi::MidiEvent::Plain));
    }

    struct Count final : mapping::ChipPinListener
    {
        void chipPinChanged (mapping::ChipPin*) override { ++commands; }
        std::int64_t commands = 0;
    };

    core::Ref<midi::MidiEventMappingSet> set;
    juce::String name;
    std::vector<juce::MidiMessage> messages;
    Count commands;
};

void BM_OneEventThroughAPresetsCircuit (benchmark::State& state)
{
    presets();
    OneMapping mapping (static_cast<std::size_t> (state.range (0)));
    int i = 0;
    double ms = 1.0;

    for (auto _ : state)
        mapping.send (++i, ms += 1.0);

    state.SetLabel (mapping.name.toStdString());
    state.counters["commands"] = benchmark::Counter (static_cast<double> (mapping.commands.commands) / static_cast<double> (state.iterations()));
}
BENCHMARK (BM_OneEventThroughAPresetsCircuit)->DenseRange (0, midi::numMidiPresets - 1)->Unit (benchmark::kMicrosecond);

void BM_ACircuitsHeap (benchmark::State& state)
{
    auto& all = presets();
    constexpr int copies = 20;
    double average = 0.0, largest = 0.0;
    juce::String largestName;

    for (auto _ : state)
    {
        double total = 0.0;

        for (std::size_t p = 0; p < all.midi.size(); ++p)
        {
            std::vector<std::unique_ptr<mapping::PresetInstance>> held;
            held.reserve (copies);
            const auto before = mallinfo2().uordblks;

            for (int i = 0; i < copies; ++i)
                held.push_back (std::make_unique<mapping::PresetInstance> (all.midi[p]));

            const auto bytes = static_cast<double> (mallinfo2().uordblks - before) / copies;
            total += bytes;

            if (bytes > largest)
            {
                largest = bytes;
                largestName = all.midi[p].getPresetName();
            }
        }

        average = total / static_cast<double> (all.midi.size());
    }

    state.SetLabel ("largest: " + largestName.toStdString());
    state.counters["bytes"] = average;
    state.counters["largest"] = largest;
}
BENCHMARK (BM_ACircuitsHeap)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));

void BM_FourTouchJogWheels (benchmark::State& state)
{
    presets();
    auto& registry = *midi::getMidiPresetRegistry();
    std::size_t touch = 0;

    while (touch < registry.getCount() && registry.getAt (touch)->getName() != "Touch")
        ++touch;

    std::vector<std::unique_ptr<OneMapping>> decks;

    for (int d = 0; d < 4; ++d)
        decks.push_back (std::make_unique<OneMapping> (touch));

    int i = 0;
    double ms = 1.0;

    for (auto _ : state)
    {
        ms += 1.0;
        ++i;

        for (auto& deck : decks)
            deck->send (i, ms);
    }

    state.SetLabel (decks[0]->name.toStdString());
    state.counters["commands"] = benchmark::Counter (static_cast<double> (decks[0]->commands.commands));
}
BENCHMARK (BM_FourTouchJogWheels)->Unit (benchmark::kMicrosecond);

} // namespace
