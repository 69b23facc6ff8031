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

    /** The fade's start: the time its ticks count from. */
    void started (lumapanecore::GateAutoFade& fade) { begun = fade.getFader().getStartTime(); }

    /** Waits until `ms` have passed since the fade's start and ticks it there. The fade's own
        clock ticks at the real time as well: one of its ticks coming after a tick made ahead of
        the real time would move the fade back. Returns how long after the start the step was
        delivered: from `ms` to then, the fade may have moved on by its own clock. */
    double tickOnTime (lumapanecore::GateAutoFade& fade, int ms)
    {
        const auto due = begun + juce::RelativeTime::milliseconds (ms);
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([due] { return juce::Time::getCurrentTime() >= due; }, ms + 10000));
        tick (fade, ms);
        return static_cast<double> ((juce::Time::getCurrentTime() - begun).inMilliseconds());
    }

    /** Whether the position is where a straight fade from `from` to `end` over `sweepMs` stands
        somewhere between `atMs` and `untilMs` after its start (within 0.02). */
    static ::testing::AssertionResult fadedBetween (float position, float from, float end, int sweepMs, double atMs, double untilMs)
    {
        const auto at = [&] (double ms) { return from + (end - from) * static_cast<float> (juce::jlimit (0.0, 1.0, ms / sweepMs)); };
        const auto low = std::min (at (atMs), at (untilMs)) - 0.02f, high = std::max (at (atMs), at (untilMs)) + 0.02f;

        if (position >= low && position <= high)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "the position " << position << " is not between " << low << " and " << high
                                             << " (" << atMs << " to " << untilMs << " ms of " << sweepMs << ")";
    }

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

        started (fade);
        EXPECT_EQ (fade.getFader().sweepTime.getValue(), 750);
        EXPECT_TRUE (fade.isRunning());

        const auto delivered = tickOnTime (fade, 375);
        EXPECT_TRUE (fadedBetween (plugin.getMixerGate()->video.position, expected.from, expected.end, 750, 375, delivered));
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
    started (fade);

    tick (fade, 1000);
    const auto delivered = tickOnTime (fade, 1500);
    EXPECT_TRUE (fade.isRunning());
    EXPECT_TRUE (fadedBetween (plugin.getMixerGate()->audio.position, 0.0f, 1.0f, fade.getFader().sweepTime.getValue(), 1500, delivered));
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
    started (fade);
    // A step waits in the batch when the gates go: it must not reach the deleted instance.
    fade.getFader().tickAt (begun + juce::RelativeTime::milliseconds (1000));
    plugin.destroyGates();
    core->messages.clear();
    zindo::test::runMessageLoopFor (20);
    EXPECT_TRUE (core->messages.empty());

    // A trigger afterwards makes a new fade that finds no gate and moves nothing.
    plugin.triggerMethod<26>();
    plugin.triggerMethod<24>();
    started (plugin.getVideoAutoFade());
    tick (plugin.getVideoAutoFade(), 3000);
    tick (plugin.getAudioAutoFade(), 3000);
    EXPECT_TRUE (core->messages.empty());
    EXPECT_FALSE (shell.calls.contains ("setCrossfader 1 move audio"));
}
