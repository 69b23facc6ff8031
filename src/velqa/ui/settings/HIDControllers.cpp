#include "velqa/ui/settings/HIDControllers.h"

#include "control/CDJ2000HotCues.h"
#include "control/ControlCenter.h"
#include "trace/Traces.h"
#include "settings/SettingsListener.h"
#include "settings/SettingsManager.h"

namespace velqa
{

namespace
{
class HIDSettingsListener final : public settings::SettingsListener
{
public:
    void settingChanged (settings::SettingsManager* manager, int key) override
    {
        if (key != pioneerHotCuesSettingKey || manager == nullptr || ! manager->hasProperty (key))
            return;

        const bool on = manager->getProperty (key).getBool();
        cdj2000PioneerHotCues.store (on, std::memory_order_relaxed);
        cdj2000NexusPioneerHotCues.store (on, std::memory_order_relaxed);
    }
};

HIDSettingsListener hidSettingsListener;

struct Registration
{
    std::function<void()> registerModels, unregisterModels;
};

Registration& getRegistration()
{
    static Registration registration;
    return registration;
}
} // namespace

void setCDJModelRegistration (std::function<void()> registerModels, std::function<void()> unregisterModels)
{
    getRegistration() = { std::move (registerModels), std::move (unregisterModels) };
}

void registerHIDControllers (settings::SettingsManager& store)
{
    if (const auto& registerModels = getRegistration().registerModels)
        registerModels();

    store.addListener (&hidSettingsListener);
    store.sendAllSettingsTo (hidSettingsListener);
}

void unregisterHIDControllers (settings::SettingsManager& store)
{
    store.removeListener (&hidSettingsListener);

    if (const auto& unregisterModels = getRegistration().unregisterModels)
        unregisterModels();
}

void showHidTutorial (settings::SettingsManager& store, control::ControlCenter* centre)
{
    if (! store.hasProperty (showHidTutorialSettingKey) || ! store.getProperty (showHidTutorialSettingKey).getBool())
        return;

    if (centre != nullptr && centre->getCommandManager().getCommandForID (hidTutorialCommand) != nullptr)
        centre->getCommandManager().invokeDirectly (hidTutorialCommand, false);
    else
        trace::trace (trace::here(), "How to connect Pioneer CDJs? (no tutorial window in this program)");
}

} // namespace velqa
