// The audio and video gates: effect units, the crossfader and the channel faders routed to the
// audio mix, the video mix or both, with the host's answers and the video core's messages.

#include "VideoPluginSettingsFixture.h"

#include "control/ControlValue.h"

#include <gtest/gtest.h>

namespace
{
using namespace lumapane_plugin_test;

class VideoGatesTest : public VideoPluginSettingsFixture
{
protected:
    VideoGatesTest()
    {
        plugin.registerControls (9);
        shell.published.clear();
    }

    /** The kinds of the messages the core received since the last call. */
    std::vector<int> takeKinds()
    {
        std::vector<int> kinds;

        for (const auto& message : core->messages)
            kinds.push_back (message.getKind());

        core->messages.clear();
        return kinds;
    }
};
} // namespace

//==============================================================================
TEST_F (VideoGatesTest, EffectGatesFollowTheAdvancedSettingAndTheirMode)
{
    // Without the advanced setting the gates stay in mode 3 whatever is asked.
    change (0x2005, 1);
    EXPECT_EQ (plugin.getFxGate (0)->getMode(), 3);
    EXPECT_TRUE (shell.published.isEmpty());

    shell.hostFx[0] = { true, 4, 0.25, 0.75 };
    plugin.refreshFxGates();
    // Mode 3: the host's unit and the video unit both get the state (effect index 4 is number 5).
    EXPECT_TRUE (shell.calls.contains ("setMiniFx 0 5 1 0.25 0.75"));
    EXPECT_EQ (takeKinds(), (std::vector<int> { 29, 30, 32, 33, 29, 30, 32, 33 }));
    EXPECT_EQ (plugin.getFxGateEffect (0), 5);
    EXPECT_DOUBLE_EQ (plugin.getFxGateSecondValue (4), 0.75);
    EXPECT_FALSE (plugin.setFxGateOn (0, true));  // the host's effect still plays
    takeKinds();

    change (0x200A, true);
    change (0x2005, 2);
    EXPECT_EQ (plugin.getFxGate (0)->getMode(), 2);
    EXPECT_TRUE (shell.published.contains ("12=2"));
    takeKinds();
    shell.calls.clear();

    // Video only: every change is handled here and reaches the video unit.
    EXPECT_TRUE (plugin.setFxGateOn (4, true));
    EXPECT_TRUE (plugin.setFxGateEffect (0, 2));
    EXPECT_TRUE (plugin.setFxGateFirstValue (0, 0.5));
    EXPECT_TRUE (plugin.setFxGateSecondValue (0, 0.125));
    const auto kinds = takeKinds();
    ASSERT_EQ (kinds.size(), 16u);
    EXPECT_EQ (std::vector<int> (kinds.begin() + 12, kinds.end()), (std::vector<int> { 29, 30, 32, 33 }));
    EXPECT_FALSE (shell.calls.contains ("setMiniFx 0 2 1 0.5 0.125"));

    bool on = false;
    int effect = 0;
    double first = 0, second = 0;
    ASSERT_TRUE (plugin.getFxGateState (0, &on, &effect, &first, &second));
    EXPECT_TRUE (on);
    EXPECT_EQ (effect, 2);
    EXPECT_FALSE (plugin.getFxGateState (1, &on, &effect, &first, &second));  // unit 1 is in mode 3

    // Toggling the same effect switches it off; another effect is selected and switched on.
    EXPECT_TRUE (plugin.toggleFxGateEffect (0, 2));
    EXPECT_EQ (plugin.getFxGateActiveEffect (0), 0);
    EXPECT_TRUE (plugin.toggleFxGateEffect (0, 3));
    EXPECT_EQ (plugin.getFxGateActiveEffect (0), 3);

    const std::uint8_t kindsAsked[] { 3, 4, 6, 7, 9 };
    control::ControlValue value;
    ASSERT_TRUE (plugin.getFxGateControlValue (0, &kindsAsked[0], &value));
    EXPECT_TRUE (value.getLogic());
    ASSERT_TRUE (plugin.getFxGateControlValue (0, &kindsAsked[1], &value));
    EXPECT_DOUBLE_EQ (value.getDouble(), 0.5);
    ASSERT_TRUE (plugin.getFxGateControlValue (0, &kindsAsked[3], &value));
    EXPECT_EQ (value.getInteger(), 3);
    EXPECT_FALSE (plugin.getFxGateControlValue (0, &kindsAsked[4], &value));
    EXPECT_FALSE (plugin.getFxGateControlValue (2, &kindsAsked[0], &value));

    // Switching the advanced setting off brings both gates back to mode 3.
    change (0x200A, false);
    EXPECT_EQ (plugin.getFxGate (0)->getMode(), 3);
    EXPECT_TRUE (shell.writes.contains ("2005=3"));
}

TEST_F (VideoGatesTest, TheCrossfaderAndTheChannelFadersThroughTheirGates)
{
    float left = 0, right = 0, volume = 0;
    // Records are not valid until the host's state was read.
    EXPECT_FALSE (plugin.getMixerGateCrossfader (&left, &right));
    EXPECT_FALSE (plugin.getChannelGateVolume (0, &volume));

    shell.hostGains[0] = 0.25f;
    shell.hostGains[1] = 0.75f;
    shell.hostGains[2] = 0.625f;
    shell.hostVolumes = { 0.5f, 1.0f, 1.0f, 0.125f };
    plugin.refreshMixerGates();

    // A coupled change: the video record is a copy of the audio one and the core hears kind 0.
    ASSERT_TRUE (plugin.getMixerGateCrossfader (&left, &right));
    EXPECT_FLOAT_EQ (left, 0.25f);
    EXPECT_FLOAT_EQ (right, 0.75f);
    EXPECT_FLOAT_EQ (plugin.getMixerGate()->video.position, 0.625f);
    ASSERT_FALSE (core->messages.empty());
    EXPECT_EQ (core->messages.front().getKind(), 0);
    EXPECT_EQ (core->messages.front().getTarget(), -1);
    EXPECT_DOUBLE_EQ ((double) core->messages.front().getArgument (1), 0.625);
    ASSERT_TRUE (plugin.getChannelGateVolume (3, &volume));
    EXPECT_FLOAT_EQ (volume, 0.125f);

    // Channel 4 does not exist.
    EXPECT_FALSE (plugin.setChannelGateVolume (4, 0.5f));
    EXPECT_FALSE (plugin.getChannelGateVolume (4, &volume));
    EXPECT_FALSE (plugin.setChannelGateVolume (1, 0.5f));  // mode 3: the host's fader moves too
    ASSERT_TRUE (plugin.getChannelGateVolume (1, &volume));
    EXPECT_FLOAT_EQ (volume, 0.5f);

    // Split, from a controller: only the audio crossfader is published.
    change (0x200B, true);
    shell.published.clear();
    EXPECT_FALSE (plugin.setMixerGateCrossfader (0.0f, 1.0f, 0.9f, true));
    EXPECT_EQ (shell.published, juce::StringArray ("21=0.9"));
    EXPECT_FLOAT_EQ (plugin.getMixerGate()->video.position, 0.625f);
    shell.published.clear();
    plugin.setMixerGateCrossfader (0.0f, 1.0f, 0.8f, false);
    EXPECT_EQ (shell.published, juce::StringArray ({ "21=0.8", "22=0.625" }));

    // Crossfader sides go to the video mixer only for known sides and channels.
    core->messages.clear();
    plugin.setChannelCrossfaderSide (1, 4);
    plugin.setChannelCrossfaderSide (2, 1);
    plugin.setChannelCrossfaderSide (0, 5);
    ASSERT_EQ (core->messages.size(), 1u);
    EXPECT_EQ (core->messages[0].getKind(), 2);
    EXPECT_EQ ((int) core->messages[0].getArgument (1), 3);
}

TEST_F (VideoGatesTest, DestroyingTheGatesGivesEachSideItsControlBack)
{
    change (0x200A, true);
    change (0x2006, 2);
    shell.hostFx[1] = { true, 1, 0.5, 0.5 };
    plugin.refreshFxGates();
    core->messages.clear();
    shell.calls.clear();

    plugin.destroyGates();

    // The video effect the gate had on goes off, then the host's effect gets the unit back.
    ASSERT_GE (core->messages.size(), 1u);
    EXPECT_EQ (core->messages[0].getKind(), 29);
    EXPECT_FALSE ((bool) core->messages[0].getArgument (1));
    EXPECT_TRUE (shell.calls.contains ("setMiniFx 1 2 0 0.5 0.5"));
    EXPECT_EQ (plugin.getFxGate (1), nullptr);
    EXPECT_EQ (plugin.getMixerGate(), nullptr);

    // Missing gates answer their neutral values and do nothing.
    float left = 0, right = 0, volume = 0;
    EXPECT_TRUE (plugin.getMixerGateCrossfader (&left, &right));
    EXPECT_FALSE (plugin.getChannelGateVolume (0, &volume));
    EXPECT_FALSE (plugin.setMixerGateCrossfader (0, 1, 1, false));
    EXPECT_TRUE (plugin.isFxGateOn (0));
    EXPECT_FALSE (plugin.setFxGateOn (0, true));
    core->messages.clear();
    plugin.triggerMethod<26>();
    plugin.triggerMethod<23>();
    EXPECT_TRUE (core->messages.empty());
}

TEST_F (VideoGatesTest, GatesThatKeepTheirModeLeaveTheHostsEffectAloneWhenDestroyed)
{
    // Without the advanced setting both effect gates stay in mode 3; the host's units then
    // change without them, and the program quits.
    shell.hostFx[0] = { true, 0, 0.5, 0.5 };
    plugin.refreshFxGates();
    shell.calls.clear();

    plugin.destroyGates();
    for (const auto& call : shell.calls)
        EXPECT_FALSE (call.startsWith ("setMiniFx")) << call;
}
