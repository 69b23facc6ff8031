#include "control/CDJ2000HotCues.h"
#include "settings/PropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "velqa/ui/settings/HIDControllers.h"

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

} // namespace
