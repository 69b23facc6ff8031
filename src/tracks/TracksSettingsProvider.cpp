#include "tracks/TracksSettingsProvider.h"

#include "core/StandInLog.h"
#include "settings/SettingDescriptor.h"

namespace tracks
{

TracksSettingsProvider::TracksSettingsProvider()
{
    core::logStandInCall ("tracks::TracksSettingsProvider");
}

void TracksSettingsProvider::getPropertyIds (juce::Array<int>& ids)
{
    for (int key = keyNotation; key <= showRekordboxExportTutorial; ++key)
        ids.add (key);
}

int TracksSettingsProvider::getProperty (int key, settings::SettingDescriptor& descriptor)
{
    using settings::PropertyValue;

    switch (key)
    {
        case keyNotation:                 descriptor.declareSimple ("Key Notation", PropertyValue (1)); return 1;
        case textHeight:
            descriptor.declare ("Text Height", PropertyValue (19), {}, "Display",
                                std::make_unique<settings::IntPropertyEditor> (12, 32, 19, 1.0), 20, {});
            return 1;
        case exportRekordboxAtShutdown:   descriptor.declareSimple ("Export rkb at shutdown", PropertyValue (false)); return 1;
        case showRekordboxExportTutorial: descriptor.declareSimple ("Show rkb export tuto", PropertyValue (true)); return 1;
        default:                          return 0;
    }
}

} // namespace tracks
