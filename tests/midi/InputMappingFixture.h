#pragma once

// What the input mapping tests share: a control centre with a recording deck, mixer and effect
// unit behind it, one logic modifier, an alias table, the program's MIDI presets and a few
// presets of the tests' own, and helpers that make events and mappings.

#include "MidiFixture.h"
#include "control/ControlCenter.h"
#include "control/Controlled.h"
#include "control/ModifierState.h"
#include "midi/MidiMappingPreset.h"
#include "midi/MidiMappingSets.h"
#include "support/MidiPresets.h"
#include "support/TestAliases.h"

#include <map>

namespace juce
{
// Logs read as their lines in a failure.
inline void PrintTo (const StringArray& lines, std::ostream* out)
{
    *out << "{ \"" << lines.joinIntoString ("\", \"") << "\" }";
}
} // namespace juce

namespace zindo::test
{

using control::ControlAddress;
using midi::MidiEvent;

/** Deck 1: every value it is given goes into the log, in order ("SlipMode on", "LoopIn"). */
class RecordingDeck final : public control::Controlled
{
public:
    static constexpr std::uint8_t playPause = 0x01, cue = 0x03, loopIn = 0x08, reloop = 0x0b, slipMode = 0x59;

    RecordingDeck (juce::StringArray& sharedLog, control::Controllable* next) : Controlled (next), log (sharedLog)
    {
        using namespace control;
        setOwnerInfo (ControlAddress::player, 1, "Player");
        const auto io = ControlDescription::inputOutput;
        addControl (new LogicMethodValueControl<RecordingDeck> (*this, &RecordingDeck::setPlaying, &RecordingDeck::isPlaying),
                    playPause, "PlayPause", "Play/Pause", io, false);
        addControl (new LogicMethodValueControl<RecordingDeck> (*this, &RecordingDeck::setCue, &RecordingDeck::isCueing), cue,
                    "Cue", "Cue", io, false);
        addControl (loopIn, "LoopIn", "Loop In", new TriggerMethodInputControl<RecordingDeck> (*this, &RecordingDeck::triggerLoopIn));
        addControl (new LogicMethodValueControl<RecordingDeck> (*this, &RecordingDeck::setReloop, &RecordingDeck::isLooping),
                    reloop, "ReloopOnOff", "Reloop", io, false);
        addControl (new LogicMethodValueControl<RecordingDeck> (*this, &RecordingDeck::setSlip, &RecordingDeck::isSlipping),
                    slipMode, "SlipMode", "Slip Mode", io, false);
    }

    static ControlAddress address (std::uint8_t control) { return ControlAddress (ControlAddress::player, 1, control); }

    void setPlaying (bool on) { record ("PlayPause", playing = on); }
    bool isPlaying() const { return playing; }
    void setCue (bool on) { record ("Cue", cueing = on); }
    bool isCueing() const { return cueing; }
    void triggerLoopIn() { log.add ("LoopIn"); }
    void setReloop (bool on) { record ("ReloopOnOff", looping = on); }
    bool isLooping() const { return looping; }
    void setSlip (bool on) { record ("SlipMode", slipping = on); }
    bool isSlipping() const { return slipping; }

    juce::StringArray& log;
    bool playing = false, cueing = false, looping = false, slipping = false;

private:
    void record (const char* name, bool on) { log.add (juce::String (name) + (on ? " on" : " off")); }
};

/** A Normal control of its own family, logged with its value ("VolumeA 0.5"). */
class RecordingLevel final : public control::Controlled
{
public:
    RecordingLevel (std::uint8_t family, std::uint8_t control, const juce::String& controlName, juce::StringArray& sharedLog,
                    control::Controllable* next = nullptr)
        : Controlled (next), name (controlName), log (sharedLog)
    {
        setOwnerInfo (family, 1, controlName);
        address = addControl (new control::NormalMethodValueControl<RecordingLevel> (*this, &RecordingLevel::setLevel,
                                                                                     &RecordingLevel::getLevel),
                              control, controlName, controlName, control::ControlDescription::inputOutput, false);
    }

    void setLevel (double v)
    {
        level = v;
        log.add (name + " " + juce::String (v, 3));
    }
    double getLevel() const { return level; }

    juce::String name;
    juce::StringArray& log;
    ControlAddress address;
    double level = 0.5;
};

/** Graph documents of the tests' own presets, in the chip plug-in's form. */
inline juce::String graphOf (const juce::String& objects, const juce::String& connections)
{
    return "<graph plugin=\"mapped\" name=\"Untitled\"><objects>" + objects + "</objects><flow-connections>" + connections
           + "</flow-connections></graph>";
}

inline juce::String objectOf (int id, const char* name, const char* className, const juce::String& ports = {})
{
    return "<object id=\"" + juce::String (id) + "\" name=\"" + name + "\" classname=\"" + className + "\">" + ports
           + "</object>";
}

inline juce::String portOf (const char* name, const char* value)
{
    return juce::String ("<port name=\"") + name + "\" value=\"" + value + "\"/>";
}

inline juce::String wiresOf (std::initializer_list<std::tuple<int, const char*, int, const char*>> wires)
{
    juce::String text;
    int id = 0;
    for (const auto& [from, output, to, input] : wires)
        text << "<connection id=\"" << ++id << "\" source-object-id=\"" << from << "\" source-name=\"" << output
             << "\" destination-object-id=\"" << to << "\" destination-name=\"" << input << "\"/>";
    return text;
}

/** A preset of the tests: its graph only, no options. */
class TestPreset final : public mapping::MappingPreset
{
public:
    TestPreset (const juce::String& name, lube::Id id, const juce::String& graph) : MappingPreset (name, id, graph) {}

    int getEventKind() const override { return midi::noteInput; }
    int getValueKind() const override { return midi::triggerOutput; }
    int getNumOptions() const override { return 0; }
    void saveOptions (mapping::PresetParameters&) override {}
    void loadOptions (const mapping::PresetParameters&) override {}
    std::unique_ptr<mapping::MappingOptionEditor> createOptionEditor (int) override { return nullptr; }
};

/** The program's presets ("Holder Button": the note's state set on the control; "Trigger
    Button": a press triggers the control), and the tests' own shapes that no program preset has:
    - "Holder Pair": the note's state set on two commands' controls;
    - "Two Events": event 0's note state set on the control, event 1's inverted. */
inline void registerTestPresets()
{
    auto& registry = registerProgramMidiPresets();

    if (registry.getByKey ("Holder Pair") != nullptr)
        return;

    const auto source = objectOf (1, "event-0", "MidiEventSource") + objectOf (2, "dispatch", "MidiEventDispatch")
                        + objectOf (3, "command", "CommandSink");
    const auto setLogic = [] (int id, const char* name) {
        return objectOf (id, name, "LogicActionTrigger", portOf ("action", "SetLogic"));
    };
    const auto add = [&registry] (mapping::MappingPreset* preset) {
        registry.addWithKey (preset->getName(), preset->getId(), preset);
    };

    add (new TestPreset ("Holder Pair", 102,
                         graphOf (source + setLogic (4, "action-0") + setLogic (5, "action-1"),
                                  wiresOf ({ { 1, "output", 2, "incoming" }, { 2, "logic", 4, "logic" }, { 2, "logic", 5, "logic" },
                                             { 4, "output", 3, "input" }, { 5, "output", 3, "input" } }))));
    add (new TestPreset ("Two Events", 104,
                         graphOf (source + setLogic (4, "action-0") + objectOf (5, "event-1", "MidiEventSource")
                                      + objectOf (6, "dispatch-1", "MidiEventDispatch") + objectOf (7, "inverse", "LogicInvert"),
                                  wiresOf ({ { 1, "output", 2, "incoming" }, { 2, "logic", 4, "logic" }, { 5, "output", 6, "incoming" },
                                             { 6, "logic", 7, "input" }, { 7, "output", 4, "logic" }, { 4, "output", 3, "input" } }))));
}

/** The preset of that name with these option values (object, key, value). */
inline mapping::PresetParameters presetOf (const juce::String& name,
                                           std::initializer_list<std::tuple<const char*, const char*, const char*>> values = {})
{
    // As a new mapping gets them: the option editors' defaults.
    const auto preset = midiPresetNamed (name);
    mapping::PresetParameters parameters (preset.get());
    if (preset != nullptr)
    {
        preset->deleteOptionEditors();
        preset->makePresetParameters (parameters);
    }
    for (const auto& [object, key, value] : values)
        parameters.getObjectValues (object)[key] = value;
    return parameters;
}

inline MidiEvent note (int number, bool on = true, std::uint32_t modifiers = 0)
{
    MidiEvent event (on ? juce::MidiMessage::noteOn (1, number, static_cast<juce::uint8> (100)) : juce::MidiMessage::noteOff (1, number),
                     MidiEvent::Plain);
    event.setModifiers (modifiers);
    return event;
}

inline MidiEvent controller (int number, int value, std::uint32_t modifiers = 0)
{
    MidiEvent event (juce::MidiMessage::controllerEvent (1, number, value), MidiEvent::Plain);
    event.setModifiers (modifiers);
    return event;
}

/** Events (by their messages) to commands, each with an empty action. */
inline control::EventMapping mappingOf (std::initializer_list<MidiEvent> events, std::initializer_list<ControlAddress> controls)
{
    control::EventMapping mapping;
    for (const auto& event : events)
        mapping.addEvent (event);
    for (const auto& address : controls)
        mapping.addCommand (control::ControlCommand (address, control::ControlAction()));
    return mapping;
}

/** The target of a control: the key that lists its mappings. */
inline control::EventMapping targetOf (const ControlAddress& address) { return mappingOf ({}, { address }); }

/** Hears the modifiers of the centre. */
struct ModifierLog final : control::Modifiable
{
    explicit ModifierLog (juce::StringArray& sharedLog) : log (sharedLog) {}
    void modifierChanged (control::Modifiers*, control::Channel<control::Mod> channel, const control::ControlValue& value) override
    {
        log.add ("mod" + juce::String (static_cast<int> (channel.number)) + " " + value.toString());
    }
    juce::StringArray& log;
};

/** A control centre with deck 1, the mixer's "VolumeA" and the effect's "Amount" in its chain,
    the logic modifier 1 ("shift"), the aliases of those controls, and an input set on it. */
struct InputMappingTest : MidiTest
{
    static constexpr std::uint32_t shiftBits = 1;

    InputMappingTest()
    {
        registerTestPresets();
        control::ModifierState::clearLayout();
        control::ModifierState::defineModifierKind (1, control::ModifierState::logicKind);
        centre.defineModifier (1, "shift", "Shift", control::ControlValue::logicType);
        centre.setHead (&deck);
        centre.registerControls (deck);
        centre.registerControls (volume);
        centre.registerControls (amount);
        centre.addModifiersListener (&modifiers);

        aliases.registerAlias ("fam(Player)[0x1].PlayPause", RecordingDeck::address (RecordingDeck::playPause));
        aliases.registerAlias ("fam(Player)[0x1].Cue", RecordingDeck::address (RecordingDeck::cue));
        aliases.registerAlias ("fam(Player)[0x1].LoopIn", RecordingDeck::address (RecordingDeck::loopIn));
        aliases.registerAlias ("fam(Player)[0x1].ReloopOnOff", RecordingDeck::address (RecordingDeck::reloop));
        aliases.registerAlias ("fam(Player)[0x1].SlipMode", RecordingDeck::address (RecordingDeck::slipMode));
        aliases.registerAlias ("fam(Mixer).VolumeA", volume.address);
        aliases.registerAlias ("fam(Fx).Amount", amount.address);
        aliases.registerAlias ("mod(ShiftLogic1)", shift);
    }

    ~InputMappingTest() override
    {
        centre.removeModifiersListener (&modifiers);
        centre.setHead (nullptr);
        control::ModifierState::clearLayout();
    }

    void add (std::initializer_list<MidiEvent> events, std::initializer_list<ControlAddress> controls, const juce::String& preset,
              int index = -1)
    {
        set.addMapping (mappingOf (events, controls), presetOf (preset), index);
    }

    juce::StringArray log;
    RecordingLevel amount { ControlAddress::fx, 0x01, "Amount", log };
    RecordingLevel volume { ControlAddress::mixer, 0x0b, "VolumeA", log, &amount };
    RecordingDeck deck { log, &volume };
    ModifierLog modifiers { log };
    control::ControlCenter centre;
    TestAliases aliases;
    midi::MidiEventMappingSet set { &centre };
    const ControlAddress shift = ControlAddress::makeModifier (1);
};

} // namespace zindo::test
