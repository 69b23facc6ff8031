#include "midi/ButtonPresets.h"

namespace midi
{

namespace options
{
MidiMappingPreset::Option integerValue (const juce::String& key, int minimum, int maximum, const juce::String& object)
{
    return { [key, minimum, maximum] { return new mapping::IntegerValueOptionEditor ("VALUE", key, minimum, maximum); },
             object };
}

MidiMappingPreset::Option value (const juce::String& label, const juce::String& key, double minimum, double maximum,
                                 double step, double factor, double freshShown, const juce::String& object)
{
    return { [=] { return new mapping::ValueOptionEditor (label, key, minimum, maximum, step, factor, freshShown); }, object };
}

MidiMappingPreset::Option autoRepeat (const juce::String& object)
{
    return { [] { return new mapping::AutoRepeatOptionEditor(); }, object };
}

MidiMappingPreset::Option invert (const juce::String& object)
{
    return { [] { return new mapping::InvertOptionEditor(); }, object };
}
} // namespace options

namespace
{
int buttonInput (bool asNote)
{
    return asNote ? controllerInput : noteInput;
}
} // namespace

DirectIntegerButtonPresetBase::DirectIntegerButtonPresetBase (const juce::String& name, lube::Id id, bool asNote)
    : MidiMappingPreset (name, id, "direct-integer-button", buttonInput (asNote), integerOutput,
                         { options::integerValue ("integer", -100, 100, "action-0") }, { interpretAsNote (asNote) })
{
}

DirectModifierButtonPresetBase::DirectModifierButtonPresetBase (const juce::String& name, lube::Id id, bool asNote)
    : MidiMappingPreset (name, id, "direct-modifier-button", buttonInput (asNote), modifierOutput,
                         { options::integerValue ("modifier", 0, 7, "action-0") }, { interpretAsNote (asNote) })
{
}

ModifierTogglerButtonPresetBase::ModifierTogglerButtonPresetBase (const juce::String& name, lube::Id id, bool asNote)
    : MidiMappingPreset (name, id, "modifier-toggler-button", buttonInput (asNote), modifierOutput,
                         { options::integerValue ("modifier", 1, 7, "action-0"), options::invert ("invert") },
                         { interpretAsNote (asNote) })
{
}

ModifierHolderButtonPresetBase::ModifierHolderButtonPresetBase (const juce::String& name, lube::Id id, bool asNote)
    : MidiMappingPreset (name, id, "modifier-holder-button", buttonInput (asNote), modifierOutput,
                         { options::integerValue ("incoming", 1, 7, "modifier-value"), options::invert ("invert") },
                         { interpretAsNote (asNote) })
{
}

IncDecPresetBase::IncDecPresetBase (const juce::String& name, lube::Id id, bool asNote)
    : MidiMappingPreset (name, id, "inc-dec-button", buttonInput (asNote), integerOutput,
                         { options::autoRepeat ("metronom"), options::integerValue ("integer", -100, 100, "action-0") },
                         { interpretAsNote (asNote) })
{
}

IncDecModifierPresetBase::IncDecModifierPresetBase (const juce::String& name, lube::Id id, bool asNote)
    : MidiMappingPreset (name, id, "inc-dec-modifier-button", buttonInput (asNote), modifierOutput,
                         { options::autoRepeat ("metronom"), options::integerValue ("modifier", -7, 7, "action-0") },
                         { interpretAsNote (asNote) })
{
}

NormalIncDecButtonPreset::NormalIncDecButtonPreset (const juce::String& name, lube::Id id, bool decrements)
    : MidiMappingPreset (name, id, "normal-polar-inc-dec-button", noteInput, normalOutput,
                         { options::value ("VALUE", "normal", 0.0, 1.0, 0.01, 1.0, 1.0,
                                           decrements ? "sub-normal-action" : "add-normal-action"),
                           options::autoRepeat ("metronom") },
                         { { "sub-normal", "on", decrements ? "on" : "off" }, { "use-polar", "on", "off" } }),
      decrement (decrements)
{
}

PolarIncDecButtonPreset::PolarIncDecButtonPreset (lube::Id id)
    : MidiMappingPreset ("Polar Inc.-Dec. Button", id, "normal-polar-inc-dec-button", noteInput, polarOutput,
                         { options::value ("VALUE", "polar", -1.0, 1.0, 0.01, 1.0, 1.0, "polar-action"),
                           options::autoRepeat ("metronom") },
                         { { "use-polar", "on", "on" } })
{
}

DirectNormalButtonPreset::DirectNormalButtonPreset (lube::Id id)
    : MidiMappingPreset ("Direct Normal Button", id, "direct-normal-button", noteInput, normalOutput,
                         { { [] { return new mapping::NormalValueOptionEditor(); }, "action-0" } })
{
}

TogglerButtonPreset::TogglerButtonPreset (lube::Id id)
    : MidiMappingPreset ("Toggler Button", id, "toggler-button", noteInput, logicOutput, { options::invert ("invert") })
{
}

HolderButtonPreset::HolderButtonPreset (lube::Id id)
    : MidiMappingPreset ("Holder Button", id, "holder-button", noteInput, logicOutput, { options::invert ("invert") })
{
}

TriggerButtonPreset::TriggerButtonPreset (lube::Id id)
    : MidiMappingPreset ("Trigger Button", id, "trigger-button", noteInput, triggerOutput,
                         { options::autoRepeat ("metronom") })
{
}

} // namespace midi
