#pragma once

#include "control/EventMapping.h"
#include "control/LiveMapping.h"
#include "control/keyboard/KeyboardEventMappingSet.h"
#include "mapping/PresetListModel.h"

namespace control
{

/** Gives a preset list the keyboard presets by identifier. */
class KeyboardPresetListAdaptor final : public mapping::IdentifiablePresetListAdaptor
{
public:
    explicit KeyboardPresetListAdaptor (const KeyboardPresetRegistry& registry) : presets (registry) {}
    core::Ref<mapping::MappingPreset> getPreset (lube::Id id) const override { return presets.getById (id); }

private:
    const KeyboardPresetRegistry& presets;
};

/** The keyboard presets that suit the control being mapped, in registry order. Message thread
    only. */
class KeyboardPresetListModel final : public mapping::PresetListModel
{
public:
    /** Keeps the value type the centre reports for the mapping's first command (-1 when it
        cannot describe it). */
    KeyboardPresetListModel (const ControlCenter* centre, const EventMapping& mapping, const KeyboardPresetRegistry& registry);

    /** Lists the suitable presets; the event does not matter. */
    void refresh (const Event* event);
    /** Refreshes, selects the parameters' preset and shows their values. */
    void selectForParameters (const Event* event, const mapping::PresetParameters& parameters);

    int getControlValueType() const noexcept { return valueType; }

private:
    const KeyboardPresetRegistry& presets;
    int valueType = -1;
};

/** The keyboard learn window's side of the engine: the preset list model. */
class KeyboardSingleEventLiveMappingEngineAdapter final : public SingleEventLiveMappingEngineAdapter
{
public:
    explicit KeyboardSingleEventLiveMappingEngineAdapter (KeyboardPresetListModel& listModel) : model (listModel) {}

    mapping::PresetListModel* getPresetListModel() override { return &model; }
    void refreshPresets (const Event* event) override { model.refresh (event); }
    void selectPreset (const Event* event, const mapping::PresetParameters& parameters) override
    {
        model.selectForParameters (event, parameters);
    }
    /** The selected preset with what its option editors hold (created fresh when not shown
        yet, so that a preset chosen without touching its options stores their first values). */
    bool getSelectedPresetParameters (mapping::PresetParameters& parameters) override;

private:
    KeyboardPresetListModel& model;
};

} // namespace control
