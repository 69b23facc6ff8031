#pragma once

#include "control/ControlCommand.h"
#include "mapped/PluginRegistry.h"
#include "midi/MidiMappingSets.h"
#include "midi/MidiPresetRegistry.h"
#include "support/FakeTimerSource.h"
#include "velqa/ui/settings/KeyboardPresetRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zindo::test
{

/** The program's presets as the start-up registers them, circuits built with the published
    chip plug-in, and a clock the test moves. */
struct PresetTest : ::testing::Test
{
    PresetTest()
    {
        mapped::publishPlugin();
        velqa::registerMappingPresets();
    }

    static midi::MidiPresetRegistry& presets() { return *midi::getMidiPresetRegistry(); }

    static core::Ref<mapping::MappingPreset> preset (const juce::String& name)
    {
        auto found = presets().getByKey (name);
        EXPECT_NE (found, nullptr) << name;
        return found;
    }

    /** What a new mapping of the preset stores: fresh editors. */
    static mapping::PresetParameters freshParameters (mapping::MappingPreset& preset)
    {
        preset.deleteOptionEditors();
        mapping::PresetParameters parameters;
        preset.makePresetParameters (parameters);
        return parameters;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    FakeTimerSource clock;
};

/** One command a circuit sent, with the clock's time since the test began. */
struct Sent
{
    double atMs;
    control::ControlCommand command;

    std::int32_t kind() const { return command.getAction().getKind(); }
    control::ControlValue operand() const { return command.getAction().getOperand(); }
};

/** A mapping of one preset in an input mapping set of its own (no control centre): the events
    given, the target control, the preset's parameters; what its circuit sends is recorded. */
class Mapped final : private mapping::ChipPinListener
{
public:
    Mapped (FakeTimerSource& timers, const mapping::PresetParameters& parameters, std::vector<midi::MidiEvent> learned,
            const control::ControlAddress& target = control::ControlAddress (1, 1, 7))
        : clock (timers), start (timers.now), set (new midi::MidiEventMappingSet (nullptr))
    {
        control::EventMapping mapping;

        for (const auto& event : learned)
            mapping.addEvent (event);

        mapping.addCommand (control::ControlCommand (target, control::ControlAction()));
        set->addMapping (mapping, parameters, -1);
        set->getOutput().addListener (this);
    }

    ~Mapped() override { set->getOutput().removeListener (this); }

    /** Hands the message to the set, stamped with the clock's time (seconds, as devices stamp). */
    void send (const juce::MidiMessage& message)
    {
        auto stamped = message;
        stamped.setTimeStamp (clock.now / 1000.0);
        set->handleEvent (midi::MidiEvent (stamped, midi::MidiEvent::Plain));
    }

    /** The commands sent so far, forgotten. */
    std::vector<Sent> take() { return std::exchange (sent, {}); }

    /** The times of the commands sent so far, forgotten. */
    std::vector<double> takeTimes()
    {
        std::vector<double> times;

        for (const auto& s : take())
            times.push_back (s.atMs);

        return times;
    }

    midi::MidiEventMappingSet& getSet() noexcept { return *set; }

private:
    void chipPinChanged (mapping::ChipPin* pin) override
    {
        sent.push_back ({ clock.now - start, static_cast<control::ControlCommandPin*> (pin)->getCommand() });
    }

    FakeTimerSource& clock;
    double start;
    core::Ref<midi::MidiEventMappingSet> set;
    std::vector<Sent> sent;
};

inline juce::MidiMessage noteOn (int note, int velocity = 127) { return juce::MidiMessage (0x90, note, velocity); }
inline juce::MidiMessage noteOff (int note) { return juce::MidiMessage (0x80, note, 0); }
inline juce::MidiMessage controller (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); }

inline midi::MidiEvent learnt (const juce::MidiMessage& message) { return midi::MidiEvent (message, midi::MidiEvent::Plain); }

} // namespace zindo::test
