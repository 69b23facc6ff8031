#include "itracks/ItracksSettingsProvider.h"

#include "core/StandInLog.h"
#include "settings/PropertyEditor.h"
#include "settings/SettingDescriptor.h"

namespace itracks_settings
{

ItracksSettingsProvider::ItracksSettingsProvider()
{
    core::logStandInCall ("itracks_settings::ItracksSettingsProvider");
}

int ItracksSettingsProvider::getProperty (int key, settings::SettingDescriptor& descriptor)
{
    if (key != itunesLibraryFile)
        return 0;

    descriptor.declare ("iTunes Library File", settings::PropertyValue (juce::String()), {}, "General",
                        std::make_unique<settings::StringPropertyEditor>(), 24);
    return 1;
}

} // namespace itracks_settings
