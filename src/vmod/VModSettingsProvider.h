#pragma once

#include "settings/SettingsProvider.h"

namespace vmod
{

/** The collection modules' settings (keys 0xff010000 to 0xff010004). It declares none yet: they
    come with the collection modules. Registered at start-up like every provider. */
class VModSettingsProvider : public settings::SettingsProvider
{
public:
    VModSettingsProvider();

    int getNumProperties() override { return 0; }
    void getPropertyIds (juce::Array<int>&) override {}
    int getProperty (int, settings::SettingDescriptor&) override { return 0; }
};

} // namespace vmod
