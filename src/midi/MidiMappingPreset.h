#pragma once

#include "mapping/MappingPreset.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace midi
{

/** The MIDI message a preset takes (getEventKind). */
enum PresetInputKind
{
    programChangeInput = 0,
    noteInput = 1,
    /** A control change or the pitch wheel. */
    controllerInput = 2
};

/** The control value a preset drives (getValueKind). */
enum PresetOutputKind
{
    triggerOutput = 0,
    integerOutput = 1,
    logicOutput = 2,
    normalOutput = 3,
    polarOutput = 4,
    modifierOutput = 5
};

/** The chip-graph document of a preset template built into the program, by the template's
    name ("basic", "direct-fader-knob", ...); empty for a name the program does not carry. */
juce::String getPresetTemplate (const juce::String& templateName);

/** The names of every template the program carries, in name order. */
juce::StringArray getPresetTemplateNames();

/** A MIDI mapping preset: one controller element (button, fader, knob, wheel, jog) turned into
    control actions through the circuit of its template. Its circuit's conventions: "event-0",
    "event-1", "event-2" take the learned events, "action-0" carries the mapped control,
    "command" hands every command to the control centre, and "dispatch" (when present) splits
    an event into trigger, logic, normal and time-stamp values.

    Most presets are a table of options, each an editor that writes into the parameters of one
    chip object, plus fixed parameters written on every save; the others add their own
    translation. Editors are made on first use and read and written through getOptionEditor,
    so saving and loading work before any editor was shown.

    Reference counted; message thread only. */
class MidiMappingPreset : public mapping::MappingPreset
{
public:
    struct Option
    {
        std::function<mapping::MappingOptionEditor*()> make;
        /** The chip object whose parameters the editor holds. */
        juce::String object;
    };

    struct Fixed
    {
        juce::String object, key, value;
    };

    int getEventKind() const override { return inputKind; }
    int getValueKind() const override { return outputKind; }
    int getNumOptions() const override { return static_cast<int> (options.size()); }

    /** The editors' values, object by object, then the fixed parameters; of a key written twice
        into one object the first value stays. An object the set holds already keeps its
        entry. */
    void saveOptions (mapping::PresetParameters& parameters) override;
    /** Each editor reads the entry of its object, when the set has one. */
    void loadOptions (const mapping::PresetParameters& parameters) override;
    std::unique_ptr<mapping::MappingOptionEditor> createOptionEditor (int option) override;

protected:
    MidiMappingPreset (const juce::String& name, lube::Id id, const juce::String& templateName, int inputKind,
                       int outputKind, std::vector<Option> options = {}, std::vector<Fixed> fixed = {});

    /** A new editor was made for the option. */
    virtual void editorCreated (int, mapping::MappingOptionEditor&) {}

    /** The option's editor, made when it has none yet. */
    template <class Editor>
    Editor& editorOf (int option)
    {
        return *static_cast<Editor*> (getOptionEditor (option));
    }

    /** The maps saveOptions writes, before they go into the parameters. */
    using ObjectValues = std::map<juce::String, mapping::KeyValueMap>;
    ObjectValues collectValues();
    static void addValues (ObjectValues& values, const juce::String& object, const mapping::KeyValueMap& keyValues);
    static void store (const ObjectValues& values, mapping::PresetParameters& parameters);

    /** The set's entry of the object, or null. */
    static const mapping::KeyValueMap* entryOf (const mapping::PresetParameters& parameters, const juce::String& object);
    /** The object of an option. */
    const juce::String& objectOf (int option) const { return options[static_cast<std::size_t> (option)].object; }

private:
    int inputKind;
    int outputKind;
    std::vector<Option> options;
    std::vector<Fixed> fixed;
};

/** The preset's "(as Note)" entry: "dispatch" / "interpretCCasNote" = "on" for the twins that
    read control changes as button presses, "off" otherwise. */
MidiMappingPreset::Fixed interpretAsNote (bool asNote);

/** Range texts of the inc-dec presets: the width of the range whose ends the editor holds, as
    whole numbers (|end - begin| + 1). */
int rangeWidth (double begin, double end);

} // namespace midi
