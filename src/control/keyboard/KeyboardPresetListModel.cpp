#include "control/keyboard/KeyboardPresetListModel.h"

#include "control/ControlCenter.h"
#include "control/KeyboardPresets.h"

namespace control
{

KeyboardPresetListModel::KeyboardPresetListModel (const ControlCenter* centre, const EventMapping& mapping,
                                                  const KeyboardPresetRegistry& registry)
    : mapping::PresetListModel (adaptor), presets (registry), adaptor (registry)
{
    if (centre != nullptr && mapping.getNumCommands() > 0)
        valueType = centre->getValueType (mapping.getFirstCommand().getAddress());
}

void KeyboardPresetListModel::refresh (const Event*)
{
    std::vector<mapping::MappingPreset*> all;
    for (std::size_t i = 0; i < presets.getCount(); ++i)
        all.push_back (presets.getAt (i).get());

    std::vector<lube::Id> identifiers;
    for (auto* preset : keyboardPresetsFor (valueType, all))
        identifiers.push_back (preset->getId());

    setIdentifiers (identifiers);
}

void KeyboardPresetListModel::selectForParameters (const Event* event, const mapping::PresetParameters& parameters)
{
    refresh (event);

    if (! selectPresetWithId (parameters.getPresetId()))
        return;

    if (auto* viewport = getOptionsViewport())
        viewport->loadParameters (parameters);
    else if (auto preset = getSelectedPreset())
    {
        // Without a window the editors still hold the mapping's values for the next save.
        for (int option = 0; option < preset->getNumOptions(); ++option)
            preset->getOptionEditor (option);
        preset->loadOptions (parameters);
    }

    selectRow (getSelectedRow());
}

bool KeyboardSingleEventLiveMappingEngineAdapter::getSelectedPresetParameters (mapping::PresetParameters& parameters)
{
    const auto preset = model.getSelectedPreset();
    if (preset == nullptr)
        return false;

    for (int option = 0; option < preset->getNumOptions(); ++option)
        preset->getOptionEditor (option);

    preset->makePresetParameters (parameters);
    return true;
}

} // namespace control
