#pragma once

#include "settings/SettingsProvider.h"

namespace tracks
{

/** The track model's settings, keys 0x3000 to 0x3003: "Key Notation" (integer, 1), "Text
    Height" (integer, 19), "Export rkb at shutdown" (bool, false) and "Show rkb export tuto"
    (bool, true). Only the text height is shown on the settings pages (group "Display", a
    slider from 12 to 32). */
class TracksSettingsProvider : public settings::SettingsProvider
{
public:
    enum Key
    {
        keyNotation = 0x3000,
        textHeight = 0x3001,
        exportRekordboxAtShutdown = 0x3002,
        showRekordboxExportTutorial = 0x3003
    };

    TracksSettingsProvider();

    int getNumProperties() override { return 4; }
    void getPropertyIds (juce::Array<int>& ids) override;
    int getProperty (int key, settings::SettingDescriptor& descriptor) override;
};

} // namespace tracks
