#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include "core/StandInLog.h"
#include "settings/ControllerMappingPropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"

namespace velqa
{

namespace
{
using settings::PropertyValue;

struct Declaration
{
    int key;
    const char* name;
    PropertyValue (*makeDefault)();
    const char* group;    // null: internal
};

template <bool value>
PropertyValue boolValue()
{
    return PropertyValue (value);
}

template <int value>
PropertyValue intValue()
{
    return PropertyValue (value);
}

PropertyValue emptyText()
{
    return PropertyValue (juce::String());
}

PropertyValue mappingValue()
{
    return PropertyValue (settings::ControllerMappingPropertyValue());
}

using Key = BrelvoxSettingsProvider::Key;
constexpr const char* externalControl = settings::SettingsManager::externalControlGroup;

const Declaration declarations[] = {
    { Key::routingMode, "routingMode", intValue<0>, nullptr },
    { Key::inputRoutingMode, "inputRoutingMode", intValue<0>, nullptr },
    { Key::autoSelect, "autoSelect", boolValue<false>, nullptr },
    { Key::securityMode, "Security Mode", boolValue<true>, "General" },
    { Key::keyboardControllerMapping, "keyboardControllerMapping", mappingValue, nullptr },
    { Key::controlDeckLeft, "Control Deck Left", boolValue<false>, externalControl },
    { Key::controlDeckRight, "Control Deck Right", boolValue<false>, externalControl },
    { Key::controlMediaLeft, "Control Media Left", intValue<0>, externalControl },
    { Key::controlMediaRight, "Control Media Right", intValue<0>, externalControl },
    { Key::inputLevelLeft, "Input Level Left", intValue<0>, externalControl },
    { Key::inputLevelRight, "Input Level Right", intValue<0>, externalControl },
    { Key::inputGainLeft, "Input Gain Left", intValue<0>, externalControl },
    { Key::inputGainRight, "Input Gain Right", intValue<0>, externalControl },
    { Key::leftDeckControlsA, "Left Deck controls A", boolValue<false>, externalControl },
    { Key::rightDeckControlsB, "Right Deck controls B", boolValue<false>, externalControl },
    { Key::enableAutomaticModeSwitching, "Enable Automatic Mode Switching", boolValue<false>, externalControl },
    { Key::enableScratchInMasterTempo, "Enable Scratch in Master Tempo and Hybrid Modes", boolValue<true>, externalControl },
    { Key::pitchModePlayerA, "pitchModePlayerA", intValue<1>, nullptr },
    { Key::pitchModePlayerB, "pitchModePlayerB", intValue<1>, nullptr },
    { Key::videoPluginCompatible, "Video Plugin Compatible", boolValue<true>, nullptr },
    { Key::language, "Language", intValue<0>, "General" },
    { Key::maquillageInternalSettings, "Maquillage Internal Settings", emptyText, nullptr },
    { Key::maquillageDataSourcesSettings, "Maquillage DataSources Settings", emptyText, nullptr },
};

const Declaration* findDeclaration (int key)
{
    for (const auto& declaration : declarations)
        if (declaration.key == key)
            return &declaration;

    return nullptr;
}

bool isMidiMappingKey (int key)
{
    return key >= Key::midiControllerMapping0 && key < Key::midiControllerMapping0 + BrelvoxSettingsProvider::numMidiControllerMappings;
}
} // namespace

BrelvoxSettingsProvider::BrelvoxSettingsProvider (int settingsVariant)
    : variant (settingsVariant)
{
    core::logStandInCall ("velqa::BrelvoxSettingsProvider " + juce::String (variant));
}

int BrelvoxSettingsProvider::getNumProperties()
{
    return static_cast<int> (std::size (declarations)) + numMidiControllerMappings;
}

void BrelvoxSettingsProvider::getPropertyIds (juce::Array<int>& ids)
{
    for (const auto& declaration : declarations)
    {
        ids.add (declaration.key);

        if (declaration.key == Key::keyboardControllerMapping)
            for (int slot = 0; slot < numMidiControllerMappings; ++slot)
                ids.add (Key::midiControllerMapping0 + slot);
    }
}

int BrelvoxSettingsProvider::getProperty (int key, settings::SettingDescriptor& descriptor)
{
    if (isMidiMappingKey (key))
    {
        descriptor.declareSimple ("midiControllerMapping" + juce::String (key - Key::midiControllerMapping0), mappingValue());
        return 1;
    }

    const auto* declaration = findDeclaration (key);

    if (declaration == nullptr)
        return 0;

    if (declaration->group == nullptr)
        descriptor.declareSimple (declaration->name, declaration->makeDefault());
    else
        descriptor.declare (declaration->name, declaration->makeDefault(), {}, declaration->group,
                            std::make_unique<settings::DefaultPropertyEditor>(), 24);

    return 1;
}

} // namespace velqa
