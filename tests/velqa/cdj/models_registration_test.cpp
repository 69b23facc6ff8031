// The seven CDJ models' drivers registered with the HID transport by the program's start-up,
// and taken down with the transport at its end.

#include "../../hid_control/FakeHidBackend.h"
#include "hid_control/HIDListenerRegistry.h"
#include "velqa/ui/external_control/CDJ2000NexusHIDHard.h"
#include "velqa/ui/external_control/CDJ2000_Device.h"
#include "velqa/ui/external_control/CDJ350_Device.h"
#include "velqa/ui/external_control/CDJ400_Device.h"
#include "velqa/ui/external_control/CDJ850_Device.h"
#include "velqa/ui/external_control/CDJ900Nexus_Device.h"
#include "velqa/ui/external_control/CDJ900_Device.h"
#include "velqa/ui/external_control/CdjModels.h"

#include <gtest/gtest.h>

namespace
{

using Ids = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

std::vector<bool> driversPresent()
{
    return { velqa::getCdj350Listener() != nullptr,     velqa::getCdj400Listener() != nullptr,
             velqa::getCdj850Listener() != nullptr,     velqa::getCdj900Listener() != nullptr,
             velqa::getCdj900NexusListener() != nullptr, velqa::getCdj2000Listener() != nullptr,
             velqa::getCdj2000NexusListener() != nullptr };
}

TEST (CdjModels, TheSevenPlayersRegisterInTheirOrderAndTheTeardownEndsTheTransport)
{
    juce::ScopedJuceInitialiser_GUI gui;
    zindo::test::FakeHidBackend fake;
    hid_control::HIDListenerRegistry::useBackend (std::make_unique<zindo::test::FakeHidBackend::Proxy> (fake));

    velqa::registerCdjModels();
    ASSERT_TRUE (hid_control::HIDListenerRegistry::hasInstance());

    // CDJ-350, CDJ-400, CDJ-850, CDJ-900, CDJ-900nexus, CDJ-2000, CDJ-2000nexus.
    const Ids expected { { 0x08E4, 0x0156 }, { 0x08E4, 0x0143 }, { 0x08E4, 0x0157 }, { 0x08E4, 0x014B },
                         { 0x08E4, 0x018A }, { 0x08E4, 0x014A }, { 0x08E4, 0x0162 } };
    EXPECT_EQ (hid_control::HIDListenerRegistry::getInstance().getWantedIds(), expected);
    EXPECT_EQ (driversPresent(), std::vector<bool> (7, true));

    velqa::unregisterCdjModels();
    EXPECT_EQ (driversPresent(), std::vector<bool> (7, false));
    EXPECT_FALSE (hid_control::HIDListenerRegistry::hasInstance()) << "the transport is shut down";
}

} // namespace
