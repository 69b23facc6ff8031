#include "velqa/ui/settings/HIDControllers.h"

#include "control/CDJ2000HotCues.h"
#include "control/ControlCenter.h"
#include "midi/MidiInputs.h"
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

const juce::StringArray& getCdjDeviceNames()
{
    static const juce::StringArray names = [] {
        juce::StringArray list;

        for (const char* model : { "CDJ-350", "CDJ-400", "CDJ-850", "CDJ-900", "CDJ-900nexus", "CDJ-2000", "CDJ-2000nexus" })
        {
            list.add (juce::String ("PIONEER ") + model);
            list.add (juce::String ("PIONEER ") + model + " MIDI");
        }

        return list;
    }();

    return names;
}

void registerHidControllers (settings::SettingsManager& store)
{
    if (const auto& registerModels = getRegistration().registerModels)
        registerModels();

    // The players' own MIDI ports are left to their HID drivers.
    if (auto* inputs = midi::MidiInputs::getInstance())
        for (const auto& name : getCdjDeviceNames())
            inputs->ignoreDevice (name);

    store.addListener (&hidSettingsListener);
    store.sendAllSettingsTo (hidSettingsListener);
}

void unregisterHidControllers (settings::SettingsManager& store)
{
    store.removeListener (&hidSettingsListener);

    if (const auto& unregisterModels = getRegistration().unregisterModels)
        unregisterModels();
}

void showHidTutorialIfEnabled (settings::SettingsManager& store, control::ControlCenter* centre)
{
    if (! store.hasProperty (showHidTutorialSettingKey) || ! store.getProperty (showHidTutorialSettingKey).getBool())
        return;

    if (centre != nullptr && centre->getCommandManager().getCommandForID (hidTutorialCommand) != nullptr)
        centre->getCommandManager().invokeDirectly (hidTutorialCommand, true);
    else
        trace::trace (trace::here(), "How to connect Pioneer CDJs? (no tutorial window in this program)");
}

} // namespace velqa
