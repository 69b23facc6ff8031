// The MIDI input mapping set's dispatch, on the message thread.
// - 10 000 events against 1 000 mappings (4 decks x 250: 125 controls each, every one also
//   mapped under a modifier) with a trivial preset circuit: at most 10 us per event, so a
//   1 kHz jog stream costs at most 1 % of a core. One iteration is the 10 000 events.
// - The look-up of an event's mappings against a naive linear scan over the same 1 000
//   mappings: the key index should be at least 10 times faster.

#include "control/ControlCenter.h"
#include "mapped/PluginRegistry.h"
#include "midi/MidiMappingSets.h"
#include "midi/MidiMappingPreset.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{

// The note's state to the control: the least a preset's circuit does.
const char* const trivialCircuit = R"(<graph plugin="mapped" name="Untitled"><objects>
  <object id="1" name="event-0" classname="MidiEventSource"/>
  <object id="2" name="dispatch" classname="MidiEventDispatch"/>
  <object id="3" name="action-0" classname="LogicActionTrigger"><port name="action" value="SetLogic"/></object>
  <object id="4" name="command" classname="CommandSink"/>
</objects><flow-connections>
  <connection id="1" source-object-id="1" source-name="output" destination-object-id="2" destination-name="incoming"/>
  <connection id="2" source-object-id="2" source-name="logic" destination-object-id="3" destination-name="logic"/>
  <connection id="3" source-object-id="3" source-name="output" destination-object-id="4" destination-name="input"/>
</flow-connections></graph>)";

struct Trivial final : mapping::MappingPreset
{
    Trivial() : MappingPreset ("Trivial", 900, trivialCircuit) {}

    int getEventKind() const override { return midi::noteInput; }
    int getValueKind() const override { return midi::triggerOutput; }
    int getNumOptions() const override { return 0; }
    void saveOptions (mapping::PresetParameters&) override {}
    void loadOptions (const mapping::PresetParameters&) override {}
    std::unique_ptr<mapping::MappingOptionEditor> createOptionEditor (int) override { return nullptr; }
};

constexpr int decks = 4;
constexpr int controlsPerDeck = 125;
constexpr std::uint32_t shift = 1;

midi::MidiEvent eventOf (int deck, int control, bool on, std::uint32_t modifiers)
{
    // Notes for the first half of a deck's controls, controllers for the rest.
    const auto message = control < 64 ? juce::MidiMessage::noteOn (deck + 1, control, static_cast<juce::uint8> (on ? 100 : 0))
                                       : juce::MidiMessage::controllerEvent (deck + 1, control, on ? 127 : 0);
    midi::MidiEvent event (message, midi::MidiEvent::Plain);
    event.setModifiers (modifiers);
    return event;
}

/** 1 000 mappings on a control centre that knows no control, and 10 000 events on them: a
    tenth under a modifier that only the plain control has (they fall back). */
struct Desk
{
    Desk()
    {
        mapped::publishPlugin();

        for (int deck = 0; deck < decks; ++deck)
            for (int control = 0; control < controlsPerDeck; ++control)
                for (const auto modifiers : { 0u, shift })
                {
                    control::EventMapping mapping;
                    mapping.addEvent (eventOf (deck, control, true, modifiers));
                    mapping.addCommand (control::ControlCommand (
                        control::ControlAddress (control::ControlAddress::player, static_cast<std::uint8_t> (deck + 1),
                                                 static_cast<std::uint8_t> (modifiers == 0 ? control : control + 128)),
                        control::ControlAction()));
                    set.addMapping (mapping, mapping::PresetParameters (preset.get()), -1);
                }

        std::mt19937 random (96);
        for (int i = 0; i < 10000; ++i)
        {
            const auto modifiers = random() % 10 == 0 ? 2u : random() % 2 == 0 ? shift : 0u;
            events.push_back (eventOf ((int) (random() % decks), (int) (random() % controlsPerDeck), random() % 2 == 0, modifiers));
        }
    }

    control::ControlCenter centre;
    core::Ref<Trivial> preset { new Trivial() };
    midi::MidiEventMappingSet set { &centre };
    std::vector<midi::MidiEvent> events;
};

void BM_TenThousandEventsThroughOneThousandMappings (benchmark::State& state)
{
    Desk desk;
    std::int64_t commands = 0;

    struct Counter final : mapping::ChipPinListener
    {
        explicit Counter (std::int64_t& n) : count (n) {}
        void chipPinChanged (mapping::ChipPin*) override { ++count; }
        std::int64_t& count;
    } counter (commands);
    desk.set.getOutput().addListener (&counter);

    for (auto _ : state)
        for (const auto& event : desk.events)
            desk.set.handleEvent (event);

    desk.set.getOutput().removeListener (&counter);
    state.counters["us_per_event"] = benchmark::Counter (static_cast<double> (state.iterations()) * 10000.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["commands_per_pass"] = static_cast<double> (commands) / static_cast<double> (state.iterations());
}
BENCHMARK (BM_TenThousandEventsThroughOneThousandMappings)->Unit (benchmark::kMillisecond);

void BM_LookUpThroughTheKeyIndex (benchmark::State& state)
{
    Desk desk;
    std::vector<control::EventMapping> found;
    std::vector<int> indices;
    std::size_t hits = 0;

    for (auto _ : state)
        for (const auto& event : desk.events)
        {
            found.clear();
            indices.clear();
            desk.set.findConflicts (event, found, indices);
            hits += found.size();
        }

    benchmark::DoNotOptimize (hits);
    state.counters["us_per_event"] = benchmark::Counter (static_cast<double> (state.iterations()) * 10000.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_LookUpThroughTheKeyIndex)->Unit (benchmark::kMillisecond);

// The same answers by walking every mapping and every event of it.
void BM_LookUpByLinearScan (benchmark::State& state)
{
    Desk desk;
    std::vector<control::EventMapping> all;

    for (int deck = 0; deck < decks; ++deck)
        for (int control = 0; control < controlsPerDeck; ++control)
            for (const auto modifiers : { 0u, shift })
            {
                control::EventMapping one;
                desk.set.getMapping (desk.set.makeMappingFor (control::ControlAddress (
                                         control::ControlAddress::player, static_cast<std::uint8_t> (deck + 1),
                                         static_cast<std::uint8_t> (modifiers == 0 ? control : control + 128))),
                                     0, one);
                all.push_back (one);
            }

    std::vector<control::EventMapping> found;
    std::size_t hits = 0;

    for (auto _ : state)
        for (const auto& event : desk.events)
        {
            found.clear();
            const auto key = event.getEventId();

            for (const auto& mapping : all)
                for (int e = 0; e < mapping.getNumEvents(); ++e)
                    if (mapping.getEvent (e).getEventId() == key)
                    {
                        found.push_back (mapping);
                        break;
                    }

            hits += found.size();
        }

    benchmark::DoNotOptimize (hits);
    state.counters["us_per_event"] = benchmark::Counter (static_cast<double> (state.iterations()) * 10000.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_LookUpByLinearScan)->Unit (benchmark::kMillisecond);

} // namespace
