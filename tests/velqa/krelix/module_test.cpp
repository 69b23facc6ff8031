#include "support/FakeKrelix.h"

#include "support/MessageLoop.h"
#include "velqa/krelix/Module.h"

#include <juce_events/juce_events.h>

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{

using zindo::test::FakeKrelix;
using zindo::test::RecordingModuleListener;
using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;

class ModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("krelix-module-" + juce::String (static_cast<int> (getpid())), "");
        folder.createDirectory();
        module = std::make_unique<krelix::Module>();
        module->setLibraryFile (fake.getFile());
    }

    void TearDown() override
    {
        if (module != nullptr)
            module->removeListener (&listener);

        module.reset();
        folder.deleteRecursively();
    }

    bool enable()
    {
        juce::String error;
        return module->setEnabled (true, error);
    }

    /** Bound, and a tablet accepted by the listener; the log then starts empty. */
    void connectTablet()
    {
        ASSERT_TRUE (enable());
        listener.answer = true;
        module->addListener (&listener);
        ASSERT_EQ (fake.connect ("Pad", "0123456789abcdef"), 1);
        fake.clearLog();
    }

    /** What the setters sent, up to a marker message sent after them (the queue is in order). */
    juce::StringArray sendsUpToMarker()
    {
        juce::MidiBuffer marker;
        marker.addEvent (juce::MidiMessage (0xb5, 0x55, 0x55), 0);
        module->sendMidiBuffer (marker);
        runMessageLoopUntil ([&] { return fake.getSends().contains ("sendMidiMessage 181 85 85"); });
        auto sends = fake.getSends();
        sends.removeRange (sends.indexOf ("sendMidiMessage 181 85 85"), sends.size());
        return sends;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    FakeKrelix fake;
    juce::File folder;
    std::unique_ptr<krelix::Module> module;
    RecordingModuleListener listener;
};

//==================================================================================================
// Binding.

TEST_F (ModuleTest, AMissingLibraryIsNamedAndTriedAgainLater)
{
    const auto file = folder.getChildFile ("Krelix.so");
    module->setLibraryFile (file);
    juce::String error;

    EXPECT_FALSE (module->setEnabled (true, error));
    EXPECT_EQ (error, "Can't find Krelix.so.");
    EXPECT_FALSE (module->isLibraryLoaded());

    ASSERT_TRUE (juce::File (ZINDO_FAKE_KRELIX).copyFileTo (file));
    EXPECT_TRUE (module->setEnabled (true, error));
    EXPECT_EQ (error, "");
    EXPECT_TRUE (module->isLibraryLoaded());
}

TEST_F (ModuleTest, ALibraryWithoutAnExportIsInvalidAndReleased)
{
    const auto file = folder.getChildFile ("Krelix.so");
    ASSERT_TRUE (juce::File (ZINDO_FAKE_KRELIX_INCOMPLETE).copyFileTo (file));
    module->setLibraryFile (file);
    juce::String error;

    EXPECT_FALSE (module->setEnabled (true, error));
    EXPECT_EQ (error, "Invalid Krelix.so.");
    EXPECT_FALSE (module->isLibraryLoaded());
    EXPECT_EQ (::dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "released";
}

TEST_F (ModuleTest, OnlyTheLibraryBesideTheProgramIsLoaded)
{
    // A Krelix.so in the working folder is not the program's: the test program's folder has none.
    const auto stray = folder.getChildFile ("Krelix.so");
    ASSERT_TRUE (juce::File (ZINDO_FAKE_KRELIX).copyFileTo (stray));
    const auto previous = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory();

    krelix::Module fresh;
    juce::String error;
    EXPECT_EQ (fresh.getLibraryFile(), juce::File ("/proc/self/exe").getLinkedTarget().getSiblingFile ("Krelix.so"));
    EXPECT_FALSE (fresh.setEnabled (true, error));
    EXPECT_EQ (error, "Can't find Krelix.so.");
    previous.setAsCurrentWorkingDirectory();
}

TEST_F (ModuleTest, BindingInitialisesHandsOverTheCallbacksAndListensOnce)
{
    juce::String error;
    EXPECT_FALSE (module->setEnabled (false, error)) << "unbound: nothing to disable";
    EXPECT_TRUE (fake.getLog().isEmpty());

    EXPECT_TRUE (module->setEnabled (true, error));
    EXPECT_EQ (fake.getLog(), juce::StringArray ({ "initKrelix", "setKrelixCallbacks object", "waitForIPadConnection" }));

    EXPECT_TRUE (module->setEnabled (true, error)) << "already bound";
    EXPECT_EQ (fake.getLog().size(), 3);

    // Until a tablet is accepted, nothing reaches the library's sends.
    module->setBpm (120.0f, 0);
    module->setPreviewState (true);
    module->resendState();
    runMessageLoopFor (50);
    EXPECT_TRUE (fake.getSends().isEmpty());
    EXPECT_EQ (module->getQueuedItems(), 0);
}

//==================================================================================================
// Accepting.

TEST_F (ModuleTest, ListenersAreAskedUntilOneAcceptsThenEveryoneHearsOfTheConnection)
{
    ASSERT_TRUE (enable());
    RecordingModuleListener refuser, second;
    listener.answer = false;
    refuser.answer = false;
    second.answer = true;
    module->addListener (&listener);
    module->addListener (&refuser);
    module->addListener (&second);

    EXPECT_EQ (fake.connect ("", nullptr), 1);
    EXPECT_EQ (listener.asked, juce::StringArray ("-- Unknown --|-- Unknown --"));
    EXPECT_EQ (second.asked.size(), 1);
    EXPECT_TRUE (module->isTabletConnected());
    EXPECT_EQ (module->getTabletAddress(), "127.0.0.1");
    EXPECT_EQ (listener.connections + refuser.connections + second.connections, 3);

    module->setBpm (90.0f, 1);
    EXPECT_EQ (fake.waitForSends (1), juce::StringArray ("sendMidiSysexBpm 90 1"));
    module->removeListener (&refuser);
    module->removeListener (&second);
}

TEST_F (ModuleTest, ATabletRefusedByAllGetsFalseAndNothingIsQueued)
{
    ASSERT_TRUE (enable());
    module->addListener (&listener);
    EXPECT_EQ (fake.connect ("Pad", "id"), 0);
    EXPECT_FALSE (module->isTabletConnected());
    EXPECT_EQ (listener.connections, 0);

    module->setBpm (100.0f, 0);
    EXPECT_EQ (module->getQueuedItems(), 0);
    runMessageLoopFor (50);
    EXPECT_TRUE (fake.getSends().isEmpty());
}

TEST_F (ModuleTest, TheWaitForTheDecisionIsBounded)
{
    ASSERT_TRUE (enable());
    listener.answer = true;
    module->addListener (&listener);
    module->setDecisionTimeoutMs (200);

    // The message thread is busy: the library thread stops waiting and refuses.
    fake.connect ("Pad", "id", "127.0.0.1", 0, false);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    zindo::test::waitUntil ([&] { return fake.connectResult() >= 0; }, 5000);

    EXPECT_EQ (fake.connectResult(), 0);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 2000);

    // The late decision no longer connects anyone.
    runMessageLoopFor (100);
    EXPECT_EQ (listener.asked.size(), 1);
    EXPECT_FALSE (module->isTabletConnected());
    EXPECT_EQ (listener.connections, 0);
}

TEST_F (ModuleTest, ATabletThatLeavesBeforeTheUserAllowsItConnectsNobodyAndTheModuleListensAgain)
{
    ASSERT_TRUE (enable());
    listener.answer = true;
    module->addListener (&listener);

    // The question is not answered yet (the message loop has not turned) when the tablet leaves:
    // the library's wait ends at once with a refusal.
    fake.connect ("Pad", "id", "127.0.0.1", 0, false);
    // The tablet leaves while the user is asked about it: once the module's question is out
    // (the fake's connecting thread may come later than the test's next line on a busy machine).
    zindo::test::waitUntil ([&] { return module->isTabletWaitingForAnswer(); }, 30000, 1);

    ASSERT_TRUE (module->isTabletWaitingForAnswer());
    fake.closeByRemote();
    zindo::test::waitUntil ([&] { return fake.connectResult() >= 0; }, 5000);

    EXPECT_EQ (fake.connectResult(), 0);

    // The user allows it later: nobody is connected, the page hears of the end once, and the
    // library listens for the next tablet.
    runMessageLoopUntil ([&] { return listener.disconnections == 1 && fake.getLog().contains ("waitForIPadConnection"); });
    runMessageLoopFor (100);
    EXPECT_EQ (listener.asked.size(), 1);
    EXPECT_EQ (listener.connections, 0);
    EXPECT_EQ (listener.disconnections, 1);
    EXPECT_FALSE (module->isTabletConnected());

    EXPECT_EQ (fake.connect ("Pad", "id"), 1) << "the next tablet";
    EXPECT_TRUE (module->isTabletConnected());
}

TEST_F (ModuleTest, WhileTheApplicationQuitsTabletsAreRefusedAtOnce)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            ASSERT_TRUE (enable());
            listener.answer = true;
            module->addListener (&listener);
            juce::MessageManager::getInstance()->stopDispatchLoop();
            fake.connect ("Pad", "id", "127.0.0.1", 0, false);
            zindo::test::waitUntil ([&] { return fake.connectResult() >= 0; }, 5000);

            const bool refusedAtOnce = fake.connectResult() == 0 && listener.asked.isEmpty();
            folder.deleteRecursively(); // the child ends here, without its TearDown
            std::_Exit (refusedAtOnce ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}

//==================================================================================================
// The cache and the queue.

TEST_F (ModuleTest, EachSetterSendsWhatTheTabletShows)
{
    connectTablet();
    const juce::uint8 three[] = { 1, 2, 3 };
    juce::MidiBuffer messages;
    messages.addEvent (juce::MidiMessage::programChange (1, 5), 0);
    messages.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 1);

    const struct
    {
        const char* what;
        std::function<void (krelix::Module&)> set;
        juce::StringArray sends;
    } cases[] = {
        { "three empty texts", [] (auto& m) { m.setTrackText ("", "", "", 0); }, { "sendMidiSysexTitle [] 0" } },
        { "only the duration", [] (auto& m) { m.setTrackText ("", "", "3:20", 1); }, { "sendMidiSysexTitle [ \\n  : 3:20] 1" } },
        { "artist, title, duration", [] (auto& m) { m.setTrackText ("A", "T", "1:00", 2); }, { "sendMidiSysexTitle [A \\n T : 1:00] 2" } },
        { "text slot 3", [] (auto& m) { m.setTrackText ("A", "T", "1:00", 3); }, {} },
        { "bpm", [] (auto& m) { m.setBpm (128.5f, 0); }, { "sendMidiSysexBpm 128.5 0" } },
        { "deck 2", [] (auto& m) { m.setBpm (128.5f, 2); }, {} },
        { "deck -1", [] (auto& m) { m.setPitch (1.0f, -1); }, {} },
        { "total time", [] (auto& m) { m.setTotalTime (200000.0f, 1); }, { "sendMidiSysexTotalTime 200 1" } },
        { "pitch", [] (auto& m) { m.setPitch (-2.5f, 0); }, { "sendMidiSysexPitch -2.5 0" } },
        { "elapsed", [] (auto& m) { m.setElapsedTime (1500.0f, 1); }, { "sendMidiSysexElapsedTime 1.5 1" } },
        { "locator -1", [] (auto& m) { m.setLocatorTime (1000.0f, -1, 0, true); }, {} },
        { "locator length 0", [] (auto& m) { m.setLocatorLength (1000.0f, 0, 0); }, {} },
        { "invalid cue", [] (auto& m) { m.setLocatorTime (1500.0f, 0, 0, false); }, { "sendMidiSysexLocatorTime -666 0 0" } },
        { "cue loop start", [] (auto& m) { m.setLocatorTime (2500.0f, 3, 1, true); }, { "sendMidiSysexLocatorTime 2.5 3 1" } },
        { "cue loop length", [] (auto& m) { m.setLocatorLength (4000.0f, 1, 0); }, { "sendMidiSysexLocatorLength 4 0 0" } },
        { "peaks", [&] (auto& m) { m.setPeaks (three, 3, 0); }, { "sendMidiSysexPeaks 3 [1,2,3] 0" } },
        { "no waveform", [] (auto& m) { m.setPeaks (nullptr, 0, 1); }, { "sendMidiSysexPeaks 0 [] 1" } },
        { "negative count", [&] (auto& m) { m.setPeaks (three, -1, 0); }, {} },
        { "empty fx list", [] (auto& m) { m.setFxList ({}, 0); }, { "sendMidiSysexFx [] 0 0" } },
        { "fx list",
          [] (auto& m) { m.setFxList ({ { "Echo", true }, { "Bits", false }, { "Acid", true } }, 1); },
          { "sendMidiSysexFx [] 3 1", "sendMidiSysexFx [Echo] 1 1", "sendMidiSysexFx [Bits] 0 1", "sendMidiSysexFx [Acid] 2 1" } },
        { "input modes", [] (auto& m) { m.setInputModeList ({ { "Deck", true } }, 0); }, {} },
        { "preview on", [] (auto& m) { m.setPreviewState (true); }, { "sendMidiMessage 146 18 127" } },
        { "preview off", [] (auto& m) { m.setPreviewState (false); }, { "sendMidiMessage 146 18 0" } },
        { "mapping feedback", [&] (auto& m) { m.sendMidiBuffer (messages); }, { "sendMidiMessage 192 5 0", "sendMidiMessage 144 60 127" } },
    };

    for (const auto& c : cases)
    {
        fake.clearLog();
        c.set (*module);
        EXPECT_EQ (sendsUpToMarker(), c.sends) << c.what;
    }

    EXPECT_EQ (module->getInputMode (0, "Deck").value, 1);
    EXPECT_EQ (module->getFxEntry (1, "Acid").value, 2);
}

TEST_F (ModuleTest, WithoutATabletOnlyTheCacheChanges)
{
    ASSERT_TRUE (enable());
    module->setTrackText ("A", "T", "2:00", 0);
    module->setPreviewState (true);
    juce::MidiBuffer messages;
    messages.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
    module->sendMidiBuffer (messages);

    EXPECT_EQ (module->getTrackText (0), "A \n T : 2:00");
    EXPECT_TRUE (module->getPreviewState());
    EXPECT_EQ (module->getQueuedItems(), 0);
    runMessageLoopFor (30);
    EXPECT_TRUE (fake.getSends().isEmpty());
}

TEST_F (ModuleTest, AStalledTabletLeavesTheLatestValuesQueuedWithinTheCap)
{
    connectTablet();
    module->setQueueCapacity (8);
    fake.setSendDelay (300);
    module->setBpm (1.0f, 0); // taken by the sending thread, which then waits inside the library
    runMessageLoopUntil ([&] { return fake.sendsInProgress() == 1; });

    for (int i = 0; i < 100; ++i)
    {
        module->setBpm (float (i), 0);
        module->setElapsedTime (float (i * 1000), 1);
    }

    EXPECT_EQ (module->getQueuedItems(), 2) << "one queued item per value";

    for (int i = 0; i < 20; ++i)
        module->setPreviewState ((i % 2) == 0);

    EXPECT_EQ (module->getQueuedItems(), 8) << "the cap";
    fake.setSendDelay (0);
    const auto sends = fake.waitForSends (9);
    EXPECT_EQ (sends.size(), 9);
    EXPECT_EQ (sends[0], "sendMidiSysexBpm 1 0");
    EXPECT_EQ (sends[8], "sendMidiMessage 146 18 0") << "the newest messages are kept, in order";
}

TEST_F (ModuleTest, AStalledTabletGetsTextsMessagesAndFxListsInTheOrderTheyCame)
{
    connectTablet();
    fake.setSendDelay (300);
    module->setBpm (1.0f, 0); // taken by the sending thread, which then waits inside the library
    runMessageLoopUntil ([&] { return fake.sendsInProgress() == 1; });

    // Texts, mapping feedback and FX lists, each numbered, between floods of coalesced values
    // whose queued items sit ahead of all of them.
    juce::StringArray expected;

    for (int i = 0; i < 12; ++i)
    {
        for (int v = 0; v <= i; ++v)
        {
            module->setElapsedTime (float (i * 1000 + v), 1);
            module->setBpm (float (100 + i), 0);
        }

        switch (i % 3)
        {
            case 0:
                module->setTrackText ("A", "T" + juce::String (i), "1:00", 0);
                expected.add ("sendMidiSysexTitle [A \\n T" + juce::String (i) + " : 1:00] 0");
                break;
            case 1:
            {
                juce::MidiBuffer feedback;
                feedback.addEvent (juce::MidiMessage (0x90, 0x10, i), 0);
                module->sendMidiBuffer (feedback);
                expected.add ("sendMidiMessage 144 16 " + juce::String (i));
                break;
            }
            default:
                module->setFxList ({ { "Fx" + juce::String (i), true } }, 0);
                expected.add ("sendMidiSysexFx [] 1 0");
                expected.add ("sendMidiSysexFx [Fx" + juce::String (i) + "] 1 0");
                break;
        }
    }

    EXPECT_EQ (module->getQueuedItems(), 2 + expected.size()) << "two value items, every other one kept";
    fake.setSendDelay (0);
    const auto sends = fake.waitForSends (1 + 2 + expected.size());
    ASSERT_EQ (sends.size(), 1 + 2 + expected.size()) << sends.joinIntoString ("\n");

    juce::StringArray ordered;

    for (const auto& line : sends)
        if (line.startsWith ("sendMidiSysexTitle") || line.startsWith ("sendMidiMessage") || line.startsWith ("sendMidiSysexFx"))
            ordered.add (line);

    EXPECT_EQ (ordered, expected);
    EXPECT_TRUE (sends.contains ("sendMidiSysexBpm 111 0")) << "the latest tempo";
    EXPECT_TRUE (sends.contains ("sendMidiSysexElapsedTime 11.011 1")) << "the latest position";
    EXPECT_EQ (sends.indexOf ("sendMidiSysexBpm 100 0"), -1) << "older values were replaced in the queue";

    // Past the cap the oldest go: what is left of the ordered items is the newest of them, still in order.
    fake.clearLog();
    module->setQueueCapacity (5);
    fake.setSendDelay (300);
    module->setBpm (2.0f, 0);
    runMessageLoopUntil ([&] { return fake.sendsInProgress() == 1; });
    expected.clear();

    for (int i = 0; i < 9; ++i)
    {
        if (i % 2 == 0)
        {
            module->setTrackText ("B", juce::String (i), "", 2);
            expected.add ("sendMidiSysexTitle [B \\n " + juce::String (i) + " : ] 2");
        }
        else
        {
            module->setPreviewState ((i % 4) == 1);
            expected.add (juce::String ("sendMidiMessage 146 18 ") + ((i % 4) == 1 ? "127" : "0"));
        }
    }

    EXPECT_EQ (module->getQueuedItems(), 5);
    fake.setSendDelay (0);
    const auto capped = fake.waitForSends (6);
    ASSERT_EQ (capped.size(), 6);
    expected.removeRange (0, expected.size() - 5);
    EXPECT_EQ (juce::StringArray (capped.begin() + 1, 5), expected);
}

//==================================================================================================
// The whole cache for an accepted tablet.

TEST_F (ModuleTest, AnAcceptedTabletGetsTheWholeCacheInItsOrder)
{
    // Set before the first connection.
    module->setPreviewState (true);
    module->setFxList ({ { "Zed", true }, { "Alpha", true } }, 0);
    module->setTrackText ("A", "T", "1:00", 0);
    module->setBpm (120.0f, 0);
    module->setTotalTime (60000.0f, 1);
    module->setPitch (3.0f, 1);
    module->setElapsedTime (500.0f, 0);
    module->setLocatorTime (1000.0f, 0, 0, true);
    module->setLocatorLength (2000.0f, 1, 1);
    const juce::uint8 peaks[] = { 9, 8 };
    module->setPeaks (peaks, 2, 1);

    ASSERT_TRUE (enable());
    listener.answer = true;
    listener.onConnected = [&] { module->resendState(); };
    module->addListener (&listener);
    ASSERT_EQ (fake.connect ("Pad", "id"), 1);

    juce::StringArray expected { "sendMidiMessage 146 18 127", "sendMidiSysexFx [] 2 0", "sendMidiSysexFx [Alpha] 2 0",
                                 "sendMidiSysexFx [Zed] 1 0",
                                 "sendMidiSysexTitle [A \\n T : 1:00] 0", "sendMidiSysexTitle [] 1", "sendMidiSysexTitle [] 2",
                                 "sendMidiSysexBpm 120 0", "sendMidiSysexBpm 0 1", "sendMidiSysexTotalTime 0 0",
                                 "sendMidiSysexTotalTime 60 1", "sendMidiSysexPitch 0 0", "sendMidiSysexPitch 3 1",
                                 "sendMidiSysexElapsedTime 0.5 0", "sendMidiSysexElapsedTime 0 1" };

    // Ten locator slots per deck, -2 to 7: the time under its number, the length under number + 8
    // (below 6 a time, else a length of index - 8).
    for (int deck = 0; deck < 2; ++deck)
        for (int s = -2; s <= 7; ++s)
        {
            const juce::String time = deck == 0 && s == 0 ? "1" : "-666";
            const juce::String length = deck == 1 && s == 0 ? "2" : "0";
            const juce::String d (deck);

            if (s < 6)
                expected.add ("sendMidiSysexLocatorTime " + time + " " + juce::String (s) + " " + d);
            else
                expected.add ("sendMidiSysexLocatorLength " + time + " " + juce::String (s - 8) + " " + d);

            expected.add ("sendMidiSysexLocatorLength " + length + " " + juce::String (s) + " " + d);
        }

    expected.add ("sendMidiSysexPeaks 2 [9,8] 1");
    EXPECT_EQ (expected.size(), 52 + 3 + 1) << "deck B never had an FX list";
    EXPECT_EQ (fake.waitForSends (expected.size()), expected);
}

TEST_F (ModuleTest, PeaksClearedBeforeAConnectionAreResentEmpty)
{
    const juce::uint8 peaks[] = { 1 };
    module->setPeaks (peaks, 1, 0);
    module->setPeaks (nullptr, 0, 0);
    connectTablet();
    module->resendState();
    const auto sends = fake.waitForSends (53);
    EXPECT_EQ (sends.size(), 53);
    EXPECT_EQ (sends[52], "sendMidiSysexPeaks 0 [] 0");
}

//==================================================================================================
// Messages and the end of a connection.

TEST_F (ModuleTest, TabletMessagesReachTheListenersStamped)
{
    connectTablet();
    const auto before = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    fake.receive ({ 0x90, 0x12, 0x7f });
    fake.receive ({});
    fake.receive ({ 1, 2, 3, 4 });
    const auto after = juce::Time::getMillisecondCounterHiRes() / 1000.0;

    const juce::ScopedLock sl (listener.lock);
    ASSERT_EQ (listener.messages.size(), 1u) << "lengths other than 1 to 3 are dropped";
    const auto& m = listener.messages[0];
    EXPECT_EQ (m.getRawDataSize(), 3);
    EXPECT_TRUE (m.isNoteOn());
    EXPECT_EQ (m.getNoteNumber(), 0x12);
    EXPECT_GE (m.getTimeStamp(), before);
    EXPECT_LE (m.getTimeStamp(), after);
}

TEST_F (ModuleTest, ATabletThatLeavesMakesTheModuleListenAgain)
{
    connectTablet();
    fake.closeByRemote();
    runMessageLoopUntil ([&] { return listener.disconnections == 1 && fake.getLog().contains ("waitForIPadConnection"); });

    EXPECT_EQ (fake.getLog(), juce::StringArray ({ "disconnectKrelix", "waitForIPadConnection" }));
    EXPECT_FALSE (module->isTabletConnected());
    EXPECT_EQ (module->getTabletAddress(), "");
    EXPECT_TRUE (module->isLibraryLoaded());
}

TEST_F (ModuleTest, DisablingUnbindsOnceTheLibraryReportsTheDisconnection)
{
    connectTablet();
    juce::String error;
    EXPECT_FALSE (module->setEnabled (false, error));
    runMessageLoopUntil ([&] { return ! module->isLibraryLoaded(); });

    EXPECT_FALSE (module->isLibraryLoaded());
    EXPECT_EQ (listener.disconnections, 1);
    // The second disconnection is the unbinding's own.
    EXPECT_EQ (fake.getLog(), juce::StringArray ({ "disconnectKrelix", "disconnectKrelix", "setKrelixCallbacks null", "deleteKrelix" }));

    // Enabled again: a fresh binding.
    fake.clearLog();
    EXPECT_TRUE (module->setEnabled (true, error));
    EXPECT_EQ (fake.getLog(), juce::StringArray ({ "initKrelix", "setKrelixCallbacks object", "waitForIPadConnection" }));
}

TEST_F (ModuleTest, DestroyingTheModuleWaitsForASendInsideTheLibrary)
{
    connectTablet();
    fake.setSendDelay (3000);
    module->setBpm (77.0f, 0);
    runMessageLoopUntil ([&] { return fake.sendsInProgress() == 1; });

    const auto start = juce::Time::getMillisecondCounterHiRes();
    module->removeListener (&listener);
    module.reset();
    const auto took = juce::Time::getMillisecondCounterHiRes() - start;

    EXPECT_GT (took, 2000.0);
    EXPECT_EQ (fake.sendsInProgress(), 0);
    EXPECT_TRUE (fake.getLog().contains ("sendMidiSysexBpm 77 0")) << "the send ran to its end: no thread was killed";
    EXPECT_TRUE (fake.getLog().contains ("deleteKrelix"));
}

} // namespace
