#pragma once

#include "settings/SettingsGroups.h"

namespace velqa
{

/** The video plug-in host's settings group: it gives the "Video" preferences page. */
class PluginSettings : public settings::SettingsGroup
{
public:
    PluginSettings();

    std::unique_ptr<juce::Component> createPage() override;
};

} // namespace velqa
