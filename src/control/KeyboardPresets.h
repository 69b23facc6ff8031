#pragma once

#include "mapping/MappingPreset.h"

namespace control
{

/** What a mapped key does to its control: a chip graph from the key's event source to a
    command sink, with options. Every keyboard preset takes one event of kind 1. */
class KeyboardMappingPreset : public mapping::MappingPreset
{
public:
    /** Value kinds as presets number them. */
    enum ValueKind
    {
        triggerValue = 0,
        integerValue = 1,
        logicValue = 2,
        normalValue = 3,
        polarValue = 4
    };

    KeyboardMappingPreset (const juce::String& name, lube::Id id, const juce::String& graph, int valueKind);

    int getEventKind() const override { return 1; }
    int getValueKind() const override { return valueKind; }

private:
    int valueKind;
};

class TriggerButtonKeyboardPreset final : public KeyboardMappingPreset
{
public:
    explicit TriggerButtonKeyboardPreset (lube::Id id);
    int getNumOptions() const override { return 1; }
    void saveOptions (mapping::PresetParameters& parameters) override;
    void loadOptions (const mapping::PresetParameters& parameters) override;
    std::unique_ptr<mapping::MappingOptionEditor> createOptionEditor (int option) override;
};

/** The invert option shared by the holder and the toggler. */
class InvertibleKeyboardPreset : public KeyboardMappingPreset
{
public:
    using KeyboardMappingPreset::KeyboardMappingPreset;
    int getNumOptions() const override { return 1; }
    void saveOptions (mapping::PresetParameters& parameters) override;
    void loadOptions (const mapping::PresetParameters& parameters) override;
    std::unique_ptr<mapping::MappingOptionEditor> createOptionEditor (int option) override;
};

class HolderButtonKeyboardPreset final : public InvertibleKeyboardPreset
{
public:
    explicit HolderButtonKeyboardPreset (lube::Id id);
};

class TogglerButtonKeyboardPreset final : public InvertibleKeyboardPreset
{
public:
    explicit TogglerButtonKeyboardPreset (lube::Id id);
};

class IncDecKeyboardPreset final : public KeyboardMappingPreset
{
public:
    explicit IncDecKeyboardPreset (lube::Id id);
    int getNumOptions() const override { return 2; }
    void saveOptions (mapping::PresetParameters& parameters) override;
    void loadOptions (const mapping::PresetParameters& parameters) override;
    std::unique_ptr<mapping::MappingOptionEditor> createOptionEditor (int option) override;
};

/** A normal step up or down with auto-repeat. */
class IncDecButtonKeyboardPreset : public KeyboardMappingPreset
{
public:
    IncDecButtonKeyboardPreset (const juce::String& name, lube::Id id, const juce::String& action);
    int getNumOptions() const override { return 2; }
    void saveOptions (mapping::PresetParameters& parameters) override;
    void loadOptions (const mapping::PresetParameters& parameters) override;
    std::unique_ptr<mapping::MappingOptionEditor> createOptionEditor (int option) override;
};

class IncButtonKeyboardPreset final : public IncDecButtonKeyboardPreset
{
public:
    explicit IncButtonKeyboardPreset (lube::Id id) : IncDecButtonKeyboardPreset ("Inc. Button", id, "AddNormal") {}
};

class DecButtonKeyboardPreset final : public IncDecButtonKeyboardPreset
{
public:
    explicit DecButtonKeyboardPreset (lube::Id id) : IncDecButtonKeyboardPreset ("Dec. Button", id, "SubNormal") {}
};

class DirectButtonKeyboardPreset final : public KeyboardMappingPreset
{
public:
    explicit DirectButtonKeyboardPreset (lube::Id id);
    int getNumOptions() const override { return 1; }
    void saveOptions (mapping::PresetParameters& parameters) override;
    void loadOptions (const mapping::PresetParameters& parameters) override;
    std::unique_ptr<mapping::MappingOptionEditor> createOptionEditor (int option) override;
};

class DirectIntegerButtonKeyboardPreset final : public KeyboardMappingPreset
{
public:
    explicit DirectIntegerButtonKeyboardPreset (lube::Id id);
    int getNumOptions() const override { return 1; }
    void saveOptions (mapping::PresetParameters& parameters) override;
    void loadOptions (const mapping::PresetParameters& parameters) override;
    std::unique_ptr<mapping::MappingOptionEditor> createOptionEditor (int option) override;
};

/** The presets that suit a control of the value type (0 trigger, 1 logic, 2 integer,
    3 normal, 4 polar; -1 unknown), in the order given. */
std::vector<mapping::MappingPreset*> keyboardPresetsFor (int controlValueType, const std::vector<mapping::MappingPreset*>& presets);

} // namespace control
