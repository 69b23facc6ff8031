#pragma once

#include "program/Version.h"
#include "program/WindowDefaults.h"
#include "settings/SettingsProvider.h"

namespace program
{

/** The program's own settings, keys 0 to 7, all internal: the main window's kiosk mode,
    maximised state, position and size, the update versions the user chose to forget, the
    version that last ran, the launch count and whether the rating request was dismissed. */
class ProgramSettingsProvider : public settings::SettingsProvider
{
public:
    enum Key
    {
        mainWindowKioskMode = 0,
        mainWindowMaximized = 1,
        mainWindowPosition = 2,
        mainWindowSize = 3,
        forgottenUpdatesVersion = 4,
        programVersion = 5,
        launchCount = 6,
        forgottenRatingRequest = 7
    };

    /** The window defaults give the window settings' defaults, the version that of
        "programVersion". Both are read when declaring; the defaults must outlive the
        provider. */
    ProgramSettingsProvider (const WindowDefaults& windowDefaults, const Version& runningVersion);

    int getNumProperties() override { return 8; }
    void getPropertyIds (juce::Array<int>& ids) override;
    int getProperty (int key, settings::SettingDescriptor& descriptor) override;

private:
    const WindowDefaults& windowDefaults;
    Version version;
};

} // namespace program
