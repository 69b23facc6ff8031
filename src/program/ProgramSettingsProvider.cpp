#include "program/ProgramSettingsProvider.h"

#include "settings/IntPairPropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/StringArrayPropertyValue.h"

namespace program
{

ProgramSettingsProvider::ProgramSettingsProvider (const WindowDefaults& defaults, const Version& runningVersion)
    : windowDefaults (defaults), version (runningVersion)
{
}

void ProgramSettingsProvider::getPropertyIds (juce::Array<int>& ids)
{
    for (int key = mainWindowKioskMode; key <= forgottenRatingRequest; ++key)
        ids.add (key);
}

int ProgramSettingsProvider::getProperty (int key, settings::SettingDescriptor& descriptor)
{
    using settings::PropertyValue;

    switch (key)
    {
        case mainWindowKioskMode:
            descriptor.declareSimple ("mainWindowKioskMode", PropertyValue (false));
            return 1;

        case mainWindowMaximized:
            descriptor.declareSimple ("mainWindowMaximized", PropertyValue (windowDefaults.maximisedByDefault));
            return 1;

        case mainWindowPosition:
            descriptor.declareSimple ("mainWindowPosition",
                                      PropertyValue (settings::IntPairPropertyValue (windowDefaults.x, windowDefaults.y)));
            return 1;

        case mainWindowSize:
            descriptor.declareSimple ("mainWindowSize",
                                      PropertyValue (settings::IntPairPropertyValue (windowDefaults.width, windowDefaults.height)));
            return 1;

        case forgottenUpdatesVersion:
            descriptor.declareSimple ("forgottenUpdatesVersion", PropertyValue (settings::StringArrayPropertyValue()));
            return 1;

        case programVersion:
            descriptor.declareSimple ("programVersion", PropertyValue (version.toString (false, false)));
            return 1;

        case launchCount:
            descriptor.declareSimple ("launchCount", PropertyValue (0));
            return 1;

        case forgottenRatingRequest:
            descriptor.declareSimple ("forgottenRatingRequest", PropertyValue (false));
            return 1;

        default:
            return 0;
    }
}

} // namespace program
