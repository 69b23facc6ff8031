#pragma once

#include "settings/SettingsProvider.h"

namespace velqa
{

/** The settings of media reading and analysis: their keys, types and defaults. The pages that
    edit them come with the settings pages. */
class MediaSettingsProvider : public settings::SettingsProvider
{
public:
    enum Key
    {
        /** Integer 0 to 60: 0 streams local files, above 0 lets them load into memory. */
        audioCacheLimit = static_cast<int> (0xff02001a),
        /** Folder of saved hot samples. */
        userSamplesDirectory = static_cast<int> (0xff02001b),
        /** Integer pair: the lowest and highest tempo the tempo detection reports. */
        bpmDetectionRange = static_cast<int> (0xff020011),
        /** Integer: the analyses to run when the user's choice is asked for. */
        userAnalysisFlags = static_cast<int> (0xff020090)
    };

    int getNumProperties() override { return 4; }
    void getPropertyIds (juce::Array<int>& ids) override;
    int getProperty (int key, settings::SettingDescriptor& descriptor) override;

    /** The program's own samples folder, the default of "User Samples Directory". */
    static juce::File getDefaultSamplesDirectory();
};

} // namespace velqa
