#include "midi/MidiMappingPreset.h"

#include <cmath>
#include <cstdlib>

namespace midi
{

namespace templates
{
extern const char* const names[];
extern const char* const texts[];
extern const int count;
} // namespace templates

juce::String getPresetTemplate (const juce::String& templateName)
{
    for (int i = 0; i < templates::count; ++i)
        if (templateName == templates::names[i])
            return juce::String::fromUTF8 (templates::texts[i]);

    return {};
}

juce::StringArray getPresetTemplateNames()
{
    juce::StringArray all;

    for (int i = 0; i < templates::count; ++i)
        all.add (templates::names[i]);

    return all;
}

MidiMappingPreset::Fixed interpretAsNote (bool asNote)
{
    return { "dispatch", "interpretCCasNote", asNote ? "on" : "off" };
}

int rangeWidth (double begin, double end)
{
    return std::abs (juce::roundToInt (end) - juce::roundToInt (begin)) + 1;
}

//==============================================================================
MidiMappingPreset::MidiMappingPreset (const juce::String& name, lube::Id id, const juce::String& templateName,
                                      int presetInputKind, int presetOutputKind, std::vector<Option> presetOptions,
                                      std::vector<Fixed> fixedParameters)
    : MappingPreset (name, id, getPresetTemplate (templateName)),
      inputKind (presetInputKind),
      outputKind (presetOutputKind),
      options (std::move (presetOptions)),
      fixed (std::move (fixedParameters))
{
}

std::unique_ptr<mapping::MappingOptionEditor> MidiMappingPreset::createOptionEditor (int option)
{
    if (! juce::isPositiveAndBelow (option, getNumOptions()))
        return nullptr;

    std::unique_ptr<mapping::MappingOptionEditor> editor (options[static_cast<std::size_t> (option)].make());
    editorCreated (option, *editor);
    return editor;
}

void MidiMappingPreset::addValues (ObjectValues& values, const juce::String& object, const mapping::KeyValueMap& keyValues)
{
    auto& map = values[object];

    for (const auto& [key, value] : keyValues)
        map.emplace (key, value);
}

MidiMappingPreset::ObjectValues MidiMappingPreset::collectValues()
{
    ObjectValues values;

    for (int option = 0; option < getNumOptions(); ++option)
        addValues (values, objectOf (option), getOptionEditor (option)->getValues());

    for (const auto& entry : fixed)
        values[entry.object].emplace (entry.key, entry.value);

    return values;
}

void MidiMappingPreset::store (const ObjectValues& values, mapping::PresetParameters& parameters)
{
    for (const auto& [object, keyValues] : values)
        parameters.setObjectValues (object, keyValues);
}

void MidiMappingPreset::saveOptions (mapping::PresetParameters& parameters)
{
    store (collectValues(), parameters);
}

const mapping::KeyValueMap* MidiMappingPreset::entryOf (const mapping::PresetParameters& parameters,
                                                        const juce::String& object)
{
    const auto it = parameters.getValues().find (object);
    return it != parameters.getValues().end() ? &it->second : nullptr;
}

void MidiMappingPreset::loadOptions (const mapping::PresetParameters& parameters)
{
    for (int option = 0; option < getNumOptions(); ++option)
        if (const auto* entry = entryOf (parameters, objectOf (option)))
            getOptionEditor (option)->loadOptions (*entry);
}

} // namespace midi
