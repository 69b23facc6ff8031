#pragma once

#include "settings/SettingsProvider.h"

namespace itracks_settings
{

/** The settings of the iTunes library import: so far the path of the library file ("iTunes
    Library File", page "General", empty at first), which the collection follows. Registered at
    start-up like every provider. */
class ItracksSettingsProvider : public settings::SettingsProvider
{
public:
    static constexpr int itunesLibraryFile = 0x1000;

    ItracksSettingsProvider();

    int getNumProperties() override { return 1; }
    void getPropertyIds (juce::Array<int>& ids) override { ids.add (itunesLibraryFile); }
    int getProperty (int key, settings::SettingDescriptor& descriptor) override;
};

} // namespace itracks_settings
