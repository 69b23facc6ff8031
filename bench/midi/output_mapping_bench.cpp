// MIDI feedback on the message thread: a controller with 300 LED mappings hears "StateRequest"
// and the control centre republishes every output state. Target: everything rendered leaves in
// one buffer per loop turn, and the rendering takes at most 5 ms. One iteration is one such
// request, with the loop turn's hand-over.

#include "control/ControlCenter.h"
#include "control/Controlled.h"
#include "midi/MidiControllerMapping.h"
#include "support/TestAliases.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{

constexpr int decks = 3;
constexpr int lampsPerDeck = 100;

/** 100 lamps on each of three decks, every one lit. */
class Lamps final : public control::Controlled
{
public:
    Lamps (std::uint8_t instance, control::Controllable* next) : Controlled (next)
    {
        setOwnerInfo (control::ControlAddress::player, instance, "Player");

        for (int i = 0; i < lampsPerDeck; ++i)
            addControl (new control::LogicMethodValueControl<Lamps> (*this, &Lamps::set, &Lamps::get), static_cast<std::uint8_t> (i + 1),
                        "Lamp" + juce::String (i), "Lamp", control::ControlDescription::inputOutput, false);
    }
    void set (bool) {}
    bool get() const { return true; }
};

struct Counter final : mapping::ChipPinListener
{
    explicit Counter (midi::MidiBufferPin& p) : pin (p) { pin.addListener (this); }
    ~Counter() override { pin.removeListener (this); }
    void chipPinChanged (mapping::ChipPin*) override
    {
        ++buffers;
        messages += pin.getBuffer().getNumEvents();
    }
    midi::MidiBufferPin& pin;
    std::int64_t buffers = 0, messages = 0;
};

void BM_StateRequestAndRefreshOf300Lamps (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    Lamps c (3, nullptr), b (2, &c), a (1, &b);
    control::ControlCenter centre;
    centre.setHead (&a);
    zindo::test::TestAliases aliases;
    juce::String document = "<output-mappings><device-event name=\"StateRequest\">";

    for (int i = 0; i < 16; ++i)
        document << "<midi type=\"CC\" parameter=\"" << (100 + i) << "\" channel=\"16\" value=\"1\"/>";
    document << "</device-event>";

    for (int d = 0; d < decks; ++d)
        for (int i = 0; i < lampsPerDeck; ++i)
        {
            const auto alias = "lamp" + juce::String (d) + "." + juce::String (i);
            aliases.registerAlias (alias, control::ControlAddress (control::ControlAddress::player, static_cast<std::uint8_t> (d + 1),
                                                                   static_cast<std::uint8_t> (i + 1)));
            document << "<mapping><control alias=\"" << alias << "\" value=\"true\"/><midi type=\"Note\" parameter=\"" << i
                     << "\" channel=\"" << (d + 1) << "\" value=\"127\"/></mapping>";
        }
    document << "</output-mappings>";

    for (auto* lamps : { &a, &b, &c })
        centre.registerControls (*lamps);

    core::Ref<midi::MidiControllerMapping> controller (new midi::MidiControllerMapping (&centre, &aliases));
    centre.addControllerMapping (controller);
    controller->getMidiOutSet().readXml (*juce::parseXML (document), &aliases);
    Counter handedOver (controller->getInvoker().getMidiBufferPin());
    auto& output = controller->getMidiOutSet().getOutput();

    for (auto _ : state)
    {
        controller->getMidiOutSet().sendDeviceEvent ("StateRequest", false);
        centre.refreshOutputs();
        // The loop turn's hand-over.
        output.handOver();
    }

    centre.removeAllControllerMappings();
    centre.setHead (nullptr);
    state.counters["buffers_per_turn"] = static_cast<double> (handedOver.buffers) / static_cast<double> (state.iterations());
    state.counters["messages_per_turn"] = static_cast<double> (handedOver.messages) / static_cast<double> (state.iterations());
}
BENCHMARK (BM_StateRequestAndRefreshOf300Lamps)->Unit (benchmark::kMillisecond);

} // namespace
