#pragma once

#include "midi/MidiMappingPreset.h"

namespace midi
{

/** The button presets: a press is the rising edge of the dispatch chip's "logic" (a note on, or
    for the "(as Note)" twins any control change value but 0), a release its falling edge. The
    two members of a family share template, options and translation; the twin takes control
    changes and saves "dispatch" / "interpretCCasNote" "on" (never read back). Each takes one
    event. */

/** Press sets the control's integer to VALUE. */
class DirectIntegerButtonPresetBase : public MidiMappingPreset
{
protected:
    DirectIntegerButtonPresetBase (const juce::String& name, lube::Id id, bool asNote);
};

class DirectIntegerButtonPreset final : public DirectIntegerButtonPresetBase
{
public:
    explicit DirectIntegerButtonPreset (lube::Id id) : DirectIntegerButtonPresetBase ("Direct Integer Button", id, false) {}
};

class NormalAsLogicDirectIntegerButtonPreset final : public DirectIntegerButtonPresetBase
{
public:
    explicit NormalAsLogicDirectIntegerButtonPreset (lube::Id id)
        : DirectIntegerButtonPresetBase ("Direct Integer Button (as Note)", id, true)
    {
    }
};

/** Press sets the modifier to VALUE (0 to 7). */
class DirectModifierButtonPresetBase : public MidiMappingPreset
{
protected:
    DirectModifierButtonPresetBase (const juce::String& name, lube::Id id, bool asNote);
};

class DirectModifierButtonPreset final : public DirectModifierButtonPresetBase
{
public:
    explicit DirectModifierButtonPreset (lube::Id id) : DirectModifierButtonPresetBase ("Direct Modifier Button", id, false) {}
};

class NormalAsLogicDirectModifierButtonPreset final : public DirectModifierButtonPresetBase
{
public:
    explicit NormalAsLogicDirectModifierButtonPreset (lube::Id id)
        : DirectModifierButtonPresetBase ("Direct Modifier Button (as Note)", id, true)
    {
    }
};

/** Press toggles modifier VALUE (1 to 7); with INVERT, the release does. */
class ModifierTogglerButtonPresetBase : public MidiMappingPreset
{
protected:
    ModifierTogglerButtonPresetBase (const juce::String& name, lube::Id id, bool asNote);
};

class ModifierTogglerButtonPreset final : public ModifierTogglerButtonPresetBase
{
public:
    explicit ModifierTogglerButtonPreset (lube::Id id) : ModifierTogglerButtonPresetBase ("Modifier Toggler Button", id, false) {}
};

class NormalAsLogicModifierTogglerButtonPreset final : public ModifierTogglerButtonPresetBase
{
public:
    explicit NormalAsLogicModifierTogglerButtonPreset (lube::Id id)
        : ModifierTogglerButtonPresetBase ("Modifier Toggler Button (as Note)", id, true)
    {
    }
};

/** Press sets modifier VALUE (1 to 7), release sets 0; INVERT swaps the two. */
class ModifierHolderButtonPresetBase : public MidiMappingPreset
{
protected:
    ModifierHolderButtonPresetBase (const juce::String& name, lube::Id id, bool asNote);
};

class ModifierHolderButtonPreset final : public ModifierHolderButtonPresetBase
{
public:
    explicit ModifierHolderButtonPreset (lube::Id id) : ModifierHolderButtonPresetBase ("Modifier Holder Button", id, false) {}
};

class NormalAsLogicModifierHolderButtonPreset final : public ModifierHolderButtonPresetBase
{
public:
    explicit NormalAsLogicModifierHolderButtonPreset (lube::Id id)
        : ModifierHolderButtonPresetBase ("Modifier Holder Button (as Note)", id, true)
    {
    }
};

/** Press adds VALUE to the control's integer, again while held with AUTO-REPEAT. */
class IncDecPresetBase : public MidiMappingPreset
{
protected:
    IncDecPresetBase (const juce::String& name, lube::Id id, bool asNote);
};

class IncDecPreset final : public IncDecPresetBase
{
public:
    explicit IncDecPreset (lube::Id id) : IncDecPresetBase ("Inc.-Dec. Button", id, false) {}
};

class NormalAsLogicIncDecPreset final : public IncDecPresetBase
{
public:
    explicit NormalAsLogicIncDecPreset (lube::Id id) : IncDecPresetBase ("Inc.-Dec. Button (as Note)", id, true) {}
};

/** Press sets the modifier to VALUE (-7 to 7), again while held with AUTO-REPEAT. */
class IncDecModifierPresetBase : public MidiMappingPreset
{
protected:
    IncDecModifierPresetBase (const juce::String& name, lube::Id id, bool asNote);
};

class IncDecModifierPreset final : public IncDecModifierPresetBase
{
public:
    explicit IncDecModifierPreset (lube::Id id) : IncDecModifierPresetBase ("Inc.-Dec. Modifier Button", id, false) {}
};

class NormalAsLogicIncDecModifierPreset final : public IncDecModifierPresetBase
{
public:
    explicit NormalAsLogicIncDecModifierPreset (lube::Id id)
        : IncDecModifierPresetBase ("Inc.-Dec. Modifier Button (as Note)", id, true)
    {
    }
};

/** Press adds (or, decrementing, subtracts) VALUE to the control's normal value, with
    auto-repeat. */
class NormalIncDecButtonPreset : public MidiMappingPreset
{
public:
    bool isDecrement() const noexcept { return decrement; }

protected:
    NormalIncDecButtonPreset (const juce::String& name, lube::Id id, bool decrement);

private:
    bool decrement;
};

class IncButtonPreset final : public NormalIncDecButtonPreset
{
public:
    explicit IncButtonPreset (lube::Id id) : NormalIncDecButtonPreset ("Normal Inc. Button", id, false) {}
};

class DecButtonPreset final : public NormalIncDecButtonPreset
{
public:
    explicit DecButtonPreset (lube::Id id) : NormalIncDecButtonPreset ("Normal Dec. Button", id, true) {}
};

/** Press adds VALUE (negative values subtract) to the control's polar value, with auto-repeat. */
class PolarIncDecButtonPreset final : public MidiMappingPreset
{
public:
    explicit PolarIncDecButtonPreset (lube::Id id);
};

/** Press sets the control's normal value to VALUE (a new editor stores 0.01). */
class DirectNormalButtonPreset final : public MidiMappingPreset
{
public:
    explicit DirectNormalButtonPreset (lube::Id id);
};

/** Press toggles the control; with INVERT, the release does. */
class TogglerButtonPreset final : public MidiMappingPreset
{
public:
    explicit TogglerButtonPreset (lube::Id id);
};

/** The control is on while held; INVERT reverses it. */
class HolderButtonPreset final : public MidiMappingPreset
{
public:
    explicit HolderButtonPreset (lube::Id id);
};

/** Press triggers the control, again while held with AUTO-REPEAT. */
class TriggerButtonPreset final : public MidiMappingPreset
{
public:
    explicit TriggerButtonPreset (lube::Id id);
};

/** The editors the presets share. */
namespace options
{
MidiMappingPreset::Option integerValue (const juce::String& key, int minimum, int maximum, const juce::String& object);
MidiMappingPreset::Option value (const juce::String& label, const juce::String& key, double minimum, double maximum,
                                 double step, double factor, double freshShown, const juce::String& object);
MidiMappingPreset::Option autoRepeat (const juce::String& object);
MidiMappingPreset::Option invert (const juce::String& object);
} // namespace options

} // namespace midi
