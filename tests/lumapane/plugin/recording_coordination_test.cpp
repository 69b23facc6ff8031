// The plug-in's side of a recording with video: what switching video recording changes in the
// host's audio recorder, what the host's recording state sends to the core, and what each of
// the video recorder's reports runs or tells the host.

#include "VideoPluginSettingsFixture.h"

#include "support/MessageLoop.h"
#include "video/CoreRenderTree.h"

#include <gtest/gtest.h>

namespace lumapane_plugin_test
{
namespace
{

class RecordingCoordinationTest : public VideoPluginSettingsFixture
{
protected:
    RecordingCoordinationTest()
    {
        plugin.setWarningClock ([this] { return clock; });
    }

    /** Posts the reports the way the recorder does, from a thread of its own, and waits until the
        message thread has run what they ask for. */
    void report (const std::function<void()>& reports, int scriptsExpected)
    {
        const auto before = shell.scripts.size();
        auto done = juce::Thread::launch (reports);
        ASSERT_TRUE (done);
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return shell.scripts.size() >= before + scriptsExpected; }));
        zindo::test::runMessageLoopFor (30);
    }

    juce::StringArray coreKinds() const
    {
        juce::StringArray kinds;

        for (const auto& message : core->messages)
            kinds.add (juce::String (message.getTarget()) + " " + juce::String ((int) message.getKind()));

        return kinds;
    }

    int quality() const { return core->getRenderTree().getRecordingQuality(); }

    double clock = 100.0;
};

TEST_F (RecordingCoordinationTest, SwitchingVideoRecordingForcesOggAndTellsTheUserOnceASecondLater)
{
    ASSERT_NE (core, nullptr);

    // Off (0) to quality 2 (stored 3): the host's format choice goes, the notice follows.
    change (0x2011, 3);
    EXPECT_EQ (shell.recordSettings, juce::StringArray ({ "false OGG" }));
    EXPECT_EQ (quality(), 2);
    EXPECT_TRUE (shell.messageBoxes.isEmpty());
    zindo::test::runMessageLoopFor (700);
    EXPECT_TRUE (shell.messageBoxes.isEmpty()) << "the notice waits a second";
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! shell.messageBoxes.isEmpty(); }, 3000));
    EXPECT_EQ (shell.messageBoxes, juce::StringArray ({ "3|Audio recording preferences|In order to record video, audio recording format has "
                                                 "been changed.|OK" }));

    // Another quality changes only the core's mode.
    change (0x2011, 4);
    EXPECT_EQ (quality(), 3);
    EXPECT_EQ (shell.recordSettings.size(), 1);

    // Off again: the user chooses the format again, and no box comes.
    change (0x2011, 0);
    EXPECT_EQ (shell.recordSettings, juce::StringArray ({ "false OGG", "true " }));
    EXPECT_EQ (quality(), -1);
    zindo::test::runMessageLoopFor (1300);
    EXPECT_EQ (shell.messageBoxes.size(), 1);

    // A host that hides the format choice already is left alone.
    shell.formatOffered = false;
    change (0x2011, 2);
    EXPECT_EQ (shell.recordSettings.size(), 2);
    EXPECT_EQ (quality(), 1);
    zindo::test::runMessageLoopFor (1300);
    EXPECT_EQ (shell.messageBoxes.size(), 1);
}

TEST_F (RecordingCoordinationTest, TheHostsRecordingStateReachesTheCoreAndTheSkin)
{
    // Video recording off: a stop still goes to the core, and no script runs.
    core->messages.clear();
    shell.scripts.clear();
    plugin.onRecordingStateChanged (true);
    plugin.onRecordingStateChanged (false);
    EXPECT_EQ (coreKinds(), juce::StringArray ({ "-1 38", "-1 38" }));
    EXPECT_TRUE (shell.scripts.isEmpty());

    // On: start, then the stop shows the progress at 0.
    change (0x2011, 2);
    core->messages.clear();
    plugin.onRecordingStateChanged (true);
    EXPECT_TRUE (plugin.isRecordingWithVideo());
    plugin.onRecordingStateChanged (false);
    EXPECT_FALSE (plugin.isRecordingWithVideo());
    EXPECT_EQ (coreKinds(), juce::StringArray ({ "-1 37", "-1 38" }));
    EXPECT_EQ (shell.scripts, juce::StringArray ({ "showMuxerProgress(0.0);" }));
}

TEST_F (RecordingCoordinationTest, ReportsRunTheSkinsScriptsLockTheSettingAndHandTheFilesToTheHost)
{
    change (0x2011, 2);
    plugin.onRecordingStateChanged (true);
    shell.scripts.clear();
    auto* recorderListener = static_cast<video::RecorderListener*> (&plugin);

    report ([recorderListener] { recorderListener->recordingStarted ({ "/rec/a.webm", {} }); }, 1);
    EXPECT_FALSE (shell.manager.getProperty (0x2011).isEnabled()) << "not changeable while recording";

    report ([recorderListener]
            {
                recorderListener->recordingStopped();
                recorderListener->muxingStarted();
                recorderListener->muxingProgress (0.0);
                recorderListener->muxingProgress (0.25);
                recorderListener->muxingProgress (0.3337);
                recorderListener->muxingProgress (1.0);
                recorderListener->muxingFinished();
                recorderListener->recordingFilesReady ("info;/rec/a.webm");
            },
            7);

    EXPECT_TRUE (shell.manager.getProperty (0x2011).isEnabled());
    EXPECT_EQ (shell.scripts, juce::StringArray ({ "hideRecordWarningMessage();", "showMuxerProgress(0.0);", "showMuxerProgress(0.0);",
                                                   "showMuxerProgress(0.000);", "showMuxerProgress(0.250);",
                                                   "showMuxerProgress(0.333);", "showMuxerProgress(1.000);",
                                                   "hideMuxerProgress();" }));
    EXPECT_EQ (shell.recordFileNames, juce::StringArray ({ "info;/rec/a.webm" }));
}

TEST_F (RecordingCoordinationTest, MissedFrameWarningsComeAtMostOnceASecondNotInTheFirstSecondAndTheEndTellsTheLastCount)
{
    change (0x2011, 2);
    plugin.onRecordingStateChanged (true);
    shell.scripts.clear();
    auto* recorderListener = static_cast<video::RecorderListener*> (&plugin);
    const auto warning = [] (int n)
    {
        return "showRecordWarningMessage('Video encoder missed " + juce::String (n)
               + " frames. Click here to reduce video encoder quality, and restart recording.');";
    };

    struct Step
    {
        double secondsAfterStart;
        int count;
        bool shown;
    };

    const Step steps[] = {
        { 0.5, 1, false }, // the first second shows nothing
        { 1.0, 2, true },
        { 1.4, 3, false }, // 0.4 s after the last warning
        { 2.2, 5, true },  // 1.2 s after it
        { 2.6, 8, false },
        { 2.9, 9, false },
    };

    int shown = 0;

    for (const auto& step : steps)
    {
        clock = 100.0 + step.secondsAfterStart;
        recorderListener->framesMissed (step.count);
        zindo::test::runMessageLoopFor (30);
        shown += step.shown ? 1 : 0;
        ASSERT_EQ (shell.scripts.size(), shown) << step.secondsAfterStart;

        if (step.shown)
            EXPECT_EQ (shell.scripts[shown - 1], warning (step.count));
    }

    // The recording ends: its last count, too soon after a warning to be shown, is shown then.
    recorderListener->recordingStopped();
    zindo::test::runMessageLoopFor (30);
    ASSERT_EQ (shell.scripts.size(), shown + 2);
    EXPECT_EQ (shell.scripts[shown], warning (9));
    EXPECT_EQ (shell.scripts[shown + 1], "showMuxerProgress(0.0);");
}

} // namespace
} // namespace lumapane_plugin_test
