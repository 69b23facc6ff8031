#pragma once

#include "core/Registry.h"
#include "lube/Id.h"
#include "mapping/MappingPreset.h"

#include <cstdint>
#include <vector>

namespace midi
{

class MidiEvent;

/** The MIDI mapping presets by position (the order of the preset lists and of MIDI learn), by
    display name (what mapping files name them by) and by identifier. */
class MidiPresetRegistry final : public core::Registry<mapping::MappingPreset, juce::String, lube::Id>
{
};

/** Created on first use; null once deleted. Message thread only. */
MidiPresetRegistry* getMidiPresetRegistry();
/** Deletes the registry and with it the presets no mapping holds any more; at shutdown, before
    the chip plug-in goes. */
void deleteMidiPresetRegistry();

/** The number of MIDI presets, and how many of them come before the keyboard presets in the
    start-up order, whose identifier counter they share. */
constexpr int numMidiPresets = 44;
constexpr int midiPresetsBeforeKeyboard = 25;

/** A new preset (count 0) of the registration order's position (0 to 43) with the identifier;
    null for another position. */
mapping::MappingPreset* createMidiPreset (int position, lube::Id id);

/** Adds the presets of positions first to end - 1 to the registry, each with the next
    identifier of the counter. */
void registerMidiPresets (MidiPresetRegistry& registry, int first, int end, std::uint64_t& nextId);

/** What MIDI learn offers for one learned event when the control takes a value of the output
    kind (PresetOutputKind): the presets that are not dedicated, drive that kind and take that
    message (a program change, a note, or a control change or the pitch wheel), in the
    registry's order. Other messages are offered nothing. */
std::vector<mapping::MappingPreset*> presetsForEvent (const MidiPresetRegistry& registry, const MidiEvent& event,
                                                      int outputKind);

/** What MIDI learn offers for a control by its name: the dedicated presets that suit it, in the
    registry's order. */
std::vector<mapping::MappingPreset*> presetsForControl (const MidiPresetRegistry& registry, const juce::String& controlName);

/** The input kind (PresetInputKind) that takes the event, or -1 when none does. */
int inputKindOf (const MidiEvent& event);

} // namespace midi
