#include "program/SettingsUpgrader.h"

#include "babylon/Localisation.h"
#include "program/ProgramSettingsProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

using Entries = std::vector<std::pair<const char*, const char*>>;

const juce::File collectionFolder ("/home/dj/Music/Brelvox");
const juce::String defaultCollection = "/home/dj/Music/Brelvox/main.zindodb";

brelvox::SettingsUpgrader makeUpgrader()
{
    return brelvox::SettingsUpgrader (program::Version (3, 2, 0, "Release"), [] { return collectionFolder; });
}

/** The entries in name order, one "name=value" per line, for comparisons that show every
    difference. */
juce::String describe (juce::PropertySet& set)
{
    auto& all = set.getAllProperties();
    juce::StringArray lines;

    for (int i = 0; i < all.size(); ++i)
        lines.add (all.getAllKeys()[i] + "=" + all.getAllValues()[i]);

    lines.sort (false);
    return lines.joinIntoString ("\n");
}

juce::String describe (const Entries& entries)
{
    juce::PropertySet set;
    for (auto& [name, value] : entries)
        set.setValue (name, value);
    return describe (set);
}

/** The program's four translations registered, as at start-up. */
struct FiveLanguages
{
    FiveLanguages()
    {
        babylon::Localisation::deleteInstance();
        auto* localisation = babylon::Localisation::getInstance();
        for (int language = 1; language <= 4; ++language)
            localisation->addLanguage (language, "", 0);
    }

    ~FiveLanguages() { babylon::Localisation::deleteInstance(); }
};

} // namespace

TEST (SettingsUpgrader, RewritesTheEntriesOfOlderVersions)
{
    FiveLanguages languages;

    struct Case
    {
        const char* what;
        Entries before;
        bool changed;
        Entries after;
    };

    // Every case starts from a current file: "Key Notation" and "recentCollections" present.
    const std::vector<Case> cases = {
        { "current file", {}, false, {} },
        { "tags flag negated", { { "Do not write in files tags", "1" } }, true, { { "Write in files tags", "0" } } },
        { "tags flag negated (off)", { { "Do not write in files tags", "0" } }, true, { { "Write in files tags", "1" } } },
        { "unreadable tags flag reads as off", { { "Do not write in files tags", "yes" } }, true, { { "Write in files tags", "1" } } },
        { "new tags flag wins", { { "Write in files tags", "1" }, { "Do not write in files tags", "1" } }, false,
          { { "Write in files tags", "1" }, { "Do not write in files tags", "1" } } },
        { "player B recorded", { { "recPlayerB", "1" } }, true, { { "recPlayerB", "1" }, { "recInput", "2" } } },
        { "player A and master recorded", { { "recPlayerA", "1" }, { "recPlayerB", "0" }, { "recMasterMix", "1" } }, true,
          { { "recPlayerA", "1" }, { "recPlayerB", "0" }, { "recMasterMix", "1" }, { "recInput", "5" } } },
        { "nothing recorded", { { "recPlayerA", "0" } }, false, { { "recPlayerA", "0" } } },
        { "recording input kept", { { "recInput", "4" }, { "recPlayerA", "1" } }, false, { { "recInput", "4" }, { "recPlayerA", "1" } } },
        { "bend values merged",
          { { "Normal Bend Value", "2" }, { "Fine Bend Value", "3" }, { "Coarse Bend Value", "5" }, { "Bend Value", "9" } }, true,
          { { "Bend Value", "3" } } },
        { "unreadable fine bend", { { "Fine Bend Value", "fine" } }, true, { { "Bend Value", "1" } } },
        { "sync meter modes removed",
          { { "mainSyncMeterToggleMode", "1" }, { "samplerASyncMeterToggleMode", "1" }, { "samplerBSyncMeterToggleMode", "0" } }, true, {} },
        { "sampler sync modes alone kept", { { "samplerASyncMeterToggleMode", "1" } }, false, { { "samplerASyncMeterToggleMode", "1" } } },
        { "old naming pattern", { { "recNamingPattern", "%Y-%M-%D %H%i%s" } }, true, { { "recNamingPattern", "%Y %m %D - " } } },
        { "own naming pattern kept", { { "recNamingPattern", "%Y-%M-%D" } }, false, { { "recNamingPattern", "%Y-%M-%D" } } },
        { "language 5 becomes Italian", { { "recentSessions", "" }, { "snapActive", "0" }, { "Language", "5" } }, true,
          { { "recentSessions", "" }, { "snapActive", "0" }, { "Language", "4" } } },
        { "unknown language becomes English", { { "recentSessions", "" }, { "snapActive", "0" }, { "Language", "6" } }, true,
          { { "recentSessions", "" }, { "snapActive", "0" }, { "Language", "0" } } },
        { "no language becomes English", { { "recentSessions", "" }, { "snapActive", "0" }, { "Language", "-1" } }, true,
          { { "recentSessions", "" }, { "snapActive", "0" }, { "Language", "0" } } },
        { "known language kept", { { "recentSessions", "" }, { "snapActive", "0" }, { "Language", "3" } }, false,
          { { "recentSessions", "" }, { "snapActive", "0" }, { "Language", "3" } } },
        { "last known language kept", { { "recentSessions", "" }, { "snapActive", "0" }, { "Language", "4" } }, false,
          { { "recentSessions", "" }, { "snapActive", "0" }, { "Language", "4" } } },
        { "language 5 without sessions kept", { { "Language", "5" } }, false, { { "Language", "5" } } },
    };

    for (const auto& c : cases)
    {
        juce::PropertySet entries;
        entries.setValue ("Key Notation", "1");
        entries.setValue ("recentCollections", "/music/a.zindodb");

        for (auto& [name, value] : c.before)
            entries.setValue (name, value);

        auto expected = c.after;
        expected.emplace_back ("Key Notation", "1");
        expected.emplace_back ("recentCollections", "/music/a.zindodb");

        auto upgrader = makeUpgrader();
        EXPECT_EQ (upgrader.upgrade (entries), c.changed) << c.what;
        EXPECT_EQ (describe (entries), describe (expected)) << c.what;
    }
}

TEST (SettingsUpgrader, MovesOldSessionsToTheRecentCollections)
{
    struct Case
    {
        const char* what;
        Entries before;
        Entries after;
    };

    // No "Key Notation" here: the file is old, and nothing in the snap step stops that from
    // counting as a change.
    const std::vector<Case> cases = {
        { "sessions become the recent collections",
          { { "recentSessions", "/music/old.orq" }, { "displayMode", "2" }, { "snapActiveA", "0" }, { "snapActiveB", "1" } },
          { { "recentSessions", "/music/old.orq" }, { "displayMode", "2" }, { "snapActiveA", "0" }, { "snapActiveB", "1" },
            { "snapActive", "1" }, { "recentCollections", "/music/old.orq" } } },
        { "no sessions: the default collection",
          { { "recentSessions", "" }, { "displayMode", "2" } },
          { { "recentSessions", "" }, { "displayMode", "2" }, { "snapActive", "0" }, { "recentCollections", defaultCollection.toRawUTF8() } } },
        { "deck B follows deck A when missing", { { "recentSessions", "" }, { "snapActiveA", "1" } },
          { { "recentSessions", "" }, { "snapActiveA", "1" }, { "snapActive", "1" } } },
        { "recent collections kept",
          { { "recentSessions", "/music/old.orq" }, { "displayMode", "2" }, { "recentCollections", "/music/new.zindodb" } },
          { { "recentSessions", "/music/old.orq" }, { "displayMode", "2" }, { "recentCollections", "/music/new.zindodb" }, { "snapActive", "0" } } },
        { "snap set already: nothing moves", { { "recentSessions", "/music/old.orq" }, { "displayMode", "2" }, { "snapActive", "1" } },
          { { "recentSessions", "/music/old.orq" }, { "displayMode", "2" }, { "snapActive", "1" } } },
        { "first start", {}, { { "recentCollections", defaultCollection.toRawUTF8() } } },
    };

    for (const auto& c : cases)
    {
        juce::PropertySet entries;
        for (auto& [name, value] : c.before)
            entries.setValue (name, value);

        auto upgrader = makeUpgrader();
        EXPECT_TRUE (upgrader.upgrade (entries)) << c.what;
        EXPECT_FALSE (entries.containsKey ("Key Notation")) << c.what;
        EXPECT_EQ (describe (entries), describe (c.after)) << c.what;
    }
}

TEST (SettingsUpgrader, RewritesTableLayouts)
{
    const juce::String layout = "<TableHeader><COLUMN id=\"artwork\" headerSortable=\"1\" headerSize=\"40\"/>"
                                "<COLUMN id=\"key\" headerSize=\"20\" headerVisible=\"0\"/>"
                                "<COLUMN id=\"released\" title=\"Release Date\"/></TableHeader>";

    const char* const renamed[] = { "TableHeader-ITunesCollection", "TableHeader-ITunesPlaylist", "TableHeader-Files",
                                    "TableHeader-Playlist", "TableHeader-Music", "TableHeader-History",
                                    "TableHeader-Prepare", "TableHeader-Autoplay", "TableHeader-Missing" };
    const juce::StringArray keyColumn { "TableHeader-Files", "TableHeader-Playlist", "TableHeader-Music",
                                        "TableHeader-Prepare", "TableHeader-Autoplay", "TableHeader-SampleBanks" };

    juce::PropertySet entries;
    for (auto* key : renamed)
        entries.setValue (key, layout);
    entries.setValue ("TableHeader-SampleBanks", layout);
    entries.setValue ("TableHeader-Other", layout);
    entries.setValue ("maquillageLayout", "0x10");
    entries.setValue ("recentCollections", "/music/a.zindodb");

    auto upgrader = makeUpgrader();
    EXPECT_TRUE (upgrader.upgrade (entries));

    for (auto& key : entries.getAllProperties().getAllKeys())
    {
        if (! key.startsWith ("TableHeader-"))
            continue;

        const auto text = entries.getValue (key);
        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr) << key;

        const bool inNine = std::any_of (std::begin (renamed), std::end (renamed), [&] (const char* name) { return key == name; });
        const bool rewritten = inNine || keyColumn.contains (key);
        auto* artwork = xml->getChildByAttribute ("id", "artwork");
        auto* keyCol = xml->getChildByAttribute ("id", "key");
        auto* released = xml->getChildByAttribute ("id", "released");

        EXPECT_EQ (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), rewritten) << key;
        EXPECT_EQ (released->getStringAttribute ("title"), inNine ? "Released" : "Release Date") << key;
        EXPECT_EQ (artwork->getStringAttribute ("headerSortable"), inNine ? "0" : "1") << key;
        EXPECT_EQ (keyCol->getStringAttribute ("headerSize"), keyColumn.contains (key) ? "68" : "20") << key;
        EXPECT_EQ (keyCol->getStringAttribute ("headerVisible"), keyColumn.contains (key) ? "1" : "0") << key;
        EXPECT_EQ (artwork->getStringAttribute ("headerSize"), "40") << key;
    }

    // "0x10" is no integer: the layout word reads as 0, so the deck mode is set.
    EXPECT_EQ (entries.getValue ("Deck Mode"), "1");

    // Run again on the result, as on the next start of a file that still lacks "Key Notation":
    // only that counts as a change; the layouts keep their text.
    const auto firstRun = describe (entries);
    entries.setValue ("maquillageLayout", "16");
    EXPECT_TRUE (upgrader.upgrade (entries));
    EXPECT_EQ (entries.getValue ("Deck Mode"), "0");
    entries.setValue ("maquillageLayout", "0x10");
    entries.setValue ("Deck Mode", "1");
    EXPECT_EQ (describe (entries), firstRun);

    entries.setValue ("Key Notation", "0");
    EXPECT_FALSE (upgrader.upgrade (entries));

    // A layout that is not an XML document only has its quoted title renamed.
    juce::PropertySet broken;
    broken.setValue ("Key Notation", "0");
    broken.setValue ("recentCollections", "/music/a.zindodb");
    broken.setValue ("TableHeader-Music", "<TableHeader \"Release Date\"");
    EXPECT_TRUE (upgrader.upgrade (broken));
    EXPECT_EQ (broken.getValue ("TableHeader-Music"), "<TableHeader \"Released\"");
}

TEST (SettingsUpgrader, StampsTheRunningVersionOnlyWhenItDiffers)
{
    struct Case
    {
        const char* stored;
        bool written;
    };

    const Case cases[] = {
        { nullptr, true },
        { "3.1.0", true },
        { "3.2.1", true },
        { "garbage", true },
        { "3.2.0", false },
        { "3.2.0.1.2", false },
    };

    for (const auto& c : cases)
    {
        juce::PropertySet entries;
        if (c.stored != nullptr)
            entries.setValue ("programVersion", c.stored);

        auto upgrader = makeUpgrader();
        EXPECT_EQ (upgrader.updateVersion (entries), c.written) << (c.stored != nullptr ? c.stored : "missing");
        EXPECT_EQ (entries.getValue ("programVersion", "missing"), c.written ? "3.2.0" : c.stored);
    }
}

TEST (SettingsUpgrader, TheStampSurvivesTheFinalWrite)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    folder.createDirectory();
    const auto file = folder.getChildFile ("Brelvox.settings");

    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<PROPERTIES>\n"
                          "  <VALUE name=\"programVersion\" val=\"3.1.0\"/>\n"
                          "  <VALUE name=\"Key Notation\" val=\"1\"/>\n"
                          "  <VALUE name=\"recentCollections\" val=\"/music/a.zindodb\"/>\n"
                          "</PROPERTIES>\n");

    const program::Version running (3, 2, 0, "Release");
    program::WindowDefaults window;
    program::ProgramSettingsProvider provider (window, running);
    brelvox::SettingsUpgrader upgrader (running, [] { return collectionFolder; });

    {
        settings::SettingsFile store ({}, file);
        EXPECT_FALSE (upgrader.upgrade (store.getEntries()));
        store.registerProvider (provider);
        store.loadPhase (false, false);
        store.loadPhase (true, true);
        upgrader.setSettingsManager (&store);

        EXPECT_EQ (store.getProperty (program::ProgramSettingsProvider::programVersion).toString(), "3.1.0");

        // Shutdown: stamp, then the final write.
        EXPECT_TRUE (upgrader.updateVersion (store.getEntries()));
        EXPECT_EQ (store.getProperty (program::ProgramSettingsProvider::programVersion).toString(), "3.2.0");
        EXPECT_TRUE (store.saveNow());
        upgrader.setSettingsManager (nullptr);
    }

    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    juce::PropertiesFile reread (file, options);
    EXPECT_EQ (reread.getValue ("programVersion"), "3.2.0");

    // The next run finds its own version.
    EXPECT_FALSE (upgrader.updateVersion (reread));
    folder.deleteRecursively();
}
