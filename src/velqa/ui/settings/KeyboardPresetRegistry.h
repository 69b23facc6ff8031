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

/** Registers the eight keyboard presets once, in the order the preset lists show them, each
    with an identifier of its own. Called at start, before the main window is built. */
void registerKeyboardPresets();

} // namespace velqa
