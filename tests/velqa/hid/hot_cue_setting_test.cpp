#include "control/CDJ2000HotCues.h"
#include "control/ControlCenter.h"
#include "settings/PropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "velqa/ui/settings/HIDControllers.h"
#include "velqa/ui/settings/PlayerSlots.h"
#include "trace/Trace.h"
#include "trace/Traces.h"

#include <gtest/gtest.h>

namespace
{

class HotCueSetting : public zindo::test::GuiTest
{
};

bool both() { return velqa::cdj2000PioneerHotCues.load() && velqa::cdj2000NexusPioneerHotCues.load(); }
bool neither() { return ! velqa::cdj2000PioneerHotCues.load() && ! velqa::cdj2000NexusPioneerHotCues.load(); }

// One story, in program order: the flags are process-wide.
TEST_F (HotCueSetting, FlagsFollowTheSettingFromSetUpToShutdown)
{
    EXPECT_TRUE (both());   // at load, although the setting's default is off

    constexpr int key = velqa::pioneerHotCuesSettingKey;
    constexpr int otherKey = key + 1;
    settings::SettingsManager store;
    for (const auto& [k, name] : { std::pair { key, "PioneerHotCuesFor2000series" }, std::pair { otherKey, "other" } })
    {
        settings::SettingDescriptor descriptor (k);
        descriptor.declareSimple (name, settings::PropertyValue (false));
        store.addDescriptor (descriptor);
    }

    std::vector<std::string> order;
    velqa::setCDJModelRegistration ([&] { order.push_back ("register"); }, [&] { order.push_back ("unregister"); });

    velqa::registerHIDControllers (store);
    EXPECT_TRUE (neither());   // nothing stored: the default

    store.setProperty (key, settings::PropertyValue (true));
    EXPECT_TRUE (both());

    velqa::cdj2000NexusPioneerHotCues = false;
    store.setProperty (otherKey, settings::PropertyValue (true));
    EXPECT_TRUE (velqa::cdj2000PioneerHotCues.load());
    EXPECT_FALSE (velqa::cdj2000NexusPioneerHotCues.load());

    store.setProperty (key, settings::PropertyValue (false));
    EXPECT_TRUE (neither());

    velqa::unregisterHIDControllers (store);
    store.setProperty (key, settings::PropertyValue (true));
    EXPECT_TRUE (neither());

    EXPECT_EQ (order, (std::vector<std::string> { "register", "unregister" }));
    velqa::setCDJModelRegistration ({}, {});
}

TEST (PlayerSlots, FreeSlotsAreFoundCyclicallyBothWays)
{
    using velqa::PlayerSlots;
    int a = 0, b = 0, c = 0, d = 0;

    EXPECT_EQ (PlayerSlots::nextFree (2), 2);
    PlayerSlots::claim (2, &a);
    PlayerSlots::claim (3, &b);
    EXPECT_TRUE (PlayerSlots::isTaken (2));
    EXPECT_FALSE (PlayerSlots::isTaken (1));
    EXPECT_FALSE (PlayerSlots::isTaken (4));
    EXPECT_FALSE (PlayerSlots::isTaken (-1));
    EXPECT_EQ (PlayerSlots::nextFree (2), 0) << "past deck D comes deck A";
    EXPECT_EQ (PlayerSlots::previousFree (3), 1);
    EXPECT_EQ (PlayerSlots::previousFree (0), 0);
    EXPECT_EQ (PlayerSlots::previousFree (-1), 1) << "before deck A comes deck D";

    PlayerSlots::claim (0, &c);
    PlayerSlots::claim (1, &d);
    PlayerSlots::claim (7, &d);
    EXPECT_EQ (PlayerSlots::nextFree (0), PlayerSlots::noneFree);
    EXPECT_EQ (PlayerSlots::previousFree (0), 5);

    PlayerSlots::claim (3, nullptr);
    EXPECT_EQ (PlayerSlots::nextFree (0), 3);
    EXPECT_EQ (PlayerSlots::previousFree (2), 3);

    for (int slot = 0; slot < PlayerSlots::numSlots; ++slot)
        PlayerSlots::claim (slot, nullptr);
}

struct TraceLines final : trace::Trace
{
    void write (const trace::TraceEntry& entry) override { lines.add (entry.message); }
    juce::StringArray lines;
};

struct TutorialTarget final : juce::ApplicationCommandTarget
{
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override { commands.add (velqa::hidTutorialCommand); }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("hidTuto", "How to connect Pioneer CDJs?", "Help", 0);
        info.commandID = id;
    }
    bool perform (const InvocationInfo&) override
    {
        ++shown;
        return true;
    }
    int shown = 0;
};

TEST_F (HotCueSetting, TheTutorialShowsWhileItsSettingIsOn)
{
    constexpr int key = velqa::showHidTutorialSettingKey;
    settings::SettingsManager store;
    settings::SettingDescriptor descriptor (key);
    descriptor.declareSimple ("Show HID Tuto", settings::PropertyValue (true));
    store.addDescriptor (descriptor);
    control::ControlCenter centre;
    TraceLines traced;
    trace::addTrace (&traced);

    // Without the tutorial window, a trace line says what would have been shown.
    velqa::showHidTutorial (store, &centre);
    EXPECT_EQ (traced.lines.size(), 1);

    TutorialTarget target;
    centre.getCommandManager().registerAllCommandsForTarget (&target);
    centre.getCommandManager().setFirstCommandTarget (&target);
    velqa::showHidTutorial (store, &centre);
    EXPECT_EQ (target.shown, 1);

    store.setProperty (key, settings::PropertyValue (false));
    velqa::showHidTutorial (store, &centre);
    EXPECT_EQ (target.shown, 1);
    EXPECT_EQ (traced.lines.size(), 1);

    centre.getCommandManager().setFirstCommandTarget (nullptr);
    trace::removeTrace (&traced);
}

} // namespace
