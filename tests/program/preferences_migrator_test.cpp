#include "core/DisplaySession.h"
#include "program/PreferencesMigrator.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

using brelvox::PreferencesMigrator;

namespace
{

const program::Version release (3, 2, 0, "Release");

struct DisplayFirst
{
    DisplayFirst() { core::openDisplaySession(); }
};

/** A private application-data folder holding the former products' folders, and the program's
    own data folder beside them, as a first start finds them. */
class Migration : public ::testing::Test, private DisplayFirst
{
protected:
    Migration()
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("zindo-migration-" + juce::String (static_cast<int> (getpid())), "");
        root.createDirectory();

        places.applicationDataFolder = root;
        places.analysesFolder = dataFolder().getChildFile ("Analyses");
        places.keyboardMappingsFolder = dataFolder().getChildFile ("Controllers/Keyboard");
        places.midiMappingsFolder = dataFolder().getChildFile ("Controllers/Midi");
    }

    ~Migration() override { root.deleteRecursively(); }

    juce::File dataFolder() const { return root.getChildFile ("Brelvox"); }
    juce::File target() const { return dataFolder().getChildFile ("Brelvox.settings"); }
    juce::File former (const juce::String& folder) const { return root.getChildFile ("Brelvox").getChildFile (folder); }

    static void write (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));
    }

    /** A former settings file in the framework's XML properties format. */
    static void writeSettings (const juce::File& file, const juce::String& origin, const juce::String& peakFolder,
                               juce::Time modified)
    {
        juce::XmlElement properties ("PROPERTIES");
        auto* value = properties.createNewChildElement ("VALUE");
        value->setAttribute ("name", "origin");
        value->setAttribute ("val", origin);
        auto* peak = properties.createNewChildElement ("VALUE");
        peak->setAttribute ("name", "Peak Files Directory");
        peak->setAttribute ("val", peakFolder);

        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (properties.writeTo (file));
        ASSERT_TRUE (file.setLastModificationTime (modified));
    }

    static juce::String readValue (const juce::File& file, const juce::String& name)
    {
        juce::PropertiesFile::Options options;
        options.millisecondsBeforeSaving = -1;
        options.doNotSave = true;
        return juce::PropertiesFile (file, options).getValue (name);
    }

    std::unique_ptr<PreferencesMigrator> makeMigrator (const program::Version& version = release)
    {
        return std::make_unique<PreferencesMigrator> (target(), version, places);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root;
    PreferencesMigrator::Places places;
};

TEST_F (Migration, EveryFormerSettingsFileGetsTheNewAnalysesFolderAndTheNewestIsCopied)
{
    const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2);
    const auto newAnalyses = places.analysesFolder.getFullPathName();

    struct Case
    {
        const char* name;
        juce::String zindoPeak;      // empty: the file already names the new folder
        int zindoDjMinutesLater;
        const char* copied;
    };

    // Rewriting a file makes it the newest; untouched files keep their times, and on equal
    // times the first former product wins.
    const Case cases[] = {
        { "rewritten file is newest", "/old/Peak", 30, "Zindo" },
        { "newer file wins", {}, 30, "Zindo DJ" },
        { "older file loses", {}, -30, "Zindo" },
        { "equal times: first wins", {}, 0, "Zindo" },
    };

    for (const auto& c : cases)
    {
        const auto zindo = former ("Zindo").getChildFile ("Zindo.settings");
        const auto zindoDj = former ("Zindo DJ").getChildFile ("Zindo DJ.settings");
        writeSettings (zindo, "Zindo", c.zindoPeak.isEmpty() ? newAnalyses : c.zindoPeak, past);
        writeSettings (zindoDj, "Zindo DJ", newAnalyses, past + juce::RelativeTime::minutes (c.zindoDjMinutesLater));
        target().deleteFile();

        EXPECT_TRUE (makeMigrator()->migrateSettings()) << c.name;

        EXPECT_EQ (readValue (target(), "origin"), c.copied) << c.name;
        EXPECT_EQ (readValue (target(), "Peak Files Directory"), newAnalyses) << c.name;
        EXPECT_EQ (readValue (zindo, "Peak Files Directory"), newAnalyses) << c.name;
        EXPECT_EQ (readValue (zindoDj, "Peak Files Directory"), newAnalyses) << c.name;
        EXPECT_EQ (readValue (zindo, "origin"), "Zindo") << c.name;
    }
}

TEST_F (Migration, SettingsAreLookedForOnlyUnderEachProductsOwnName)
{
    // A folder without its settings file, and a file named after another product, count for
    // nothing; the later products are looked at too.
    write (former ("Zindo").getChildFile ("Zindo DJ.settings"), "<PROPERTIES/>");
    writeSettings (former ("ZindoDJ Free").getChildFile ("ZindoDJ Free.settings"), "Free", "/x",
                   juce::Time::getCurrentTime());

    EXPECT_TRUE (makeMigrator()->migrateSettings());
    EXPECT_EQ (readValue (target(), "origin"), "Free");

    target().deleteFile();
    former ("ZindoDJ Free").deleteRecursively();

    EXPECT_FALSE (makeMigrator()->migrateSettings());
    EXPECT_FALSE (target().exists());
}

TEST_F (Migration, MappingsAreCopiedWithoutOverwritingAndTheFirstProductWins)
{
    write (former ("Zindo").getChildFile ("Controllers/Keyboard/Default.mappings"), "zindo keyboard");
    write (former ("Zindo").getChildFile ("Controllers/Keyboard/notes.txt"), "not a mapping");
    write (former ("Zindo").getChildFile ("Controllers/Keyboard/Sub/Deep.mappings"), "not looked at");
    write (former ("Zindo DJ").getChildFile ("Controllers/Keyboard/Default.mappings"), "zindo dj keyboard");
    write (former ("Zindo DJ").getChildFile ("Controllers/Keyboard/Mine.mappings"), "zindo dj mine");
    write (former ("Zindo DJ LE").getChildFile ("Controllers/Midi/Mixer.mappings"), "le midi");
    write (places.keyboardMappingsFolder.getChildFile ("Mine.mappings"), "already there");

    EXPECT_TRUE (makeMigrator()->migrateMappings());

    const auto keyboard = places.keyboardMappingsFolder;
    EXPECT_EQ (keyboard.getChildFile ("Default.mappings").loadFileAsString(), "zindo keyboard");
    EXPECT_EQ (keyboard.getChildFile ("Mine.mappings").loadFileAsString(), "already there");
    EXPECT_FALSE (keyboard.getChildFile ("notes.txt").exists());
    EXPECT_FALSE (keyboard.getChildFile ("Deep.mappings").exists());
    EXPECT_EQ (places.midiMappingsFolder.getChildFile ("Mixer.mappings").loadFileAsString(), "le midi");

    // Copied, not moved.
    EXPECT_TRUE (former ("Zindo DJ").getChildFile ("Controllers/Keyboard/Default.mappings").existsAsFile());
    EXPECT_TRUE (former ("Zindo DJ LE").getChildFile ("Controllers/Midi/Mixer.mappings").existsAsFile());
}

TEST_F (Migration, MappingFoldersAreCreatedEvenWithoutFormerProducts)
{
    EXPECT_TRUE (makeMigrator()->migrateMappings());
    EXPECT_TRUE (places.keyboardMappingsFolder.isDirectory());
    EXPECT_TRUE (places.midiMappingsFolder.isDirectory());
}

TEST_F (Migration, AnalysesAreMovedUnlessTheNewFolderExists)
{
    const auto zindoPeak = former ("Zindo").getChildFile ("Peak");
    const auto zindoDjPeak = former ("Zindo DJ").getChildFile ("Peak");
    write (zindoPeak.getChildFile ("track.analysis"), "from zindo");
    write (zindoPeak.getChildFile ("other.analysis"), "other");
    write (zindoDjPeak.getChildFile ("track.analysis"), "from zindo dj");
    write (zindoDjPeak.getChildFile ("cover.jpg"), "not an analysis");

    EXPECT_TRUE (makeMigrator()->migrateAnalyses());

    const auto analyses = places.analysesFolder;
    EXPECT_EQ (analyses.getChildFile ("track.analysis").loadFileAsString(), "from zindo");
    EXPECT_EQ (analyses.getChildFile ("other.analysis").loadFileAsString(), "other");
    EXPECT_FALSE (analyses.getChildFile ("cover.jpg").exists());

    // Moved files are gone; the ones not taken stay where they were, with their folders.
    EXPECT_FALSE (zindoPeak.getChildFile ("track.analysis").exists());
    EXPECT_EQ (zindoDjPeak.getChildFile ("track.analysis").loadFileAsString(), "from zindo dj");
    EXPECT_TRUE (zindoDjPeak.getChildFile ("cover.jpg").existsAsFile());
    EXPECT_TRUE (zindoPeak.isDirectory());

    // A second run finds the folder and leaves the rest alone.
    write (zindoPeak.getChildFile ("late.analysis"), "late");
    EXPECT_FALSE (makeMigrator()->migrateAnalyses());
    EXPECT_FALSE (analyses.getChildFile ("late.analysis").exists());
    EXPECT_TRUE (zindoPeak.getChildFile ("late.analysis").existsAsFile());
}

TEST_F (Migration, NoFormerPeakFolderCreatesNoAnalysesFolder)
{
    former ("Zindo").createDirectory();

    EXPECT_TRUE (makeMigrator()->migrateAnalyses());
    EXPECT_FALSE (places.analysesFolder.exists());
}

TEST_F (Migration, ABetaBuildTakesOverTheSameBetaStageOnly)
{
    struct Case
    {
        program::Version version;
        const char* secondFolder;
    };

    const Case cases[] = {
        { release, "Zindo DJ" },
        { program::Version (3, 2, 0, "RC"), "Zindo DJ" },
        { program::Version (3, 2, 0, "Beta2"), "Zindo DJ Beta2" },
        { program::Version (3, 2, 0, "Alpha"), "Zindo DJ Alpha" },
    };

    for (const auto& c : cases)
    {
        const auto folders = makeMigrator (c.version)->getFormerFolders();
        ASSERT_EQ (folders.size(), 4);
        EXPECT_EQ (folders[1], former (c.secondFolder)) << c.secondFolder;
    }

    const auto beta = program::Version (3, 2, 0, "Beta2");
    EXPECT_EQ (makeMigrator (beta)->getFormerFolders()[3], former ("ZindoDJ Free Beta2"));

    // The beta's folder holds the settings under the product's plain name.
    writeSettings (former ("Zindo DJ").getChildFile ("Zindo DJ.settings"), "release", "/x", juce::Time::getCurrentTime());
    writeSettings (former ("Zindo DJ Beta2").getChildFile ("Zindo DJ Beta2.settings"), "misnamed", "/x", juce::Time::getCurrentTime());
    EXPECT_FALSE (makeMigrator (beta)->migrateSettings());

    writeSettings (former ("Zindo DJ Beta2").getChildFile ("Zindo DJ.settings"), "beta", "/x", juce::Time::getCurrentTime());
    EXPECT_TRUE (makeMigrator (beta)->migrateSettings());
    EXPECT_EQ (readValue (target(), "origin"), "beta");
}

TEST_F (Migration, RunsBehindAModalWindowThatAnnouncesEachStep)
{
    writeSettings (former ("Zindo DJ").getChildFile ("Zindo DJ.settings"), "Zindo DJ", "/x", juce::Time::getCurrentTime());
    write (former ("Zindo DJ").getChildFile ("Controllers/Midi/Deck.mappings"), "midi");
    write (former ("Zindo DJ").getChildFile ("Peak/a.analysis"), "a");

    auto migrator = makeMigrator();
    EXPECT_EQ (migrator->getWindow().getName(), "Updating preferences");

    EXPECT_TRUE (migrator->runThread (5));

    EXPECT_EQ (migrator->getStatusMessage(), "Retrieving former analyses") << "each step announced, the last one last";
    EXPECT_FALSE (migrator->isThreadRunning());
    EXPECT_EQ (migrator->getWindow().getName(), "Updating preferences");

    EXPECT_EQ (readValue (target(), "origin"), "Zindo DJ");
    EXPECT_TRUE (places.midiMappingsFolder.getChildFile ("Deck.mappings").existsAsFile());
    EXPECT_TRUE (places.analysesFolder.getChildFile ("a.analysis").existsAsFile());
}

TEST_F (Migration, ByDefaultLooksInTheUsersApplicationDataAndWritesBesideTheSettingsFile)
{
    // JUCE finds the application-data folder through HOME.
    struct ScopedHome
    {
        explicit ScopedHome (const juce::File& home)
            : previous (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "")
        {
            home.createDirectory();
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedHome() { setenv ("HOME", previous.c_str(), 1); }

        std::string previous;
    };

    const auto home = root.getChildFile ("home");
    const ScopedHome scopedHome (home);

    const auto data = home.getChildFile (".config/Brelvox");
    write (data.getChildFile ("Zindo/Controllers/Keyboard/K.mappings"), "k");

    PreferencesMigrator migrator (data.getChildFile ("Brelvox.settings"), release);
    EXPECT_EQ (migrator.getFormerFolders()[0], data.getChildFile ("Zindo"));
    migrator.migrateMappings();

    EXPECT_TRUE (data.getChildFile ("Controllers/Keyboard/K.mappings").existsAsFile());
    EXPECT_TRUE (data.getChildFile ("Controllers/Midi").isDirectory());

    const auto defaults = PreferencesMigrator::Places::forDataFolder (data);
    EXPECT_EQ (defaults.analysesFolder, data.getChildFile ("Analyses"));
}

} // namespace
