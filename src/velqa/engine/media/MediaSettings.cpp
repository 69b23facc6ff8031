#include "velqa/engine/media/MediaSettings.h"

#include "settings/IntPairPropertyValue.h"
#include "settings/SettingDescriptor.h"

namespace velqa
{

void MediaSettingsProvider::getPropertyIds (juce::Array<int>& ids)
{
    ids.addArray ({ audioCacheLimit, userSamplesDirectory, bpmDetectionRange, userAnalysisFlags });
}

juce::File MediaSettingsProvider::getDefaultSamplesDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (JUCE_APPLICATION_NAME_STRING)
        .getChildFile ("Samples");
}

int MediaSettingsProvider::getProperty (int key, settings::SettingDescriptor& descriptor)
{
    switch (key)
    {
        case audioCacheLimit:
            descriptor.declareSimple ("Audio Cache Limit", settings::PropertyValue (60));
            return 1;
        case userSamplesDirectory:
            descriptor.declareSimple ("User Samples Directory",
                                      settings::PropertyValue (getDefaultSamplesDirectory().getFullPathName()));
            return 1;
        case bpmDetectionRange:
            descriptor.declareSimple ("BPM detection range",
                                      settings::PropertyValue (settings::IntPairPropertyValue (75, 150)));
            return 1;
        case userAnalysisFlags:
            descriptor.declareSimple ("User Analysis Flags", settings::PropertyValue (111));
            return 1;
        default:
            return 0;
    }
}

} // namespace velqa
