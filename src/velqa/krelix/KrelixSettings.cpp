#include "velqa/krelix/KrelixSettings.h"

namespace velqa
{

KrelixSettings::KrelixSettings() = default;

std::unique_ptr<juce::Component> KrelixSettings::createPage()
{
    return std::make_unique<juce::Component> ("Remote");
}

} // namespace velqa
