// The tablet's web API from the request text to the answer text, on a real collection file:
// windows, page reading and its marks, the answer documents byte for byte, the request parser,
// the deck actions and the GET of listed files.

#include "velqa/krelix/web/KrelixActionPerformer.h"
#include "velqa/krelix/web/VelqaHttpServer.h"

#include "support/JuceShutdownAtEnd.h"
#include "support/OpenWatch.h"
#include "sqlite_wrapper/StatementLog.h"
#include "stuff/Rows.h"
#include "vmod/CommandFactories.h"
#include "stuff/Query.h"
#include "tracks-db/CollectionFixture.h"

#include "WebTestSupport.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <sys/stat.h>

using collection_files::musicRow;

namespace
{
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The processor time this thread has used, in ms: the work of an answer, which the scheduling of
// a loaded machine does not lengthen.
double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) * 1000.0 + static_cast<double> (t.tv_nsec) / 1.0e6;
}

// True when xmllint reads the text as a well-formed document (or the tool is missing).
bool wellFormed (const juce::String& text)
{
    if (! juce::File ("/usr/bin/xmllint").existsAsFile())
        return true;
    juce::TemporaryFile file (".xml");
    file.getFile().replaceWithText (text, false, false, nullptr);
    juce::ChildProcess lint;
    if (! lint.start (juce::StringArray { "/usr/bin/xmllint", "--noout", file.getFile().getFullPathName() }))
        return false;
    lint.waitForProcessToFinish (10000);
    return lint.getExitCode() == 0;
}

juce::MemoryBlock pngOf (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics (image).fillAll (colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// The collection of these tests:
//   1 "Tom & <Jerry>"  Ann  A1  House  127.5   artwork: a 200 x 200 PNG
//   2 "Two"            Bob  NULL Techno 120    artwork: bytes that are no image
//   3 "Three"          NULL A2  House  0
//   4 .. 12 "Filler n" Cid  A3  Pop    130 + n
// Playlists: "Set" (tracks 2, 1, 2: one track twice), "a&lt;b" (typed as such).
struct WebApi : collection_files::OpenCollection
{
    void SetUp() override
    {
        juce::StringArray seed { musicRow (1, "name, artist, album, genre, bpm", "'Tom & <Jerry>', 'Ann', 'A1', 'House', 127.5"),
                                 musicRow (2, "name, artist, genre, bpm", "'Two', 'Bob', 'Techno', 120"),
                                 musicRow (3, "name, album, genre, bpm", "'Three', 'A2', 'House', 0") };
        for (int n = 4; n <= 12; ++n)
            seed.add (musicRow (n, "name, artist, album, genre, bpm",
                                "'Filler " + juce::String (n) + "', 'Cid', 'A3', 'Pop', " + juce::String (130 + n)));
        seed.add ("INSERT INTO Playlists (id, name) VALUES (1, 'Set'), (2, 'a&lt;b')");
        seed.add ("INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) VALUES (2, 1, 1), (1, 1, 2), (2, 1, 3)");
        open (seed);

        const auto png = pngOf (200, 200, juce::Colours::orange);
        setArtwork (1, png.getData(), png.getSize());
        setArtwork (2, "not an image at all", 19);

        server.setCollection (collection);
        server.openCollection();
    }

    void setArtwork (int id, const void* data, std::size_t size)
    {
        sqlite_wrapper::Statement update (*database, "UPDATE Music SET artwork=? WHERE id=" + juce::String (id));
        ASSERT_TRUE (database->prepare (update));
        update.bindBlob (data, (int) size);
        update.step();
    }

    std::string post (const std::string& body) { return server.answerPost (body); }

    std::string list (const std::string& tab, const std::string& more = {})
    {
        return post ("<KRELIX_Collection><Query_type>full</Query_type><Tab>" + tab + "</Tab>" + more + "</KRELIX_Collection>");
    }

    std::string page (int offset, int size, const std::string& type = "tracks", const std::string& more = {})
    {
        return post ("<KRELIX_Collection><Request_ID>7</Request_ID><Query_type>offset</Query_type><File_Size>" + std::to_string (size)
                     + "</File_Size><Offset type='" + type + "'>" + std::to_string (offset) + "</Offset>" + more + "</KRELIX_Collection>");
    }

    std::vector<int> slots()
    {
        std::vector<int> result;
        for (const auto& r : server.getTrackRecords())
            result.push_back (r.slot);
        return result;
    }

    velqa::VelqaHttpServer server;
};

//==============================================================================
TEST (WebApiText, EscapingDecodingAndBase64)
{
    using S = velqa::VelqaHttpServer;
    EXPECT_EQ (S::xmlEscape ("a&b<c>'\""), "a&amp;b&lt;c&gt;&apos;&quot;");
    EXPECT_EQ (S::xmlUnescape ("a&amp;b&lt;c&gt;&apos;&quot;"), "a&b<c>'\"");
    EXPECT_EQ (S::xmlUnescape (S::xmlEscape ("typed &lt; text")), "typed &lt; text");

    const struct
    {
        std::string in, out;
    } decodings[] = {
        { "a%20b", "a b" },
        { "%C3%A9", "\xC3\xA9" },
        { "%c3%a9", "\xC3\xA9" },
        { "%4G", std::string ("\x04", 1) },
        { "%GG", std::string ("\0", 1) },
        { "end%", "end%" },
        { "end%4", "end%4" },
        { "a+b", "a+b" },
    };
    for (const auto& d : decodings)
        EXPECT_EQ (S::percentDecode (d.in), d.out) << d.in;

    const char* const plain[] = { "", "f", "fo", "foo", "foobar" };
    const char* const coded[] = { "", "Zg==", "Zm8=", "Zm9v", "Zm9vYmFy" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (S::base64Encode (plain[i], std::strlen (plain[i])), coded[i]) << plain[i];
}

TEST (WebApiText, NumbersIgnoreTheLocale)
{
    const auto* old = std::setlocale (LC_ALL, nullptr);
    const std::string saved = old != nullptr ? old : "C";
    std::setlocale (LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ (velqa::VelqaHttpServer::formatNumber (127.5), "127.5");
    EXPECT_EQ (velqa::VelqaHttpServer::formatNumber (120), "120");
    EXPECT_EQ (velqa::VelqaHttpServer::formatNumber (1.0 / 3.0), "0.333333333");
    std::setlocale (LC_ALL, saved.c_str());
}

//==============================================================================
TEST_F (WebApi, WindowsAreCentredAndClampedSoThatNoLimitIsNegative)
{
    const struct
    {
        int size, cell, offset, total, start, count;
    } cases[] = {
        { 10, 0, 0, 100, 0, 10 },   { 10, 0, 1000, 100, 96, 4 },  { 10, 0, 1000, 3, 0, 3 },
        { 0, 0, 0, 100, 0, 1 },     { -5, 0, 0, 100, 0, 1 },      { 1000000000, 0, 0, 100, 0, 100 },
        { 10, 0, -50, 100, 0, 10 }, { 10, 2147483647, 2147483647, 100, 96, 4 }, { 10, 0, 0, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        auto& r = server.getRequest();
        r.pageSize = c.size;
        r.cellNumber = c.cell;
        r.offset = c.offset;
        // The total of a table of that many rows.
        database->exec ("DROP TABLE IF EXISTS Counted");
        database->exec ("CREATE TABLE Counted AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT "
                        + juce::String (c.total) + ") SELECT x FROM n WHERE " + juce::String (c.total) + " > 0");
        server.countRows ("Counted");
        server.computeWindow();
        EXPECT_EQ (server.getWindowStart(), c.start) << c.size << " " << c.offset << " " << c.total;
        EXPECT_EQ (server.getWindowCount(), c.count) << c.size << " " << c.offset << " " << c.total;
    }

    sqlite_wrapper::StatementLog::start();
    list ("collection", "<Search></Search>");
    for (const auto size : { 0, -5, 1000000000 })
        page (0, size);
    for (const auto& text : sqlite_wrapper::StatementLog::statementsOn (file))
        EXPECT_FALSE (text.contains ("LIMIT -")) << text;
    sqlite_wrapper::StatementLog::stop();
}

TEST_F (WebApi, EachRowIsAnsweredOnceWithItsSlot)
{
    EXPECT_EQ (list ("collection", "<Search></Search>"), declaration + "<collection>\n     <total>12</total>\n</collection>");

    page (0, 4);
    EXPECT_EQ (slots(), (std::vector<int> { 0, 1, 2, 3 }));
    page (0, 4);
    EXPECT_TRUE (server.getTrackRecords().empty()) << "the same window again";
    // Offset 4 with page size 4 is centred on row 4: rows 3 to 6, of which 3 went before.
    page (4, 4);
    EXPECT_EQ (slots(), (std::vector<int> { 4, 5, 6 }));

    // The playlist that holds track 2 twice delivers both of its rows.
    list ("collection_playlist_tracks", "<Playlist>Set</Playlist>");
    EXPECT_EQ (server.getTotal(), 3);
    // One row per page: marking the first row's track would mark its second row too.
    std::vector<int> ids, rowSlots;
    for (int offset = 0; offset < 3; ++offset)
    {
        page (offset, 1);
        for (const auto& r : server.getTrackRecords())
        {
            ids.push_back (r.id);
            rowSlots.push_back (r.slot);
        }
    }
    EXPECT_EQ (ids, (std::vector<int> { 2, 1, 2 }));
    EXPECT_EQ (rowSlots, (std::vector<int> { 0, 1, 2 }));
}

TEST_F (WebApi, ThumbnailsOfTheArtwork)
{
    list ("collection", "<Search></Search>");
    page (0, 20);
    const auto& records = server.getArtworkRecords();
    ASSERT_EQ (records.size(), 12u);

    juce::MemoryBlock picture, cleared;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const auto& track = server.getTrackRecords()[i];
        if (track.id == 1)
            picture = records[i].png;
        else if (track.id == 2)
            cleared = records[i].png;
        else
            EXPECT_EQ (records[i].png.getSize(), 0u) << "no artwork, no thumbnail";
    }

    const auto decoded = juce::ImageFileFormat::loadFrom (picture.getData(), picture.getSize());
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.getWidth(), 62);
    EXPECT_EQ (decoded.getHeight(), 61);
    EXPECT_EQ (decoded.getPixelAt (30, 30).getRed(), juce::Colours::orange.getRed());

    // Not an image: the cleared thumbnail.
    const auto blank = juce::ImageFileFormat::loadFrom (cleared.getData(), cleared.getSize());
    ASSERT_TRUE (blank.isValid());
    EXPECT_EQ (blank.getWidth(), 62);
    EXPECT_EQ (blank.getPixelAt (30, 30).getBrightness(), 0.0f);
    EXPECT_EQ (cleared, velqa::VelqaHttpServer::makeThumbnail ("xx", 2));
}

TEST_F (WebApi, PlaylistNamesAreMarkedSentWhateverTheyHold)
{
    EXPECT_EQ (list ("collection_playlists"), declaration + "<playlists>\n     <total>2</total>\n</playlists>");
    EXPECT_EQ (page (0, 10, "playlists"),
               declaration + "<playlists>\n<request_id>7</request_id>\n  <playlist>Set</playlist>\n  <playlist>a&amp;lt;b</playlist>\n</playlists>");
    EXPECT_EQ (page (0, 10, "playlists"), declaration + "<playlists>\n<request_id>7</request_id>\n</playlists>");
}

//==============================================================================
TEST_F (WebApi, TheTotalAnswerByteForByte)
{
    database->exec ("INSERT INTO Music (id, fullpath, name) WITH RECURSIVE n(x) AS (SELECT 100 UNION ALL SELECT x + 1 FROM n LIMIT 238) "
                    "SELECT x, '/music/n' || x, 'N' FROM n");
    const auto answer = list ("collection", "<Search></Search>");
    EXPECT_EQ (answer, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection>\n     <total>250</total>\n</collection>");
    EXPECT_TRUE (wellFormed (answer));
}

TEST_F (WebApi, TheTrackElementByteForByteUnderAGermanLocale)
{
    const auto* old = std::setlocale (LC_ALL, nullptr);
    const std::string saved = old != nullptr ? old : "C";
    std::setlocale (LC_ALL, "de_DE.UTF-8");

    list ("collection", "<Search>Jerry</Search>");
    const auto answer = page (0, 10);
    std::setlocale (LC_ALL, saved.c_str());

    EXPECT_EQ (answer, declaration
                           + "<collection>\n<request_id>7</request_id>\n"
                             "    <track id='1'>\n"
                             "        <slot>0</slot>\n"
                             "        <zindo_id>1</zindo_id>\n"
                             "        <name>Tom &amp; &lt;Jerry&gt;</name>\n"
                             "        <artist>Ann</artist>\n"
                             "        <album>A1</album>\n"
                             "        <genre>House</genre>\n"
                             "        <fullpath>/music/1.mp3</fullpath>\n"
                             "        <bpm>127.5</bpm>\n"
                             "        <duration>60</duration>\n"
                             "    </track>\n"
                             "</collection>");
    EXPECT_TRUE (wellFormed (answer));
}

TEST_F (WebApi, CriteriaPagesWriteTheUnknownEntryOnTheLastPageOnly)
{
    const std::string criteria = "<KRELIX_Collection><Query_type>criteria</Query_type><Criteria name='1'>artist</Criteria>"
                                 "<Criteria name='2'>album</Criteria></KRELIX_Collection>";
    post (criteria);
    EXPECT_EQ (list ("collection", "<Level>1</Level>"), declaration + "<criterias>\n     <total>4</total>\n</criterias>");
    // The value list in its order: NULL (track 3), Ann, Bob, Cid. A page of 2 from row 0: the
    // empty value is not written, and its flag makes the position the first row id - 2.
    const auto first = page (0, 2, "criterias");
    EXPECT_EQ (first, declaration + "<criterias>\n<request_id>7</request_id>\n  <criteria>Ann</criteria>\n  <from>-1</from>\n</criterias>");
    const auto last = page (2, 2, "criterias");
    EXPECT_EQ (last, declaration
                         + "<criterias>\n<request_id>7</request_id>\n  <criteria>Bob</criteria>\n  <criteria>Cid</criteria>\n"
                           "  <criteria>Unknown Artist</criteria>\n  <from>1</from>\n</criterias>");
    EXPECT_EQ (page (2, 2, "criterias"), declaration + "<criterias>\n<request_id>7</request_id>\n  <from>-1</from>\n</criterias>");
    for (const auto& text : { first, last })
        EXPECT_TRUE (wellFormed (text));

    // An unknown value met on an early page is not carried to the next level.
    list ("collection", "<Level>1</Level>");
    page (0, 2, "criterias");
    list ("collection", "<Level value='Ann'>2</Level>");
    EXPECT_EQ (page (0, 10, "criterias"),
               declaration + "<criterias>\n<request_id>7</request_id>\n  <criteria>A1</criteria>\n  <from>0</from>\n</criterias>");
}

TEST_F (WebApi, TemposAreAnsweredAsRangesOfTen)
{
    database->exec ("UPDATE Music SET bpm = CASE id WHEN 1 THEN 118.5 WHEN 2 THEN 121 WHEN 3 THEN 0 WHEN 4 THEN 130 ELSE 145.2 END");
    post ("<KRELIX_Collection><Query_type>criteria</Query_type><Criteria name='1'>bpm</Criteria></KRELIX_Collection>");
    list ("collection", "<Level>1</Level>");
    // The window does not apply to tempos: all of them come in one page.
    const auto answer = page (0, 1, "criterias");
    EXPECT_EQ (answer, declaration
                           + "<criterias>\n<request_id>7</request_id>\n"
                             "  <criteria>110 to 120</criteria>\n  <criteria>120 to 130</criteria>\n  <criteria>130 to 140</criteria>\n"
                             "  <criteria>140 to 150</criteria>\n  <criteria>Unknown BPM</criteria>\n</criterias>");
    EXPECT_TRUE (wellFormed (answer));

    // Going back up to the tempo level from BackCriteria lists the tempos as values with ids.
    page (0, 10, "criterias", "<Reload_Criteria>1</Reload_Criteria>");
    EXPECT_EQ (server.getCriteriaValues(), juce::StringArray ({ "0.0", "118.5", "121.0", "130.0", "145.2" }));
    EXPECT_EQ (server.getCriteriaRowIds(), (std::vector<int> { 1, 2, 3, 4, 5 }));
}

TEST_F (WebApi, ArtworkAnswersListTheRecordsBetweenTheSlotsOnce)
{
    // Thumbnails of various sizes at slots 5 to 8.
    list ("collection", "<Search></Search>");
    juce::Random random (7);
    juce::Image noise (juce::Image::RGB, 200, 200, false);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            noise.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
    juce::MemoryOutputStream noisy;
    juce::PNGImageFormat().writeImageToStream (noise, noisy);
    setArtwork (7, noisy.getData(), noisy.getDataSize());
    const auto orange = pngOf (50, 50, juce::Colours::orange);
    setArtwork (8, orange.getData(), orange.getSize());
    list ("collection", "<Search></Search>");
    page (6, 4); // rows 5 to 8 (ids 6 to 9)

    const auto request = [&] (const std::string& slots)
    { return post ("<KRELIX_Collection><Query_type>artwork</Query_type>" + slots + "</KRELIX_Collection>"); };

    const auto& records = server.getArtworkRecords();
    ASSERT_EQ (records.size(), 4u);
    const auto bytes7 = records[1].png.getSize(); // slot 6, id 7: noise
    ASSERT_GE (bytes7, 401u);
    ASSERT_LE (bytes7, 19999u) << "the noisy thumbnail is within the sent sizes";
    const auto base64 = velqa::VelqaHttpServer::base64Encode (records[1].png.getData(), bytes7);

    EXPECT_EQ (server.findArtworkRecord (6), 1);
    EXPECT_EQ (server.findArtworkRecord (99), -1);
    const auto answer = request ("<Artwork_Slot>5</Artwork_Slot><Artwork_Slot>8</Artwork_Slot>");
    EXPECT_EQ (answer, declaration + "<artworks>\n"
                                     "    <artwork id='5'>\n        <data></data>\n    </artwork>\n"
                                     "    <artwork id='6'>\n        <data>" + base64 + "</data>\n    </artwork>\n"
                                     "    <artwork id='7'>\n        <data></data>\n    </artwork>\n"
                                     "    <artwork id='8'>\n        <data></data>\n    </artwork>\n"
                                     "</artworks>");
    EXPECT_TRUE (wellFormed (answer));
    EXPECT_EQ (request ("<Artwork_Slot>5</Artwork_Slot><Artwork_Slot>8</Artwork_Slot>"), declaration + "<artworks>\n</artworks>");
    EXPECT_EQ (server.findArtworkRecord (6), -1) << "sent";

    // The widest range walks the records, not the integers, and answers at once: a walk of the
    // 2^31 integers takes seconds of processor time.
    const auto start = threadCpuMs();
    EXPECT_EQ (request ("<Artwork_Slot>0</Artwork_Slot><Artwork_Slot>2147483647</Artwork_Slot>"), declaration + "<artworks>\n</artworks>");
    EXPECT_LT (threadCpuMs() - start, 1000.0);
}

TEST_F (WebApi, FixedAnswers)
{
    const auto notify = [&] (const std::string& text)
    { return post ("<KRELIX_Collection><Query_type>notification</Query_type><Notification>" + text + "</Notification></KRELIX_Collection>"); };
    EXPECT_EQ (notify ("itunes"), "<answer_itunes>NO</answer_itunes>");
    EXPECT_EQ (notify ("other"), "");
    server.iTunesDatabaseReady (nullptr, 0);
    EXPECT_EQ (notify ("itunes"), "<answer_itunes>EMPTY</answer_itunes>");
    EXPECT_EQ (post ("not xml"), "<error>Parsing</error>");
    EXPECT_EQ (list ("itunes"), "<error>iTunesDB</error>");
    EXPECT_EQ (post ("<KRELIX_Collection><Query_type>loadA</Query_type><Track_ID>1</Track_ID></KRELIX_Collection>"),
               "<error>iTunesDB</error>") << "still in iTunes mode";
    EXPECT_TRUE (server.swapActionQueues().empty());

    sqlite_wrapper::Database copy (folder.file ("iTunesKRELIX.db"));
    ASSERT_TRUE (copy.open());
    server.iTunesDatabaseReady (&copy, 0);
    EXPECT_EQ (notify ("itunes"), "<answer_itunes>YES</answer_itunes>");
}

//==============================================================================
TEST_F (WebApi, ParsingKeepsAndResetsTheRightFields)
{
    auto& r = server.getRequest();
    list ("collection");

    // Track_ID before Query_type is a list element, and ignored.
    post ("<KRELIX_Collection><Query_type>loadA</Query_type><Track_ID>5</Track_ID></KRELIX_Collection>");
    post ("<KRELIX_Collection><Track_ID>9</Track_ID><Query_type>loadA</Query_type></KRELIX_Collection>");
    EXPECT_EQ (r.trackIdToLoad, 5);

    // "full" and "partial" choose no kind.
    ASSERT_TRUE (server.parseRequest ("<KRELIX_Collection><Query_type>partial</Query_type><Tab>collection_playlist_tracks</Tab>"
                                      "<Playlist>P</Playlist><Smartlist>S</Smartlist><Search>a  b</Search><Sort order='desc'>bpm</Sort>"
                                      "<Level value='x'>4</Level></KRELIX_Collection>"));
    EXPECT_FALSE (r.full);
    EXPECT_EQ (r.listType, "collection_playlist_tracks");
    EXPECT_EQ (r.playlistName, "P");
    EXPECT_EQ (r.smartlistName, "S");
    EXPECT_EQ (r.searchWords, (std::vector<std::string> { "a", "b" }));
    EXPECT_TRUE (r.sortGiven);
    EXPECT_FALSE (r.ascending);
    EXPECT_EQ (r.level, 4);
    EXPECT_EQ (r.valueLevel4, "x");

    ASSERT_TRUE (server.parseRequest ("<KRELIX_Collection><Search></Search></KRELIX_Collection>"));
    EXPECT_EQ (r.searchWords, (std::vector<std::string> { "" }));
    EXPECT_FALSE (r.sortGiven) << "per request";
    EXPECT_EQ (r.playlistName, "P") << "kept";

    ASSERT_TRUE (server.parseRequest ("<KRELIX_Collection><Query_type>criteria</Query_type><Criteria name='1'></Criteria>"
                                      "<Criteria name='2'>genre</Criteria></KRELIX_Collection>"));
    EXPECT_EQ (r.criteriaCount, 1);

    // Saturating integers; the Unknown entries are the empty value.
    ASSERT_TRUE (server.parseRequest ("<KRELIX_Collection><Request_ID>99999999999</Request_ID><Level value='Unknown Genre'>2</Level>"
                                      "</KRELIX_Collection>"));
    EXPECT_EQ (r.requestId, 2147483647);
    EXPECT_EQ (r.valueLevel2, "");
    ASSERT_TRUE (server.parseRequest ("<KRELIX_Collection><Request_ID> -12x</Request_ID></KRELIX_Collection>"));
    EXPECT_EQ (r.requestId, -12);
}

TEST_F (WebApi, CriteriaLevelsAndGoingBackUp)
{
    // A single criterion: its value's tracks come straight as level 4.
    post ("<KRELIX_Collection><Query_type>criteria</Query_type><Criteria name='1'>genre</Criteria><Criteria name='2'></Criteria>"
          "</KRELIX_Collection>");
    EXPECT_EQ (list ("collection", "<Level>1</Level>"), declaration + "<criterias>\n     <total>3</total>\n</criterias>");
    EXPECT_EQ (list ("collection", "<Level value='House'>4</Level>"), declaration + "<collection>\n     <total>2</total>\n</collection>");

    // A list without a Level is no criteria list, whatever came before.
    EXPECT_EQ (list ("collection", "<Search>Three</Search>"), declaration + "<collection>\n     <total>1</total>\n</collection>");

    // Back up to level 1: BackCriteria is made once for pages of the same Reload_Criteria level.
    const std::string back = "<Reload_Criteria>1</Reload_Criteria>";
    page (0, 10, "criterias", back);
    EXPECT_EQ (server.getCriteriaValues(), juce::StringArray ({ "House", "Pop", "Techno" })) << server.getCriteriaValues().joinIntoString ("|");
    page (0, 10, "criterias", back);
    EXPECT_TRUE (server.getCriteriaValues().isEmpty()) << "sent before";
}

TEST_F (WebApi, BodiesThatDoNotParseChangeNothing)
{
    list ("collection_playlists");
    const auto tableBefore = server.getCurrentTableName();
    const auto typeBefore = server.getRequest().listType;

    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "<a>";
    for (int i = 0; i < 100; ++i)
        deep += "</a>";
    std::string many = "<KRELIX_Collection><Query_type>artwork</Query_type>";
    for (int i = 0; i < 1001; ++i)
        many += "<Artwork_Slot>1</Artwork_Slot>";
    many += "</KRELIX_Collection>";

    const std::string bodies[] = {
        "plain text",
        "<Other><Tab>collection</Tab></Other>",
        "<KRELIX_Collection><Tab>%C3%28</Tab></KRELIX_Collection>",
        "<?xml version='1.0'?><!DOCTYPE KRELIX_Collection><KRELIX_Collection><Tab>collection</Tab></KRELIX_Collection>",
        "<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;\">]><KRELIX_Collection><Tab>&lol2;</Tab></KRELIX_Collection>",
        "<KRELIX_Collection><Tab>collection</Tab>" + deep + "</KRELIX_Collection>",
        many,
    };
    for (const auto& body : bodies)
    {
        const auto start = threadCpuMs();
        EXPECT_EQ (post (body), "<error>Parsing</error>") << body.substr (0, 80);
        EXPECT_LT (threadCpuMs() - start, 1000.0);
    }
    EXPECT_EQ (server.getRequest().listType, typeBefore);
    EXPECT_EQ (server.getCurrentTableName(), tableBefore);
}

TEST_F (WebApi, TitlesWithAmpersandsAndHeartsAndUtf8Survive)
{
    database->exec (juce::String::fromUTF8 ("INSERT INTO Playlists (id, name) VALUES (3, 'R&B <3'), (4, 'x&amp;y'), (5, '\xC3\xA9t\xC3\xA9')"));
    database->exec ("INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) VALUES (1, 3, 1), (3, 4, 1), (4, 5, 1)");
    const struct
    {
        std::string sent;
        int track;
    } cases[] = { { "R&B <3", 1 }, { "x&amp;y", 3 }, { "%C3%A9t%C3%A9", 4 } };
    for (const auto& c : cases)
    {
        list ("collection_playlist_tracks", "<Playlist>" + c.sent + "</Playlist>");
        EXPECT_EQ (server.getTotal(), 1) << c.sent;
        page (0, 10);
        ASSERT_EQ (server.getTrackRecords().size(), 1u) << c.sent;
        EXPECT_EQ (server.getTrackRecords()[0].id, c.track);
    }
    EXPECT_EQ (server.getRequest().playlistName, "\xC3\xA9t\xC3\xA9");
}

//==============================================================================
TEST_F (WebApi, LoadsAndPreviewsQueueTheirUrisInOrder)
{
    list ("collection");
    for (const auto& body : { "<Query_type>loadA</Query_type><Track_ID>3</Track_ID>", "<Query_type>loadB</Query_type><Track_ID>4</Track_ID>",
                              "<Query_type>preview</Query_type><Track_ID>5</Track_ID>",
                              "<Query_type>preview</Query_type><Track_ID>5</Track_ID><Action>pause</Action>" })
        EXPECT_EQ (post (std::string ("<KRELIX_Collection>") + body + "</KRELIX_Collection>"), "");

    const auto& actions = server.swapActionQueues();
    ASSERT_EQ (actions.size(), 4u);
    const auto music = stuff::Uri (collection->getSchemeKey(), stuff::Path ("/Music"));
    const int targets[] = { 0, 1, 2, 2 };
    const char* const ids[] = { "@ in @{ @3 }", "@ in @{ @4 }", "@ in @{ @5 }" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (actions[(std::size_t) i].target, targets[i]);
        EXPECT_EQ (actions[(std::size_t) i].uri, music);
        ASSERT_TRUE (actions[(std::size_t) i].uri.hasQuery());
        EXPECT_EQ (actions[(std::size_t) i].uri.getQuery()->serialize().removeCharacters (" "), juce::String (ids[i]).removeCharacters (" "));
    }
    EXPECT_TRUE (actions[3].uri.isEmpty()) << "pause empties the preview";
    EXPECT_TRUE (actions[0].uri.toString().startsWith ("database-tracks://")) << actions[0].uri.toString();

    // A list of playlists names no track.
    list ("collection_playlists");
    post ("<KRELIX_Collection><Query_type>loadA</Query_type><Track_ID>3</Track_ID></KRELIX_Collection>");
    const auto& none = server.swapActionQueues();
    ASSERT_EQ (none.size(), 1u);
    EXPECT_TRUE (none[0].uri.isEmpty());
}

TEST_F (WebApi, AnItunesLoadNamesTheTrackByItsPersistentId)
{
    sqlite_wrapper::Database copy (folder.file ("iTunesKRELIX.db"));
    ASSERT_TRUE (copy.open());
    ASSERT_TRUE (copy.exec ("CREATE TABLE Music (id INTEGER PRIMARY KEY, itunesID INTEGER, name TEXT, artist TEXT, album TEXT, genre TEXT, "
                            "fullpath TEXT UNIQUE, bpm REAL, duration REAL, persistentID, artwork BLOB DEFAULT 0)"));
    ASSERT_TRUE (copy.exec ("INSERT INTO Music (id, name, fullpath, persistentID) VALUES (4, 'Far', '/i/far.mp3', 'F1E2D3C4B5A69788')"));
    server.iTunesDatabaseReady (&copy, 1);

    EXPECT_EQ (list ("itunes", "<Search></Search>"), declaration + "<collection>\n     <total>1</total>\n</collection>");
    EXPECT_EQ (post ("<KRELIX_Collection><Query_type>loadB</Query_type><Track_ID>4</Track_ID></KRELIX_Collection>"), "");
    const auto& actions = server.swapActionQueues();
    ASSERT_EQ (actions.size(), 1u);
    EXPECT_EQ (actions[0].target, 1);
    EXPECT_EQ (actions[0].uri.getScheme(), "itunes-tracks");
    EXPECT_EQ (actions[0].uri.getPath().toString(), "/Music");
    ASSERT_TRUE (actions[0].uri.hasQuery());
    EXPECT_TRUE (actions[0].uri.getQuery()->serialize().contains ("@" + juce::String ((juce::uint64) 0xF1E2D3C4B5A69788ull)))
        << actions[0].uri.getQuery()->serialize();

    // While no collection is usable a POST changes nothing and gets no answer.
    server.setCollectionUsable (false);
    EXPECT_EQ (list ("collection_playlists"), "");
}

TEST_F (WebApi, AtMost64ActionsWaitBetweenTwoTurns)
{
    web_tests::TraceRecorder traces;
    list ("collection");
    for (int i = 0; i < 70; ++i)
        post ("<KRELIX_Collection><Query_type>loadA</Query_type><Track_ID>" + std::to_string (i + 1) + "</Track_ID></KRELIX_Collection>");
    auto& actions = server.swapActionQueues();
    ASSERT_EQ (actions.size(), 64u);
    EXPECT_TRUE (actions.back().uri.getQuery()->serialize().contains ("@64"));
    EXPECT_EQ (server.getDroppedActions(), 6);
    int lines = 0;
    for (const auto& message : traces.messages)
        lines += message.contains ("deck actions") ? 1 : 0;
    EXPECT_EQ (lines, 1) << traces.text();
    actions.clear();

    post ("<KRELIX_Collection><Query_type>loadA</Query_type><Track_ID>1</Track_ID></KRELIX_Collection>");
    EXPECT_EQ (server.swapActionQueues().size(), 1u) << "the next turn takes new actions again";
}

TEST_F (WebApi, TheActionPerformerLoadsThroughTheLoadCommandAtItsNextTurn)
{
    struct Owner final : velqa::KrelixActionOwner
    {
        velqa::VelqaHttpServer* server = nullptr;
        std::vector<velqa::KrelixLoadAction>& swapActionQueues() override { return server->swapActionQueues(); }
        void setPreviewRows (const core::Ref<stuff::Rows>& rows) override
        {
            previews.push_back (rows != nullptr ? rows->getSize() : -1);
        }
        std::vector<int> previews;
    } owner;
    owner.server = &server;

    // The load command's own factory; the program installs the desk's command there.
    struct Load
    {
        stuff::Uri uri;
        int deck;
        std::uint8_t force, audio, video;
    };
    std::vector<Load> loads;
    vmod::getLoadPlayerCommandFactory()->install ([&] (const stuff::Uri& uri, int deck, std::uint8_t f, std::uint8_t a, std::uint8_t v)
                                                  {
                                                      loads.push_back ({ uri, deck, f, a, v });
                                                      return std::unique_ptr<lube::Command>();
                                                  });

    velqa::KrelixActionPerformer performer (owner);
    list ("collection");
    post ("<KRELIX_Collection><Query_type>loadB</Query_type><Track_ID>2</Track_ID></KRELIX_Collection>");
    post ("<KRELIX_Collection><Query_type>loadA</Query_type><Track_ID>1</Track_ID></KRELIX_Collection>");
    post ("<KRELIX_Collection><Query_type>preview</Query_type><Track_ID>1</Track_ID><Action>pause</Action></KRELIX_Collection>");
    EXPECT_TRUE (loads.empty()) << "nothing loads on the request's thread";

    const auto start = juce::Time::getMillisecondCounter();
    while (loads.size() < 2 && juce::Time::getMillisecondCounter() - start < 5000)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    vmod::getLoadPlayerCommandFactory()->install ({});

    ASSERT_EQ (loads.size(), 2u);
    EXPECT_EQ (loads[0].deck, 1);
    EXPECT_EQ (loads[1].deck, 0);
    EXPECT_EQ (loads[1].uri.getQuery()->serialize().removeCharacters (" "), "@in@{@1}");
    EXPECT_EQ ((int) loads[1].force, 0) << "a playing deck is kept when Security Mode says so";
    EXPECT_EQ ((int) loads[1].audio, 1);
    EXPECT_EQ ((int) loads[1].video, 1);
    EXPECT_EQ (owner.previews, (std::vector<int> { -1 }));
}

//==============================================================================
TEST_F (WebApi, OnlyFilesListedInAMusicTableAreServed)
{
    collection_files::TempFolder files;
    const auto listed = files.file ("listed.wav");
    const auto onlyItunes = files.file ("itunes.wav");
    const auto decoy = files.file ("decoy.wav");
    const auto folderTrack = files.file ("folder.wav");
    const auto fifo = files.file ("fifo.wav");
    for (const auto& f : { listed, onlyItunes, decoy })
        f.replaceWithText ("RIFF");
    folderTrack.createDirectory();
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto path = listed.getFullPathName();
    for (const auto& row : juce::StringArray { "'" + path + "'", "'relative/listed.wav'", "'C:\\Music\\listed.wav'", "'" + folderTrack.getFullPathName() + "'",
                             "'" + fifo.getFullPathName() + "'", "'" + files.file ("sub").getFullPathName() + "/../decoy2.wav'" })
        ASSERT_TRUE (database->exec ("INSERT INTO Music (fullpath) VALUES (" + row + ")")) << row;

    sqlite_wrapper::Database copy (folder.file ("iTunesKRELIX.db"));
    ASSERT_TRUE (copy.open());
    ASSERT_TRUE (copy.exec ("CREATE TABLE Music (id INTEGER PRIMARY KEY, fullpath TEXT UNIQUE)"));
    ASSERT_TRUE (copy.exec ("INSERT INTO Music (fullpath) VALUES ('" + onlyItunes.getFullPathName() + "')"));
    server.iTunesDatabaseReady (&copy, 1);

    zindo::test::OpenWatch watch (decoy);
    ASSERT_TRUE (watch.isWatching());

    const auto get = [&] (const juce::String& target)
    {
        velqa::HttpServerRequest request;
        request.target = target;
        server.handleRequest (request);
        return request.isFile ? request.answer : juce::String ("<text>" + request.answer + ">");
    };
    const auto encoded = [] (const juce::String& text) { return "/" + juce::URL::addEscapeChars (text, false); };

    EXPECT_EQ (get (encoded (path)), path);
    EXPECT_EQ (get ("/" + path), path);
    EXPECT_EQ (get (encoded (onlyItunes.getFullPathName())), onlyItunes.getFullPathName());

    const juce::String refused[] = {
        "/etc/passwd",
        "//etc/passwd",
        "/..%2F..%2Fetc%2Fpasswd",
        encoded (files.folder.getFullPathName() + "/../" + files.folder.getFullPathName().fromLastOccurrenceOf ("/", false, false) + "/decoy.wav"),
        encoded (path) + "%00",
        encoded (path.toUpperCase()),
        "/relative/listed.wav",
        "/" + juce::URL::addEscapeChars ("C:\\Music\\listed.wav", false),
        "",
    };
    for (const auto& target : refused)
        EXPECT_EQ (get (target), "<text>>") << target;
    EXPECT_FALSE (watch.wasOpened());

    // A listed path that is now a folder or a FIFO is named, and the writer answers 404 at once.
    for (const auto& f : { folderTrack, fifo })
    {
        velqa::HttpServerRequest request;
        request.target = encoded (f.getFullPathName());
        server.handleRequest (request);
        ASSERT_TRUE (request.isFile);
        struct Sink final : velqa::HttpByteSink
        {
            bool write (const void* data, int size) override
            {
                text += juce::String::fromUTF8 ((const char*) data, size);
                return true;
            }
            juce::String text;
        } sink;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        velqa::HttpResponseWriting::write (request, sink);
        EXPECT_TRUE (sink.text.contains ("404")) << sink.text;
        // A FIFO opened for reading would never return; the answer itself takes microseconds,
        // which a loaded machine's scheduling stretches to a few hundred ms at most.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000.0);
    }
}

} // namespace
