#pragma once

#include "settings/SettingsProvider.h"

#include <juce_core/juce_core.h>

namespace tracks_db
{

/** The collection's settings, all on the page "General":

    | key    | name                     | default               | shown |
    | 0x5000 | "Peak Files Directory"   | "Analyses" in the data folder | yes |
    | 0x5001 | "Write in files tags"    | true                  | yes   |
    | 0x5002 | "Peak Analysis"          | false                 | no    |
    | 0x5003 | "BeatGrid/BPM Analysis"  | false                 | no    |
    | 0x5004 | "Track Gain Analysis"    | false                 | no    |
    | 0x5005 | "History Naming Pattern" | "%c"                  | yes   |

    The hidden ones are stored and read but not shown. Registered at start-up like every
    provider. */
class TracksDbSettingsProvider : public settings::SettingsProvider
{
public:
    enum Key
    {
        peakFilesDirectory = 0x5000,
        writeInFilesTags = 0x5001,
        peakAnalysis = 0x5002,
        beatGridAnalysis = 0x5003,
        trackGainAnalysis = 0x5004,
        historyNamingPattern = 0x5005
    };

    int getNumProperties() override { return 6; }
    void getPropertyIds (juce::Array<int>& ids) override;
    int getProperty (int key, settings::SettingDescriptor& descriptor) override;
};

/** The program's data folder, which holds the default analysis folder; set by the program at
    start-up. The user's application data folder plus "Brelvox" until then. */
void setProgramDataFolder (const juce::File& folder);

/** The default of "Peak Files Directory": "Analyses" in the program's data folder. */
juce::File getDefaultPeakFilesDirectory();

} // namespace tracks_db
