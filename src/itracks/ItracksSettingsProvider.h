#pragma once

#include "settings/SettingsProvider.h"

namespace itracks_settings
{

/** The settings of the iTunes library import. It declares none yet: the import comes with the
    library import subsystem. Registered at start-up like every provider. */
class ItracksSettingsProvider : public settings::SettingsProvider
{
public:
    ItracksSettingsProvider();

    int getNumProperties() override { return 0; }
    void getPropertyIds (juce::Array<int>&) override {}
    int getProperty (int, settings::SettingDescriptor&) override { return 0; }
};

} // namespace itracks_settings
