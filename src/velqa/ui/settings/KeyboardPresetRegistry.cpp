#include "velqa/ui/settings/KeyboardPresetRegistry.h"

#include "control/KeyboardPresets.h"
#include "midi/MidiPresetRegistry.h"

namespace velqa
{

KeyboardPresetRegistry& getKeyboardPresetRegistry()
{
    static KeyboardPresetRegistry* registry = new KeyboardPresetRegistry();  // lives to the end
    return *registry;
}

namespace
{
constexpr std::uint64_t firstKeyboardId = midi::midiPresetsBeforeKeyboard + 1;
constexpr std::uint64_t numKeyboardPresets = 8;

void registerKeyboardPresets (std::uint64_t& next)
{
    auto& registry = getKeyboardPresetRegistry();
    if (registry.getCount() != 0)
        return;

    auto add = [&] (mapping::MappingPreset* preset) { registry.addWithKey (preset->getName(), preset->getId(), preset); };
    add (new control::TriggerButtonKeyboardPreset (next++));
    add (new control::HolderButtonKeyboardPreset (next++));
    add (new control::TogglerButtonKeyboardPreset (next++));
    add (new control::IncDecKeyboardPreset (next++));
    add (new control::IncButtonKeyboardPreset (next++));
    add (new control::DecButtonKeyboardPreset (next++));
    add (new control::DirectButtonKeyboardPreset (next++));
    add (new control::DirectIntegerButtonKeyboardPreset (next++));
}
} // namespace

void registerKeyboardPresets()
{
    std::uint64_t next = firstKeyboardId;
    registerKeyboardPresets (next);
}

void registerMappingPresets()
{
    auto* midiPresets = midi::getMidiPresetRegistry();
    const bool midiRegistered = midiPresets == nullptr || midiPresets->getCount() != 0;
    std::uint64_t next = 1;

    if (! midiRegistered)
        midi::registerMidiPresets (*midiPresets, 0, midi::midiPresetsBeforeKeyboard, next);

    next = firstKeyboardId;
    registerKeyboardPresets (next);
    next = firstKeyboardId + numKeyboardPresets;

    if (! midiRegistered)
        midi::registerMidiPresets (*midiPresets, midi::midiPresetsBeforeKeyboard, midi::numMidiPresets, next);
}

} // namespace velqa
