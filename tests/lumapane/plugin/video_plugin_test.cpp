#include "VideoPluginInterface.h"

#include "InterfaceOperations.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "core/OutsideXml.h"
#include "pluginsdk/BoundaryText.h"
#include "pluginsdk/DeckNumbers.h"
#include "pluginsdk/PluginShell.h"
#include "video/ControlMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <vector>

namespace
{
using lumapanecore::VideoPluginInterface;
using video::ControlMessage;

/** The threads of this process by their system names. */
juce::StringArray threadNames()
{
    juce::StringArray names;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        names.add (task.getChildFile ("comm").loadFileAsString().trim());

    return names;
}

template <typename Result>
Result defaultAnswer()
{
    if constexpr (std::is_reference_v<Result>)
    {
        static std::remove_reference_t<Result> kept {};
        return kept;
    }
    else if constexpr (! std::is_void_v<Result>)
    {
        return Result {};
    }
}

/** Every shell operation answers its default; the ones the plug-in object's life cycle uses
    record what they were given. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
class BaseShell : public pluginsdk::PluginShell
{
public:
#define SHELL_DEFAULT(result, name, parameters) \
    result name parameters override { return defaultAnswer<result>(); }
    ZINDO_PLUGIN_SHELL_OPERATIONS (SHELL_DEFAULT)
#undef SHELL_DEFAULT
};
#pragma GCC diagnostic pop

class RecordingShell : public BaseShell
{
public:
    void* attachNativeWindow (pluginsdk::ByteText id, void* window) override
    {
        attached.add (id);
        listener = window;
        return reinterpret_cast<void*> ((std::uintptr_t) (0x100 + attached.size()));
    }

    void detachNativeWindow (pluginsdk::ByteText id, void*) override { detached.add (id); }
    int getMonitorCount() override { return monitors; }
    juce::ComponentPeer* getFocusedPeer() override { return peer; }

    void showMessageBox (int kind, pluginsdk::ByteText title, pluginsdk::ByteText message,
                         pluginsdk::ByteText button) override
    {
        boxes.add (juce::String (kind) + "|" + title + "|" + message + "|" + button);
    }

    void publishControlLogic (std::uint8_t family, std::uint8_t instance, int control, bool value) override
    {
        published.add (juce::String (family) + "." + juce::String (instance) + "." + juce::String (control) + "="
                       + (value ? "true" : "false"));
    }

    void reportVideoDriverError() override { ++driverErrors; }

    pluginsdk::ByteText runScript (pluginsdk::ByteText script, juce::String*) override
    {
        scripts.add (script);
        return "";
    }

    void setRecordFileName (pluginsdk::ByteText name) override { recordFileNames.add (name); }

    juce::StringArray attached, detached, boxes, published, scripts, recordFileNames;
    void* listener = nullptr;
    int monitors = 1;
    juce::ComponentPeer* peer = nullptr;
    int driverErrors = 0;
};

/** A core whose render thread only waits to be stopped, that keeps the control messages posted
    to it and the window handles it was given, and whose readiness the test decides. */
class RecordingCore : public video::Core
{
public:
    void postMessage (const ControlMessage& message) override
    {
        const juce::ScopedLock guard (messagesLock);
        messages.push_back (message);
    }

    bool setWindowHandles (vice::NativeWindowHandle master, vice::NativeWindowHandle masterPreview,
                           vice::NativeWindowHandle player1, vice::NativeWindowHandle player2,
                           vice::NativeWindowHandle samplerC, vice::NativeWindowHandle samplerD) override
    {
        handles = { master, masterPreview, player1, player2, samplerC, samplerD };
        return true;
    }

    bool isReady() const noexcept override { return readyNow; }
    bool isRenderOk() const noexcept override { return renderOkNow; }

    std::vector<ControlMessage> takeMessages()
    {
        const juce::ScopedLock guard (messagesLock);
        return std::exchange (messages, {});
    }

    std::vector<vice::NativeWindowHandle> handles;
    std::atomic<bool> readyNow { false }, renderOkNow { true };

private:
    void run() override
    {
        while (! threadShouldExit())
            wait (50);
    }

    juce::CriticalSection messagesLock;
    std::vector<ControlMessage> messages;
};

/** The plug-in object with the skin's data sources seen from the test. */
class TestPlugin : public VideoPluginInterface
{
public:
    TestPlugin (RecordingCore*& made, int& cores)
        : VideoPluginInterface ([&made, &cores]
                                {
                                    ++cores;
                                    auto core = std::make_unique<RecordingCore>();
                                    made = core.get();
                                    return core;
                                })
    {
    }

    juce::StringArray removed;

protected:
    void removeDataSourceEntry (const juce::String& uri, int index) override
    {
        removed.add (uri + "#" + juce::String (index));
    }
};

class VideoPluginTest : public zindo::test::GuiTest
{
protected:
    VideoPluginTest() { juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread(); }

    std::unique_ptr<TestPlugin> makeBound()
    {
        auto plugin = std::make_unique<TestPlugin> (core, coresMade);
        plugin->setPluginShell (&shell);
        // The titler preset lists tell their content at binding, which publishes both unsaved
        // states; the tests look at what follows.
        zindo::test::runMessageLoopFor (20);
        shell.published.clear();
        if (core != nullptr)
            core->takeMessages();
        return plugin;
    }

    RecordingShell shell;
    RecordingCore* core = nullptr;
    int coresMade = 0;
};

juce::String describe (const ControlMessage& message)
{
    juce::StringArray parts { juce::String (message.getTarget()), juce::String (message.getKind()) };

    for (int i = 1; i <= message.getArgumentCount(); ++i)
    {
        const auto argument = message.getArgument (i);

        if (argument.isDouble())
        {
            std::ostringstream text;
            text << (double) argument;
            parts.add (text.str());
        }
        else
        {
            parts.add (argument.toString());
        }
    }

    return parts.joinIntoString (" ");
}
} // namespace

//==============================================================================
TEST_F (VideoPluginTest, DestroyedRightAfterConstructionItStopsItsLoadThreadAndMakesNoCore)
{
    {
        TestPlugin plugin (core, coresMade);
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([] { return threadNames().contains ("VideoPluginLoad"); }));
        EXPECT_EQ (plugin.getThreadName(), "VideoPluginLoadThread");
    }

    // Waited for, the framework's detached thread may still be ending a moment after its work.
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([] { return ! threadNames().contains ("VideoPluginLoad"); }, 3000));
    EXPECT_EQ (coresMade, 0);
    EXPECT_EQ (shell.published.size(), 0);
}

TEST_F (VideoPluginTest, TheShellMakesTheCoreAndTheTitlerAndFxSourcesAreListenedToInOrder)
{
    auto plugin = makeBound();
    ASSERT_NE (plugin->getCore(), nullptr);
    EXPECT_EQ (pluginsdk::PluginInterface::getShell(), &shell);

    const std::vector<std::pair<const char*, bool>> expected {
        { "data://video/titler/image", true },           { "data://video/titler/text", true },
        { "data://video/titler/text/fontFamily", false }, { "data://video/titler/text/fontStyle", false },
        { "data://video/fx", true },
    };
    const auto& listened = plugin->getListenedSources();
    ASSERT_EQ ((size_t) listened.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (listened[(int) i].uri, expected[i].first);
        EXPECT_EQ (listened[(int) i].notifiedAtOnce, expected[i].second) << expected[i].first;
    }

    // A second shell keeps the core.
    plugin->setPluginShell (&shell);
    EXPECT_EQ (coresMade, 1);

    plugin.reset();
    EXPECT_EQ (pluginsdk::PluginInterface::getShell(), nullptr);
}

TEST_F (VideoPluginTest, ActivationConfiguresTheCoreAttachesTheSixWindowsAndHandsThemOverMasterFirst)
{
    auto plugin = makeBound();
    plugin->activate();

    // The external display and the titlers' unsaved flags are republished for the skin. On a
    // machine without Arial the font list starts on its first typeface, which the text titler
    // then takes: its settings differ from the stored default's.
    const bool hasArial = juce::Font::findAllTypefaceNames().contains ("Arial", true);
    EXPECT_EQ (shell.published, juce::StringArray ({ "9.1.15=false", "9.1.45=false", hasArial ? "9.1.70=false" : "9.1.70=true" }))
        << shell.published.joinIntoString (",");
    shell.published.clear();
    EXPECT_TRUE (plugin->isGuiReady());
    EXPECT_TRUE (core->getVSync());
    EXPECT_EQ (video::Core::renderSystemName (core->getRenderSystemChoice()), "OpenGL Rendering Subsystem");
    EXPECT_EQ (shell.attached, juce::StringArray ({ "videoSamplerD", "videoSamplerC", "videoPlayer2", "videoPlayer1",
                                                    "videoMasterPreview", "videoMaster" }));
    EXPECT_EQ (shell.listener, static_cast<vice::HeavyWeightWindowComponentResizeLocker*> (core));
    // Handles 0x101 to 0x106 came back in the order of attachment.
    EXPECT_EQ (core->handles, (std::vector<vice::NativeWindowHandle> { 0x106, 0x105, 0x104, 0x103, 0x102, 0x101 }));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return threadNames().contains ("video::Core"); }));

    // The core tells it has started: published once, on the message thread.
    core->setReady();
    EXPECT_EQ (shell.published, juce::StringArray ({ "9.1.2=true" }));

    // stopEngine detaches the windows master first and publishes the stop.
    plugin->stopEngine();
    EXPECT_FALSE (core->isThreadRunning());
    EXPECT_EQ (shell.detached, juce::StringArray ({ "videoMaster", "videoMasterPreview", "videoPlayer1",
                                                    "videoPlayer2", "videoSamplerC", "videoSamplerD" }));
    EXPECT_EQ (shell.published, juce::StringArray ({ "9.1.2=true", "9.1.2=false" }));
}

TEST_F (VideoPluginTest, DeactivationAndDestructionLeaveTheWindowsAttachedAndPublishNothing)
{
    auto plugin = makeBound();
    plugin->activate();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return core->isThreadRunning(); }));
    shell.published.clear();

    plugin->deactivate();
    EXPECT_FALSE (plugin->isGuiReady());
    EXPECT_FALSE (core->isThreadRunning());
    plugin.reset();

    EXPECT_TRUE (shell.detached.isEmpty());
    EXPECT_TRUE (shell.published.isEmpty());
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([] { return ! threadNames().contains ("video::Core"); }, 3000));
}

TEST_F (VideoPluginTest, TimerZeroReportsAFailedFirstFrameOnceAndStops)
{
    auto plugin = makeBound();
    plugin->activate();
    core->renderOkNow = false;

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return shell.driverErrors > 0; }, 10000));
    // Three more periods: the timer stopped.
    zindo::test::runMessageLoopFor (3000);
    EXPECT_EQ (shell.driverErrors, 1);
}

TEST_F (VideoPluginTest, TimerZeroGivesTheMainWindowTheFocusOnceTheCoreIsReady)
{
    juce::Component mainWindow;
    mainWindow.setBounds (100, 100, 400, 300);
    mainWindow.setWantsKeyboardFocus (true);
    mainWindow.addToDesktop (0);
    mainWindow.setVisible (true);
    juce::Component other;
    other.setBounds (600, 100, 200, 200);
    other.setWantsKeyboardFocus (true);
    other.addToDesktop (0);
    other.setVisible (true);
    zindo::test::runMessageLoopFor (300);
    other.grabKeyboardFocus();

    shell.peer = mainWindow.getPeer();
    auto plugin = makeBound();
    plugin->activate();
    // Ready without the core's own notification: the timer's path.
    core->readyNow = true;

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return mainWindow.getPeer()->isFocused(); }, 10000));
    EXPECT_EQ (shell.driverErrors, 0);
    plugin.reset();
}

TEST_F (VideoPluginTest, APluggedMonitorIsReportedOnceAndUnpluggingItShowsNothing)
{
    auto plugin = makeBound();
    EXPECT_EQ (plugin->getStartMonitorCount(), 1);

    struct Step
    {
        int monitors;
        int boxesAfter;
    };

    for (const auto& step : { Step { 1, 0 }, Step { 2, 1 }, Step { 2, 1 }, Step { 1, 1 }, Step { 1, 1 } })
    {
        shell.monitors = step.monitors;
        plugin->displaysChanged();
        EXPECT_EQ (shell.boxes.size(), step.boxesAfter) << step.monitors;
    }

    EXPECT_EQ (shell.boxes[0], "2|You plugged a monitor|You plugged a new monitor. Please restart Zindo to use it as "
                               "video output.|OK");
}

TEST_F (VideoPluginTest, PostedMessagesRemovePresetsClearRefusedChannelsAndKeepTheRecordersOrder)
{
    auto plugin = makeBound();

    plugin->postMessage (new VideoPluginInterface::PluginMessage (VideoPluginInterface::removeTextPresetMessage, 3));
    plugin->postMessage (new VideoPluginInterface::PluginMessage (VideoPluginInterface::removeImagePresetMessage, 0));

    // The core takes no load for the titler's channel: the load thread's refusal clears it.
    auto& titler = plugin->getChannelRecord (10);
    titler.mediaPath = "/videos/title.mp4";
    titler.trackId = 42;
    plugin->queueChannelLoad (10, "/videos/title.mp4", 42);

    // The recorder's reports come from threads of their own, and are handled in their order.
    juce::Thread::launch ([&plugin]
                          {
                              plugin->recordingStarted ({ "a.webm", {} });
                              plugin->recordingStopped();
                              plugin->framesMissed (3);
                              plugin->muxingStarted();
                              plugin->muxingProgress (0.05);
                              plugin->muxingFinished();
                              plugin->recordingFilesReady ("a.webm");
                          });

    EXPECT_TRUE (zindo::test::runMessageLoopUntil (
        [&] { return titler.mediaPath.isEmpty() && shell.recordFileNames.size() == 1; }));
    EXPECT_EQ (titler.trackId, 0);
    EXPECT_EQ (plugin->removed, juce::StringArray ({ "data://video/titler/text#3", "data://video/titler/image#0" }));
    EXPECT_EQ (shell.scripts.joinIntoString (" "),
               "hideRecordWarningMessage(); showMuxerProgress(0.0); showRecordWarningMessage('Video encoder missed 3 frames. "
               "Click here to reduce video encoder quality, and restart recording.'); showMuxerProgress(0.0); "
               "showMuxerProgress(0.050); hideMuxerProgress();");
    EXPECT_EQ (shell.recordFileNames, juce::StringArray ({ "a.webm" }));
}

TEST_F (VideoPluginTest, FixedAnswers)
{
    auto plugin = makeBound();
    EXPECT_STREQ (plugin->getVersion(), "0.1");

    for (const auto* name : { "Mixer", "Fx", "Player", "SamplePlayer", "Recorder" })
        EXPECT_TRUE (plugin->usesModule (pluginsdk::wideText (name))) << name;

    for (const auto* name : { "", "mixer", "Browser", "Sampler", "Recorder " })
        EXPECT_FALSE (plugin->usesModule (pluginsdk::wideText (name))) << name;

    int count = 7;
    EXPECT_EQ (plugin->getAudioFormats (&count), nullptr);
    EXPECT_EQ (count, 0);

    const juce::String anyFile ("/music/anything.flac");
    EXPECT_TRUE (plugin->acceptsAnalysis (&anyFile));
    EXPECT_TRUE (plugin->acceptsAnalysis (nullptr));

    // A step of the analysis reports its progress to the task, with notification.
    struct Progress : pluginsdk::AnalysisProgress
    {
        void setProgress (float percent, bool notify) override { told.push_back ({ percent, notify }); }
        std::vector<std::pair<float, bool>> told;
    } progress;
    plugin->analyse (anyFile, &progress, 7, 40.0f);
    plugin->analyse (anyFile, nullptr, 7, 50.0f);
    EXPECT_EQ (progress.told, (std::vector<std::pair<float, bool>> { { 40.0f, true } }));
}

TEST_F (VideoPluginTest, TheCompiledInPresetsAreNineMidiThenTwoKeyboardDocuments)
{
    TestPlugin plugin (core, coresMade);

    struct Row
    {
        const char* kind;
        const char* model;
        const char* manufacturer;
        const char* pcDevice;
        const char* macDevice;
        const char* hiRes;
        const char* version;
    };

    const std::vector<Row> table {
        { "midi", "Y-Trak Pro", "Brelvox", "Y-Trak Pro", "Y-Trak Pro", "on", "1.0 - Video" },
        { "midi", "Y-Trak", "Brelvox", "Y-Trak", "Y-Trak", "on", "1.0 - Video" },
        { "midi", "Y-Trak Mini", "Brelvox", "Y-Trak Mini", "Y-Trak Mini", "off", "1.0 - Video" },
        { "midi", "Sorvik", "Brelvox", "Sorvik", "Sorvik", "off", "1.0 - Video" },
        { "midi", "DN-MC3000", "Denon", "MC3000", "MC3000", "off", "3.1 - Video" },
        { "midi", "DN-MC6000", "Denon", "DN-MC6000", "DN-MC6000", "off", "3.1 - Video" },
        { "midi", "4TRAK", "Numark", "Numark 4Trak MIDI", "4Trak MIDI", "on", "2.5 - Video" },
        { "midi", "DJM-2000", "Pioneer", "DJM-2000", "DJM-2000", "off", "2.40 - Video" },
        { "midi", "DDJ-SX", "Pioneer", "PIONEER DDJ-SX", "PIONEER DDJ-SX", "on", "3.0 - Video" },
        { "keyboard", "PC Desktop Keyboard", "Generic", "", "", "", "2.3 - Video" },
        { "keyboard", "PC Laptop Keyboard", "Generic", "", "", "", "2.3 - Video" },
    };

    auto documents = plugin.getMidiMappingPresets();
    ASSERT_EQ (documents.size(), 9);
    ASSERT_EQ (plugin.getKeyboardMappingPresets().size(), 2);
    documents.addArray (plugin.getKeyboardMappingPresets());

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& row = table[i];
        const auto& document = documents[(int) i];
        SCOPED_TRACE (row.model);
        ASSERT_NE (document.text, nullptr);
        EXPECT_EQ ((size_t) document.size, std::strlen (document.text));

        auto reading = core::readXml (document.text, (size_t) document.size);
        ASSERT_TRUE (reading) << reading.error;
        EXPECT_TRUE (reading.root->hasTagName ("main"));
        EXPECT_NE (reading.root->getChildByName ("version"), nullptr);
        ASSERT_EQ (reading.root->getNumChildElements(), 2);
        auto* controller = reading.root->getChildByName ("controller");
        ASSERT_NE (controller, nullptr);
        EXPECT_EQ (controller->getStringAttribute ("kind"), row.kind);

        for (const auto* part : { "id", "icon", "mappings" })
            EXPECT_NE (controller->getChildByName (part), nullptr) << part;

        auto* properties = controller->getChildByName ("properties");
        ASSERT_NE (properties, nullptr);
        EXPECT_EQ (properties->getStringAttribute ("Model"), row.model);
        EXPECT_EQ (properties->getStringAttribute ("Manufacturer"), row.manufacturer);
        EXPECT_EQ (properties->getStringAttribute ("PCDevice"), row.pcDevice);
        EXPECT_EQ (properties->getStringAttribute ("MacDevice"), row.macDevice);
        EXPECT_EQ (properties->getStringAttribute ("HiRes"), row.hiRes);
        EXPECT_EQ (properties->getStringAttribute ("Version"), row.version);
    }
}

//==============================================================================
TEST_F (VideoPluginTest, RelayedEventsBecomeTheControlMessagesOfTheirChannelsAndPads)
{
    auto plugin = makeBound();

    struct Case
    {
        const char* name;
        std::function<void (VideoPluginInterface&)> event;
        juce::StringArray expected;   // "target kind arguments…", none when dropped
    };

    const std::vector<Case> cases {
        { "cue point of deck A", [] (auto& p) { p.onDeckCuePointChanged (1, 1500.0, true); }, { "0 21 1500 1" } },
        { "cue loop of deck B", [] (auto& p) { p.onDeckCueLoopChanged (2, 3, 100.0, -1.0, false); }, { "1 22 3 100 -1 0" } },
        { "loop started on A", [] (auto& p) { p.onDeckLoopStarted (1, true, 10.0, 20.0); }, { "0 23 1 10 20" } },
        { "loop ended on B", [] (auto& p) { p.onDeckLoopEnded (2, false, 10.0, 20.0); }, { "1 24 0 10 20" } },
        { "loop changed on A", [] (auto& p) { p.onDeckLoopChanged (1, true, 5.0, -1.0); }, { "0 25 1 5 -1" } },
        { "loop of deck C", [] (auto& p) { p.onDeckLoopChanged (4, true, 5.0, 6.0); }, {} },
        { "beat clock of deck B", [] (auto& p) { p.onBeatClockTick (2, 25.0, 50.0, true); }, { "1 26 0.25 0.5 1" } },
        { "beat clock of deck C", [] (auto& p) { p.onBeatClockTick (4, 25.0, 25.0, false); }, {} },
        { "first sampler pad 1 volume", [] (auto& p) { p.onSamplerVolumeChanged (0, 1, 0.5f); }, { "0 5 0.5" } },
        { "second sampler pad 4 volume", [] (auto& p) { p.onSamplerVolumeChanged (1, 4, 0.25f); }, { "3 6 0.25" } },
        { "first sampler pad 2 muted", [] (auto& p) { p.onSamplerMuteChanged (0, 2, true); }, { "1 7 1" } },
        { "second sampler pad 2 muted", [] (auto& p) { p.onSamplerMuteChanged (1, 2, false); }, { "1 8 0" } },
        { "first sampler pad 3 playing", [] (auto& p) { p.onSamplerPlaybackStateChanged (0, 3, true); }, { "2 9 1" } },
        { "second sampler pad 1 stopped", [] (auto& p) { p.onSamplerPlaybackStateChanged (1, 1, false); }, { "0 10 0" } },
        { "first sampler keyer", [] (auto& p) { p.onSamplerKeyerChanged (0, 2, juce::Colour (0x80ff0010), 3, 0.25f, 0.75f); },
          { "1 11 3 " + juce::String ((juce::int64) 0x80ff0010) + " 0.25 0.75" } },
        { "second sampler keyer", [] (auto& p) { p.onSamplerKeyerChanged (1, 1, juce::Colours::green, 1, 0.0f, 1.0f); },
          { "0 12 1 " + juce::String ((juce::int64) juce::Colours::green.getARGB()) + " 0 1" } },
        { "first sampler loop started", [] (auto& p) { p.onSamplerLoopStarted (0, 1, true, 1.0, 2.0); }, { "0 13 1 1 2" } },
        { "second sampler loop started", [] (auto& p) { p.onSamplerLoopStarted (1, 1, true, 1.0, 2.0); }, { "0 14 1 1 2" } },
        { "first sampler loop ended", [] (auto& p) { p.onSamplerLoopEnded (0, 4, false, 1.0, 2.0); }, { "3 15 0 1 2" } },
        { "second sampler loop ended", [] (auto& p) { p.onSamplerLoopEnded (1, 4, false, 1.0, 2.0); }, { "3 16 0 1 2" } },
        { "first sampler loop changed", [] (auto& p) { p.onSamplerLoopChanged (0, 2, true, 3.0, -1.0); }, { "1 17 1 3 -1" } },
        { "second sampler loop changed", [] (auto& p) { p.onSamplerLoopChanged (1, 2, true, 3.0, -1.0); }, { "1 18 1 3 -1" } },
        { "second sampler slot 5", [] (auto& p) { p.onSamplerVolumeChanged (1, 5, 1.0f); }, {} },
        { "slot 0", [] (auto& p) { p.onSamplerMuteChanged (0, 0, true); }, {} },
        { "record folder", [] (auto& p) { p.onRecordFolderChanged ("/rec"); }, { "-1 34 /rec" } },
        { "record file name", [] (auto& p) { p.onRecordFileNameChanged ("set"); }, { "-1 35 set" } },
        { "record info", [] (auto& p) { p.onRecordInfoChanged ("a;b"); }, { "-1 36 a;b" } },
        // Without video recording a host recording's start only makes sure none runs.
        { "recording started", [] (auto& p) { p.onRecordingStateChanged (true); }, { "-1 38" } },
        { "recording stopped", [] (auto& p) { p.onRecordingStateChanged (false); }, { "-1 38" } },
        // An effect unit's input: the unit's index is the target, the mixer channel (or the
        // master) the argument.
        { "fx input", [] (auto& p) { p.fxInputChanged (pluginsdk::mixerchannel::first + 2, pluginsdk::fxunit::first); },
          { juce::String (pluginsdk::fxUnitIndexOf (pluginsdk::fxunit::first)) + " 31 " + juce::String (pluginsdk::mixerchannel::first + 2) } },
        { "fx input of unit 2",
          [] (auto& p) { p.fxInputChanged (pluginsdk::mixerchannel::master, pluginsdk::fxunit::first + 1); },
          { juce::String (pluginsdk::fxUnitIndexOf (pluginsdk::fxunit::first + 1)) + " 31 " + juce::String (pluginsdk::mixerchannel::master) } },
    };

    for (const auto& c : cases)
    {
        c.event (*plugin);
        juce::StringArray posted;

        for (const auto& message : core->takeMessages())
            posted.add (describe (message));

        EXPECT_EQ (posted.joinIntoString (" | "), c.expected.joinIntoString (" | ")) << c.name;
    }
}

TEST_F (VideoPluginTest, EventsWithoutACoreAreDropped)
{
    TestPlugin plugin (core, coresMade);
    plugin.onDeckCuePointChanged (1, 1.0, true);
    plugin.fxInputChanged (1, 1);
    plugin.onRecordingStateChanged (true);
    EXPECT_EQ (core, nullptr);
}
