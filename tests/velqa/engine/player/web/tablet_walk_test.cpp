// The tablet's browsing over loopback with curl, as the tablet app walks it: a server of the web
// collection on 127.0.0.1 and a free port, the tablet's address 127.0.0.1, a collection file of
// the test's own. Every answer must be well-formed XML, and hostile requests must change nothing.

#include "support/FakeKrelix.h"
#include "support/JuceShutdownAtEnd.h"
#include "support/MessageLoop.h"
#include "velqa/engine/player/ui/WebCollection.h"

#include "lube/IdRegistry.h"
#include "sqlite_wrapper/Database.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionRepository.h"
#include "sqlite_wrapper/Statement.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
int freeLoopbackPort()
{
    juce::StreamingSocket probe;
    return probe.createListener (0, "127.0.0.1") ? probe.getBoundPort() : 0;
}

juce::String run (const juce::StringArray& command, int timeoutMs = 20000)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return "<not started>";
    auto out = process.readAllProcessOutput();
    process.waitForProcessToFinish (timeoutMs);
    return out;
}

bool wellFormed (const juce::String& text)
{
    juce::TemporaryFile file (".xml");
    file.getFile().replaceWithText (text, false, false, nullptr);
    juce::ChildProcess lint;
    if (! lint.start (juce::StringArray { "xmllint", "--noout", file.getFile().getFullPathName() }))
        return false;
    lint.waitForProcessToFinish (10000);
    return lint.getExitCode() == 0;
}

struct TabletWalk : ::testing::Test
{
    void SetUp() override
    {
        for (const auto* tool : { "/usr/bin/curl", "/usr/bin/xmllint", "/usr/bin/sqlite3" })
            if (! juce::File (tool).existsAsFile())
                GTEST_SKIP() << tool << " is not installed";

        juce::MessageManager::getInstance();
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        module = krelix::Module::getInstance();

        folder.createDirectory();
        const auto file = folder.getChildFile ("main.zindodb");
        song = folder.getChildFile ("song one.wav");
        song.replaceWithText ("RIFF....WAVEfmt the bytes of a short file");
        {
            tracks_db::CollectionDatabase database (file);
            bool firstRun = false;
            ASSERT_TRUE (database.openCollection (firstRun));
            const char* const genres[] = { "House", "Techno", "Pop", nullptr };
            for (int i = 1; i <= 200; ++i)
            {
                const auto* genre = genres[i % 4];
                ASSERT_TRUE (database.exec ("INSERT INTO Music (id, name, artist, album, genre, fullpath, bpm, duration) VALUES ("
                                            + juce::String (i) + ", 'Track " + juce::String (i) + "', 'Artist " + juce::String (i % 7)
                                            + "', 'Album " + juce::String (i % 5) + "', "
                                            + (genre != nullptr ? "'" + juce::String (genre) + "'" : juce::String ("NULL")) + ", '"
                                            + (i == 1 ? song.getFullPathName() : "/music/" + juce::String (i) + ".mp3") + "', "
                                            + juce::String (100 + i % 50) + ".5, 180)"));
            }
            ASSERT_TRUE (database.exec ("INSERT INTO Playlists (id, name) VALUES (1, 'Warm up'), (2, 'Peak')"));
            ASSERT_TRUE (database.exec ("INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) VALUES (5, 1, 1), (6, 1, 2), (5, 1, 3), (9, 2, 1)"));
        }

        // The totals the walk must answer, from the file before the program opens it.
        const auto count = [&] (const char* sql) { return run ({ "sqlite3", file.getFullPathName(), sql }).trim().getIntValue(); };
        musicCount = count ("SELECT COUNT(*) FROM Music");
        houseCount = count ("SELECT COUNT(*) FROM Music WHERE genre = 'House'");
        genreValues = count ("SELECT COUNT(*) FROM (SELECT genre FROM Music GROUP BY genre)");
        searchCount = count ("SELECT COUNT(*) FROM Music WHERE genre LIKE '%techno%' OR name LIKE '%techno%'");
        ASSERT_EQ (musicCount, 200);

        collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        programCollection.setValue (collection);

        port = freeLoopbackPort();
        web = std::make_unique<velqa::WebCollection>();
        web->setServerPort (port);
        web->setServerBindAddress ("127.0.0.1");
        web->setDataFolder (folder);
        web->setItunesLibraryFile (folder.getChildFile ("none.xml").getFullPathName());
        ASSERT_TRUE (web->collectionInput.connectTo (programCollection, true));
        tablet = std::make_unique<zindo::test::TabletSession> (*module, false, "127.0.0.1");
        ASSERT_NE (web->getServer(), nullptr);
        ASSERT_TRUE (web->getServer()->isRunning());
        web->getServer()->setAcceptPacingMs (0);
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return web->getServer()->isCollectionUsable(); }, 5000));
    }

    void TearDown() override
    {
        tablet.reset();
        web.reset();
        programCollection.setValue (nullptr);
        collection = nullptr;
        krelix::Module::resetInstanceForTesting();
        folder.deleteRecursively();
    }

    /** Posts the request document, percent-encoded as the tablet sends it; the answer's body. */
    juce::String post (const juce::String& document, double* seconds = nullptr)
    {
        juce::TemporaryFile body;
        body.getFile().replaceWithText (juce::URL::addEscapeChars (document, true), false, false, nullptr);
        const auto out = run ({ "curl", "-s", "-m", "10", "-w", "\n%{http_code} %{time_total}", "--data-binary",
                                "@" + body.getFile().getFullPathName(), "http://127.0.0.1:" + juce::String (port) + "/" });
        const auto status = out.fromLastOccurrenceOf ("\n", false, false);
        if (seconds != nullptr)
            *seconds = status.fromFirstOccurrenceOf (" ", false, false).getDoubleValue();
        EXPECT_TRUE (status.startsWith ("202")) << out;
        return out.upToLastOccurrenceOf ("\n", false, false);
    }

    juce::String request (const juce::String& inner, double* seconds = nullptr)
    {
        auto answer = post ("<KRELIX_Collection><Request_ID>1</Request_ID>" + inner + "</KRELIX_Collection>", seconds);
        if (answer.isNotEmpty())
        {
            EXPECT_TRUE (wellFormed (answer)) << answer;
        }
        return answer;
    }

    static int totalOf (const juce::String& answer)
    {
        return answer.fromFirstOccurrenceOf ("<total>", false, false).upToFirstOccurrenceOf ("</total>", false, false).getIntValue();
    }

    int countMusic()
    {
        auto& database = collection->getCollectionRepository()->getDatabase();
        sqlite_wrapper::Statement count (database, "SELECT COUNT(*) FROM Music");
        return database.prepare (count) && count.step() && count.hasRow() ? count.getInt() : -1;
    }
    juce::String integrity()
    {
        auto& database = collection->getCollectionRepository()->getDatabase();
        sqlite_wrapper::Statement check (database, "PRAGMA integrity_check");
        return database.prepare (check) && check.step() && check.hasRow() ? check.getText() : juce::String();
    }

    juce::File folder = juce::File::createTempFile ("tablet-walk");
    juce::File song;
    int musicCount = 0, houseCount = 0, genreValues = 0, searchCount = 0;
    core::Ref<tracks_db::Collection> collection;
    pipes::RefConnectionPort<core::Ref<tracks_db::Collection>> programCollection;
    krelix::Module* module = nullptr;
    int port = 0;
    std::unique_ptr<velqa::WebCollection> web;
    std::unique_ptr<zindo::test::TabletSession> tablet;
};

TEST_F (TabletWalk, BrowsingTheCollectionPageByPage)
{
    // The whole collection (an empty search), its pages and their artwork.
    const auto all = request ("<Query_type>full</Query_type><Tab>collection</Tab><Search></Search>");
    EXPECT_EQ (totalOf (all), musicCount) << all;
    juce::StringArray seen;
    // Each page is centred on its offset; the last one is moved back to end at the last row.
    for (int offset = 0; offset <= 210; offset += 30)
    {
        const auto page = request ("<Query_type>offset</Query_type><File_Size>30</File_Size><Offset type='tracks'>"
                                   + juce::String (offset) + "</Offset>");
        EXPECT_TRUE (page.startsWith ("<?xml")) << page;
        for (auto rest = page; rest.contains ("<zindo_id>"); rest = rest.fromFirstOccurrenceOf ("</zindo_id>", false, false))
            seen.addIfNotAlreadyThere (rest.fromFirstOccurrenceOf ("<zindo_id>", false, false).upToFirstOccurrenceOf ("</zindo_id>", false, false));
    }
    EXPECT_EQ (seen.size(), musicCount) << "every row once";
    EXPECT_TRUE (request ("<Query_type>artwork</Query_type><Artwork_Slot>0</Artwork_Slot><Artwork_Slot>29</Artwork_Slot>").contains ("<artworks>"));

    // A new sort of the same list.
    const auto sorted = request ("<Query_type>partial</Query_type><Sort order='desc'>name</Sort>");
    EXPECT_EQ (totalOf (sorted), musicCount);
    EXPECT_TRUE (request ("<Query_type>offset</Query_type><File_Size>1</File_Size><Offset type='tracks'>0</Offset>")
                     .contains ("<name>Track 99</name>"));

    // A search.
    EXPECT_EQ (totalOf (request ("<Query_type>full</Query_type><Tab>collection</Tab><Search>techno</Search>")), searchCount);

    // Playlists and the tracks of one, a track twice.
    EXPECT_EQ (totalOf (request ("<Query_type>full</Query_type><Tab>collection_playlists</Tab>")), 2);
    EXPECT_TRUE (request ("<Query_type>offset</Query_type><Offset type='playlists'>0</Offset>").contains ("<playlist>Warm up</playlist>"));
    EXPECT_EQ (totalOf (request ("<Query_type>full</Query_type><Tab>collection_playlist_tracks</Tab><Playlist>Warm up</Playlist>")), 3);
    const auto warmUp = request ("<Query_type>offset</Query_type><File_Size>10</File_Size><Offset type='tracks'>0</Offset>");
    EXPECT_EQ (warmUp.indexOf ("<zindo_id>5<") >= 0 && warmUp.lastIndexOf ("<zindo_id>5<") > warmUp.indexOf ("<zindo_id>5<"), true)
        << "both rows of the track held twice: " << warmUp;

    // Criteria: genre, then artist, then album; levels 1 to 4 and back up.
    request ("<Query_type>criteria</Query_type><Criteria name='1'>genre</Criteria><Criteria name='2'>artist</Criteria>"
             "<Criteria name='3'>album</Criteria>");
    EXPECT_EQ (totalOf (request ("<Query_type>full</Query_type><Tab>collection</Tab><Level>1</Level>")), genreValues);
    const auto genres = request ("<Query_type>offset</Query_type><File_Size>10</File_Size><Offset type='criterias'>0</Offset>");
    EXPECT_TRUE (genres.contains ("<criteria>House</criteria>")) << genres;
    EXPECT_TRUE (genres.contains ("<criteria>Unknown Genre</criteria>")) << genres;
    const auto level2 = request ("<Query_type>full</Query_type><Level value='House'>2</Level>");
    EXPECT_GT (totalOf (level2), 0);
    request ("<Query_type>offset</Query_type><File_Size>10</File_Size><Offset type='criterias'>0</Offset>");
    request ("<Query_type>full</Query_type><Level value='Artist 0'>3</Level>");
    const auto albums = request ("<Query_type>offset</Query_type><File_Size>10</File_Size><Offset type='criterias'>0</Offset>");
    const auto album = albums.fromFirstOccurrenceOf ("<criteria>", false, false).upToFirstOccurrenceOf ("</criteria>", false, false);
    const auto tracks = request ("<Query_type>full</Query_type><Level value='" + album + "'>4</Level>");
    EXPECT_GT (totalOf (tracks), 0) << tracks;
    const auto back = request ("<Query_type>offset</Query_type><File_Size>10</File_Size><Offset type='criterias'>0</Offset>"
                               "<Reload_Criteria>1</Reload_Criteria>");
    EXPECT_TRUE (back.contains ("<criteria>House</criteria>")) << back;

    // The House tracks, through the unknown-free path of a single criterion.
    request ("<Query_type>criteria</Query_type><Criteria name='1'>genre</Criteria><Criteria name='2'></Criteria><Criteria name='3'></Criteria>");
    EXPECT_EQ (totalOf (request ("<Query_type>full</Query_type><Tab>collection</Tab><Level value='House'>4</Level>")), houseCount);

    // The listed file, byte for byte; an unlisted one is the empty answer.
    const auto got = run ({ "curl", "-s", "-m", "10", "http://127.0.0.1:" + juce::String (port) + "/"
                                                           + juce::URL::addEscapeChars (song.getFullPathName(), false) });
    EXPECT_EQ (got, song.loadFileAsString());
    EXPECT_EQ (run ({ "curl", "-s", "-m", "10", "--path-as-is", "http://127.0.0.1:" + juce::String (port) + "/..%2F..%2Fetc%2Fpasswd" }), "");
}

TEST_F (TabletWalk, InjectionAttemptsChangeNothing)
{
    const juce::String attempts[] = {
        "<Query_type>full</Query_type><Tab>collection</Tab><Search>x' OR '1'='1</Search>",
        "<Query_type>full</Query_type><Tab>collection</Tab><Search>a</Search><Sort order='asc'>genre\"); DROP TABLE Music; --</Sort>",
        "<Query_type>criteria</Query_type><Criteria name='1'>genre\"); DROP TABLE Music; --</Criteria>",
        "<Query_type>full</Query_type><Tab>collection</Tab><Level>1</Level>",
        "<Query_type>full</Query_type><Tab>collection_playlist_tracks</Tab><Playlist>a'; DELETE FROM Music; --</Playlist>",
        "<Query_type>criteria</Query_type><Criteria name='1'>bpm</Criteria><Criteria name='2'>genre</Criteria>",
        "<Query_type>full</Query_type><Tab>collection</Tab><Level value='120 to 130; DROP TABLE Music'>2</Level>",
        "<Query_type>offset</Query_type><File_Size>10</File_Size><Offset type='tracks'>0</Offset>",
    };
    for (const auto& attempt : attempts)
    {
        const auto answer = request (attempt);
        EXPECT_FALSE (answer.contains ("error")) << attempt << "\n" << answer;
    }
    EXPECT_EQ (countMusic(), musicCount);
    EXPECT_EQ (integrity(), "ok");
}

TEST_F (TabletWalk, HostileBodiesAreAnsweredAtOnce)
{
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "<a>";
    for (int i = 0; i < 100; ++i)
        deep += "</a>";
    juce::String slots;
    for (int i = 0; i < 300; ++i)
        slots << "<Artwork_Slot>" << i << "</Artwork_Slot>";

    request ("<Query_type>full</Query_type><Tab>collection</Tab><Search></Search>");
    request ("<Query_type>offset</Query_type><File_Size>30</File_Size><Offset type='tracks'>0</Offset>");

    const struct
    {
        const char* title;
        juce::String document, expected;
    } cases[] = {
        { "billion laughs",
          "<?xml version='1.0'?><!DOCTYPE lolz [<!ENTITY lol 'lol'><!ENTITY lol1 '&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;'>"
          "<!ENTITY lol2 '&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;'><!ENTITY lol3 '&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;'>]>"
          "<KRELIX_Collection><Search>&lol3;</Search></KRELIX_Collection>",
          "<error>Parsing</error>" },
        { "nested 100 deep", "<KRELIX_Collection>" + juce::String (deep) + "</KRELIX_Collection>", "<error>Parsing</error>" },
        { "slots 0 and 2147483647",
          "<KRELIX_Collection><Query_type>artwork</Query_type><Artwork_Slot>0</Artwork_Slot><Artwork_Slot>2147483647</Artwork_Slot>"
          "</KRELIX_Collection>",
          {} },
        { "300 slots", "<KRELIX_Collection><Query_type>artwork</Query_type>" + slots + "</KRELIX_Collection>", {} },
    };
    for (const auto& c : cases)
    {
        double seconds = 0;
        const auto answer = post (c.document, &seconds);
        if (c.expected.isNotEmpty())
            EXPECT_EQ (answer, c.expected) << c.title;
        else
            EXPECT_TRUE (wellFormed (answer)) << c.title << answer;
        // Loose on a busy machine, a fifth of the 10 s or more a walk of the 2^31 slots keeps the
        // answer; the figures are printed for the record.
        EXPECT_LT (seconds, 2.0) << c.title;
        std::cout << "[ figure ] " << c.title << ": " << juce::String (seconds * 1000.0, 1) << " ms\n";
    }
    EXPECT_EQ (countMusic(), musicCount);
}

} // namespace
