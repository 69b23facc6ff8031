#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include "core/StandInLog.h"
#include "settings/ControllerMappingPropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "velqa/core/audio/SyncModes.h"
#include "velqa/engine/main/EQAudioProcessorPreset.h"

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
    juce::StringArray (*choices)() = nullptr; // a list editor with these names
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

template <int thousandths>
PropertyValue doubleValue()
{
    return PropertyValue (thousandths / 1000.0);
}

PropertyValue emptyText()
{
    return PropertyValue (juce::String());
}

PropertyValue namingPattern()
{
    return PropertyValue ("%Y %m %D - ");
}

juce::StringArray syncModeNames()
{
    return velqa::SyncModes::getSettingNames();
}

juce::StringArray eqPresetNames()
{
    juce::StringArray names;
    for (int index = 0;; ++index)
    {
        const auto name = velqa::getEqPresetName (index);
        if (name.isEmpty())
            return names;
        names.add (name);
    }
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
    { Key::masterVolume, "masterVolume", doubleValue<1000>, nullptr },
    { Key::cueVolume, "cueVolume", doubleValue<1000>, nullptr },
    { Key::cueMix, "cueMix", doubleValue<500>, nullptr },
    { Key::autoSelect, "autoSelect", boolValue<false>, nullptr },
    { Key::securityMode, "Security Mode", boolValue<true>, "General" },
    { Key::keyboardControllerMapping, "keyboardControllerMapping", mappingValue, nullptr },
    // The recording folder is empty until chosen: the recorder then uses the "Recordings" folder
    // of the open collection.
    { Key::recBasePath, "recBasePath", emptyText, nullptr },
    { Key::recAudioFormatIsEnabledToUser, "recAudioFormatIsEnabledToUser", boolValue<true>, nullptr },
    { Key::recAudioFormatIsForcedTo, "recAudioFormatIsForcedTo", intValue<-1>, nullptr },
    { Key::recAudioFormat, "recAudioFormat", intValue<0>, nullptr },
    { Key::recQuality, "recQuality", intValue<3>, nullptr },
    { Key::recNamingPattern, "recNamingPattern", namingPattern, nullptr },
    { Key::recInput, "recInput", intValue<4>, nullptr },
    { Key::recAutoStart, "recAutoStart", boolValue<false>, nullptr },
    { Key::recInputSaved, "recInputSaved", intValue<4>, nullptr },
    { Key::recAudioFormatSaved, "recAudioFormatSaved", intValue<0>, nullptr },
    { Key::recQualitySaved, "recQualitySaved", intValue<3>, nullptr },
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
    { Key::snapActive, "snapActive", boolValue<true>, nullptr },
    { Key::quantizeActive, "quantizeActive", boolValue<true>, nullptr },
    // Shown as "Beat Sync Mode"; the page label is the translation of the stored name.
    { Key::syncMode, "Sync Mode", intValue<2>, "Display", syncModeNames },
    { Key::syncLink, "Sync Link", boolValue<false>, "General" },
    { Key::videoPluginCompatible, "Video Plugin Compatible", boolValue<true>, nullptr },
    { Key::language, "Language", intValue<0>, "General" },
    { Key::fxTweakDepth, "fx tweak depth", boolValue<true>, nullptr },
    { Key::maquillageInternalSettings, "Maquillage Internal Settings", emptyText, nullptr },
    { Key::maquillageDataSourcesSettings, "Maquillage DataSources Settings", emptyText, nullptr },
    { Key::eqPreset, "eqPreset", intValue<1>, nullptr, eqPresetNames },
    // Frames per second of the program's refresh manager; its page offers 1 to 60 in steps of 1.
    { Key::refreshRate, "Refresh Rate", doubleValue<30000>, "Display" },
    { Key::pioneerHotCuesFor2000series, "PioneerHotCuesFor2000series", boolValue<false>, nullptr },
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

    std::unique_ptr<settings::PropertyEditor> editor;
    if (declaration->choices != nullptr)
        editor = std::make_unique<settings::ChoicePropertyEditor> (declaration->choices());
    else
        editor = std::make_unique<settings::DefaultPropertyEditor>();

    if (declaration->group == nullptr)
    {
        descriptor.declareSimple (declaration->name, declaration->makeDefault());
        if (declaration->choices != nullptr)
            descriptor.declare (declaration->name, declaration->makeDefault(), descriptor.getTooltip(), descriptor.getGroup(),
                                std::move (editor), 24);
    }
    else
    {
        descriptor.declare (declaration->name, declaration->makeDefault(), {}, declaration->group, std::move (editor), 24);
    }

    return 1;
}

} // namespace velqa
