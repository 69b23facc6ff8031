#include "velqa/ui/settings/KeyboardPresetRegistry.h"

#include "control/KeyboardPresets.h"

namespace velqa
{

KeyboardPresetRegistry& getKeyboardPresetRegistry()
{
    static KeyboardPresetRegistry* registry = new KeyboardPresetRegistry();  // lives to the end
    return *registry;
}

void registerKeyboardPresets()
{
    auto& registry = getKeyboardPresetRegistry();
    if (registry.getCount() != 0)
        return;

    std::uint64_t next = 1;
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

} // namespace velqa
