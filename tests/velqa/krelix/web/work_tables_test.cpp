// The tablet server's work tables, made on a real collection file through the collection's own
// connection. Statements are read back from the SQLite statement log.

#include "velqa/krelix/web/VelqaHttpServer.h"

#include "tracks-db/CollectionFixture.h"
#include "tracks-db/SmartPlaylists.h"
#include "sqlite_wrapper/StatementLog.h"
#include "lube/types/StringTypes.h"
#include "trace/Traces.h"

#include "WebTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <iostream>
#include <thread>

using collection_files::musicRow;
using collection_files::query;

namespace
{

// The collection of the tests:
//   id name        artist  album  genre       bpm
//   1  Deep House  Ann     A1     House       120
//   2  Tech 12     Bob     A2     house       129.5
//   3  Warm Up     Ann     NULL   NULL        1200 (made 0 on opening)
//   4  Late        Cid     A1     ''          999
//   5  Slow        Bob     A2     Techno      5
//   6  Deep 12     Ann     A1     House       130
// Playlist "Set" (id 1): tracks 6, 1, 2 at positions 1, 2, 3.
struct WorkTables : collection_files::OpenCollection
{
    void SetUp() override
    {
        open ({ musicRow (1, "name, artist, album, genre, bpm", "'Deep House', 'Ann', 'A1', 'House', 120"),
                musicRow (2, "name, artist, album, genre, bpm", "'Tech 12', 'Bob', 'A2', 'house', 129.5"),
                musicRow (3, "name, artist, bpm", "'Warm Up', 'Ann', 1200"),
                musicRow (4, "name, artist, album, genre, bpm", "'Late', 'Cid', 'A1', '', 999"),
                musicRow (5, "name, artist, album, genre, bpm", "'Slow', 'Bob', 'A2', 'Techno', 5"),
                musicRow (6, "name, artist, album, genre, bpm", "'Deep 12', 'Ann', 'A1', 'House', 130"),
                "INSERT INTO Playlists (id, name) VALUES (1, 'Set')",
                "INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) VALUES (6, 1, 1), (1, 1, 2), (2, 1, 3)",
                // Leftovers of an earlier connection of the tablet.
                "CREATE TABLE KRELIXTable4 (id)", "CREATE TABLE KRELIXTable11 (id)",
                "CREATE TABLE KRELIXCriteriaLevel2 (id)", "CREATE TABLE KRELIXCriteriaLevel3 (id)",
                "CREATE TABLE KRELIXCriteriaLevel4 (id)", "CREATE TABLE BackCriteria (id)",
                "CREATE TABLE KRELIX_SmartPlaylistTable (id)" });
        sqlite_wrapper::StatementLog::start();
        server.setCollection (collection);
        server.openCollection();
        // Only this thread's: the collection's own background work (its check, the history's
        // reader) opens connections of its own meanwhile.
        openingsByTheServer = sqlite_wrapper::StatementLog::openingsOf (file, std::this_thread::get_id());
    }

    void TearDown() override { sqlite_wrapper::StatementLog::stop(); }

    juce::StringArray workTables()
    {
        return sql ("SELECT name FROM sqlite_temp_master WHERE type='table' AND name LIKE 'KRELIXTable%' ORDER BY name");
    }

    // The statements logged since the last call.
    juce::StringArray newStatements()
    {
        const auto all = sqlite_wrapper::StatementLog::statementsOn (file);
        juce::StringArray fresh;
        for (int i = seen; i < all.size(); ++i)
            fresh.add (all[i]);
        seen = all.size();
        return fresh;
    }

    juce::String createStatement()
    {
        // Statements SQLite refused (a source table that is not there) count as built.
        for (auto text : newStatements())
            if (text.fromFirstOccurrenceOf ("-- refused ", false, false).startsWith ("CREATE TEMP TABLE '" + server.getCurrentTableName() + "'")
                || text.startsWith ("CREATE TEMP TABLE '" + server.getCurrentTableName() + "'"))
                return text.startsWith ("-- refused ") ? text.substring (11) : text;
        return {};
    }

    void ask (const std::string& type, bool full = true)
    {
        auto& r = server.getRequest();
        r = {};
        r.listType = type;
        r.full = full;
    }

    juce::StringArray tableColumn (const juce::String& column, const juce::String& table = {})
    {
        return sql ("SELECT " + column + " FROM '" + (table.isEmpty() ? server.getCurrentTableName() : table) + "'");
    }

    velqa::VelqaHttpServer server;
    int seen = 0, openingsByTheServer = -1;
};

TEST_F (WorkTables, OpeningDropsTheLeftoversAndTheTemposAbove999OnTheCollectionsOwnConnection)
{
    EXPECT_EQ (sql ("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'KRELIX%' OR name = 'BackCriteria' "
                    "ORDER BY name"),
               juce::StringArray ({ "BackCriteria", "KRELIXCriteriaLevel4" }));
    EXPECT_EQ (sql ("SELECT bpm FROM Music WHERE id IN (3, 4) ORDER BY id"), juce::StringArray ({ "0.0", "999.0" }));
    EXPECT_EQ (openingsByTheServer, 0)
        << "no second connection to the collection file: " << sqlite_wrapper::StatementLog::statementsOn (file).joinIntoString ("\n");
    EXPECT_TRUE (sqlite_wrapper::StatementLog::statementsOn (file).contains ("UPDATE Music SET bpm = 0 WHERE bpm > 999"));
    EXPECT_EQ (server.getCollectionDatabase(), database);
    EXPECT_EQ (server.getCollection(), collection);
}

TEST_F (WorkTables, WithoutACollectionNoStatementRunsUntilTheNextOpening)
{
    server.setCollectionUsable (false);
    newStatements();
    ask ("collection_playlists");
    server.buildWorkTable();
    server.dropWorkTables();
    EXPECT_TRUE (newStatements().isEmpty());

    server.setCollection (nullptr);
    server.openCollection();
    server.buildWorkTable();
    EXPECT_TRUE (newStatements().isEmpty());
    EXPECT_EQ (server.getCollection(), nullptr);

    server.setCollection (collection);
    server.openCollection();
    server.buildWorkTable();
    EXPECT_EQ (server.getTotal(), 1);
}

TEST_F (WorkTables, NamesRunFrom1To10ThenFrom2AndOneTableStays)
{
    ask ("collection_playlists");
    juce::StringArray made;
    for (int build = 1; build <= 12; ++build)
    {
        server.buildWorkTable();
        made.add (server.getCurrentTableName());
        EXPECT_EQ (workTables(), juce::StringArray (server.getCurrentTableName())) << "after build " << build;
    }
    EXPECT_EQ (made.joinIntoString (","), "KRELIXTable1,KRELIXTable2,KRELIXTable3,KRELIXTable4,KRELIXTable5,KRELIXTable6,"
                                          "KRELIXTable7,KRELIXTable8,KRELIXTable9,KRELIXTable10,KRELIXTable2,KRELIXTable3");
    EXPECT_EQ (server.getPreviousTableName(), "KRELIXTable2");
    EXPECT_EQ (tableColumn ("sent"), juce::StringArray ("0"));
}

TEST_F (WorkTables, ListStatements)
{
    // What each list type makes, after "AS " ("" for nothing).
    const std::string music = "SELECT Music.id,Music.name,Music.artist,Music.album,Music.genre,Music.fullpath,Music.bpm,"
                              "Music.duration,Music.artwork ";
    const std::string search = "(Music.name LIKE ? COLLATE NOCASE OR Music.artist LIKE ? COLLATE NOCASE OR Music.album LIKE ? "
                               "COLLATE NOCASE OR Music.genre LIKE ? COLLATE NOCASE OR Music.bpm LIKE ? COLLATE NOCASE OR "
                               "Music.duration LIKE ? COLLATE NOCASE)";
    const std::string playlist = music + "FROM PlaylistsTracks LEFT JOIN Music ON PlaylistsTracks.trackID = Music.id LEFT JOIN "
                                         "Playlists ON PlaylistsTracks.playlistID = Playlists.id WHERE Playlists.name=?";
    const std::string prepare = music + "FROM PrepareTracks LEFT JOIN Music ON Music.id = PrepareTracks.trackID ";
    const std::string autoList = "SELECT Music.id,Music.name,Music.artist,Music.album,Music.genre,Music.fullpath,Music.bpm,"
                                 "Music.duration,Music.artwork,AutoTracks.trackNo FROM AutoTracks LEFT JOIN Music ON "
                                 "Music.id = AutoTracks.trackID ORDER BY AutoTracks.trackNo ASC";
    const std::string copy = "SELECT id,name,artist,album,genre,fullpath,bpm,duration,artwork FROM ";
    const std::string cases[][6] = {
        // type, full, search, ascending, descending, partial (after a full build)
        { "collection", "", "SELECT id,name,artist,album,genre,fullpath,bpm,duration,artwork FROM Music WHERE " + search, "", "",
          copy + "PREV " },
        { "collection_playlist_tracks", playlist + " ORDER BY PlaylistsTracks.trackNo ASC", playlist + " AND " + search,
          playlist + " ORDER BY Music.\"name\" COLLATE NOCASE ASC", playlist + " ORDER BY Music.\"name\" COLLATE NOCASE DESC",
          copy + "PREV ORDER BY \"name\" COLLATE NOCASE DESC" },
        { "prepare", prepare, prepare + "WHERE " + search, prepare + "ORDER BY \"name\" COLLATE NOCASE ASC",
          prepare + "ORDER BY \"name\" COLLATE NOCASE DESC", copy + "PREV " },
        { "auto", autoList, "", autoList, autoList,
          "SELECT id,name,artist,album,genre,fullpath,bpm,duration,artwork,trackNo FROM PREV " },
        { "collection_playlists", "SELECT id,name FROM Playlists GROUP BY name", "", "SELECT id,name FROM Playlists GROUP BY name",
          "SELECT id,name FROM Playlists GROUP BY name", copy + "PREV " },
        { "collection_smartlists", "SELECT id,name FROM SmartPlaylists GROUP BY name", "",
          "SELECT id,name FROM SmartPlaylists GROUP BY name", "SELECT id,name FROM SmartPlaylists GROUP BY name", copy + "PREV " },
    };

    for (const auto& c : cases)
    {
        const auto& type = c[0];
        for (int form = 0; form < 5; ++form)
        {
            // A full build first, for the partial one to copy.
            ask (type);
            server.buildWorkTable();
            const auto previous = server.getCurrentTableName();
            newStatements();

            ask (type, form != 4);
            auto& r = server.getRequest();
            r.searchGiven = form == 1;
            r.searchWords = { "deep" };
            r.sortGiven = form >= 2;
            r.sortColumn = "name";
            r.ascending = form == 2;
            if (form == 4)
                r.ascending = false, r.sortGiven = type == "collection_playlist_tracks";
            server.buildWorkTable();
            auto expected = juce::String (c[form + 1]).replace ("PREV", previous);
            const auto made = createStatement();
            if (expected.isEmpty())
                EXPECT_TRUE (made.isEmpty()) << type << " form " << form << ": " << made;
            else
                EXPECT_EQ (made, "CREATE TEMP TABLE '" + server.getCurrentTableName() + "' AS " + expected) << type << " form " << form;
        }
    }
}

TEST_F (WorkTables, AFullCollectionListWithoutALevelMakesNothingAndKeepsTheTotal)
{
    ask ("collection_playlist_tracks");
    server.getRequest().playlistName = "Set";
    server.buildWorkTable();
    EXPECT_EQ (server.getTotal(), 3);
    EXPECT_EQ (tableColumn ("name"), juce::StringArray ({ "Deep 12", "Deep House", "Tech 12" })) << "in the playlist's order";

    ask ("collection");
    server.buildWorkTable();
    EXPECT_TRUE (workTables().isEmpty()) << "the previous table is dropped";
    EXPECT_EQ (server.getTotal(), 3);
}

TEST_F (WorkTables, APartialBuildCopiesThePreviousTableWithoutItsSentMarks)
{
    ask ("collection_playlist_tracks");
    server.getRequest().playlistName = "Set";
    server.buildWorkTable();
    sql ("UPDATE " + server.getCurrentTableName() + " SET sent = 1");

    ask ("collection_playlist_tracks", false);
    server.getRequest().sortGiven = true;
    server.getRequest().sortColumn = "name";
    server.getRequest().ascending = false;
    server.buildWorkTable();
    EXPECT_EQ (tableColumn ("name"), juce::StringArray ({ "Tech 12", "Deep House", "Deep 12" }));
    EXPECT_EQ (tableColumn ("sent"), juce::StringArray ({ "0", "0", "0" }));
    EXPECT_EQ (workTables().size(), 1);
}

TEST_F (WorkTables, SearchWordsAreBoundAndEachMustMatchOneOfTheSixColumns)
{
    struct Case
    {
        std::vector<std::string> words;
        juce::StringArray names;
    };
    const Case cases[] = {
        // Tech 12 is house and 12 but not deep; Deep House's 12 is its tempo, 120.
        { { "house", "deep", "12" }, { "Deep House", "Deep 12" } },
        { { "deep", "12", "ann", "a1", "130" }, { "Deep 12" } },
        { { "HOUSE" }, { "Deep House", "Tech 12", "Deep 12" } },
        { { "ann", "a1" }, { "Deep House", "Deep 12" } },
        { { "129.5" }, { "Tech 12" } },
        { { "" }, { "Deep House", "Tech 12", "Warm Up", "Late", "Slow", "Deep 12" } },
    };
    for (const auto& c : cases)
    {
        ask ("collection");
        server.getRequest().searchGiven = true;
        server.getRequest().searchWords = c.words;
        server.buildWorkTable();
        const auto made = createStatement();
        EXPECT_EQ (tableColumn ("name"), c.names) << made;
        EXPECT_EQ (server.getTotal(), c.names.size());
        for (const auto& word : c.words)
        {
            if (! word.empty())
            {
                EXPECT_FALSE (made.containsIgnoreCase (juce::String (word))) << made;
            }
        }
        EXPECT_EQ (made.length() - made.replace ("?", "").length(), 6 * (int) c.words.size());
    }

    // A track with all six columns NULL has no text to match.
    sql ("INSERT INTO Music (id, fullpath) VALUES (7, '/music/7.mp3')");
    sql ("UPDATE Music SET duration = NULL, bpm = NULL WHERE id = 7");
    ask ("collection");
    server.getRequest().searchGiven = true;
    server.getRequest().searchWords = { "" };
    server.buildWorkTable();
    EXPECT_EQ (server.getTotal(), 6);
}

TEST_F (WorkTables, CriteriaBrowseGenreThenArtistThenAlbum)
{
    auto& r = server.getRequest();
    const auto level = [&] (int number, const juce::String& value = {})
    {
        r.listType = "collection";
        r.full = true;
        r.searchGiven = r.sortGiven = false;
        r.c1 = "genre";
        r.c2 = "artist";
        r.c3 = "album";
        r.criteriaCount = 3;
        r.level = number;
        r.levelGiven = true;
        if (number == 2) r.valueLevel2 = value;
        if (number == 3) r.valueLevel3 = value;
        if (number == 4) r.valueLevel4 = value;
        server.buildWorkTable();
    };

    level (1);
    EXPECT_EQ (tableColumn ("quote(genre)"), juce::StringArray ({ "NULL", "''", "'House'", "'house'", "'Techno'" }))
        << "one row per exact value, ordered without regard to case";
    EXPECT_EQ (server.getTotal(), 5);

    level (2, "House");
    EXPECT_EQ (tableColumn ("artist"), juce::StringArray ("Ann"));
    EXPECT_EQ (tableColumn ("name", "KRELIXCriteriaLevel2"), juce::StringArray ({ "Deep House", "Deep 12" }));

    level (3, "Ann");
    EXPECT_EQ (tableColumn ("album"), juce::StringArray ("A1"));
    level (4, "A1");
    EXPECT_EQ (tableColumn ("name"), juce::StringArray ({ "Deep House", "Deep 12" }));
    EXPECT_EQ (sql ("SELECT group_concat(name) FROM pragma_table_info('" + server.getCurrentTableName() + "')"),
               juce::StringArray ("id,name,artist,album,genre,fullpath,bpm,duration,artwork,sent"));

    // The unknown genre is NULL; the empty text is another value.
    level (2, "");
    EXPECT_EQ (tableColumn ("name", "KRELIXCriteriaLevel2"), juce::StringArray ("Warm Up"));

    // Going back to level 1 from level 3: the value list again, without its sent marks.
    r.reloadCriteriaLevel = 1;
    server.buildBackCriteria();
    EXPECT_EQ (tableColumn ("genre", "BackCriteria").size(), 5);
    EXPECT_EQ (server.getTotal(), 5);
    r.reloadCriteriaLevel = 2;
    server.buildBackCriteria();
    EXPECT_EQ (tableColumn ("artist", "BackCriteria"), juce::StringArray ("Ann"));
}

TEST_F (WorkTables, LevelFourTakesItsTracksFromMusicOrLevelTwoByTheCriteriaCount)
{
    auto& r = server.getRequest();
    ask ("collection");
    r.c1 = "genre";
    r.criteriaCount = 1;
    r.level = 4;
    r.valueLevel4 = "house";
    r.level4OnCriterion1 = true;
    server.buildWorkTable();
    EXPECT_EQ (tableColumn ("name"), juce::StringArray ("Tech 12"));
    EXPECT_TRUE (sqlite_wrapper::StatementLog::statementsOn (file).contains (
        "CREATE TEMP TABLE 'KRELIXCriteriaLevel4' AS SELECT id,name,artist,album,genre,fullpath,bpm,duration,artwork FROM Music "
        "WHERE \"genre\" = ? COLLATE BINARY"));

    ask ("collection");
    r.c1 = "genre";
    r.c2 = "artist";
    r.level = 2;
    r.valueLevel2 = "House";
    server.buildWorkTable();
    ask ("collection");
    r.c1 = "genre";
    r.c2 = "artist";
    r.criteriaCount = 2;
    r.level = 4;
    r.valueLevel4 = "Ann";
    r.level4OnCriterion2 = true;
    server.buildWorkTable();
    EXPECT_EQ (tableColumn ("name"), juce::StringArray ({ "Deep House", "Deep 12" })) << "Ann's House tracks only";
}

TEST_F (WorkTables, TempoRangesSelectUpToJustBelowTheirTopWhateverTheLocale)
{
    struct Case
    {
        const char* value;
        const char* condition;
        juce::StringArray names;
    };
    const Case cases[] = {
        { "120 to 130", "bpm BETWEEN 120 AND 129.999", { "Deep House", "Tech 12" } },
        { "0 to 10", "bpm BETWEEN 0.1 AND 9.999", { "Slow" } },
        { "", "bpm = 0", { "Warm Up" } },
    };
    const auto* previous = std::setlocale (LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    const bool german = std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr;
    for (const auto& c : cases)
    {
        ask ("collection");
        auto& r = server.getRequest();
        r.c1 = "bpm";
        r.level = 2;
        r.valueLevel2 = c.value;
        r.valueIsTempoRange = true;
        if (juce::String (c.value).isNotEmpty())
            server.parseBpmRange (c.value);
        server.buildWorkTable();
        EXPECT_EQ (tableColumn ("name", "KRELIXCriteriaLevel2"), c.names) << c.value;
        EXPECT_TRUE (sqlite_wrapper::StatementLog::statementsOn (file).joinIntoString ("\n").contains (c.condition)) << c.condition;
    }
    std::setlocale (LC_ALL, saved.c_str());
    if (! german)
        GTEST_LOG_ (WARNING) << "de_DE.UTF-8 is not installed: the statements were checked in the C locale only";
}

TEST_F (WorkTables, ALargeCollectionIsReadInPartsThatMakeTheTableOfOneStatement)
{
    using Request = velqa::VelqaHttpServer::Request;
    struct Case
    {
        const char* what;
        std::function<void (Request&)> ask;
        juce::String table, columns;
    };
    const auto criteria = [] (Request& r, const char* c1, int level, const char* value)
    {
        r.listType = "collection";
        r.c1 = c1;
        r.c2 = "artist";
        r.criteriaCount = 2;
        r.level = level;
        r.levelGiven = true;
        r.valueLevel2 = value;
    };
    const juce::String tracks = "quote(id)||' '||quote(name)||' '||quote(genre)||' '||quote(bpm)";
    const Case cases[] = {
        { "a search of everything", [] (Request& r) { r.listType = "collection"; r.searchGiven = true; r.searchWords = { "" }; }, {}, tracks },
        { "a search of two words", [] (Request& r) { r.listType = "collection"; r.searchGiven = true; r.searchWords = { "deep", "12" }; }, {}, tracks },
        { "the genres", [&] (Request& r) { criteria (r, "genre", 1, ""); }, {}, "quote(genre)" },
        { "the tempos", [&] (Request& r) { criteria (r, "bpm", 1, ""); }, {}, "quote(bpm)||' '||typeof(bpm)" },
        { "one genre's tracks", [&] (Request& r) { criteria (r, "genre", 2, "House"); }, "KRELIXCriteriaLevel2", tracks },
        { "the unknown genre's tracks", [&] (Request& r) { criteria (r, "genre", 2, ""); }, "KRELIXCriteriaLevel2", tracks },
        { "a tempo range's tracks",
          [&] (Request& r) { criteria (r, "bpm", 2, "120 to 130"); r.valueIsTempoRange = true; }, "KRELIXCriteriaLevel2", tracks },
        { "level 4 on the only criterion",
          [&] (Request& r) { criteria (r, "genre", 4, ""); r.criteriaCount = 1; r.level4OnCriterion1 = true; r.valueLevel4 = "house"; },
          "KRELIXCriteriaLevel4", tracks },
    };

    const auto build = [&] (const Case& c)
    {
        ask ("collection");
        c.ask (server.getRequest());
        if (server.getRequest().valueIsTempoRange)
            server.parseBpmRange (server.getRequest().valueLevel2);
        newStatements();
        server.buildWorkTable();
        return std::make_pair (tableColumn (c.columns, c.table), server.getTotal());
    };

    for (const auto& c : cases)
    {
        server.setRowsPerStepForTesting (velqa::VelqaHttpServer::defaultRowsPerStep);
        const auto whole = build (c);
        ASSERT_FALSE (whole.first.isEmpty()) << c.what;

        // Parts of one track each, and parts of four: the last part, open, reads 5 and 6.
        for (int rows : { 1, 4 })
        {
            server.setRowsPerStepForTesting (rows);
            const auto parts = build (c);
            EXPECT_EQ (parts.first, whole.first) << c.what << " in parts of " << rows;
            EXPECT_EQ (parts.second, whole.second) << c.what << " in parts of " << rows;

            const auto made = newStatements().joinIntoString ("\n");
            EXPECT_TRUE (made.contains ("INSERT INTO ")) << c.what << ": " << made;
            EXPECT_TRUE (made.contains ("Music.rowid > 4")) << c.what << ": " << made;
            EXPECT_FALSE (made.containsIgnoreCase ("deep")) << "words stay bound in every part: " << made;
        }
    }
    EXPECT_EQ (sql ("SELECT COUNT(*) FROM sqlite_temp_master WHERE name = 'KRELIXValueParts'"), juce::StringArray ("0"))
        << "the values of the parts are not kept";

    // Going back to level 1 reads the genres in parts as well.
    server.getRequest().reloadCriteriaLevel = 1;
    server.getRequest().c1 = "genre";
    server.buildBackCriteria();
    EXPECT_EQ (tableColumn ("quote(genre)", "BackCriteria"), juce::StringArray ({ "NULL", "''", "'House'", "'house'", "'Techno'" }));
}

TEST_F (WorkTables, SmartListsBuildFromTheirRulesOrSayTheyCannot)
{
    tracks_db::SmartPlaylistModel rules (database, nullptr);
    rules.rules = { { lube::IdRegistry::getInstance()->getId ("genre"), 19,
                      lube::Value (std::in_place_type<lube::StringType>, juce::String ("house")), {} } };
    sql ("INSERT INTO SmartPlaylists (name, rules) VALUES ('Housey', " + ("'" + rules.writeRules().replace ("'", "''") + "'") + ")");
    sql ("INSERT INTO SmartPlaylists (name, rules) VALUES ('Broken', 'no rules here')");

    ask ("collection_smartlist_tracks");
    server.getRequest().smartlistName = "Housey";
    testing::internal::CaptureStdout();
    server.buildWorkTable();
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ (tableColumn ("name").size(), 3) << "House, house and Deep House";
    EXPECT_EQ (sql ("SELECT COUNT(*) FROM KRELIX_SmartPlaylistTable"), juce::StringArray ("3"));

    for (const char* name : { "Broken", "Missing" })
    {
        ask ("collection_smartlist_tracks");
        server.getRequest().smartlistName = name;
        testing::internal::CaptureStdout();
        server.buildWorkTable();
        EXPECT_EQ (testing::internal::GetCapturedStdout(), "\n>> SmartPlaylistModel error...\n") << name;
        EXPECT_TRUE (workTables().isEmpty()) << name;
    }
}

// The work tables belong to the connection, not to the collection file: a hundred list builds
// on a larger collection leave the file (with its write-ahead log, checkpointed) as large as it
// was.
TEST_F (WorkTables, AHundredListBuildsLeaveTheCollectionFileAsLargeAsItWas)
{
    ASSERT_TRUE (database->exec ("INSERT INTO Music (name, artist, genre) SELECT 'Track ' || x, 'Artist ' || (x % 97), 'Genre ' || (x % 13) "
                                 "FROM (WITH RECURSIVE n(x) AS (SELECT 7 UNION ALL SELECT x + 1 FROM n LIMIT 20000) SELECT x FROM n)"));
    const auto sizeOnDisk = [&]
    {
        sql ("PRAGMA wal_checkpoint(TRUNCATE)");
        return file.getSize() + file.getSiblingFile (file.getFileName() + "-wal").getSize();
    };
    const auto before = sizeOnDisk();

    for (int build = 0; build < 100; ++build)
    {
        ask (build % 2 == 0 ? "collection" : "collection_playlists");
        server.buildWorkTable();
    }

    const auto after = sizeOnDisk();
    std::cout << "collection file before and after 100 list builds: " << before << " and " << after << " bytes" << std::endl;
    EXPECT_EQ (after, before);
    EXPECT_FALSE (workTables().isEmpty()) << "the last list is still there to read";
}

TEST_F (WorkTables, ColumnNamesFromRequestsAreOnlyTheTrackColumns)
{
    const auto schema = sql ("SELECT group_concat(sql, ';') FROM sqlite_master WHERE name NOT LIKE 'KRELIX%'");
    const auto count = sql ("SELECT COUNT(*) FROM Music");

    ask ("prepare");
    server.getRequest().sortGiven = true;
    server.getRequest().sortColumn = "name\" DESC; DROP TABLE Music; --";
    server.buildWorkTable();
    EXPECT_TRUE (createStatement().isEmpty());

    ask ("collection");
    server.getRequest().c1 = "genre\"); DELETE FROM Music; --";
    server.getRequest().level = 1;
    server.buildWorkTable();
    ask ("collection");
    server.getRequest().c1 = "genre\"); DELETE FROM Music; --";
    server.getRequest().level = 2;
    server.getRequest().valueLevel2 = "House";
    server.buildWorkTable();
    for (const auto& text : newStatements())
        EXPECT_FALSE (text.contains ("DELETE") || text.contains ("DROP TABLE Music")) << text;

    EXPECT_EQ (sql ("SELECT group_concat(sql, ';') FROM sqlite_master WHERE name NOT LIKE 'KRELIX%'"), schema);
    EXPECT_EQ (sql ("SELECT COUNT(*) FROM Music"), count);

    for (const char* column : { "id", "name", "artist", "album", "genre", "fullpath", "bpm", "duration" })
        EXPECT_EQ (velqa::VelqaHttpServer::quotedColumn (column, false), "\"" + juce::String (column) + "\"");
    EXPECT_EQ (velqa::VelqaHttpServer::quotedColumn ("trackNo", false), "");
    EXPECT_EQ (velqa::VelqaHttpServer::quotedColumn ("trackNo", true), "\"trackNo\"");
    EXPECT_EQ (velqa::VelqaHttpServer::quotedColumn ("Name", false), "");
    EXPECT_EQ (velqa::VelqaHttpServer::quotedColumn ("artwork", false), "") << "not a column to sort or browse on";
}

TEST_F (WorkTables, ListBuildsOnARequestThreadAndPlayCountWritesShareTheConnectionAndBothCommit)
{
    web_tests::TraceRecorder traces;
    constexpr int rounds = 40;
    std::thread records ([this]
    {
        // As the record update thread writes: a transaction of its own per batch.
        for (int round = 1; round <= rounds; ++round)
        {
            ASSERT_TRUE (database->beginOwnTransaction (false, nullptr));
            for (int id = 1; id <= 6; ++id)
            {
                sqlite_wrapper::Statement update (*database, "UPDATE Music SET counter = ? WHERE id = ?");
                ASSERT_TRUE (database->prepare (update));
                update.bindInt (round);
                update.bindInt (id);
                EXPECT_TRUE (update.step());
            }
            EXPECT_TRUE (database->commitTransaction());
        }
    });
    std::thread request ([this]
    {
        for (int round = 0; round < rounds; ++round)
        {
            const juce::ScopedLock guard (server.getRequestLock());
            ask (round % 2 == 0 ? "collection_playlist_tracks" : "collection");
            server.getRequest().playlistName = "Set";
            server.getRequest().searchGiven = round % 2 == 1;
            server.getRequest().searchWords = { "deep" };
            server.buildWorkTable();
            EXPECT_EQ (server.getTotal(), round % 2 == 0 ? 3 : 2);
        }
    });
    records.join();
    request.join();

    EXPECT_EQ (database->getTransactionDepth(), 0);
    EXPECT_FALSE (traces.text().contains ("cannot start a transaction within a transaction")) << traces.text();
    EXPECT_EQ (workTables().size(), 1);

    // The counts are in the file: the collection is opened again from it.
    server.setCollection (nullptr);
    server.openCollection();
    collection = nullptr;
    collection = tracks_db::Collection::create (file);
    ASSERT_NE (collection, nullptr);
    database = &collection->getCollectionRepository()->getDatabase();
    EXPECT_EQ (sql ("SELECT DISTINCT counter FROM Music"), juce::StringArray (juce::String (rounds)));
}

} // namespace
