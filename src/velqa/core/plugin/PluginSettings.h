#pragma once

#include "settings/PropertyPage.h"
#include "settings/SettingsGroups.h"

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The video plug-in's settings page: a property page of the settings the store lists in the
    group "Video" (the program's own "Activate Video" and whatever the plug-in declares), each
    with the editor its declaration chose. Message thread only. */
class PluginSettingsComponent : public settings::PropertyPage
{
public:
    PluginSettingsComponent() { setName ("PluginSettingsComponent"); }
};

/** The video plug-in host's settings group: it gives the "Video" preferences page. */
class PluginSettings : public settings::SettingsGroup
{
public:
    /** The store whose "Video" settings the page lists (none: an empty page). */
    explicit PluginSettings (settings::SettingsManager* store = nullptr);

    std::unique_ptr<juce::Component> createPage() override;

private:
    settings::SettingsManager* store;
};

} // namespace velqa
