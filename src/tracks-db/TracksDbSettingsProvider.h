#pragma once

#include "settings/SettingsProvider.h"

namespace tracks_db
{

/** The collection database's settings (keys 0x5000 to 0x5005). It declares none yet: they come
    with the collection database; entries of the settings file that nothing declares are kept
    as they are. Registered at start-up like every provider. */
class TracksDbSettingsProvider : public settings::SettingsProvider
{
public:
    TracksDbSettingsProvider();

    int getNumProperties() override { return 0; }
    void getPropertyIds (juce::Array<int>&) override {}
    int getProperty (int, settings::SettingDescriptor&) override { return 0; }
};

} // namespace tracks_db
