#pragma once

namespace settings
{
class SettingsManager;
}

namespace vmod
{

/** Registers the built-in column-view documents of the collection's lists with the settings
    store; there are none yet. Message thread, during start-up. */
void registerDefaultColumnLayouts (settings::SettingsManager& settings);

} // namespace vmod
