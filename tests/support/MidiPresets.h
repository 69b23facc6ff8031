#pragma once

// The program's MIDI presets for tests, targets and benchmarks that stand below the settings
// module (which registers them at start-up together with the keyboard presets).

#include "mapped/PluginRegistry.h"
#include "midi/MidiPresetRegistry.h"

#include <cstdint>

namespace zindo::test
{

/** Publishes the chip plug-in and registers the 44 MIDI presets once, with identifiers from 1;
    answers the registry. */
inline midi::MidiPresetRegistry& registerProgramMidiPresets()
{
    mapped::publishPlugin();
    auto& registry = *midi::getMidiPresetRegistry();

    if (registry.getCount() == 0)
    {
        std::uint64_t next = 1;
        midi::registerMidiPresets (registry, 0, midi::numMidiPresets, next);
    }

    return registry;
}

/** The registered preset of that display name (exact), or null. */
inline core::Ref<mapping::MappingPreset> midiPresetNamed (const juce::String& name)
{
    return registerProgramMidiPresets().getByKey (name);
}

} // namespace zindo::test
