#include "midi/FaderPresets.h"

#include "mapping/ChipPin.h"
#include "mapping/ConversionChips.h"
#include "midi/ButtonPresets.h"

namespace midi
{

namespace
{
using mapping::RangeOrder;

MidiMappingPreset::Option range (const juce::String& label, const juce::String& object)
{
    return { [label] { return new mapping::RangeOptionEditor (label); }, object };
}

/** A range editor that starts at the ends given rather than at its limits. */
MidiMappingPreset::Option value2 (const juce::String& label, const juce::String& key, double minimum, double maximum,
                                  double step, RangeOrder order, double begin, double end, const juce::String& object)
{
    return { [=] {
                auto* editor = new mapping::Value2OptionEditor (label, key, minimum, maximum, step, order);
                editor->setRange (begin, end);
                return editor;
            },
             object };
}

MidiMappingPreset::Option hexaValue2 (const juce::String& label, const juce::String& key, int minimum, int maximum,
                                      RangeOrder order, int begin, int end, const juce::String& object)
{
    return { [=] {
                auto* editor = new mapping::HexaValue2OptionEditor (label, key, minimum, maximum, order, false);
                editor->setRange (begin, end);
                return editor;
            },
             object };
}

std::vector<MidiMappingPreset::Option> incDecRanges (std::vector<MidiMappingPreset::Option> further)
{
    std::vector<MidiMappingPreset::Option> all {
        hexaValue2 ("BACKWARD", "backwardNormalRange", 0, 127, RangeOrder::none, 64, 127, "map"),
        hexaValue2 ("FORWARD", "forwardNormalRange", 0, 127, RangeOrder::none, 0, 63, "map"),
    };

    for (auto& option : further)
        all.push_back (std::move (option));

    return all;
}

std::vector<MidiMappingPreset::Option> wheelRanges()
{
    return { value2 ("- INPUT", "negativeNormalRange", 0.0, 1.0, 0.01, RangeOrder::beginNotAboveEnd, 0.0, 0.5, "map"),
             value2 ("+ INPUT", "positiveNormalRange", 0.0, 1.0, 0.01, RangeOrder::beginNotAboveEnd, 0.5, 1.0, "map") };
}

// The stored normal ranges are 7-bit values / 127; the editors show the 7-bit values.
juce::String toNormals (const mapping::Value2OptionEditor& editor)
{
    return mapping::pintext::writeNumber (juce::roundToInt (editor.getBegin()) / 127.0) + " "
           + mapping::pintext::writeNumber (juce::roundToInt (editor.getEnd()) / 127.0);
}

juce::String toMidiValues (const juce::String& normals)
{
    const auto [begin, end] = mapping::Value2OptionEditor::readRange (normals);
    return juce::String (mapping::roundHalfEven (begin * 127.0)) + " " + juce::String (mapping::roundHalfEven (end * 127.0));
}
} // namespace

//==============================================================================
TriggerPreset::TriggerPreset (lube::Id id) : MidiMappingPreset ("Trigger", id, "trigger", programChangeInput, triggerOutput) {}

TriggerNotePreset::TriggerNotePreset (lube::Id id) : MidiMappingPreset ("Trigger Note", id, "trigger-note", noteInput, triggerOutput) {}

DirectIntegerTriggerPreset::DirectIntegerTriggerPreset (lube::Id id)
    : MidiMappingPreset ("Direct Integer Trigger", id, "direct-integer-trigger", noteInput, integerOutput,
                         { options::integerValue ("integer", -100, 100, "action-0") })
{
}

IncDecIntegerTriggerPreset::IncDecIntegerTriggerPreset (lube::Id id)
    : MidiMappingPreset ("Inc.-Dec. Integer Trigger", id, "inc-dec-integer-trigger", noteInput, integerOutput,
                         { options::integerValue ("integer", -100, 100, "action-0") })
{
}

IncDecNormalTriggerPreset::IncDecNormalTriggerPreset (const juce::String& name, lube::Id id, bool decrements)
    : MidiMappingPreset (name, id, "normal-polar-inc-dec-trigger", noteInput, normalOutput,
                         { options::value ("VALUE", "normal", 0.0, 1.0, 0.01, 1.0, 1.0,
                                           decrements ? "sub-normal-action" : "add-normal-action") },
                         { { "sub-normal", "on", decrements ? "on" : "off" }, { "use-polar", "on", "off" } }),
      decrement (decrements)
{
}

PolarIncDecTriggerPreset::PolarIncDecTriggerPreset (lube::Id id)
    : MidiMappingPreset ("Polar Inc.-Dec. Trigger", id, "normal-polar-inc-dec-trigger", noteInput, polarOutput,
                         { options::value ("VALUE", "polar", -1.0, 1.0, 0.01, 1.0, 1.0, "polar-action") },
                         { { "use-polar", "on", "on" } })
{
}

//==============================================================================
DirectFaderKnobPreset::DirectFaderKnobPreset (lube::Id id)
    : MidiMappingPreset ("Direct Fader/Knob", id, "direct-fader-knob", controllerInput, normalOutput,
                         { options::invert ("invert"),
                           { [] { return new mapping::LogicOptionEditor ("CENTER", "useCenteredCCandPW"); }, "dispatch" },
                           hexaValue2 ("CENTER-VALUES", "centerCCandPWvalueRange", 0, 16383, RangeOrder::beginNotAboveEnd, 64,
                                       64, "dispatch"),
                           { [] { return new mapping::TakeOverOptionEditor(); }, "action-0" } })
{
}

void DirectFaderKnobPreset::editorCreated (int option, mapping::MappingOptionEditor& editor)
{
    if (option == 1)
        editor.addListener (this);

    // The editor is not in the list yet: it is set here, from CENTER.
    if (option == 2)
        editor.setEnabled (getOptionEditor (1)->getValues()["useCenteredCCandPW"] == "on");
}

void DirectFaderKnobPreset::optionChanged (mapping::MappingOptionEditor*)
{
    applyCentreRule();
}

void DirectFaderKnobPreset::applyCentreRule()
{
    getOptionEditor (2)->setEnabled (getOptionEditor (1)->getValues()["useCenteredCCandPW"] == "on");
}

void DirectFaderKnobPreset::loadOptions (const mapping::PresetParameters& parameters)
{
    if (const auto* entry = entryOf (parameters, "invert"))
        getOptionEditor (0)->loadOptions (*entry);

    if (const auto* entry = entryOf (parameters, "dispatch"))
    {
        getOptionEditor (2)->loadOptions (*entry);
        getOptionEditor (1)->loadOptions (*entry);
    }

    // A mapping stored without the action takes over, as a new one does.
    const auto* action = entryOf (parameters, "action-0");
    getOptionEditor (3)->loadOptions (action != nullptr ? *action : mapping::KeyValueMap { { "action", "SetNormalTakeOver" } });

    applyCentreRule();
}

//==============================================================================
TriggerFaderKnobPreset::TriggerFaderKnobPreset (lube::Id id)
    : MidiMappingPreset ("Trigger Fader/Knob", id, "trigger-fader-knob", controllerInput, triggerOutput,
                         { options::invert ("invert"), range ("RANGE", "range"),
                           { [] { return new mapping::OnTheEdgeOptionEditor(); }, "on-the-edge" } })
{
}

RangeFaderKnobPreset::RangeFaderKnobPreset (const juce::String& name, lube::Id id, const juce::String& templateName)
    : MidiMappingPreset (name, id, templateName, controllerInput, logicOutput,
                         { options::invert ("invert"), range ("ON-RANGE", "range") })
{
}

//==============================================================================
IncDecFaderKnobPresetBase::IncDecFaderKnobPresetBase (const juce::String& name, lube::Id id, const juce::String& templateName,
                                                      int outputKind, std::vector<Option> further)
    : MidiMappingPreset (name, id, templateName, controllerInput, outputKind, incDecRanges (std::move (further)))
{
}

IncDecFaderKnobPresetBase::~IncDecFaderKnobPresetBase() = default;

void IncDecFaderKnobPresetBase::makeOutputEditors()
{
    if (backwardOutput != nullptr)
        return;

    backwardOutput = std::make_unique<mapping::Value2OptionEditor> ("BW Output", "backwardIntegerRange", -100.0, 100.0,
                                                                    1.0, RangeOrder::none);
    forwardOutput = std::make_unique<mapping::Value2OptionEditor> ("FW Output", "forwardIntegerRange", -100.0, 100.0, 1.0,
                                                                   RangeOrder::none);
}

void IncDecFaderKnobPresetBase::editorCreated (int, mapping::MappingOptionEditor&)
{
    makeOutputEditors();
}

void IncDecFaderKnobPresetBase::saveOptions (mapping::PresetParameters& parameters)
{
    auto& backward = editorOf<mapping::Value2OptionEditor> (0);
    auto& forward = editorOf<mapping::Value2OptionEditor> (1);

    // The output ranges follow the input ranges' widths: forward 1 ... W, backward -1 ... -W.
    forwardOutput->setRange (1.0, rangeWidth (forward.getBegin(), forward.getEnd()));
    backwardOutput->setRange (-1.0, -rangeWidth (backward.getBegin(), backward.getEnd()));

    ObjectValues values;
    auto& map = values["map"];
    map["backwardNormalRange"] = toNormals (backward);
    map["backwardIntegerRange"] = backwardOutput->getValues()["backwardIntegerRange"];
    map["forwardNormalRange"] = toNormals (forward);
    map["forwardIntegerRange"] = forwardOutput->getValues()["forwardIntegerRange"];

    for (int option = 2; option < getNumOptions(); ++option)
        addValues (values, objectOf (option), getOptionEditor (option)->getValues());

    store (values, parameters);
}

void IncDecFaderKnobPresetBase::loadOptions (const mapping::PresetParameters& parameters)
{
    makeOutputEditors();

    if (const auto* entry = entryOf (parameters, "map"))
    {
        auto midiValues = *entry;

        for (const auto* key : { "backwardNormalRange", "forwardNormalRange" })
            if (const auto it = midiValues.find (key); it != midiValues.end())
                it->second = toMidiValues (it->second);

        getOptionEditor (0)->loadOptions (midiValues);
        getOptionEditor (1)->loadOptions (midiValues);
        backwardOutput->loadOptions (midiValues);
        forwardOutput->loadOptions (midiValues);
    }

    for (int option = 2; option < getNumOptions(); ++option)
        if (const auto* entry = entryOf (parameters, objectOf (option)))
            getOptionEditor (option)->loadOptions (*entry);
}

IncDecIntegerFaderKnobPreset::IncDecIntegerFaderKnobPreset (lube::Id id)
    : IncDecFaderKnobPresetBase ("Inc.-Dec. Integer Fader/Knob", id, "inc-dec-integer-fader-knob", integerOutput,
                                 { { [] { return new mapping::IntegerValueOptionEditor ("STEP", "factor", 1, 100); }, "step" } })
{
}

void IncDecIntegerFaderKnobPreset::loadOptions (const mapping::PresetParameters& parameters)
{
    IncDecFaderKnobPresetBase::loadOptions (parameters);

    if (entryOf (parameters, "step") == nullptr)
        getOptionEditor (2)->loadOptions ({ { "factor", "1" } });
}

IncDecFaderKnobPreset::IncDecFaderKnobPreset (lube::Id id)
    : IncDecFaderKnobPresetBase ("Inc.-Dec. Normal Fader/Knob", id, "inc-dec-normal-fader-knob", normalOutput,
                                 { options::value ("STEP", "factor", 0.01, 100.0, 0.01, 0.01, 1.0, "step"),
                                   options::invert ("invert") })
{
}

//==============================================================================
IntegerMapFaderKnobPreset::IntegerMapFaderKnobPreset (lube::Id id)
    : MidiMappingPreset ("Integer Map Fader/Knob", id, "integer-map-fader-knob", controllerInput, integerOutput,
                         { value2 ("Output", "forwardIntegerRange", -100.0, 100.0, 1.0, RangeOrder::none, -100.0, 100.0, "map") },
                         { { "map", "backwardNormalRange", "0 0" },
                           { "map", "backwardIntegerRange", "0 0" },
                           { "map", "forwardNormalRange", "0 1" } })
{
}

//==============================================================================
RelativeIntegerFaderKnobPreset::RelativeIntegerFaderKnobPreset (lube::Id id)
    : MidiMappingPreset ("Relative Integer Fader/Knob", id, "relative-integer-fader-knob", controllerInput, integerOutput,
                         { { [] { return new mapping::IntegerValueOptionEditor ("STEP", "flushValue", 1, 100); },
                             "sensitivity-gate" },
                           options::value ("SENSITIVITY", "value", 0.01, 1.0, 0.01, 1.0, 1.0, "sensitivity-gate"),
                           options::invert ("invert") })
{
}

void RelativeIntegerFaderKnobPreset::saveOptions (mapping::PresetParameters& parameters)
{
    // SENSITIVITY is stored as the threshold the summed movement must reach.
    const auto sensitivity = editorOf<mapping::ValueOptionEditor> (1).getShownValue();

    ObjectValues values;
    addValues (values, "sensitivity-gate", getOptionEditor (0)->getValues());
    values["sensitivity-gate"]["gateValue"] = juce::String (mapping::roundHalfEven ((1.0 - sensitivity) * 100.0));
    addValues (values, "invert", getOptionEditor (2)->getValues());
    store (values, parameters);
}

void RelativeIntegerFaderKnobPreset::loadOptions (const mapping::PresetParameters& parameters)
{
    if (const auto* entry = entryOf (parameters, "sensitivity-gate"))
    {
        getOptionEditor (0)->loadOptions (*entry);

        if (const auto gate = entry->find ("gateValue"); gate != entry->end())
            editorOf<mapping::ValueOptionEditor> (1).setShownValue (1.0 - mapping::pintext::readInteger (gate->second) / 100.0);
    }

    if (const auto* entry = entryOf (parameters, "invert"))
        getOptionEditor (2)->loadOptions (*entry);
}

//==============================================================================
PolarWheelPreset::PolarWheelPreset (lube::Id id)
    : MidiMappingPreset ("Polar Wheel", id, "polar-wheel", controllerInput, polarOutput, wheelRanges())
{
}

namespace
{
std::vector<MidiMappingPreset::Option> pitchWheelOptions()
{
    auto all = wheelRanges();
    all.push_back (options::value ("SENSITIVITY", "factor", 0.1, 10.0, 0.1, 1.0, 1.0, "factor"));
    all.push_back (options::value ("TIMEOUT (ms)", "Repeat Time", 1.0, 500.0, 1.0, 1.0, 100.0, "timeout"));
    return all;
}
} // namespace

PitchWheelPreset::PitchWheelPreset (lube::Id id)
    : MidiMappingPreset ("Pitch Wheel", id, "pitch-wheel", controllerInput, polarOutput, pitchWheelOptions())
{
}

} // namespace midi
