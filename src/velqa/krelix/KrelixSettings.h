#pragma once

#include "settings/SettingsGroups.h"

namespace velqa
{

/** The tablet remote's settings group: it gives the "Remote" preferences page. */
class KrelixSettings : public settings::SettingsGroup
{
public:
    KrelixSettings();

    std::unique_ptr<juce::Component> createPage() override;
};

} // namespace velqa
