#pragma once

#include "settings/SettingsListener.h"

#include <juce_core/juce_core.h>

namespace velqa
{

/** Paces the repainting of the program's moving views (waveforms, meters) after the display
    settings. So far it only follows the settings it hears of; the paced views come with the
    widget toolkit.

    Program-wide: created on first use under a lock of its own, not again after deleteInstance.
    Message thread only. Not copyable. */
class RefreshManager : public settings::SettingsListener
{
public:
    static RefreshManager* getInstance();
    static void deleteInstance();

    ~RefreshManager() override;

    void settingChanged (settings::SettingsManager* manager, int key) override;

    /** How many setting notifications it heard. */
    int getNotificationCount() const noexcept { return notifications; }

private:
    RefreshManager();

    int notifications = 0;

    JUCE_DECLARE_NON_COPYABLE (RefreshManager)
};

} // namespace velqa
