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
    int maximum = 0;                           // above 0: a slider from 0 to this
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

juce::StringArray peakViewMarkerNames() { return { "64 beats", "32 beats", "16 beats", "minutes", "  none  " }; }
juce::StringArray loopDisplayNames() { return { "Block", "Triangle" }; }
juce::StringArray locatorColorNames() { return { "White", "Multicolor" }; }

using Key = BrelvoxSettingsProvider::Key;
constexpr const char* externalControl = settings::SettingsManager::externalControlGroup;

const Declaration declarations[] = {
    { Key::routingMode, "routingMode", intValue<0>, nullptr },
    { Key::inputRoutingMode, "inputRoutingMode", intValue<0>, nullptr },
    { Key::masterVolume, "masterVolume", doubleValue<1000>, nullptr },
    { Key::cueVolume, "cueVolume", doubleValue<1000>, nullptr },
    { Key::cueMix, "cueMix", doubleValue<500>, nullptr },
    { Key::crossfaderPreset, "crossfaderPreset", intValue<3>, nullptr },
    { Key::crossfaderCurve, "crossfaderCurve", doubleValue<500>, nullptr },
    { Key::crossfaderReverse, "crossfaderReverse", boolValue<false>, nullptr },
    { Key::crossfaderSides, "crossfaderSides", intValue<15>, nullptr },
    // Seconds of a full automatic crossfade.
    { Key::autoCrossFadeTime, "Auto Cross Fade Time", intValue<7>, nullptr, nullptr, 80 },
    { Key::autoSelect, "autoSelect", boolValue<true>, nullptr },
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
    { Key::leftDeckControlsB, "Left Deck controls B", boolValue<false>, externalControl },
    { Key::rightDeckControlsA, "Right Deck controls A", boolValue<false>, externalControl },
    { Key::rightDeckControlsB, "Right Deck controls B", boolValue<false>, externalControl },
    { Key::enableAutomaticModeSwitching, "Enable Automatic Mode Switching", boolValue<false>, externalControl },
    { Key::enableScratchInMasterTempo, "Enable Scratch in Master Tempo and Hybrid Modes", boolValue<true>, externalControl },
    // The time displays of decks A and C, and of B and D: true shows the remaining time.
    { Key::playerATimeDisplay, "Player A Time Display", boolValue<true>, nullptr },
    { Key::playerBTimeDisplay, "Player B Time Display", boolValue<true>, nullptr },
    // The skin's layout choices as one bit set (the layout settings keep them).
    { Key::maquillageLayout, "maquillageLayout", intValue<150>, nullptr },
    { Key::pitchModePlayerA, "pitchModePlayerA", intValue<1>, nullptr },
    { Key::pitchModePlayerB, "pitchModePlayerB", intValue<1>, nullptr },
    { Key::snapActive, "snapActive", boolValue<true>, nullptr },
    { Key::quantizeActive, "quantizeActive", boolValue<true>, nullptr },
    // The quantize length: item 3 ("1") of the quantize selector.
    { Key::quantizeMode, "quantizeMode", intValue<3>, nullptr },
    { Key::snapMode, "snapMode", intValue<3>, nullptr },
    // Shown as "Beat Sync Mode"; the page label is the translation of the stored name.
    { Key::syncMode, "Sync Mode", intValue<2>, "Display", syncModeNames },
    { Key::syncLink, "Sync Link", boolValue<false>, "General" },
    // The beat matcher's zoom: seconds over the width of its lanes.
    { Key::beatMatchZoomSelector, "beatMatchZoomSelector", doubleValue<5000>, nullptr },
    { Key::playerCEnabled, "playerCEnabled", boolValue<false>, nullptr },
    { Key::playerDEnabled, "playerDEnabled", boolValue<false>, nullptr },
    { Key::limiterEnabled, "limiterEnabled", boolValue<true>, nullptr },
    { Key::keepBeatMatcherInCollectionView, "Keep beatmatcher when collection is expanded", boolValue<false>, "General" },
    { Key::activateVideo, "Activate Video", boolValue<false>, nullptr },
    { Key::videoPluginCompatible, "Video Plugin Compatible", boolValue<true>, nullptr },
    { Key::language, "Language", intValue<0>, "General" },
    { Key::showTooltips, "Show Tooltips", boolValue<true>, nullptr },
    // The FX panels' input items (1 master, 2 to 5 channels A to D) and effects (from 1).
    { Key::fx1InputChannel, "fx1 input channel", intValue<2>, nullptr },
    { Key::fx1Selection, "fx1 selection", intValue<1>, nullptr },
    { Key::fx2InputChannel, "fx2 input channel", intValue<3>, nullptr },
    { Key::fx2Selection, "fx2 selection", intValue<1>, nullptr },
    { Key::fxTweakDepth, "fx tweak depth", boolValue<true>, nullptr },
    { Key::maquillageInternalSettings, "Maquillage Internal Settings", emptyText, nullptr },
    { Key::maquillageDataSourcesSettings, "Maquillage DataSources Settings", emptyText, nullptr },
    { Key::eqPreset, "eqPreset", intValue<1>, nullptr, eqPresetNames },
    // Frames per second of the program's refresh manager; its page offers 1 to 60 in steps of 1.
    { Key::refreshRate, "Refresh Rate", doubleValue<30000>, "Display" },
    { Key::pioneerHotCuesFor2000series, "PioneerHotCuesFor2000series", boolValue<false>, nullptr },
    // The waveforms' markers: the beat grid on the deck waveform, the overview's beat or minute
    // marks, the loop's block or triangle, and white or per-locator cue colours.
    { Key::showBeatGrid, "Show BeatGrid", boolValue<true>, "Display" },
    { Key::peakViewMarkers, "Peak View Markers", intValue<1>, "Display", peakViewMarkerNames },
    { Key::loopDisplay, "Loop Display", intValue<0>, "Display", loopDisplayNames },
    { Key::locatorColors, "Locator Colors", intValue<0>, "Display", locatorColorNames },
    // Until the user turns it off, a newly accepted CDJ shows how to connect players.
    { Key::showHidTutorial, "Show HID Tuto", boolValue<true>, nullptr },
    // The preferences window's bounds as "x y w h"; empty until the window is first moved.
    { Key::preferencesWindowLastBounds, "PreferencesWindowLastBounds", emptyText, nullptr },
    // Where the preview starts in a track, 0 to 1, as the preview's seek last left it.
    { Key::previewPosition, "PreviewPosition", doubleValue<0>, nullptr },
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
    else if (declaration->maximum > 0)
        editor = std::make_unique<settings::IntPropertyEditor> (0, declaration->maximum);
    else
        editor = std::make_unique<settings::DefaultPropertyEditor>();

    if (declaration->group == nullptr)
    {
        descriptor.declareSimple (declaration->name, declaration->makeDefault());
        if (declaration->choices != nullptr || declaration->maximum > 0)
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
