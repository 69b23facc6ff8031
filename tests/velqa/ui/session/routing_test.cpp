// The routing of the two external-control inputs to decks A and B, as the external-control
// device's three controls move it.

#include "settings/SettingsManager.h"
#include "velqa/engine/main/ExternalControlDevice.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <gtest/gtest.h>

namespace
{

using velqa::ExternalControlDevice;

/** LA, LB, RA, RB. */
using Routing = std::array<bool, 4>;

struct ControlRouting : ::testing::Test
{
    ControlRouting()
    {
        store.setExternalControlSupported();
        velqa::BrelvoxSettingsProvider provider (0);
        store.registerProvider (provider);
    }

    void route (Routing r)
    {
        for (int i = 0; i < 4; ++i)
            store.setProperty (ExternalControlDevice::leftControlsA + i, settings::PropertyValue (r[static_cast<std::size_t> (i)]));
    }

    Routing routing()
    {
        Routing r {};
        for (int i = 0; i < 4; ++i)
            r[static_cast<std::size_t> (i)] = store.getProperty (ExternalControlDevice::leftControlsA + i).getBool();
        return r;
    }

    juce::ScopedJuceInitialiser_GUI gui; // the store writes at once on the message thread
    settings::SettingsManager store;
};

constexpr Routing none { false, false, false, false };
constexpr Routing la { true, false, false, false }, lb { false, true, false, false };
constexpr Routing ra { false, false, true, false }, rb { false, false, false, true };

TEST_F (ControlRouting, InvertingSwapsTheDecksOfBothInputsAndFlipsTheFlag)
{
    struct Case
    {
        Routing from, to;
    };
    const Case cases[] = { { la, lb }, { lb, la }, { ra, rb }, { rb, ra }, { { true, false, false, true }, { false, true, true, false } },
                           { { false, true, true, false }, { true, false, false, true } }, { none, none } };

    for (const auto& c : cases)
    {
        route (c.from);
        ExternalControlDevice device (store);
        const bool before = device.isInverted();
        device.invertControlDecks();
        EXPECT_EQ (routing(), c.to);
        EXPECT_NE (device.isInverted(), before);
    }

    route (la);
    ExternalControlDevice device (store);
    EXPECT_FALSE (device.isInverted());
    device.invertControlDecks();
    EXPECT_EQ (routing(), lb);
    EXPECT_TRUE (device.isInverted());
    device.invertControlDecks();
    EXPECT_EQ (routing(), la);
    EXPECT_FALSE (device.isInverted());
}

TEST_F (ControlRouting, GivingAndTakingADeckFollowsTheInvertedFlag)
{
    route (none);
    ExternalControlDevice device (store);
    device.invertControlDecks();
    EXPECT_EQ (routing(), none) << "only the flag flips";
    device.controlPlayerA (true);
    EXPECT_EQ (routing(), ra);
    EXPECT_TRUE (device.isPlayerAControlled());
    EXPECT_FALSE (device.isPlayerBControlled());

    route ({ true, false, true, false });
    device.controlPlayerA (false);
    EXPECT_EQ (routing(), ra) << "the left input goes first";
    device.controlPlayerA (false);
    EXPECT_EQ (routing(), none);
    device.controlPlayerA (false);
    EXPECT_EQ (routing(), none);

    ExternalControlDevice plain (store);
    EXPECT_FALSE (plain.isInverted());
    plain.controlPlayerB (true);
    EXPECT_EQ (routing(), rb);
    route (ra);
    plain.controlPlayerB (true);
    EXPECT_EQ (routing(), (Routing { false, true, true, false })) << "B takes the left input while the right drives A";
    plain.controlPlayerB (false);
    EXPECT_EQ (routing(), ra);

    route (lb);
    ExternalControlDevice fromSettings (store);
    EXPECT_TRUE (fromSettings.isInverted()) << "the left input drives B";
}

} // namespace
