// The iTunes work copy of the tablet server, made from libraries written by
// make_itunes_library.py (Python's plistlib) into a private data folder.

#include "velqa/krelix/web/ITunesParser.h"
#include "velqa/krelix/web/VelqaHttpServer.h"

#include "sqlite_wrapper/Database.h"
#include "support/MessageLoop.h"
#include "support/OpenWatch.h"
#include "trace/Traces.h"
#include "tracks-db/CollectionFiles.h"

#include "WebTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using collection_files::query;

namespace
{

juce::StringArray utf8 (std::initializer_list<const char*> lines)
{
    juce::StringArray texts;
    for (const auto* line : lines)
        texts.add (juce::String (juce::CharPointer_UTF8 (line)));
    return texts;
}

bool run (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    return process.start (arguments) && process.waitForProcessToFinish (120000) && process.getExitCode() == 0;
}

// What the server records on its owner.
struct RecordingOwner final : velqa::WebCollectionLink
{
    void parseItunesLibrary() override {}
    void startItunesArtworkPass() override {}
    void setItunesTrackCount (int count) override { trackCount = count; }
    void setItunesCopyExists (bool exists) override { copyExists = exists; }
    void setItunesArtworkDone (bool done) override { artworkDone = done; }
    bool isItunesArtworkDone() const override { return artworkDone; }

    std::atomic<int> trackCount { -7 };
    std::atomic<bool> copyExists { false }, artworkDone { false };
};

struct ItunesCopy : ::testing::Test
{
    ItunesCopy()
    {
        folder.createDirectory();
        server.setWebCollection (&owner);
    }
    ~ItunesCopy() override
    {
        parser.reset();
        database.reset();
        folder.deleteRecursively();
    }

    juce::File makeLibrary (const juce::StringArray& arguments)
    {
        const auto file = folder.getChildFile ("library.xml");
        juce::StringArray command { ZINDO_PYTHON, ZINDO_ITUNES_LIBRARY_SCRIPT, file.getFullPathName() };
        command.addArray (arguments);
        EXPECT_TRUE (run (command));
        return file;
    }

    juce::File copyFile() const { return dataFolder.getChildFile ("iTunesKRELIX.db"); }

    // Runs a full parse to its end; answers what it wrote to the standard output.
    std::string parse (const juce::File& library, std::uint64_t maximumBytes = std::uint64_t (1) << 30)
    {
        database = std::make_unique<sqlite_wrapper::Database> (copyFile());
        parser = std::make_unique<velqa::ITunesParser>();
        parser->setLibraryFile (library.getFullPathName());
        parser->setDatabaseFile (copyFile().getFullPathName());
        parser->setDatabase (database.get());
        parser->setServer (&server);
        parser->setMaximumFileBytes (maximumBytes);
        testing::internal::CaptureStdout();
        parser->startThread();
        EXPECT_TRUE (parser->waitForThreadToExit (60000));
        return testing::internal::GetCapturedStdout();
    }

    juce::StringArray sql (const juce::String& text) { return query (*database, text); }

    RecordingOwner owner;
    juce::File folder = juce::File::createTempFile ("itunes-copy");
    juce::File dataFolder = folder.getChildFile ("data");
    velqa::VelqaHttpServer server;
    std::unique_ptr<sqlite_wrapper::Database> database;
    std::unique_ptr<velqa::ITunesParser> parser;
};

TEST_F (ItunesCopy, TheLibraryBecomesThreeTablesInTheDataFolder)
{
    const auto out = parse (makeLibrary ({ "fixture" }));
    EXPECT_NE (out.find ("\n>> Parsing iTunes tracks : ended !\n"), std::string::npos) << out;
    EXPECT_NE (out.find ("\n>> Parsing iTunes artworks : ended !\n"), std::string::npos) << out;
    ASSERT_TRUE (copyFile().existsAsFile());
    EXPECT_TRUE (server.isItunesReady());
    EXPECT_FALSE (server.isItunesParsing());
    EXPECT_EQ (server.getItunesDatabase(), database.get());
    EXPECT_EQ (dataFolder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file stays";

    EXPECT_EQ (sql ("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"),
               juce::StringArray ({ "Music", "Playlists", "PlaylistsTracks" }));
    EXPECT_EQ (sql ("SELECT sql FROM sqlite_master WHERE name='Music'"),
               juce::StringArray ("CREATE TABLE Music (id INTEGER PRIMARY KEY,itunesID INTEGER,name TEXT,artist TEXT,album TEXT,"
                                  "genre TEXT,fullpath TEXT UNIQUE,bpm REAL,duration REAL,persistentID,artwork BLOB DEFAULT 0)"));

    EXPECT_EQ (sql ("SELECT id || ' ' || itunesID || ' ' || name || ' ' || fullpath || ' ' || bpm || ' ' || "
                    "ifnull(duration, '-') || ' ' || ifnull(persistentID, '-') || ' ' || quote(artwork) FROM Music ORDER BY id"),
               utf8 ({
                   "1 101 Caf\xc3\xa9 & <Bar> /home/u/Music/a b.mp3 0.0 215.0 00000000000000A1 NULL",
                   "2 102 Tempo 999 /home/u/x.mp3 999.0 0.0 00000000000000A2 NULL",
                   "3 106 Second 106 /home/u/second106.mp3 0.0 0.0 00000000000000A7 NULL",
                   "4 108 Lower /home/u/caf\xc3\xa9.mp3 0.0 0.0 - NULL",
                   "5 109 Upper /home/u/CAF\xc3\xa9.mp3 0.0 0.0 - NULL",
                   "6 110 Hash /home/u/a#b?c.mp3 0.0 0.0 - NULL",
               }));
    EXPECT_EQ (parser->getTrackCount(), 8)
        << "every track with a path counts: the second of /home/u/x.mp3 and the first 106, replaced, have no row";

    EXPECT_EQ (sql ("SELECT itunesID || ' ' || name || ' ' || persistentID FROM Playlists ORDER BY itunesID"),
               utf8 ({ "1 Library 00000000000000B1", "3 Child \xc3\xa9 00000000000000C1",
                                    "4 Child &< 00000000000000C2" }))
        << "the folder goes, its children stay";
    EXPECT_EQ (sql ("SELECT playlistitunesID || ':' || trackitunesID || '@' || trackNo FROM PlaylistsTracks ORDER BY id"),
               juce::StringArray ({ "1:101@1", "1:102@2", "3:102@1", "3:101@2", "4:106@1" }))
        << "the entry of Track ID 999, which the library does not hold, is skipped";
}

TEST_F (ItunesCopy, ItunesListsAreBuiltOnTheCopyAndItsWorkTablesDroppedOnce)
{
    parse (makeLibrary ({ "fixture" }));
    ASSERT_TRUE (server.isItunesReady());
    auto& r = server.getRequest();
    r = {};
    r.listType = "itunes_playlist_tracks";
    r.playlistName = juce::String (juce::CharPointer_UTF8 ("Child \xc3\xa9")).toStdString();
    server.buildWorkTable();
    EXPECT_EQ (server.getTotal(), 2);
    EXPECT_EQ (sql ("SELECT name FROM '" + server.getCurrentTableName() + "'"), utf8 ({ "Tempo 999", "Caf\xc3\xa9 & <Bar>" }))
        << "in the playlist's order";

    r = {};
    r.listType = "itunes";
    r.searchGiven = true;
    r.searchWords = { "tempo" };
    server.buildWorkTable();
    EXPECT_EQ (server.getTotal(), 1);
    // A work table of the connection: the copy's file does not hold it.
    EXPECT_EQ (sql ("SELECT name FROM sqlite_temp_master WHERE name LIKE 'KRELIXTable%'"), juce::StringArray ("KRELIXTable2"));
    EXPECT_TRUE (sql ("SELECT name FROM sqlite_master WHERE name LIKE 'KRELIXTable%'").isEmpty());

    server.dropItunesWorkTables();
    EXPECT_TRUE (sql ("SELECT name FROM sqlite_temp_master WHERE name LIKE 'KRELIX%' UNION ALL "
                      "SELECT name FROM sqlite_master WHERE name LIKE 'KRELIX%'").isEmpty());
    database->exec ("CREATE TABLE KRELIXTable3 (id)");
    server.dropItunesWorkTables();
    EXPECT_EQ (sql ("SELECT name FROM sqlite_master WHERE name LIKE 'KRELIX%'"), juce::StringArray ("KRELIXTable3")) << "once per server";
}

TEST_F (ItunesCopy, LocationsBecomePathsOfThisMachineOrNothing)
{
    struct Case
    {
        const char* location;
        const char* path;
    };
    const Case cases[] = {
        { "file://localhost/home/u/Music/a%20b.mp3", "/home/u/Music/a b.mp3" },
        { "file://localhost/home/u/%c3%a9.mp3", "/home/u/\xc3\xa9.mp3" },
        { "file://localhost/home/u/%C3%A9.mp3", "/home/u/\xc3\xa9.mp3" },
        { "File://LocalHost/home/u/x.mp3", "/home/u/x.mp3" },
        { "file://localhost/home/u/a#b.mp3", "/home/u/a#b.mp3" },
        { "file://localhost/home/u/a?b.mp3", "/home/u/a?b.mp3" },
        { "file:///home/u/x.mp3", "/home/u/x.mp3" },
        { "file://localhost/C:/Music/w.mp3", "" },
        { "file://localhost/home/u/n%00ul.mp3", "" },
        { "Music/relative.mp3", "" },
        { "http://example.com/stream.mp3", "" },
        { "file://server/share/x.mp3", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (velqa::ITunesParser::locationToPath (c.location), juce::String (juce::CharPointer_UTF8 (c.path))) << c.location;
}

TEST_F (ItunesCopy, LibrariesThatCannotBeReadCountAsEmptyAndLeaveNoCopy)
{
    const auto good = makeLibrary ({ "fixture" }).loadFileAsString();
    const auto cut = good.substring (0, good.indexOf ("Second 106"));
    struct Case
    {
        const char* title;
        std::string bytes;
        std::uint64_t bound;
        const char* reason;
    };
    const std::string dtd = "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e \"x\">]><plist><dict><key>Tracks</key><dict/></dict></plist>";
    const Case cases[] = {
        { "missing file", "", 0, "cannot be opened" },
        { "root that is not plist", "<?xml version=\"1.0\"?><library><dict/></library>", 1 << 30, "not a property list" },
        { "file cut in the middle of a track", cut.toStdString(), 1 << 30, "" },
        { "bytes that are not UTF-8", good.replace ("Tempo 999", "Tempo \xff").toStdString(), 1 << 30, "" },
        { "internal DTD subset declaring entities", dtd, 1 << 30, "" },
        { "file above the size bound", good.toStdString(), 1 << 20, "larger than" },
    };
    // The bytes case needs a byte that is no UTF-8: written raw.
    std::string raw = good.toStdString();
    raw.replace (raw.find ("Tempo 999"), 9, "Tempo \xff\xfe");

    for (auto c : cases)
    {
        SCOPED_TRACE (c.title);
        const auto library = folder.getChildFile ("damaged.xml");
        library.deleteFile();
        if (std::string (c.title) == "bytes that are not UTF-8")
            c.bytes = raw;
        if (std::string (c.title) == "file above the size bound")
            while (c.bytes.size() <= (1u << 20))
                c.bytes.insert (c.bytes.find ("<dict>"), std::string (4096, ' '));
        if (c.bound != 0)
            ASSERT_TRUE (library.replaceWithData (c.bytes.data(), c.bytes.size()));

        server.iTunesDatabaseReady (nullptr, 0);
        web_tests::TraceRecorder traces;
        const auto out = parse (library, c.bound != 0 ? c.bound : 1 << 30);
        EXPECT_NE (out.find ("\n>> iTunes parse error...\n"), std::string::npos) << out;
        EXPECT_EQ (out.find ("ended !"), std::string::npos) << out;
        EXPECT_TRUE (server.isItunesEmpty());
        EXPECT_FALSE (owner.copyExists);
        EXPECT_FALSE (server.isItunesReady());
        EXPECT_FALSE (server.isItunesParsing());
        EXPECT_FALSE (copyFile().exists());
        EXPECT_EQ (dataFolder.getNumberOfChildFiles (juce::File::findFiles), 0) << "no half-built copy";
        const auto trace = traces.text();
        EXPECT_TRUE (trace.contains (library.getFullPathName() + ":")) << trace;
        EXPECT_TRUE (trace.contains (c.reason)) << trace;
    }
}

TEST_F (ItunesCopy, TheDocumentTypeLineIsAcceptedAndItsSystemIdentifierNeverRead)
{
    const auto other = folder.getChildFile ("PropertyList-1.0.dtd");
    ASSERT_TRUE (other.replaceWithText ("<!ENTITY e \"x\">"));
    auto text = makeLibrary ({ "fixture" }).loadFileAsString();
    ASSERT_TRUE (text.contains ("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    const auto library = folder.getChildFile ("local-dtd.xml");
    ASSERT_TRUE (library.replaceWithText (text.replace ("http://www.apple.com/DTDs/PropertyList-1.0.dtd", other.getFullPathName())));

    zindo::test::OpenWatch watch (other);
    ASSERT_TRUE (watch.isWatching());
    parse (library);
    EXPECT_FALSE (watch.wasOpened());
}

// MP3s with a 500 x 500 JPEG cover (ffmpeg), and one without.
struct ItunesArtwork : ItunesCopy
{
    juce::File makeMp3 (const juce::String& name, bool cover)
    {
        const auto file = folder.getChildFile (name);
        juce::StringArray command { "ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=0.5" };
        if (cover)
            command.addArray ({ "-f", "lavfi", "-i", "color=c=red:s=500x500:d=1", "-frames:v", "1", "-map", "0:a", "-map", "1:v",
                                "-c:v", "mjpeg", "-id3v2_version", "3", "-metadata:s:v", "comment=Cover (front)",
                                "-disposition:v", "attached_pic" });
        command.addArray ({ "-c:a", "libmp3lame", file.getFullPathName() });
        EXPECT_TRUE (run (command)) << command.joinIntoString (" ");
        return file;
    }
};

TEST_F (ItunesArtwork, TracksWithEmbeddedCoversGet100By100Pngs)
{
    const auto withCover = makeMp3 ("with cover.mp3", true);
    const auto without = makeMp3 ("without.mp3", false);
    const auto out = parse (makeLibrary ({ "covers", withCover.getFullPathName(), without.getFullPathName() }));
    EXPECT_NE (out.find ("\n>> Parsing iTunes artworks : ended !\n"), std::string::npos) << out;
    EXPECT_TRUE (owner.artworkDone);
    EXPECT_TRUE (owner.copyExists);
    EXPECT_EQ (owner.trackCount, 2);

    sqlite_wrapper::Statement select (*database, "SELECT id,artwork FROM Music ORDER BY id");
    ASSERT_TRUE (database->prepare (select));
    ASSERT_TRUE (select.step() && select.hasRow());
    int length = 0;
    const auto* bytes = select.readBlob (length);
    ASSERT_GT (length, 0);
    juce::MemoryInputStream png (bytes, (size_t) length, false);
    EXPECT_TRUE (juce::PNGImageFormat().canUnderstand (png));
    png.setPosition (0);
    const auto image = juce::PNGImageFormat().decodeImage (png);
    EXPECT_EQ (image.getWidth(), 100);
    EXPECT_EQ (image.getHeight(), 100);
    EXPECT_GT (image.getPixelAt (50, 50).getRed(), 200) << "the red cover";

    ASSERT_TRUE (select.step() && select.hasRow());
    select.readBlob (length);
    EXPECT_EQ (length, 0) << "no cover, no thumbnail";
}

TEST_F (ItunesArtwork, AStoppedPassKeepsNoThumbnailAndIsNotDone)
{
    const auto cover = makeMp3 ("cover.mp3", true);
    juce::StringArray files;
    for (int i = 0; i < 400; ++i)
    {
        const auto link = folder.getChildFile ("link " + juce::String (i) + ".mp3");
        ASSERT_TRUE (cover.createSymbolicLink (link, true));
        files.add (link.getFullPathName());
    }
    juce::StringArray arguments { "covers" };
    arguments.addArray (files);
    parse (makeLibrary (arguments));
    ASSERT_TRUE (server.isItunesReady());
    ASSERT_TRUE (database->exec ("UPDATE Music SET artwork = NULL"));
    owner.artworkDone = false;

    // An artwork-only pass, stopped once it has stored its first thumbnail: it is held there
    // until the stop is asked for (30 s at most), so the stop comes in the middle of the pass
    // however fast the pass runs against this thread.
    velqa::ITunesParser artwork;
    artwork.setArtworkPassOnly (true);
    artwork.setDatabase (database.get());
    artwork.setServer (&server);
    artwork.setTrackCount (400);
    juce::WaitableEvent firstStored;
    artwork.setThumbnailObserverForTesting ([&]
    {
        firstStored.signal();
        zindo::test::waitUntil ([&] { return artwork.threadShouldExit(); }, 30000, 1);
    });
    const auto stored = [this] { return sql ("SELECT COUNT(*) FROM Music WHERE length(artwork) > 0")[0].getIntValue(); };
    artwork.startThread();
    ASSERT_TRUE (firstStored.wait (30000)) << "no thumbnail stored";
    ASSERT_GT (stored(), 0);
    ASSERT_LT (stored(), 400) << "the pass ended before the stop";
    artwork.stopThread (10000);
    EXPECT_EQ (stored(), 0) << "nothing of the stopped pass is kept";
    EXPECT_FALSE (owner.artworkDone) << "the owner starts it again later";
    EXPECT_EQ (database->getTransactionDepth(), 0);
}

} // namespace
