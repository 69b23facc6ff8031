#include "midi/MidiPresetRegistry.h"

#include "core/ProcessSingleton.h"
#include "midi/ButtonPresets.h"
#include "midi/FaderPresets.h"
#include "midi/JogPresets.h"
#include "midi/MidiEvent.h"

namespace midi
{

namespace
{
core::ProcessSingleton<MidiPresetRegistry> registryInstance;

template <class Preset>
mapping::MappingPreset* make (lube::Id id)
{
    return new Preset (id);
}

using Maker = mapping::MappingPreset* (*) (lube::Id);

// The start-up order, which the preset lists and MIDI learn keep.
const Maker makers[numMidiPresets] = {
    make<TriggerPreset>,
    make<TriggerButtonPreset>,
    make<HolderButtonPreset>,
    make<TogglerButtonPreset>,
    make<IncDecPreset>,
    make<DirectNormalButtonPreset>,
    make<IncButtonPreset>,
    make<DecButtonPreset>,
    make<DirectIntegerButtonPreset>,
    make<DirectFaderKnobPreset>,
    make<TriggerFaderKnobPreset>,
    make<LogicFaderKnobPreset>,
    make<TickJogPreset>,
    make<Tick2EventsJogPreset>,
    make<PositionJogPreset>,
    make<TouchTickJogPreset>,
    make<TouchTick2EventsJogPreset>,
    make<TouchTickWithAlternateEventJogPreset>,
    make<TouchPositionJogPreset>,
    make<IncDecFaderKnobPreset>,
    make<HolderFaderKnobPreset>,
    make<TogglerFaderKnobPreset>,
    make<TriggerNotePreset>,
    make<PitchWheelPreset>,
    make<PolarIncDecButtonPreset>,
    make<PolarWheelPreset>,
    make<IncDecIntegerTriggerPreset>,
    make<DirectIntegerTriggerPreset>,
    make<IncDecIntegerFaderKnobPreset>,
    make<IncNormalTriggerPreset>,
    make<DecNormalTriggerPreset>,
    make<PolarIncDecTriggerPreset>,
    make<RelativeIntegerFaderKnobPreset>,
    make<NormalAsLogicIncDecPreset>,
    make<NormalAsLogicDirectIntegerButtonPreset>,
    make<IntegerMapFaderKnobPreset>,
    make<IncDecModifierPreset>,
    make<DirectModifierButtonPreset>,
    make<ModifierHolderButtonPreset>,
    make<ModifierTogglerButtonPreset>,
    make<NormalAsLogicIncDecModifierPreset>,
    make<NormalAsLogicDirectModifierButtonPreset>,
    make<NormalAsLogicModifierHolderButtonPreset>,
    make<NormalAsLogicModifierTogglerButtonPreset>,
};

template <class Accepts>
std::vector<mapping::MappingPreset*> presetsWhere (const MidiPresetRegistry& registry, Accepts&& accepts)
{
    std::vector<mapping::MappingPreset*> offered;

    for (std::size_t i = 0; i < registry.getCount(); ++i)
        if (auto preset = registry.getAt (i); preset != nullptr && accepts (*preset))
            offered.push_back (preset.get());

    return offered;
}
} // namespace

MidiPresetRegistry* getMidiPresetRegistry()
{
    return registryInstance.get();
}

void deleteMidiPresetRegistry()
{
    registryInstance.destroy();
}

mapping::MappingPreset* createMidiPreset (int position, lube::Id id)
{
    return juce::isPositiveAndBelow (position, numMidiPresets) ? makers[position](id) : nullptr;
}

void registerMidiPresets (MidiPresetRegistry& registry, int first, int end, std::uint64_t& nextId)
{
    for (int position = std::max (0, first); position < std::min (end, numMidiPresets); ++position)
        if (auto* preset = createMidiPreset (position, nextId++))
            registry.addWithKey (preset->getName(), preset->getId(), preset);
}

int inputKindOf (const MidiEvent& event)
{
    const auto& message = event.getMessage();

    if (message.isProgramChange())
        return programChangeInput;

    if (message.isNoteOnOrOff())
        return noteInput;

    if (message.isController() || message.isPitchWheel())
        return controllerInput;

    return -1;
}

std::vector<mapping::MappingPreset*> presetsForEvent (const MidiPresetRegistry& registry, const MidiEvent& event,
                                                      int outputKind)
{
    const auto inputKind = inputKindOf (event);

    return presetsWhere (registry, [&] (const mapping::MappingPreset& preset) {
        return ! preset.isSequencePreset() && preset.getValueKind() == outputKind && preset.getEventKind() == inputKind;
    });
}

std::vector<mapping::MappingPreset*> presetsForControl (const MidiPresetRegistry& registry, const juce::String& controlName)
{
    return presetsWhere (registry, [&] (const mapping::MappingPreset& preset) {
        return preset.isSequencePreset() && preset.suitsControl (controlName);
    });
}

} // namespace midi
