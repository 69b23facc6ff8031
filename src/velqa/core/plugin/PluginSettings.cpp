#include "velqa/core/plugin/PluginSettings.h"

#include "settings/SettingsManager.h"

namespace velqa
{

PluginSettings::PluginSettings (settings::SettingsManager* settingsStore) : store (settingsStore) {}

std::unique_ptr<juce::Component> PluginSettings::createPage()
{
    auto page = std::make_unique<PluginSettingsComponent>();
    if (store == nullptr)
        return page;
    return store->createGroupPage ("Video", {}, std::move (page));
}

} // namespace velqa
