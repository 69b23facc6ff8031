#include "velqa/core/plugin/host/PluginHostManager.h"

#include "DeckEngines.h"
#include "FakePluginLog.h"

#include "control/AliasTranslator.h"
#include "control/ControlCenter.h"
#include "core/ProgramFile.h"
#include "midi/MidiControllerMapping.h"
#include "midi/MidiEvent.h"
#include "settings/SettingsManager.h"
#include "stuff/Questions.h"
#include "support/MessageLoop.h"
#include "support/MidiPresets.h"
#include "support/TestTrack.h"
#include "tracks/TrackPropertyIds.h"
#include "trace/Traces.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Log = std::vector<std::string>;
using Keys = velqa::BrelvoxSettingsProvider;

juce::String fakePath (const char* name)
{
    return core::getProgramFile().getParentDirectory().getChildFile (juce::String (name) + ".so").getFullPathName();
}

/** The program's settings, declared by its own table. */
struct ProgramSettings
{
    ProgramSettings() { store.registerProvider (provider); }

    bool activateVideo() { return store.getProperty (Keys::activateVideo).getBool(); }
    juce::String blob() { return store.getProperty (Keys::pluginSettingsBlob).getString(); }
    void setBlob (const juce::String& text) { store.setProperty (Keys::pluginSettingsBlob, settings::PropertyValue (text)); }

    settings::SettingsManager store;
    Keys provider { 0 };
};

/** Answers every question with the given button and keeps what was asked; collects notices. */
struct Dialogs
{
    Dialogs()
    {
        stuff::setQuestionAsker ([this] (const stuff::Question& question) {
            questions.push_back (question);
            return answer;
        });
        stuff::setNoticeTeller ([this] (const stuff::Notice& notice) { notices.push_back (notice); });
    }
    ~Dialogs()
    {
        stuff::setQuestionAsker ({});
        stuff::setNoticeTeller ({});
    }

    int answer = 1;
    std::vector<stuff::Question> questions;
    std::vector<stuff::Notice> notices;
};

/** Keeps the trace lines of one location. */
struct TraceLines : trace::Trace
{
    explicit TraceLines (juce::String where) : location (std::move (where)) { trace::addTrace (this); }
    ~TraceLines() override { trace::removeTrace (this); }

    void write (const trace::TraceEntry& entry) override
    {
        const std::lock_guard<std::mutex> hold (lock);
        if (entry.location == location)
            lines.push_back (entry.message);
    }

    std::vector<juce::String> taken()
    {
        const std::lock_guard<std::mutex> hold (lock);
        return std::exchange (lines, {});
    }

    juce::String location;
    std::mutex lock;
    std::vector<juce::String> lines;
};

/** The program links, each writing its step to the fake's log, so that the test reads the
    program's and the plug-in's steps in one order. */
velqa::PluginHostManager::ProgramLinks loggingLinks()
{
    velqa::PluginHostManager::ProgramLinks links;
    links.registerControllable = [] (velqa::PluginShellHost&) { fakeplugin::log ("> registerControllable"); };
    links.unregisterControllable = [] (velqa::PluginShellHost&) { fakeplugin::log ("> unregisterControllable"); };
    links.registerPresets = [] (velqa::PluginShellHost&) { fakeplugin::log ("> registerPresets"); };
    links.unregisterPresets = [] (velqa::PluginShellHost&) { fakeplugin::log ("> unregisterPresets"); };
    links.reresolveMidiPresets = [] { fakeplugin::log ("> reresolveMidiPresets"); };
    links.restoreControllerMappings = [] { fakeplugin::log ("> restoreControllerMappings"); };
    links.reattachControllerMappings = [] { fakeplugin::log ("> reattachControllerMappings"); };
    links.pluginControlsChanged = [] (int) { fakeplugin::log ("> pluginControlsChanged"); };
    links.addArtworkExtractor = [] (velqa::PluginShellHost&) { fakeplugin::log ("> addArtworkExtractor"); };
    links.removeArtworkExtractor = [] (velqa::PluginShellHost&) { fakeplugin::log ("> removeArtworkExtractor"); };
    links.rebindAliases = [] {
        fakeplugin::log ("> rebindAliases");
        return static_cast<control::AliasTranslator*> (nullptr);
    };
    links.removeGuiPatches = [] (velqa::PluginShellHost&) { fakeplugin::log ("> removeGuiPatches"); };
    links.saveSkinSettings = [] { fakeplugin::log ("> saveSkinSettings"); };
    links.pluginLoadedChanged = [] (bool loaded) { fakeplugin::log (std::string ("> pluginLoaded ") + (loaded ? "1" : "0")); };
    return links;
}

Log without (Log log, const std::vector<std::string>& names)
{
    log.erase (std::remove_if (log.begin(), log.end(),
                               [&names] (const std::string& line) {
                                   return std::find (names.begin(), names.end(), line) != names.end();
                               }),
               log.end());
    return log;
}

class PluginHostManagerTest : public ::testing::Test
{
protected:
    PluginHostManagerTest()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        fakeplugin::clearLog();
    }

    /** The framework's timer thread (the manager's display look starts it) ends before the
        process does: left running, it would meet the framework's statics as they are destroyed. */
    static void TearDownTestSuite()
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    /** Runs the pending steps on the message loop until none is left. */
    void settle()
    {
        zindo::test::runMessageLoopUntil ([this] { return manager->getPendingOperation() == 0; }, 2000);
        zindo::test::runMessageLoopFor (20);
    }

    ProgramSettings program;
    Dialogs dialogs;
    std::unique_ptr<velqa::PluginHostManager> manager =
        std::make_unique<velqa::PluginHostManager> (program.store, loggingLinks());
};
} // namespace

TEST_F (PluginHostManagerTest, LoadingIsKeyedByFileNameAndHappensOnce)
{
    struct Case
    {
        juce::String path;
        juce::String key;
    };
    for (const auto& c : { Case { fakePath ("FakeHost"), "FakeHost.so" }, Case { LUMAPANE_PATH, "LumapaneFull.so" } })
    {
        SCOPED_TRACE (c.key);
        fakeplugin::clearLog();
        auto local = std::make_unique<velqa::PluginHostManager> (program.store);

        local->loadPlugin (c.path, false);
        local->loadPlugin (c.path, false);
        local->loadPlugin (c.key, false);

        EXPECT_FALSE (local->isLoaded (c.path));
        EXPECT_TRUE (local->isLoaded (c.key));
        ASSERT_NE (local->getLoader (c.key), nullptr);
        EXPECT_EQ (local->getLoader (c.key)->getHostObject()->getPluginPath(), c.key);
        // Not started: loading only fills the map.
        EXPECT_FALSE (local->getLoader (c.key)->getHostObject()->isConnected());
        EXPECT_EQ (local->getPluginId(), -2);
        EXPECT_EQ (local->getFrameRateText (c.key), "0.0 fps");
        EXPECT_EQ (local->getFrameRateText (c.path), "");
    }
}

TEST_F (PluginHostManagerTest, TheFakeStartsOnceForTwoLoads)
{
    manager->loadPlugin (fakePath ("FakeHost"), false);
    manager->loadPlugin (fakePath ("FakeHost"), false);
    const auto log = fakeplugin::takeLog();
    EXPECT_EQ (std::count (log.begin(), log.end(), "initPluginInstance"), 1);
}

TEST_F (PluginHostManagerTest, AFileThatGivesNoPluginSwitchesVideoOffAndAMissingOneDoesNot)
{
    struct Case
    {
        const char* name;
        bool switchedOff;
    };
    for (const auto& c : { Case { "FakeNull", true }, Case { "NoSuchPlugin", false } })
    {
        SCOPED_TRACE (c.name);
        program.store.setProperty (Keys::activateVideo, settings::PropertyValue (true));

        manager->loadPlugin (fakePath (c.name), false);
        EXPECT_FALSE (manager->isLoaded (juce::String (c.name) + ".so"));
        EXPECT_EQ (manager->getPendingOperation(), c.switchedOff ? velqa::PluginHostManager::switchVideoOff : 0);

        settle();
        EXPECT_EQ (program.activateVideo(), ! c.switchedOff);
    }
}

TEST_F (PluginHostManagerTest, ConnectingAndDisconnectingFollowTheirOrder)
{
    fakeplugin::setAnswer ("module Mixer", 1);
    fakeplugin::setAnswer ("module SamplePlayer", 1);
    program.store.setProperty (Keys::fxTweakDepth, settings::PropertyValue (false));

    manager->loadPlugin (fakePath ("FakeHost"), false);
    fakeplugin::takeLog();
    manager->startPlugins();

    const Log connecting {
        "usesModule Mixer", "usesModule Fx", "usesModule Player", "usesModule SamplePlayer",
        "setSamplersShown 1 1", "usesModule Recorder",
        "getAudioFormats",
        "registerControls", "> registerControllable",
        "getMidiMappingPresets", "getKeyboardMappingPresets", "> registerPresets", "> reresolveMidiPresets",
        "setFxTweakDepth 0",
        "setFxTweakDepth 0", "refreshFxGates", "refreshMixerGates",
        "> restoreControllerMappings",
        "> addArtworkExtractor",
        "resetWindowSettings",
        // Then the aliases (refreshing the mappings on the next pass).
        "> rebindAliases", "setAliasTranslator",
        // Last, the modules tell the plug-in where they stand.
        "usesModule Mixer", "usesModule Fx", "usesModule Player"
    };
    EXPECT_EQ (fakeplugin::takeLog(), connecting);

    auto* host = manager->getLoader ("FakeHost.so")->getHostObject();
    EXPECT_TRUE (host->isConnected());
    EXPECT_EQ (manager->getConnectedHost(), host);
    EXPECT_EQ (manager->getPluginId(), juce::String ("FakeHost.so").hashCode());

    settle();
    EXPECT_EQ (fakeplugin::takeLog(), (Log { "> pluginControlsChanged", "> reresolveMidiPresets" }));

    manager->stopPlugins();
    const Log disconnecting {
        "stopEngine", "> removeArtworkExtractor", "> saveSkinSettings",
        "usesModule Fx", "usesModule Mixer",
        "getAudioFormats",
        "> unregisterControllable", "> unregisterPresets", "> removeGuiPatches",
        "destroyGates",
        "> rebindAliases", "setAliasTranslator"
    };
    EXPECT_EQ (fakeplugin::takeLog(), disconnecting);
    EXPECT_FALSE (host->isConnected());
    EXPECT_EQ (manager->getConnectedHost(), nullptr);
    EXPECT_FALSE (manager->isStarted());
}

TEST_F (PluginHostManagerTest, UnloadingWithoutVideoAsksNothingAndTakesThreePasses)
{
    // The displays are looked at for a plug-in to tell, only while one is loaded.
    EXPECT_FALSE (manager->isWatchingDisplays());
    manager->loadPlugin (fakePath ("FakeHost"), false);
    EXPECT_TRUE (manager->isWatchingDisplays());
    manager->startPlugins();
    settle();
    fakeplugin::takeLog();

    manager->unloadPlugin (fakePath ("FakeHost"));
    EXPECT_EQ (manager->getPendingOperation(), velqa::PluginHostManager::confirmUnload);

    manager->runPendingStep();
    EXPECT_TRUE (manager->isLoaded ("FakeHost.so"));
    EXPECT_EQ (manager->getPendingOperation(), velqa::PluginHostManager::passOnce);
    manager->runPendingStep();
    EXPECT_TRUE (manager->isLoaded ("FakeHost.so"));
    EXPECT_EQ (manager->getPendingOperation(), velqa::PluginHostManager::deletePlugin);
    manager->runPendingStep();
    EXPECT_FALSE (manager->isLoaded ("FakeHost.so"));
    EXPECT_EQ (manager->getConnectedHost(), nullptr);
    EXPECT_FALSE (manager->isWatchingDisplays());

    EXPECT_TRUE (dialogs.questions.empty());
    EXPECT_TRUE (dialogs.notices.empty());
    const auto log = without (fakeplugin::takeLog(), { "> rebindAliases", "setAliasTranslator", "usesModule Fx",
                                                       "usesModule Mixer", "getAudioFormats" });
    const Log expected { "stopLoading", "stopEngine", "> removeArtworkExtractor", "> saveSkinSettings",
                         "> unregisterControllable", "> unregisterPresets", "> removeGuiPatches", "destroyGates",
                         "~object", "shutdownPlugin", "> reattachControllerMappings", "> pluginLoaded 0" };
    EXPECT_EQ (log, expected);

    // The same road on the message loop itself.
    manager->loadPlugin (fakePath ("FakeHost"), false);
    EXPECT_TRUE (manager->isWatchingDisplays());
    manager->unloadPlugin ("FakeHost.so");
    settle();
    EXPECT_FALSE (manager->isLoaded ("FakeHost.so"));
    EXPECT_FALSE (manager->isWatchingDisplays());
}

TEST_F (PluginHostManagerTest, CancellingTheQuestionKeepsThePluginAndVideoOn)
{
    fakeplugin::setAnswer ("videoInUse", 2);
    manager->loadPlugin (fakePath ("FakeHost"), false);
    manager->startPlugins();
    settle();

    // The user switched the setting off, which asked for the unload.
    program.store.setProperty (Keys::activateVideo, settings::PropertyValue (false));
    dialogs.answer = 0;
    manager->unloadPlugin ("FakeHost.so");
    settle();

    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].title, "Unload video plugin");
    EXPECT_EQ (dialogs.questions[0].text, "Unloading the video plugin will unload all video tracks.\nContinue?");
    EXPECT_EQ (dialogs.questions[0].buttons, (juce::StringArray { "ok", "cancel" }));
    EXPECT_TRUE (manager->isLoaded ("FakeHost.so"));
    EXPECT_TRUE (manager->getLoader ("FakeHost.so")->getHostObject()->isConnected());
    EXPECT_TRUE (program.activateVideo());

    // OK goes on with the unload.
    dialogs.answer = 1;
    manager->unloadPlugin ("FakeHost.so");
    settle();
    EXPECT_EQ (dialogs.questions.size(), 2u);
    EXPECT_FALSE (manager->isLoaded ("FakeHost.so"));
}

TEST_F (PluginHostManagerTest, ADeckThatKeepsThePluginsMediaAbortsTheUnloadAndVideoGoesBackOn)
{
    zindo::test::DeckEngines decks;
    fakeplugin::setAnswer ("videoFormat", 1);
    manager->loadPlugin (fakePath ("FakeHost"), false);
    manager->startPlugins();
    settle();
    auto* host = manager->getLoader ("FakeHost.so")->getHostObject();

    // Deck A plays a file of the plug-in's own format; deck B an ordinary WAV.
    const juce::TemporaryFile clipFile (".fakevideo"), songFile (".wav");
    core::Ref<tracks::Track> clip (new zindo::test::TestTrack (1)), song (new zindo::test::TestTrack (2));
    clip->setValue (tracks::TrackPropertyIds::fullpath, lube::Value (zindo::test::writeSilence (clipFile.getFile()).getFullPathName()));
    song->setValue (tracks::TrackPropertyIds::fullpath, lube::Value (zindo::test::writeSilence (songFile.getFile()).getFullPathName()));
    ASSERT_TRUE (decks.load (0, clip));
    ASSERT_TRUE (decks.load (1, song));

    // The sound card stalls: deck A cannot let go of its media.
    decks.stop();
    program.store.setProperty (Keys::activateVideo, settings::PropertyValue (false));
    manager->unloadPlugin ("FakeHost.so");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return manager->getPendingOperation() == 0; }, 20000));
    zindo::test::runMessageLoopFor (20);

    // The plug-in's media on deck A made it ask; OK went on, and deck A refused.
    ASSERT_EQ (dialogs.questions.size(), 1u);
    ASSERT_EQ (dialogs.notices.size(), 1u);
    EXPECT_EQ (dialogs.notices[0].title, "Unload video plugin");
    EXPECT_EQ (dialogs.notices[0].text, "Failed to unload tracks, plugin unload has been aborted.");
    EXPECT_TRUE (program.activateVideo());
    EXPECT_TRUE (manager->isLoaded ("FakeHost.so"));
    EXPECT_TRUE (host->isConnected());
    EXPECT_EQ (manager->getConnectedHost(), host);
    EXPECT_EQ (decks.deck (0).getLoadedTrack(), clip);
    EXPECT_EQ (decks.deck (1).getLoadedTrack(), song);

    // With the sound card back the same request unloads deck A's media, and only it, then the
    // plug-in.
    decks.start();
    manager->unloadPlugin ("FakeHost.so");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return ! manager->isLoaded ("FakeHost.so"); }, 20000));
    EXPECT_EQ (dialogs.questions.size(), 2u);
    EXPECT_EQ (dialogs.notices.size(), 1u);
    EXPECT_EQ (decks.deck (0).getLoadedTrack(), nullptr);
    EXPECT_EQ (decks.deck (1).getLoadedTrack(), song);
    fakeplugin::setAnswer ("videoFormat", 0);
}

TEST_F (PluginHostManagerTest, SettingsTextRoundTripsAndIsReadAtTheNextConnection)
{
    manager->loadPlugin (fakePath ("FakeHost"), false);
    manager->startPlugins();
    auto* settingsManager = manager->getPluginSettingsManager ("FakeHost.so");
    ASSERT_NE (settingsManager, nullptr);

    // Every one of the thirty settings away from its default.
    for (int i = 0; i < 30; ++i)
    {
        const int key = 0x2000 + i;
        ASSERT_TRUE (settingsManager->hasProperty (key)) << i;
        if (i % 3 == 0)
            settingsManager->setProperty (key, settings::PropertyValue (true));
        else if (i % 3 == 1)
            settingsManager->setProperty (key, settings::PropertyValue (i));
        else
            settingsManager->setProperty (key, settings::PropertyValue ("é " + juce::String (i) + " <&>\""));
    }
    manager->stopPlugins();

    const auto text = program.blob();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;
    EXPECT_FALSE (text.contains ("DOCTYPE"));
    EXPECT_TRUE (text.contains ("id=\"0x201d\"")) << text;

    manager->unloadPlugins (false);
    manager->loadPlugin (fakePath ("FakeHost"), false);
    manager->startPlugins();
    settingsManager = manager->getPluginSettingsManager ("FakeHost.so");
    for (int i = 0; i < 30; ++i)
    {
        const auto& value = settingsManager->getProperty (0x2000 + i);
        if (i % 3 == 0)
            EXPECT_TRUE (value.getBool()) << i;
        else if (i % 3 == 1)
            EXPECT_EQ (value.getInt(), i) << i;
        else
            EXPECT_EQ (value.getString(), "é " + juce::String (i) + " <&>\"") << i;
    }
}

TEST_F (PluginHostManagerTest, ABadSettingsTextGivesTheDefaultsWithOneTraceLine)
{
    const juce::String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    juce::String deep;
    {
        juce::MemoryOutputStream out;
        for (int i = 0; i < 100000; ++i)
            out << "<a>";
        deep = header + "<PLUGINSETTINGS>" + out.toString();
    }
    juce::String huge;
    {
        juce::MemoryOutputStream out;
        out << header << "<PLUGINSETTINGS><SETTING id=\"0x2001\" value=\"7\"/>";
        const juce::String filler (juce::String::repeatedString ("x", 1024));
        for (int i = 0; i < 50 * 1024; ++i)
            out << "<!--" << filler << "-->";
        out << "</PLUGINSETTINGS>";
        huge = out.toString();
    }
    const char invalidBytes[] = "<PLUGINSETTINGS><SETTING id=\"0x2001\" value=\"\xC3\x28\"/></PLUGINSETTINGS>";

    struct Case
    {
        const char* what;
        juce::String text;
    };
    const std::vector<Case> cases {
        { "not XML", "this is not a document" },
        { "invalid UTF-8", juce::String::fromUTF8 (invalidBytes, (int) sizeof (invalidBytes) - 1) },
        { "nested 100000 deep", deep },
        { "50 MB", huge },
        { "another root", header + "<OTHER><SETTING id=\"0x2001\" value=\"7\"/></OTHER>" },
    };

    TraceLines traced ("Plug-in settings");
    manager->loadPlugin (fakePath ("FakeHost"), false);
    auto* host = manager->getLoader ("FakeHost.so")->getHostObject();
    auto* settingsManager = host->getPluginSettingsManager();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        host->loadSettingsText ("<PLUGINSETTINGS><SETTING id=\"0x2001\" value=\"9\"/></PLUGINSETTINGS>");
        ASSERT_EQ (settingsManager->getProperty (0x2001).getInt(), 9);
        traced.taken();

        program.setBlob (c.text);
        manager->startPlugins();
        EXPECT_EQ (settingsManager->getProperty (0x2001).getInt(), 50);
        EXPECT_EQ (traced.taken().size(), 1u);
        manager->stopPlugins();
    }
}

TEST_F (PluginHostManagerTest, AValueOutOfItsRangeIsDroppedAndTheOlderFormIsReadOnce)
{
    manager->loadPlugin (fakePath ("FakeHost"), false);
    auto* host = manager->getLoader ("FakeHost.so")->getHostObject();
    auto* settingsManager = host->getPluginSettingsManager();

    // Integers allow 0 to 100; a boolean takes 0 or 1; a text anything.
    program.setBlob ("<PLUGINSETTINGS>"
                     "<SETTING id=\"0x2000\" value=\"1\"/>"
                     "<SETTING id=\"0x2001\" value=\"101\"/>"
                     "<SETTING id=\"0x2004\" value=\"100\"/>"
                     "<SETTING id=\"0x2007\" value=\"seven\"/>"
                     "<SETTING id=\"0x200a\" value=\"-1\"/>"
                     "<SETTING id=\"0x2003\" value=\"2\"/>"
                     "<SETTING id=\"0x2005\" value=\"kept\"/>"
                     "</PLUGINSETTINGS>");
    manager->startPlugins();
    EXPECT_TRUE (settingsManager->getProperty (0x2000).getBool());
    EXPECT_EQ (settingsManager->getProperty (0x2001).getInt(), 50);
    EXPECT_EQ (settingsManager->getProperty (0x2004).getInt(), 100);
    EXPECT_EQ (settingsManager->getProperty (0x2007).getInt(), 50);
    EXPECT_EQ (settingsManager->getProperty (0x200a).getInt(), 50);
    EXPECT_FALSE (settingsManager->getProperty (0x2003).getBool());
    EXPECT_EQ (settingsManager->getProperty (0x2005).getString(), "kept");
    manager->stopPlugins();

    // The older form, keyed by the settings' names, is read and written back in the new one.
    program.setBlob ("<PROPERTIES><VALUE name=\"fake setting 1\" val=\"12\"/>"
                     "<VALUE name=\"fake setting 2\" val=\"older\"/></PROPERTIES>");
    manager->startPlugins();
    EXPECT_EQ (settingsManager->getProperty (0x2001).getInt(), 12);
    EXPECT_EQ (settingsManager->getProperty (0x2002).getString(), "older");
    EXPECT_TRUE (program.blob().contains ("<PLUGINSETTINGS>")) << program.blob();
    EXPECT_TRUE (program.blob().contains ("value=\"older\""));
}

TEST_F (PluginHostManagerTest, AudioThreadQueriesSurviveFiftyLoadCycles)
{
    std::atomic<bool> running { true };
    std::atomic<int> rounds { 0 };

    // The DJ mixer's and a channel fader's questions, a thousand times a second.
    std::thread audio ([&] {
        while (running.load())
        {
            float left = 0, right = 0, level = 0.5f;
            manager->getMixerGateCrossfader (left, right);
            manager->setMixerGateCrossfader (1.0f, 0.0f, 0.0f, false);
            for (int channel = 0; channel < 10; ++channel)
                manager->getChannelGateVolume (nullptr, level);
            rounds.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    for (int cycle = 0; cycle < 50; ++cycle)
    {
        manager->loadPlugin (fakePath ("FakeHost"), false);
        manager->startPlugins();
        ASSERT_NE (manager->getConnectedHost(), nullptr);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        manager->stopPlugins();
        manager->unloadPlugin ("FakeHost.so");
        settle();
        ASSERT_FALSE (manager->isLoaded ("FakeHost.so")) << cycle;
    }

    running.store (false);
    audio.join();
    EXPECT_GT (rounds.load(), 50);
}

TEST_F (PluginHostManagerTest, TheDecksMixerAndSkinNoticesReachEveryPluginAndOnlyThoseThatTakeThem)
{
    // Without a plug-in: the defaults, and nothing is told.
    EXPECT_EQ (manager->getHotSamplingMode(), 0);
    EXPECT_FALSE (manager->isVideoRecordingEnabled());
    manager->deckTrackInfo (1, "/m/a.mp3", 7, false, false);
    manager->setCrossfaderPosition (0.5);
    EXPECT_TRUE (fakeplugin::takeLog().empty());

    auto links = loggingLinks();
    links.applyGuiPatches = [] (velqa::PluginShellHost&) { fakeplugin::log ("> applyGuiPatches"); };
    manager = std::make_unique<velqa::PluginHostManager> (program.store, std::move (links));
    fakeplugin::setAnswer ("hotSampling", 3);
    manager->loadPlugin (fakePath ("FakeHost"), false);
    EXPECT_EQ (manager->getHotSamplingMode(), 3);

    manager->deckTrackInfo (2, juce::String::fromUTF8 ("/v/\xc3\xa9t\xc3\xa9.mp4"), 8, true, true);
    manager->setCrossfaderPosition (0.25);
    // Patches are applied only to a connected plug-in; the mixer layout reaches only a plug-in
    // whose patches are in the skin.
    manager->applyGuiPatches();
    manager->mixerLayoutChanged (1);
    EXPECT_EQ (without (fakeplugin::takeLog(), { "initPluginInstance", "> pluginLoaded 1" }),
               (Log { "deckTrackInfo 2 '/v/\xc3\xa9t\xc3\xa9.mp4' 8 1 1", "setCrossfaderPosition 0.25" }));

    manager->startPlugins();
    fakeplugin::takeLog();
    manager->applyGuiPatches();
    manager->applyGuiPatches();
    manager->mixerLayoutChanged (0);
    manager->removeGuiPatches();
    manager->mixerLayoutChanged (1);
    EXPECT_EQ (fakeplugin::takeLog(), (Log { "> applyGuiPatches", "mixerLayoutChanged 0", "> removeGuiPatches" }));
    fakeplugin::setAnswer ("hotSampling", 0);
}

TEST_F (PluginHostManagerTest, WithoutAPluginTheQueriesGiveTheProgramsOwnAnswersAndTellNothing)
{
    EXPECT_TRUE (manager->isCrossfaderLinked());
    EXPECT_TRUE (manager->areVolumeFadersLinked());
    EXPECT_EQ (manager->getHotSamplingMode(), 0);
    EXPECT_FALSE (manager->isVideoRecordingEnabled());
    std::uint8_t family = 77, instance = 88;
    EXPECT_FALSE (manager->getControlOwner (family, instance));
    EXPECT_EQ (family, 77);
    EXPECT_EQ (instance, 88);

    double value = 0.5;
    int selection = 4;
    bool on = false;
    EXPECT_FALSE (manager->setFxGateOn (0, true));
    EXPECT_FALSE (manager->isFxGateOn (0));
    EXPECT_FALSE (manager->getFxGateState (0, on, selection, value, value));
    EXPECT_FALSE (manager->getFxGateFirstValue (0, value));
    EXPECT_FALSE (manager->getFxGateEffectPosition (0, selection));
    EXPECT_FALSE (manager->selectFxGateEffect (0, 1));
    EXPECT_EQ (value, 0.5);
    EXPECT_EQ (selection, 4);
    manager->setFxTweakDepth (true);
    manager->setCrossfaderPosition (0.5);
    manager->setChannelCrossfaderSide (1, 2);
    EXPECT_TRUE (fakeplugin::takeLog().empty());
}

TEST_F (PluginHostManagerTest, TwoPluginsAreWalkedInKeyOrderFirstTrueAllFirstAndLast)
{
    fakeplugin::setAnswer ("A family", 9);
    fakeplugin::setAnswer ("A instance", 3);
    fakeplugin::setAnswer ("B family", 5);
    manager->loadPlugin (fakePath ("FakeHostB"), false);
    manager->loadPlugin (fakePath ("FakeHost"), false);
    fakeplugin::takeLog();

    struct Case
    {
        const char* title;
        std::vector<std::pair<std::string, int>> answers;
        std::function<bool (velqa::PluginHostManager&)> ask;
        bool expected;
        Log asked;
    };

    double value = 0.0;
    bool on = false;
    int selection = 0;

    const Case cases[] = {
        // first-true: the walk stops at the first plug-in that takes it.
        { "set on, A refuses", {}, [] (auto& m) { return m.setFxGateOn (1, true); }, false, { "A setFxGateOn 1", "B setFxGateOn 1" } },
        { "set on, B takes", { { "B setFxGateOn", 1 } }, [] (auto& m) { return m.setFxGateOn (0, true); }, true,
          { "A setFxGateOn 0", "B setFxGateOn 0" } },
        { "set on, A takes", { { "A setFxGateOn", 1 }, { "B setFxGateOn", 1 } }, [] (auto& m) { return m.setFxGateOn (0, true); },
          true, { "A setFxGateOn 0" } },
        { "amount", { { "A setFxGateFirstValue", 1 } }, [] (auto& m) { return m.setFxGateFirstValue (1, 0.5); }, true,
          { "A setFxGateFirstValue 1" } },
        { "is on", { { "B isFxGateOn", 1 } }, [] (auto& m) { return m.isFxGateOn (1); }, true, { "A isFxGateOn 1", "B isFxGateOn 1" } },
        { "state from B", { { "B getFxGateState", 1 }, { "B effect", 6 } },
          [&] (auto& m) { return m.getFxGateState (0, on, selection, value, value) && on && selection == 6; }, true,
          { "A getFxGateState 0", "B getFxGateState 0" } },
        // last: every plug-in writes its answer, the last one stays.
        { "first value, last wins", { { "A first", 2 }, { "B first", 5 } },
          [&] (auto& m) { return m.getFxGateFirstValue (1, value) && value == 5.0; }, true,
          { "A getFxGateFirstValue 1", "B getFxGateFirstValue 1" } },
        // all: every plug-in is told.
        { "tweak depth", {}, [] (auto& m) { m.setFxTweakDepth (true); return true; }, true,
          { "setFxTweakDepth 1", "setFxTweakDepth 1" } },
        { "crossfader position", {}, [] (auto& m) { m.setCrossfaderPosition (0.75); return true; }, true,
          { "setCrossfaderPosition 0.75", "setCrossfaderPosition 0.75" } },
        // first: only the first loader is asked.
        { "crossfader linked: A's answer", { { "B crossfaderLinked", 1 } }, [] (auto& m) { return m.isCrossfaderLinked(); }, false, {} },
        { "crossfader linked: A says so", { { "A crossfaderLinked", 1 } }, [] (auto& m) { return m.isCrossfaderLinked(); }, true, {} },
        { "volume faders linked: A's answer", { { "B volumeFadersLinked", 1 } }, [] (auto& m) { return m.areVolumeFadersLinked(); },
          false, {} },
        { "hot sampling: the first", { { "hotSampling", 2 } }, [] (auto& m) { return m.getHotSamplingMode() == 2; }, true, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        for (const auto& [question, answer] : c.answers)
            fakeplugin::setAnswer (question, answer);

        EXPECT_EQ (c.ask (*manager), c.expected);
        EXPECT_EQ (fakeplugin::takeLog(), c.asked);

        for (const auto& [question, answer] : c.answers)
            fakeplugin::setAnswer (question, 0);
    }

    std::uint8_t family = 0, instance = 0;
    EXPECT_TRUE (manager->getControlOwner (family, instance));
    EXPECT_EQ (family, 9);
    EXPECT_EQ (instance, 3);
    fakeplugin::clearLog();
}

namespace
{
/** The video-only crossfader's alias, at an address of the Video family. */
struct VideoAliases final : control::AliasTranslator
{
    static inline const juce::String crossfade = "fam(Video)[0x1].VideoOnlyCrossFade";
    static control::ControlAddress address() { return control::ControlAddress (control::ControlAddress::video, 1, 22); }

    bool getAddressForAlias (const juce::String& alias, control::ControlAddress& out) const override
    {
        if (alias != crossfade)
            return false;
        out = address();
        return true;
    }
    juce::String getAliasForAddress (const control::ControlAddress&) const override { return {}; }
    void expandInstanceAliases (const control::Controllable&) override {}
    void registerAlias (const juce::String&, const control::ControlAddress&) override {}
    void registerLegacyAlias (const juce::String&, const juce::String&) override {}
    void fillAliasTable() override {}
    void clear() override {}
};
} // namespace

TEST_F (PluginHostManagerTest, AMidiMappingSetIsHandedToTheConnectedPluginWithTheBoundAliases)
{
    VideoAliases aliases;
    auto links = loggingLinks();
    links.rebindAliases = [&aliases]() -> control::AliasTranslator* { return &aliases; };
    auto local = std::make_unique<velqa::PluginHostManager> (program.store, links);

    control::ControlCenter centre;
    core::Ref<midi::MidiControllerMapping> mapping (new midi::MidiControllerMapping (&centre, nullptr));
    auto& set = static_cast<control::EventMappingSet&> (mapping->getMidiEventSet());
    EXPECT_FALSE (local->scanMidiMappings (set)) << "no plug-in";

    local->loadPlugin (fakePath ("FakeHost"), false);
    local->startPlugins();
    settle();
    fakeplugin::clearLog();
    EXPECT_FALSE (local->scanMidiMappings (set)) << "the crossfader is not mapped";
    EXPECT_TRUE (fakeplugin::takeLog().empty());

    auto& presets = zindo::test::registerProgramMidiPresets();
    const auto preset = presets.getByKey ("Holder Button");
    ASSERT_NE (preset, nullptr);
    mapping::PresetParameters parameters (preset.get());
    preset->makePresetParameters (parameters);
    control::EventMapping m;
    m.addEvent (midi::MidiEvent (juce::MidiMessage::controllerEvent (1, 7, 0), midi::MidiEvent::Plain));
    m.addCommand (control::ControlCommand (VideoAliases::address(), control::ControlAction()));
    mapping->getMidiEventSet().addMapping (m, parameters, -1);
    ASSERT_EQ (set.countMappings (VideoAliases::address()), 1);

    EXPECT_TRUE (local->scanMidiMappings (set));
    EXPECT_EQ (fakeplugin::takeLog(), (Log { "videoCrossfaderMapped" }));
    local.reset();
}

TEST_F (PluginHostManagerTest, ConnectingPutsTheRelayOnEachDecksBeatClockOnceAndDisconnectingTakesItOff)
{
    zindo::test::DeckEngines decks;
    fakeplugin::setAnswer ("module Player", 1);
    manager->loadPlugin (fakePath ("FakeHost"), false);
    auto* host = manager->getLoader ("FakeHost.so")->getHostObject();
    auto& relay = host->getEventRelay();
    auto* clockA = decks.deck (0).getAudioProcessor()->getBeatClock();
    auto* clockB = decks.deck (1).getAudioProcessor()->getBeatClock();
    ASSERT_NE (clockA, nullptr);
    ASSERT_NE (clockB, nullptr);
    const auto listenersA = clockA->getNumListeners();

    // A second connection after a disconnection still leaves the relay on each clock once.
    for (int connection = 0; connection < 2; ++connection)
    {
        manager->startPlugins();
        settle();
        EXPECT_TRUE (clockA->hasListener (&relay)) << connection;
        EXPECT_TRUE (clockB->hasListener (&relay)) << connection;
        EXPECT_EQ (clockA->getNumListeners(), listenersA + 1) << connection;

        manager->stopPlugins();
        EXPECT_FALSE (clockA->hasListener (&relay)) << connection;
        EXPECT_FALSE (clockB->hasListener (&relay)) << connection;
    }
    fakeplugin::setAnswer ("module Player", 0);
}
