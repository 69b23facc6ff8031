// The automatic crossfades of the audio and the video crossfader, their generator's clock driven
// by the test: duration from the position and the stored time, cancelling by hand, the automatic
// playback rule and what is left after the gates are destroyed.

#include "VideoPluginSettingsFixture.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
using namespace lumapane_plugin_test;

class VideoAutoFadeTest : public VideoPluginSettingsFixture
{
protected:
    VideoAutoFadeTest()
    {
        plugin.registerControls (9);
        shell.published.clear();
    }

    /** Ticks the fade's generator at `ms` after its start and lets the batched update run. */
    void tick (lumapanecore::GateAutoFade& fade, int ms)
    {
        fade.getFader().tickAt (begun + juce::RelativeTime::milliseconds (ms));
        // Messages come in the order they were posted: once this one arrives, the update posted
        // by the tick has run, however busy the machine.
        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([delivered] { return *delivered; }));
    }

    void started() { begun = juce::Time::getCurrentTime(); }

    juce::Time begun;
};
} // namespace

//==============================================================================
TEST_F (VideoAutoFadeTest, AFadeTakesTheStoredTimeScaledByTheWayLeft)
{
    struct Case
    {
        float from;
        int trigger;
        float end;
    };

    // Right from 0.75 and left from 0.25 both have a quarter of the way to go.
    const Case cases[] = { { 0.75f, 26, 1.0f }, { 0.25f, 25, 0.0f } };

    for (const auto& expected : cases)
    {
        auto& fade = plugin.getVideoAutoFade();
        plugin.getMixerGate()->video.position = expected.from;

        if (expected.trigger == 26)
            plugin.triggerMethod<26>();
        else
            plugin.triggerMethod<25>();

        started();
        EXPECT_EQ (fade.getFader().sweepTime.getValue(), 750);
        EXPECT_TRUE (fade.isRunning());

        tick (fade, 375);
        EXPECT_NEAR (plugin.getMixerGate()->video.position, (expected.from + expected.end) / 2.0f, 0.02f);
        EXPECT_TRUE (fade.isRunning());

        tick (fade, 750);
        EXPECT_FLOAT_EQ (plugin.getMixerGate()->video.position, expected.end);
        EXPECT_FALSE (fade.isRunning());
        // Each step reached the video mixer.
        ASSERT_FALSE (core->messages.empty());
        EXPECT_EQ (core->messages.back().getKind(), 0);
        EXPECT_DOUBLE_EQ ((double) core->messages.back().getArgument (1), expected.end);
    }

    // The stored time changes the duration.
    plugin.setAutoCrossfadeTime (1000.0);
    plugin.getMixerGate()->audio.position = 0.5f;
    plugin.triggerMethod<24>();
    EXPECT_EQ (plugin.getAudioAutoFade().getFader().sweepTime.getValue(), 500);
}

TEST_F (VideoAutoFadeTest, MovingTheCrossfaderByHandStopsTheFadeButItsOwnStepsDoNot)
{
    auto& fade = plugin.getAudioAutoFade();
    plugin.getMixerGate()->audio.position = 0.0f;
    plugin.triggerMethod<24>();
    started();

    tick (fade, 1000);
    tick (fade, 1500);
    EXPECT_TRUE (fade.isRunning());
    EXPECT_NEAR (plugin.getMixerGate()->audio.position, 0.5f, 0.02f);
    // The step went to the host's crossfader too, moving its slider (at the position of the
    // tick, which a loaded machine may take a little after the fade's own start).
    const auto halfway = std::any_of (shell.calls.begin(), shell.calls.end(), [] (const juce::String& call) {
        return call.startsWith ("setCrossfader ") && call.endsWith (" move audio")
               && std::abs (call.fromFirstOccurrenceOf (" ", false, false).getFloatValue() - 0.5f) <= 0.02f;
    });
    EXPECT_TRUE (halfway) << shell.calls.joinIntoString ("\n");

    // The user takes the audio crossfader: the fade stops where it is.
    plugin.normalSetter<21> (0.2);
    EXPECT_FALSE (fade.getFader().isMoving());
    tick (fade, 2000);
    EXPECT_FLOAT_EQ (plugin.getMixerGate()->audio.position, 0.2f);

    // With the crossfaders split a video fade ignores the audio crossfader; linked, the audio
    // crossfader moves the video one too, which stops it.
    change (0x200B, true);
    auto& video = plugin.getVideoAutoFade();
    plugin.triggerMethod<26>();
    plugin.normalSetter<21> (0.3);
    EXPECT_TRUE (video.getFader().isMoving());
    change (0x200B, false);
    plugin.triggerMethod<26>();
    plugin.normalSetter<21> (0.4);
    EXPECT_FALSE (video.getFader().isMoving());
}

TEST_F (VideoAutoFadeTest, VideoFadesWaitForAutomaticPlaybackAndGoWithTheGates)
{
    shell.autoPlayActive = true;
    plugin.triggerMethod<26>();
    EXPECT_FALSE (plugin.getVideoAutoFade().isRunning());

    shell.autoPlayActive = false;
    plugin.triggerMethod<26>();
    auto& fade = plugin.getVideoAutoFade();
    EXPECT_TRUE (fade.isRunning());
    started();
    // A step waits in the batch when the gates go: it must not reach the deleted instance.
    fade.getFader().tickAt (begun + juce::RelativeTime::milliseconds (1000));
    plugin.destroyGates();
    core->messages.clear();
    zindo::test::runMessageLoopFor (20);
    EXPECT_TRUE (core->messages.empty());

    // A trigger afterwards makes a new fade that finds no gate and moves nothing.
    plugin.triggerMethod<26>();
    plugin.triggerMethod<24>();
    started();
    tick (plugin.getVideoAutoFade(), 3000);
    tick (plugin.getAudioAutoFade(), 3000);
    EXPECT_TRUE (core->messages.empty());
    EXPECT_FALSE (shell.calls.contains ("setCrossfader 1 move audio"));
}
