#include "control/CDJ2000HotCues.h"
#include "control/ControlCenter.h"
#include "settings/PropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "velqa/ui/settings/HIDControllers.h"
#include "velqa/ui/settings/CdjDeckSlots.h"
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

    velqa::registerHidControllers (store);
    EXPECT_TRUE (neither());   // nothing stored: the default

    store.setProperty (key, settings::PropertyValue (true));
    EXPECT_TRUE (both());

    velqa::cdj2000NexusPioneerHotCues = false;
    store.setProperty (otherKey, settings::PropertyValue (true));
    EXPECT_TRUE (velqa::cdj2000PioneerHotCues.load());
    EXPECT_FALSE (velqa::cdj2000NexusPioneerHotCues.load());

    store.setProperty (key, settings::PropertyValue (false));
    EXPECT_TRUE (neither());

    velqa::unregisterHidControllers (store);
    store.setProperty (key, settings::PropertyValue (true));
    EXPECT_TRUE (neither());

    EXPECT_EQ (order, (std::vector<std::string> { "register", "unregister" }));
    velqa::setCDJModelRegistration ({}, {});
}

TEST (CdjDeckSlots, FreeSlotsAreFoundCyclicallyBothWays)
{
    using namespace velqa;
    int a = 0, b = 0, c = 0, d = 0;

    EXPECT_EQ (findFreeCdjDeckSlotUpward (2), 2);
    setCdjDeckSlot (2, &a);
    setCdjDeckSlot (3, &b);
    EXPECT_TRUE (isCdjDeckSlotUsed (2));
    EXPECT_FALSE (isCdjDeckSlotUsed (1));
    EXPECT_FALSE (isCdjDeckSlotUsed (4));
    EXPECT_FALSE (isCdjDeckSlotUsed (-1));
    EXPECT_EQ (findFreeCdjDeckSlotUpward (2), 0) << "past deck D comes deck A";
    EXPECT_EQ (findFreeCdjDeckSlotDownward (3), 1);
    EXPECT_EQ (findFreeCdjDeckSlotDownward (0), 0);
    EXPECT_EQ (findFreeCdjDeckSlotDownward (-1), 1) << "before deck A comes deck D";

    setCdjDeckSlot (0, &c);
    setCdjDeckSlot (1, &d);
    setCdjDeckSlot (7, &d);
    EXPECT_EQ (findFreeCdjDeckSlotUpward (0), noFreeCdjDeckSlot);
    EXPECT_EQ (findFreeCdjDeckSlotDownward (0), 5);

    setCdjDeckSlot (3, nullptr);
    EXPECT_EQ (findFreeCdjDeckSlotUpward (0), 3);
    EXPECT_EQ (findFreeCdjDeckSlotDownward (2), 3);

    setCdjDeckSlot (3, &b);
    EXPECT_EQ (findFreeCdjDeckSlotUpward (2), noFreeCdjDeckSlot) << "all four taken";
    EXPECT_EQ (findFreeCdjDeckSlotDownward (2), 5);

    for (int slot = 0; slot < numCdjDeckSlots; ++slot)
        setCdjDeckSlot (slot, nullptr);
}

TEST (CdjDeckSlots, CentringPrefixesHalfTheMissingWidthAndAppendsNothing)
{
    EXPECT_EQ (velqa::centreText ("AB", 7), juce::String ("   AB"));
    EXPECT_EQ (velqa::centreText ("AB", 6), juce::String ("  AB"));
    EXPECT_EQ (velqa::centreText ("ABCDEFG", 7), juce::String ("ABCDEFG"));
    EXPECT_EQ (velqa::centreText ("ABCDEFGH", 7), juce::String ("ABCDEFGH"));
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
    velqa::showHidTutorialIfEnabled (store, &centre);
    EXPECT_EQ (traced.lines.size(), 1);

    TutorialTarget target;
    centre.getCommandManager().registerAllCommandsForTarget (&target);
    centre.getCommandManager().setFirstCommandTarget (&target);
    velqa::showHidTutorialIfEnabled (store, &centre);
    EXPECT_EQ (target.shown, 0) << "invoked asynchronously";
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return target.shown == 1; }));

    store.setProperty (key, settings::PropertyValue (false));
    velqa::showHidTutorialIfEnabled (store, &centre);
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (target.shown, 1);
    EXPECT_EQ (traced.lines.size(), 1);

    centre.getCommandManager().setFirstCommandTarget (nullptr);
    trace::removeTrace (&traced);
}

} // namespace
