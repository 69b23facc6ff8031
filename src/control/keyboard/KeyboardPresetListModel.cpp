#include "control/keyboard/KeyboardPresetListModel.h"

#include "control/ControlCenter.h"
#include "control/KeyboardPresets.h"

namespace control
{

KeyboardPresetListModel::KeyboardPresetListModel (const ControlCenter* centre, const EventMapping& mapping,
                                                  const KeyboardPresetRegistry& registry)
    : mapping::PresetListModel (std::make_unique<KeyboardPresetListAdaptor> (registry)), presets (registry)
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

    setPresetIds (identifiers);
}

void KeyboardPresetListModel::selectForParameters (const Event* event, const mapping::PresetParameters& parameters)
{
    refresh (event);
    selectAndLoad (parameters);
}

bool KeyboardSingleEventLiveMappingEngineAdapter::getSelectedPresetParameters (mapping::PresetParameters& parameters)
{
    return model.writeSelected (parameters);
}

} // namespace control
