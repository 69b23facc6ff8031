#pragma once

#include "settings/IntPairPropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsProvider.h"
#include "velqa/engine/media/MediaSettings.h"

namespace zindo::test
{

/** Declares the four settings that media reading and analysis read, with the program's
    names and defaults, for a test store without the program's whole table. */
class MediaSettingsProvider : public settings::SettingsProvider
{
public:
    int getNumProperties() override { return 4; }

    void getPropertyIds (juce::Array<int>& ids) override
    {
        using K = velqa::MediaSettings;
        ids.addArray ({ K::audioCacheLimit, K::userSamplesDirectory, K::bpmDetectionRange, K::userAnalysisFlags });
    }

    int getProperty (int key, settings::SettingDescriptor& descriptor) override
    {
        using K = velqa::MediaSettings;
        switch (key)
        {
            case K::audioCacheLimit: descriptor.declareSimple ("Audio Cache Limit", settings::PropertyValue (60)); return 1;
            case K::userSamplesDirectory:
                descriptor.declareSimple ("User Samples Directory",
                                          settings::PropertyValue (K::getDefaultSamplesDirectory().getFullPathName()));
                return 1;
            case K::bpmDetectionRange:
                descriptor.declareSimple ("BPM detection range", settings::PropertyValue (settings::IntPairPropertyValue (75, 150)));
                return 1;
            case K::userAnalysisFlags: descriptor.declareSimple ("User Analysis Flags", settings::PropertyValue (111)); return 1;
            default: return 0;
        }
    }
};

} // namespace zindo::test
