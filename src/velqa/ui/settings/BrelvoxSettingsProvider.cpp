#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include "core/StandInLog.h"
#include "settings/ControllerMappingPropertyValue.h"
#include "settings/IntPairPropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "velqa/engine/main/SessionRouting.h"
#include "velqa/ui/settings/BpmRangePropertyEditor.h"
#include "velqa/ui/settings/KrelixDevicesPropertyValue.h"
#include "velqa/ui/settings/SettingsChoiceLists.h"
#include "velqa/ui/widgets/CollectionDirectory.h"

#include <cmath>

namespace velqa
{

namespace
{
using settings::PropertyValue;
using Editor = std::unique_ptr<settings::PropertyEditor>;

/** One row of the table. A row without a group is a short declaration: internal, with the
    default text editor. */
struct Row
{
    const char* name;
    PropertyValue (*makeDefault)();
    const char* group = nullptr;
    const char* label = nullptr; // null: the name
    Editor (*makeEditor)() = nullptr;
    bool internalAfterDeclaration = false;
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

PropertyValue emptyText() { return PropertyValue (juce::String()); }
PropertyValue namingPattern() { return PropertyValue (juce::String (BrelvoxSettingsProvider::defaultNamingPattern)); }
PropertyValue mapping() { return PropertyValue (settings::ControllerMappingPropertyValue()); }
PropertyValue bpmRange() { return PropertyValue (settings::IntPairPropertyValue (75, 150)); }
PropertyValue krelixDevices() { return PropertyValue (KrelixDevicesPropertyValue (juce::StringArray())); }
PropertyValue activateVideo() { return PropertyValue (BrelvoxSettingsProvider::getActivateVideoDefault()); }

// Seconds of a full automatic crossfade, from its length in milliseconds.
PropertyValue autoCrossFadeTime() { return PropertyValue (static_cast<int> (std::lround (7000 / 1000.0))); }

// A folder of the collection directory, made at once (a failure leaves the path all the same).
PropertyValue collectionFolder (const char* name)
{
    const auto folder = getCollectionDirectory().getChildFile (name);
    folder.createDirectory();
    return PropertyValue (folder.getFullPathName());
}

PropertyValue samplesFolder() { return collectionFolder ("Samples"); }
PropertyValue recordingsFolder() { return collectionFolder ("Recordings"); }

Editor boolEditor() { return std::make_unique<settings::BoolPropertyEditor> (juce::String(), false, false); }

/** The slider's display scale in thousandths. */
template <int minimum, int maximum, int doubleClick, int scaleThousandths>
Editor intEditor()
{
    return std::make_unique<settings::IntPropertyEditor> (minimum, maximum, doubleClick, scaleThousandths / 1000.0);
}

template <int minimum, int maximum>
Editor intRangeEditor()
{
    return std::make_unique<settings::IntPropertyEditor> (minimum, maximum);
}

/** Bounds and step in hundredths. */
template <int minimum, int maximum, int step>
Editor doubleEditor()
{
    return std::make_unique<settings::DoublePropertyEditor> (minimum / 100.0, maximum / 100.0, step / 100.0);
}

template <juce::StringArray (*items)()>
Editor listEditor()
{
    return std::make_unique<settings::ListPropertyEditor> (items());
}

Editor emptyListEditor() { return std::make_unique<settings::ListPropertyEditor> (juce::StringArray()); }
Editor languageEditor() { return std::make_unique<settings::ListPropertyEditor> (getLanguageNames()); }
Editor bpmRangeEditor() { return std::make_unique<BpmRangePropertyEditor>(); }

Editor samplesFolderEditor()
{
    // The browse button's text, a file (not a folder) chooser, no title and no wildcard.
    return std::make_unique<settings::FilePropertyEditor> (juce::String(), settings::FilePropertyEditor::chooseFile,
                                                           juce::String(), "Choose a new directory for User's Samples");
}

constexpr const char* externalControl = settings::SettingsManager::externalControlGroup;

// In key order from 0xff020000: the position is the key's lower half.
const Row table[] = {
    { "routingMode", intValue<0> },
    { "inputRoutingMode", intValue<0> },
    { "masterVolume", doubleValue<1000> },
    { "cueVolume", doubleValue<1000> },
    { "cueMix", doubleValue<500> },
    { "outputChannelOrder", intValue<0> },
    { "Input Preamp Left", intValue<0> },
    { "Input Preamp Right", intValue<0> },
    { "Input Preamp Aux", intValue<0> },
    { "autoSelect", boolValue<true> },
    { "crossfaderPreset", intValue<3> },
    { "crossfaderCurve", doubleValue<500> },
    { "crossfaderReverse", boolValue<false> },
    { "crossfaderSides", intValue<15> },
    { "Auto Cross Fade Time", autoCrossFadeTime, "General", nullptr, intEditor<0, 80, 7, 1000> },
    // 0 follows the display's rate (XRandR; 60 where it tells none): the waveforms scroll at the
    // screen's own pace unless the user sets a rate.
    { "Refresh Rate", doubleValue<0>, "Display", nullptr, doubleEditor<100, 6000, 100>, true },
    { "autoloadITunes", boolValue<true>, "General", "Autoload iTunes Library", boolEditor, true },
    { "BPM detection range", bpmRange, "General", nullptr, bpmRangeEditor },
    { "Security Mode", boolValue<true>, "General", nullptr, boolEditor },
    { "Always Ask Before Quitting", boolValue<true>, "General", nullptr, boolEditor },
    { "Save in Tags", boolValue<true>, "General", nullptr, boolEditor },
    { "End Of Track Alarm", intValue<30>, "General", nullptr, intEditor<0, 60, 30, 1000> },
    { "Played Time", intValue<10>, "General", nullptr, intEditor<0, 60, 10, 1000> },
    { "Lead In", doubleValue<2000000>, "General", nullptr, intEditor<0, 60, 0, 1> },
    { "Lead Out", doubleValue<5000000>, "General", nullptr, intEditor<0, 60, 0, 1> },
    { "Bend Value", intValue<1>, "General", nullptr, intEditor<1, 50, 1, 1000> },
    { "Audio Cache Limit", intValue<60>, "General", nullptr, intEditor<0, 60, 60, 1000> },
    { "User Samples Directory", samplesFolder, "General", nullptr, samplesFolderEditor },
    { "keyboardControllerMapping", mapping },
    { "midiControllerMapping0", mapping },
    { "midiControllerMapping1", mapping },
    { "midiControllerMapping2", mapping },
    { "midiControllerMapping3", mapping },
    { "midiControllerMapping4", mapping },
    { "midiControllerMapping5", mapping },
    { "midiControllerMapping6", mapping },
    { "midiControllerMapping7", mapping },
    { "recBasePath", recordingsFolder },
    { "recAudioFormatIsEnabledToUser", boolValue<true> },
    { "recAudioFormatIsForcedTo", intValue<-1> },
    { "recAudioFormat", intValue<0> },
    { "recQuality", intValue<3> },
    { "recNamingPattern", namingPattern },
    { "recInput", intValue<4> },
    { "recAutoStart", boolValue<false> },
    { "recInputSaved", intValue<4> },
    { "recAudioFormatSaved", intValue<0> },
    { "recQualitySaved", intValue<3> },
    { "Control Deck Left", boolValue<false>, externalControl, nullptr, boolEditor },
    { "Control Deck Right", boolValue<false>, externalControl, nullptr, boolEditor },
    { "Control Media Left", intValue<0>, externalControl, nullptr, emptyListEditor },
    { "Control Media Right", intValue<0>, externalControl, nullptr, emptyListEditor },
    { "Input Level Left", intValue<0>, externalControl, nullptr, listEditor<makeInputLevelNames> },
    { "Input Level Right", intValue<0>, externalControl, nullptr, listEditor<makeInputLevelNames> },
    { "Input Level Aux", intValue<0>, externalControl, nullptr, listEditor<makeInputLevelNames> },
    { "Input Gain Left", intValue<0>, externalControl, nullptr, intEditor<-10, 10, 0, 1000> },
    { "Input Gain Right", intValue<0>, externalControl, nullptr, intEditor<-10, 10, 0, 1000> },
    { "Threshold Left", intValue<-40>, externalControl, nullptr, doubleEditor<-6000, -1000, 100> },
    { "Threshold Right", intValue<-40>, externalControl, nullptr, doubleEditor<-6000, -1000, 100> },
    { "LR Balance Left", doubleValue<500>, externalControl, nullptr, doubleEditor<0, 100, 1> },
    { "LR Balance Right", doubleValue<500>, externalControl, nullptr, doubleEditor<0, 100, 1> },
    { "PA Balance Left", doubleValue<500>, externalControl, nullptr, doubleEditor<0, 100, 1> },
    { "PA Balance Right", doubleValue<500>, externalControl, nullptr, doubleEditor<0, 100, 1> },
    { "L/R-Inverted Left", boolValue<false>, externalControl, nullptr, boolEditor },
    { "L/R-Inverted Right", boolValue<false>, externalControl, nullptr, boolEditor },
    { "Phase-Inverted Left", boolValue<false>, externalControl, nullptr, boolEditor },
    { "Phase-Inverted Right", boolValue<false>, externalControl, nullptr, boolEditor },
    { "Player A Control Mode", intValue<1> },
    { "Player B Control Mode", intValue<1> },
    { "Left Deck controls A", boolValue<false>, externalControl, nullptr, boolEditor },
    { "Left Deck controls B", boolValue<false>, externalControl, nullptr, boolEditor },
    { "Right Deck controls A", boolValue<false>, externalControl, nullptr, boolEditor },
    { "Right Deck controls B", boolValue<false>, externalControl, nullptr, boolEditor },
    { "Enable Automatic Mode Switching", boolValue<false>, externalControl, nullptr, boolEditor },
    { "Enable Scratch in Master Tempo and Hybrid Modes", boolValue<true>, externalControl, nullptr, boolEditor },
    { "Player A Time Display", boolValue<true> },
    { "Player B Time Display", boolValue<true> },
    { "collectionLayout", emptyText },
    { "iTunesLayout", emptyText },
    { "maquillageLayout", intValue<150> },
    { "scalePlayerA", doubleValue<10000> },
    { "scalePlayerB", doubleValue<10000> },
    { "scalePlayerC", doubleValue<10000> },
    { "scalePlayerD", doubleValue<10000> },
    { "scrollModePlayerA", intValue<2> },
    { "scrollModePlayerB", intValue<2> },
    { "scrollModePlayerC", intValue<2> },
    { "scrollModePlayerD", intValue<2> },
    { "pitchModePlayerA", intValue<1> },
    { "pitchModePlayerB", intValue<1> },
    { "pitchModePlayerC", intValue<1> },
    { "pitchModePlayerD", intValue<1> },
    { "pitchRangePlayerAv2", intValue<1> },
    { "pitchRangePlayerBv2", intValue<1> },
    { "pitchRangePlayerC", intValue<1> },
    { "pitchRangePlayerD", intValue<1> },
    { "Smart Seek Length A", intValue<9> },
    { "Smart Seek Length B", intValue<9> },
    { "Smart Seek Length C", intValue<9> },
    { "Smart Seek Length D", intValue<9> },
    { "snapActive", boolValue<true> },
    { "quantizeActive", boolValue<true> },
    { "quantizeMode", intValue<3> },
    { "snapMode", intValue<3> },
    { "beatMatchZoomSelector", doubleValue<5000> },
    { "Sync Mode", intValue<2>, "Display", "Beat Sync Mode", listEditor<makeSyncModeNames> },
    { "Sync Link", boolValue<false>, "General", nullptr, boolEditor },
    { "Read Track Gain at Load", boolValue<true>, "General", "Read Track Gain", boolEditor },
    { "Reset Player's Pitch At Track Load", boolValue<false>, "General", nullptr, boolEditor },
    { "Start Time A", doubleValue<0>, "General", nullptr, intEditor<0, 60, 0, 10> },
    { "Brake Time A", doubleValue<0>, "General", nullptr, intEditor<0, 60, 0, 10> },
    { "Start Time B", doubleValue<0>, "General", nullptr, intEditor<0, 60, 0, 10> },
    { "Brake Time B", doubleValue<0>, "General", nullptr, intEditor<0, 60, 0, 10> },
    { "Start Time C", doubleValue<0>, "General", nullptr, intEditor<0, 60, 0, 10> },
    { "Brake Time C", doubleValue<0>, "General", nullptr, intEditor<0, 60, 0, 10> },
    { "Start Time D", doubleValue<0>, "General", nullptr, intEditor<0, 60, 0, 10> },
    { "Brake Time D", doubleValue<0>, "General", nullptr, intEditor<0, 60, 0, 10> },
    { "playerCEnabled", boolValue<false> },
    { "playerDEnabled", boolValue<false> },
    { "limiterEnabled", boolValue<true> },
    { "RPM Left", intValue<0>, externalControl, nullptr, intRangeEditor<0, 1> },
    { "RPM Right", intValue<0>, externalControl, nullptr, intRangeEditor<0, 1> },
    { "PreviewPosition", doubleValue<0> },
    { "KRELIX Enabled", boolValue<false>, "KRELIX", nullptr, boolEditor },
    { "KRELIX Authorized Devices", krelixDevices },
    { "Activate Video", activateVideo, "Video", nullptr, boolEditor },
    { "Video Plugin Compatible", boolValue<true> },
    { "Plugin Settings Blob", emptyText },
    { "Language", intValue<0>, "General", nullptr, languageEditor },
    { "Show BeatGrid", boolValue<true>, "Display", nullptr, boolEditor },
    { "Show Tooltips", boolValue<true>, "Display", nullptr, boolEditor },
    { "Peak View Markers", intValue<1>, "Display", nullptr, intRangeEditor<0, 4> },
    { "Keep beatmatcher when collection is expanded", boolValue<false> },
    { "Loop Display", intValue<0> },
    { "Locator Colors", intValue<0> },
    { "fx1 input channel", intValue<2> },
    { "fx1 selection", intValue<1> },
    { "fx2 input channel", intValue<3> },
    { "fx2 selection", intValue<1> },
    { "fx tweak depth", boolValue<true> },
    { "PreferencesWindowLastBounds", emptyText },
    { "Maquillage Internal Settings", emptyText },
    { "Maquillage DataSources Settings", emptyText },
    { "PioneerHotCuesFor2000series", boolValue<false> },
    { "User Analysis Flags", intValue<111> },
    { "Waves colours", intValue<0>, "Display", nullptr, intRangeEditor<0, 10> },
    { "eqPreset", intValue<1> },
    { "Show HID Tuto", boolValue<true> },
};

static_assert (std::size (table) == BrelvoxSettingsProvider::numKeys);
} // namespace

BrelvoxSettingsProvider::BrelvoxSettingsProvider (int settingsVariant)
    : variant (settingsVariant)
{
    core::logStandInCall ("velqa::BrelvoxSettingsProvider " + juce::String (variant));
}

bool BrelvoxSettingsProvider::getActivateVideoDefault()
{
    // The video renderer draws with OpenGL, which every supported Linux system has.
    return true;
}

int BrelvoxSettingsProvider::getNumProperties()
{
    return numKeys;
}

void BrelvoxSettingsProvider::getPropertyIds (juce::Array<int>& ids)
{
    for (int index = 0; index < numKeys; ++index)
        ids.add (firstKey + index);
}

int BrelvoxSettingsProvider::getProperty (int key, settings::SettingDescriptor& descriptor)
{
    const auto index = static_cast<std::int64_t> (static_cast<std::uint32_t> (key)) - static_cast<std::uint32_t> (firstKey);
    if (index < 0 || index >= numKeys)
        return 0;

    descriptor.setPersistent (true);
    const auto& row = table[index];

    if (row.group == nullptr)
    {
        descriptor.declareSimple (row.name, row.makeDefault());
    }
    else
    {
        descriptor.declare (row.name, row.makeDefault(), row.label != nullptr ? row.label : row.name, row.group,
                            row.makeEditor(), rowHeight, {});
        if (row.internalAfterDeclaration)
            descriptor.setInternal (true);
    }

    // With fewer than two output routings to choose from the routing stays at its default:
    // neither read from the settings file nor written to it.
    if (key == routingMode && countOutputRoutingPresets() < 2)
        descriptor.setPersistent (false);

    return 1;
}

} // namespace velqa
