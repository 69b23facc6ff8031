#include "velqa/core/plugin/PluginSettings.h"

namespace velqa
{

PluginSettings::PluginSettings() = default;

std::unique_ptr<juce::Component> PluginSettings::createPage()
{
    return std::make_unique<juce::Component> ("Video");
}

} // namespace velqa
