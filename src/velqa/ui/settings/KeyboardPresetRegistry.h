#pragma once

#include "core/Registry.h"
#include "lube/Id.h"
#include "mapping/MappingPreset.h"

namespace velqa
{

/** The keyboard presets by position, name and identifier; separate from the MIDI presets. */
class KeyboardPresetRegistry final : public core::Registry<mapping::MappingPreset, juce::String, lube::Id>
{
};

/** Created on first use and kept until the end of the program. Message thread only. */
KeyboardPresetRegistry& getKeyboardPresetRegistry();

/** Registers the eight keyboard presets once, in the order the preset lists show them, with
    identifiers 26 to 33: the MIDI presets take those before and after them. */
void registerKeyboardPresets();

/** Registers every mapping preset once, MIDI and keyboard, with one identifier counter from 1:
    the first 25 MIDI presets, the keyboard presets, then the other 19 MIDI presets. Called at
    start, before the main window is built. */
void registerMappingPresets();

} // namespace velqa
