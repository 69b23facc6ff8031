#pragma once

#include "settings/SettingsManager.h"

namespace velqa
{

/** The video plug-in's own settings: a manager of its own, separate from the program's settings
    file, whose values the host stores and loads through SettingsManager::storeTo and
    SettingsManager::loadFrom. Message thread only. */
class PluginSettingsManager : public settings::SettingsManager
{
public:
    PluginSettingsManager() = default;
};

} // namespace velqa
