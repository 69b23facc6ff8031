#include "control/Control.h"
#include "control/ControlDescription.h"
#include "velqa/engine/player/Device.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using control::ControlAddress;

/** A device of family Mixer, instance 2, with one control (id 5) that reads 0.25. */
struct MixerDevice final : velqa::Device
{
    MixerDevice() : velqa::Device (ControlAddress::mixer, 2, "Mixer") {}

    void globalFocusChanged (juce::Component* focused) override
    {
        ++focusChanges;
        lastFocused = focused;
    }

    bool getControlValue (std::uint8_t id, control::ControlValue& value) const override
    {
        if (id != 5)
            return false;
        value = control::ControlValue::makeNormal (0.25);
        return true;
    }

    bool describeControl (const ControlAddress& address, control::ControlDescription& description) const override
    {
        if (address.getControl() != 5)
            return false;
        description = control::ControlDescription (address, "Crossfader");
        return true;
    }

    int focusChanges = 0;
    juce::Component* lastFocused = nullptr;
};

struct Focusable : juce::Component
{
    Focusable() { setWantsKeyboardFocus (true); }
};

TEST (EngineDevice, AnswersForItsFamilyAndInstanceAndHearsFocusChangesWhileItLives)
{
    auto device = std::make_unique<MixerDevice>();
    EXPECT_EQ (device->getDeviceFamily(), ControlAddress::mixer);
    EXPECT_EQ (device->getDeviceInstance(), 2);
    EXPECT_EQ (device->getDeviceName(), "Mixer");

    std::uint8_t family = 0, instance = 0;
    juce::String owner;
    device->getOwnerInfo (family, instance, owner);
    EXPECT_EQ (family, ControlAddress::mixer);
    EXPECT_EQ (instance, 2);
    EXPECT_EQ (owner, "Mixer");

    control::ControlDescription description;
    control::ControlValue value;
    EXPECT_TRUE (device->describe (ControlAddress (ControlAddress::mixer, 2, 0, 5), description));
    EXPECT_EQ (description.name, "Crossfader");
    EXPECT_TRUE (device->getValue (ControlAddress (ControlAddress::mixer, 2, 0, 5), value));
    EXPECT_EQ (value.getDouble(), 0.25);
    EXPECT_FALSE (device->describe (ControlAddress (ControlAddress::mixer, 1, 0, 5), description)) << "another instance";
    EXPECT_FALSE (device->getValue (ControlAddress (ControlAddress::player, 2, 0, 5), value)) << "another family";

    // The desktop tells its focus listeners asynchronously.
    juce::Component window;
    Focusable field;
    window.addAndMakeVisible (field);
    window.setBounds (100, 100, 200, 100);
    field.setBounds (10, 10, 100, 30);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    field.grabKeyboardFocus();

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return device->focusChanges > 0; }, 3000));
    EXPECT_EQ (device->lastFocused, &field);

    // Gone, it is no longer told: the desktop would otherwise call into freed memory.
    device.reset();
    field.giveAwayKeyboardFocus();
    window.grabKeyboardFocus();
    zindo::test::runMessageLoopFor (200);
    window.removeFromDesktop();
}

} // namespace
