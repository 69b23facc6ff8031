#include "velqa/ui/settings/SettingsChoiceLists.h"

#include "velqa/core/audio/SyncModes.h"
#include "velqa/engine/main/EQAudioProcessorPreset.h"

namespace velqa
{

juce::StringArray makeInputLevelNames()
{
    return { "Line", "Phono" };
}

juce::StringArray makeCrossfaderCurveNames()
{
    return { "Custom", "Constant Volume", "Constant Power", "Mix" };
}

juce::StringArray makeEqPresetNames()
{
    juce::StringArray names;
    for (int index = 0; index < 4; ++index)
        names.add (getEqPresetName (index));
    return names;
}

juce::StringArray makeSyncModeNames()
{
    return SyncModes::getSettingNames();
}

const juce::StringArray& getLanguageNames()
{
    static const juce::StringArray names { "English" };
    return names;
}

} // namespace velqa
