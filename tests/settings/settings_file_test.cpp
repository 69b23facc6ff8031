#include "SettingsTestSupport.h"

#include "core/DisplaySession.h"
#include "settings/IntPairPropertyValue.h"
#include "settings/SettingsFile.h"
#include "support/MessageLoop.h"
#include "support/OpenWatch.h"

#include <gtest/gtest.h>

#include <limits>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <memory>
#include <vector>

using namespace settings;
using settings::test::RecordingListener;
using settings::test::TableProvider;

namespace
{

// Logs each transfer of the values into the file's entries, with its time.
class LoggingSettingsFile : public SettingsFile
{
public:
    using SettingsFile::SettingsFile;

    void timerCallback() override
    {
        SettingsFile::timerCallback();

        // A transfer is the one callback that leaves the timer stopped.
        if (! isTimerRunning())
            transfers.push_back (juce::Time::getMillisecondCounterHiRes());
    }

    std::vector<double> transfers;
};

struct SettingsFileTest : ::testing::Test
{
    SettingsFileTest()
    {
        core::openDisplaySession();
        folder.createDirectory();

        provider.add (1, "flag", PropertyValue (true))
                .add (2, "count", PropertyValue (-5))
                .add (3, "ratio", PropertyValue (0.25))
                .add (4, "title", PropertyValue (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 <Mix> & \"more\""))))
                .add (5, "mainWindowSize", PropertyValue (IntPairPropertyValue (1280, 720)))
                .add (6, "Mode", PropertyValue (3));
    }

    ~SettingsFileTest() override { folder.deleteRecursively(); }

    std::unique_ptr<LoggingSettingsFile> open (const CmdLineOptions& options = {})
    {
        auto settings = std::make_unique<LoggingSettingsFile> (options, file);
        settings->registerProvider (provider);
        return settings;
    }

    static void startUp (SettingsFile& settings)
    {
        settings.loadPhase (false, false);
        settings.loadPhase (true, true);
    }

    juce::String onDisk() const { return file.loadFileAsString(); }

    /** The entry's text as the file on disk holds it now. */
    juce::String onDisk (const juce::String& name) const
    {
        juce::PropertiesFile::Options options;
        options.millisecondsBeforeSaving = -1;
        juce::PropertiesFile reread (file, options);
        return reread.getValue (name, "<missing>");
    }

    void turn (int ms) { zindo::test::runMessageLoopFor (ms); }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::TemporaryFile scratch;
    juce::File folder { scratch.getFile() };
    juce::File file { folder.getChildFile ("Brelvox.settings") };
    TableProvider provider;
};

} // namespace

TEST_F (SettingsFileTest, WritesOneValueElementPerEntryAndKeepsEntriesNothingReads)
{
    // An entry of an older version, and one whose name differs from a setting's only in case.
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<PROPERTIES>\n"
                          "  <VALUE name=\"oldDeckLayout\" val=\"four decks\"/>\n"
                          "  <VALUE name=\"mode\" val=\"legacy\"/>\n"
                          "  <VALUE name=\"deckLayoutOfTheFormerVersionWithAVeryLongNameAndMoreText\" val=\"4\"/>\n"
                          "</PROPERTIES>\n");

    auto settings = open();
    settings->createRecentSessions();
    startUp (*settings);
    settings->getRecentSessions()->addFile (juce::File ("/music/Main.zindodb"));
    settings->getRecentSessions()->addFile (juce::File ("/music/Second.zindodb"));
    settings->saveNow();

    // Characters beyond ASCII and line feeds are written as character references.
    const juce::String expected = juce::String (juce::CharPointer_UTF8 (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "\n"
        "<PROPERTIES>\n"
        "  <VALUE name=\"oldDeckLayout\" val=\"four decks\"/>\n"
        "  <VALUE name=\"mode\" val=\"legacy\"/>\n"
        "  <VALUE name=\"deckLayoutOfTheFormerVersionWithAVeryLongNameAndMoreText\"\n"
        "         val=\"4\"/>\n"
        "  <VALUE name=\"recentCollections\" val=\"/music/Second.zindodb&#10;/music/Main.zindodb\"/>\n"
        "  <VALUE name=\"flag\" val=\"1\"/>\n"
        "  <VALUE name=\"count\" val=\"-5\"/>\n"
        "  <VALUE name=\"ratio\" val=\"0.25\"/>\n"
        "  <VALUE name=\"title\" val=\"Caf&#233; &lt;Mix&gt; &amp; &quot;more&quot;\"/>\n"
        "  <VALUE name=\"mainWindowSize\" val=\"1280,720\"/>\n"
        "  <VALUE name=\"Mode\" val=\"3\"/>\n"
        "</PROPERTIES>\n"));

    EXPECT_EQ (onDisk(), expected.replace ("\n", "\r\n"));  // JUCE's writer ends lines with CR LF

    // ...and read back as they were.
    auto reopened = open();
    reopened->createRecentSessions();
    startUp (*reopened);
    EXPECT_EQ (reopened->getProperty (4).getString(), settings->getProperty (4).getString());
    EXPECT_EQ (reopened->getRecentSessions()->getFile (1), juce::File ("/music/Main.zindodb"));
    EXPECT_EQ (reopened->getEntries().getValue ("mode"), "legacy");
}

TEST_F (SettingsFileTest, ChangesDuringTheLoadPhasesNeverStartTheWriteBack)
{
    auto settings = open();
    settings->setProperty (2, PropertyValue (1));  // before any phase: not loading yet
    EXPECT_TRUE (settings->isTimerRunning());
    settings->stopTimer();

    settings->loadPhase (false, false);
    EXPECT_TRUE (settings->isLoading());
    EXPECT_FALSE (settings->isTimerRunning());  // the phase's own reads scheduled nothing

    settings->setProperty (2, PropertyValue (7));
    EXPECT_FALSE (settings->isTimerRunning());

    EXPECT_FALSE (settings->saveNow());  // skipped while loading
    EXPECT_FALSE (file.exists());

    settings->loadPhase (true, true);
    EXPECT_FALSE (settings->isLoading());
    EXPECT_TRUE (settings->isAudioSettingsLoaded());
    EXPECT_FALSE (settings->isTimerRunning());

    settings->setProperty (2, PropertyValue (8));
    EXPECT_TRUE (settings->isTimerRunning());
}

TEST_F (SettingsFileTest, ABurstOfChangesGivesOneTransferOneSecondAfterTheLast)
{
    auto settings = open();
    startUp (*settings);

    double lastChange = 0;
    for (int i = 1; i <= 10; ++i)
    {
        settings->setProperty (2, PropertyValue (i));
        lastChange = juce::Time::getMillisecondCounterHiRes();
        turn (100);
    }

    EXPECT_TRUE (settings->transfers.empty());
    EXPECT_FALSE (settings->getEntries().containsKey ("count"));  // not copied yet

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! settings->transfers.empty(); }, 3000));
    turn (300);

    ASSERT_EQ (settings->transfers.size(), 1u);
    EXPECT_GE (settings->transfers[0] - lastChange, 990.0);
    EXPECT_FALSE (settings->isTimerRunning());

    // The transfer fills the entries and writes them, off the message thread: a kill a moment
    // later loses nothing.
    EXPECT_EQ (settings->getEntries().getValue ("count"), "10");
    EXPECT_FALSE (settings->getEntries().needsToBeSaved());
    EXPECT_TRUE (settings->getEntries().waitForWrites());
    EXPECT_EQ (onDisk ("count"), "10");

    // A transfer that changes no entry leaves the file as it is.
    const auto written = file.getLastModificationTime() - juce::RelativeTime::hours (1);
    file.setLastModificationTime (written);
    settings->settingsModified();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return settings->transfers.size() == 2; }, 3000));
    EXPECT_EQ (file.getLastModificationTime(), written);
}

TEST_F (SettingsFileTest, AWriteKilledAtAnyMomentLeavesTheOldFileOrTheNewOneWhole)
{
    // Two versions of a file of some size, written over each other by a child process that is
    // killed at times spread over many writes: whatever the moment, the file reads whole as one
    // of them.
    const auto versionOf = [] (int n) {
        juce::StringPairArray entries;
        for (int i = 0; i < 400; ++i)
            entries.set ("entry" + juce::String (i), juce::String (n) + juce::String::repeatedString ("v", 60));
        return entries;
    };

    for (int round = 0; round < 12; ++round)
    {
        const pid_t child = fork();
        ASSERT_GE (child, 0);

        if (child == 0)
        {
            SettingsStore store (file);
            for (int n = 0;; ++n)
            {
                store.getAllProperties() = versionOf (n % 2);
                store.save();
            }
        }

        juce::Thread::sleep (20 + round * 13);
        kill (child, SIGKILL);
        waitpid (child, nullptr, 0);

        if (! file.existsAsFile())
            continue; // killed before its first rename

        SettingsStore reread (file);
        ASSERT_FALSE (reread.wasUnreadable()) << "round " << round << ": " << reread.getReadError();
        const auto& entries = reread.getAllProperties();
        EXPECT_TRUE (entries == versionOf (0) || entries == versionOf (1)) << "round " << round;
    }
}

TEST_F (SettingsFileTest, WritesOnTheStoresThreadLandInTheirOrderAndAWriteFailedThereIsTriedAgain)
{
    {
        SettingsStore store (file);

        for (int n = 0; n < 30; ++n)
        {
            store.setValue ("n", n);
            store.saveInBackground();
            EXPECT_FALSE (store.needsToBeSaved());
        }

        EXPECT_TRUE (store.waitForWrites());
        EXPECT_EQ (onDisk ("n"), "29");

        // A write on the caller's thread waits for those handed over: it stays the last.
        for (int n = 30; n < 40; ++n)
        {
            store.setValue ("n", n);
            store.saveInBackground();
        }
        store.setValue ("n", "last");
        ASSERT_TRUE (store.save());
        EXPECT_TRUE (store.waitForWrites());
        EXPECT_EQ (onDisk ("n"), "last");

        // Handed over just before the store goes: written all the same.
        store.setValue ("n", "at the end");
        store.saveInBackground();
    }
    EXPECT_EQ (onDisk ("n"), "at the end");

    // A folder where the file goes: the write fails on the store's thread, and the entries are
    // to be written again until a write succeeds.
    ASSERT_TRUE (file.deleteFile());
    SettingsStore store (file);
    ASSERT_TRUE (file.createDirectory());
    store.setValue ("n", "after the failure");
    store.saveInBackground();
    EXPECT_FALSE (store.waitForWrites());
    EXPECT_TRUE (store.needsToBeSaved());

    ASSERT_TRUE (file.deleteRecursively());
    EXPECT_TRUE (store.saveIfNeeded());
    EXPECT_FALSE (store.needsToBeSaved());
    EXPECT_EQ (onDisk ("n"), "after the failure");
}

TEST_F (SettingsFileTest, SaveNowWritesAValueChangedMomentsBefore)
{
    auto settings = open();
    startUp (*settings);

    settings->setProperty (4, PropertyValue ("just changed"));
    turn (200);
    EXPECT_TRUE (settings->saveNow());

    EXPECT_EQ (onDisk ("title"), "just changed");
    EXPECT_FALSE (settings->isTimerRunning());
}

TEST_F (SettingsFileTest, DestroyingWithoutSaveNowWritesOnlyWhatTheTimerTransferred)
{
    {
        auto settings = open();
        startUp (*settings);

        settings->setProperty (2, PropertyValue (41));
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! settings->transfers.empty(); }, 3000));

        settings->setProperty (4, PropertyValue ("too late"));
    }

    EXPECT_EQ (onDisk ("count"), "41");
    EXPECT_EQ (onDisk ("title"), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 <Mix> & \"more\"")));
}

TEST_F (SettingsFileTest, AFileThatWasNotChangedIsNotRewritten)
{
    {
        auto settings = open();
        startUp (*settings);
        settings->saveNow();
    }

    const auto written = file.getLastModificationTime();
    file.setLastModificationTime (written - juce::RelativeTime::hours (1));

    {
        auto settings = open();
        startUp (*settings);
    }

    EXPECT_EQ (file.getLastModificationTime(), written - juce::RelativeTime::hours (1));
}

TEST_F (SettingsFileTest, AMissingOrMalformedFileGivesDefaults)
{
    {
        auto settings = open();
        EXPECT_FALSE (settings->settingsFileExists());
        startUp (*settings);
        EXPECT_EQ (settings->getProperty (2).getInt(), -5);
    }

    file.replaceWithText ("<PROPERTIES><VALUE name=\"count\" val=\"12\"");  // cut short
    {
        auto settings = open();
        EXPECT_TRUE (settings->settingsFileExists());
        startUp (*settings);
        EXPECT_EQ (settings->getProperty (2).getInt(), -5);

        settings->setProperty (2, PropertyValue (12));
        settings->saveNow();  // the next write replaces the broken file
    }

    auto settings = open();
    startUp (*settings);
    EXPECT_EQ (settings->getProperty (2).getInt(), 12);

    // A folder in the file's place is no settings file.
    folder.getChildFile ("Folder.settings").createDirectory();
    LoggingSettingsFile notAFile ({}, folder.getChildFile ("Folder.settings"));
    EXPECT_FALSE (notAFile.settingsFileExists());
}

TEST_F (SettingsFileTest, AFailedWriteKeepsTheValuesForTheNextTry)
{
    const auto blocker = folder.getChildFile ("blocker");
    blocker.replaceWithText ("a file where a folder should be");

    LoggingSettingsFile settings ({}, blocker.getChildFile ("Brelvox.settings"));
    settings.registerProvider (provider);
    startUp (settings);
    settings.setProperty (2, PropertyValue (77));
    EXPECT_FALSE (settings.saveNow());

    EXPECT_EQ (settings.getProperty (2).getInt(), 77);
    EXPECT_TRUE (settings.getEntries().needsToBeSaved());  // the next write tries again
}

TEST_F (SettingsFileTest, CommandLineOptionsReplaceTheTextsOfEntriesInTheFile)
{
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<PROPERTIES><VALUE name=\"count\" val=\"1\"/><VALUE name=\"flag\" val=\"1\"/></PROPERTIES>\n");

    CmdLineOptions options;
    options.setValue ("count", "99");
    options.setValue ("ratio", "0.5");  // not in the file: not added

    auto settings = open (options);
    EXPECT_EQ (settings->getEntries().getValue ("count"), "99");
    EXPECT_FALSE (settings->getEntries().containsKey ("ratio"));

    startUp (*settings);
    EXPECT_EQ (settings->getProperty (2).getInt(), 99);
    EXPECT_EQ (settings->getProperty (3).getDouble(), 0.25);
}

TEST_F (SettingsFileTest, TheLoadPhasesReadTheGroupsOnlyInTheSecond)
{
    struct LoggingGroups : AudioSettings
    {
        explicit LoggingGroups (juce::StringArray& l) : log (l) {}
        void loadFrom (const juce::PropertySet& set) override { log.add ("audio " + set.getValue ("audioDevice")); }
        void storeTo (juce::PropertySet& set) override { set.setValue ("audioDevice", "Silent"); }
        juce::StringArray& log;
    };
    struct LoggingKeyboard : KeyboardSettings
    {
        explicit LoggingKeyboard (juce::StringArray& l) : log (l) {}
        void loadFrom (const juce::PropertySet&) override { log.add ("keyboard"); }
        juce::StringArray& log;
    };
    struct LoggingMidi : MidiSettings
    {
        explicit LoggingMidi (juce::StringArray& l) : log (l) {}
        void loadFrom (const juce::PropertySet&) override { log.add ("midi"); }
        juce::StringArray& log;
    };

    file.replaceWithText ("<PROPERTIES><VALUE name=\"audioDevice\" val=\"ALSA\"/></PROPERTIES>");

    juce::StringArray log;
    auto settings = open();
    settings->setAudioSettings (std::make_unique<LoggingGroups> (log));
    settings->setKeyboardSettings (std::make_unique<LoggingKeyboard> (log));
    settings->setMidiSettings (std::make_unique<LoggingMidi> (log), 3);

    settings->loadPhase (false, false);
    EXPECT_TRUE (log.isEmpty());
    EXPECT_FALSE (settings->isAudioSettingsLoaded());

    settings->loadPhase (true, true);
    EXPECT_EQ (log, (juce::StringArray { "audio ALSA", "keyboard", "midi" }));

    settings->saveNow();
    EXPECT_EQ (onDisk ("audioDevice"), "Silent");
}

TEST_F (SettingsFileTest, HostileFilesGiveDefaultsAndOpenNoOtherFile)
{
    const auto other = folder.getChildFile ("other.settings");
    ASSERT_TRUE (other.replaceWithText ("<PROPERTIES><VALUE name=\"count\" val=\"31\"/></PROPERTIES>"));
    zindo::test::OpenWatch watch (other);
    ASSERT_TRUE (watch.isWatching());

    for (const auto& document : zindo::test::hostileXmlDocuments (other))
    {
        ASSERT_TRUE (file.replaceWithData (document.bytes.data(), document.bytes.size()));

        auto settings = open();
        startUp (*settings);
        EXPECT_EQ (settings->getProperty (2).getInt(), -5) << document.title;
        EXPECT_TRUE (settings->getEntries().wasUnreadable()) << document.title;
        EXPECT_TRUE (settings->getEntries().getReadError().isNotEmpty()) << document.title;
    }

    EXPECT_FALSE (watch.wasOpened());
}

TEST_F (SettingsFileTest, APlainDocumentTypeLineAndValuesKeptAsElementsStillRead)
{
    // Files of earlier versions hold a value that is itself XML (a layout) as a child element.
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<!DOCTYPE PROPERTIES PUBLIC \"-//Example//Settings//EN\" \"http://example.org/s.dtd\">\n"
                                       "<PROPERTIES><VALUE name=\"count\" val=\"12\"/>"
                                       "<VALUE name=\"layout\"><Layout><Column id=\"key\" headerSize=\"68\"/></Layout></VALUE>"
                                       "</PROPERTIES>"));
    auto settings = open();
    startUp (*settings);
    EXPECT_EQ (settings->getProperty (2).getInt(), 12);

    const auto layout = juce::parseXML (settings->getEntries().getValue ("layout"));
    ASSERT_NE (layout, nullptr);
    EXPECT_EQ (layout->getChildByName ("Column")->getIntAttribute ("headerSize"), 68);

    // Written back as plain text, and read back the same.
    ASSERT_TRUE (settings->saveNow());
    EXPECT_TRUE (onDisk().contains ("val=\"&lt;Layout&gt;")) << onDisk();
    SettingsStore reread (file);
    EXPECT_EQ (reread.getValue ("layout"), settings->getEntries().getValue ("layout"));
}

TEST (SettingsStoreParsing, AValueElementWhoseNestedElementFollowsTextReadsAsOneLine)
{
    // JUCE's own single-line writer crashed on this shape.
    const std::string text = "<PROPERTIES><VALUE name=\"layout\"><L a=\"1\">text<x b=\"2\"/></L></VALUE></PROPERTIES>";
    const auto entries = settings::SettingsStore::parse (text.data(), text.size());
    ASSERT_TRUE (entries.has_value());

    const auto value = (*entries)["layout"];
    EXPECT_FALSE (value.containsAnyOf ("\r\n")) << value;
    const auto layout = juce::parseXML (value);
    ASSERT_NE (layout, nullptr);
    EXPECT_EQ (layout->getChildByName ("x")->getIntAttribute ("b"), 2);
    EXPECT_EQ (layout->getAllSubText().trim(), "text");
}

TEST_F (SettingsFileTest, NumbersBeyondTheirRangeReadAsTheNearestLimit)
{
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"count\" val=\"99999999999999999999\"/>"
                                       "<VALUE name=\"ratio\" val=\"-1e9999999999999999999\"/>"
                                       "<VALUE name=\"flag\" val=\"00000000000000000000000\"/></PROPERTIES>"));
    auto settings = open();
    startUp (*settings);
    EXPECT_EQ (settings->getProperty (2).getInt(), std::numeric_limits<int>::max());
    EXPECT_EQ (settings->getProperty (3).getDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_FALSE (settings->getProperty (1).getBool());
}

TEST_F (SettingsFileTest, ADamagedFileIsKeptAsideAndWhatCouldBeReadSurvives)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                              "  <VALUE name=\"count\" val=\"12\"/>\n  <VALUE name=\"ratio\" val=\"0.5\"/>\n";
    struct Case
    {
        const char* what;
        std::string text;    // bytes, as the disk has them
        int count;
        double ratio;
        int recovered;
    };

    const Case cases[] = {
        { "cut inside an entry", head + "  <VALUE name=\"Mo", 12, 0.5, 2 },
        { "cut inside the last value", head.substr (0, head.rfind ("0.5")) + "0.", 12, 0.25, 1 },
        { "cut between entries", head + "  <", 12, 0.5, 2 },
        { "no XML at all", "\x01\x02 not a settings file", -5, 0.25, 0 },
        // Entries without a value, or whose text is not UTF-8, are not taken.
        { "broken entries", head.substr (0, head.find ("  <VALUE")) + "  <VALUE name=\"Mode\"/>\n  <VALUE name=\"title\" val=\"\xff\xfe\"/>\n"
                                + head.substr (head.find ("  <VALUE")) + "  <", 12, 0.5, 2 },
    };

    for (const auto& c : cases)
    {
        for (const auto& old : folder.findChildFiles (juce::File::findFiles, false, "*.corrupt-*"))
            old.deleteFile();

        ASSERT_TRUE (file.replaceWithData (c.text.data(), c.text.size()));
        {
            auto settings = open();
            startUp (*settings);
            EXPECT_EQ (settings->getProperty (2).getInt(), c.count) << c.what;
            EXPECT_DOUBLE_EQ (settings->getProperty (3).getDouble(), c.ratio) << c.what;
            EXPECT_EQ (settings->getRecoveredEntryCount(), c.recovered) << c.what;

            // The damaged file is kept byte for byte, beside the new one, before any write.
            const auto copy = settings->getCorruptCopy();
            EXPECT_TRUE (copy.getFileName().startsWith ("Brelvox.settings.corrupt-")) << c.what;
            EXPECT_EQ (copy.getParentDirectory(), folder) << c.what;
            juce::MemoryBlock copied;
            ASSERT_TRUE (copy.loadFileAsData (copied)) << c.what;
            EXPECT_EQ (std::string (static_cast<const char*> (copied.getData()), copied.getSize()), c.text) << c.what;
            EXPECT_EQ (settings->getProperty (4).toString(), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 <Mix> & \"more\"")))
                << c.what << ": the title keeps its default";

            settings->setProperty (1, PropertyValue (false));
            EXPECT_TRUE (settings->saveNow());
        }

        EXPECT_EQ (onDisk ("count"), juce::String (c.count)) << c.what;
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.corrupt-*").size(), 1) << c.what;
    }

    // A whole file is nobody's copy.
    auto settings = open();
    EXPECT_FALSE (settings->getCorruptCopy().exists());
}

TEST (SettingsStoreParsing, SalvageKeepsEveryWholeEntryAroundTheDamage)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<std::pair<const char*, const char*>> entries;
    };

    const Case cases[] = {
        { "damage between whole entries", "<PROPERTIES><VALUE name=\"a\" val=\"1\"/>\x01<<&<VALUE name=\"b\" val=\"2\"/></PROPERTIES>",
          { { "a", "1" }, { "b", "2" } } },
        { "a bad entry before whole ones", "<PROPERTIES><VALUE name=\"t\" val=\"\xff\"/><VALUE name=\"a\" val=\"1\"/>",
          { { "a", "1" } } },
        { "a value kept as an element", "<PROPERTIES><VALUE name=\"layout\"><L id=\"x\"/></VALUE><VALUE name=\"a\" val=\"1\"",
          { { "layout", "<L id=\"x\"/>" } } },
        { "two values kept as elements", "<VALUE name=\"l\"><A/></VALUE><VALUE name=\"m\"><B/></VALUE>\x01",
          { { "l", "<A/>" }, { "m", "<B/>" } } },
        { "names that differ only in case", "<VALUE name=\"a\" val=\"1\"/><VALUE name=\"A\" val=\"2\"/><",
          { { "a", "1" }, { "A", "2" } } },
        { "an element value cut short", "<PROPERTIES><VALUE name=\"a\" val=\"1\"/><VALUE name=\"layout\"><L id=\"x\"/>",
          { { "a", "1" } } },
        { "a stray closing tag after a whole entry", "<VALUE name=\"a\" val=\"1\"/> x </VALUE>", { { "a", "1" } } },
        { "an unnamed or empty-named entry", "<VALUE val=\"1\"/><VALUE name=\"\" val=\"2\"/><VALUE name=\"b\" val=\"\"/>",
          { { "b", "" } } },
        { "other elements whose names begin alike", "<VALUES name=\"a\" val=\"1\"/><VALUEX name=\"b\" val=\"2\"/>", {} },
    };

    for (const auto& c : cases)
    {
        const auto found = settings::SettingsStore::salvage (c.text.data(), c.text.size());
        EXPECT_EQ (found.size(), (int) c.entries.size()) << c.what;

        for (const auto& [name, value] : c.entries)
        {
            EXPECT_TRUE (found.containsKey (name)) << c.what << ": " << name;
            EXPECT_EQ (found[name], juce::String (value)) << c.what << ": " << name;
        }
    }
}

TEST_F (SettingsFileTest, AFileAboveTheSizeBoundCountsAsDamaged)
{
    std::string text = "<PROPERTIES><VALUE name=\"count\" val=\"12\"/>";
    text.resize (settings::SettingsStore::maximumFileBytes + 1, ' ');
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

    auto settings = open();
    startUp (*settings);
    EXPECT_EQ (settings->getProperty (2).getInt(), -5);
    EXPECT_EQ (settings->getRecoveredEntryCount(), 0);
    EXPECT_EQ (settings->getCorruptCopy().getSize(), (juce::int64) text.size());
}
