#include "ITunesFixtures.h"

#include "itracks/ITunesLibraryReader.h"
#include "tracks/DateText.h"
#include "tracks/FileUrls.h"

#include "support/OpenWatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace itracks;

namespace
{
struct Read
{
    ITunesLibrary library;
    bool treeRead = false, tracksRead = false;
    std::vector<core::Ref<ITunesTrackModel>> tracks;
    core::XmlStreamFailure failure;
};

/** The tree, then the full read, each with a reader of its own, as the repository runs them. */
void readBoth (const juce::File& file, Read& read)
{
    {
        ITunesLibraryRapidXmlReader tree (read.library);
        read.treeRead = tree.open (file) && tree.readPlaylists();
        if (! read.treeRead)
            read.failure = tree.getFailure();
    }
    ITunesLibraryRapidXmlReader full (read.library);
    read.tracksRead = full.open (file) && full.readTracks();
    read.tracks = full.getTracksRead();
    if (! read.tracksRead && read.failure.reason.isEmpty())
        read.failure = full.getFailure();
}

juce::File writeLibrary (const juce::TemporaryFile& temporary, const std::string& tracks, const std::string& playlists)
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                             "<key>Tracks</key><dict>" + tracks + "</dict><key>Playlists</key><array>" + playlists + "</array></dict></plist>\n";
    temporary.getFile().replaceWithData (text.data(), text.size());
    return temporary.getFile();
}

std::string trackEntry (int id, const std::string& more)
{
    return "<key>" + std::to_string (id) + "</key><dict><key>Track ID</key><integer>" + std::to_string (id) + "</integer>" + more + "</dict>";
}

std::string playlistEntry (int id, const std::string& name, const std::string& more, std::vector<int> items)
{
    std::string text = "<dict><key>Name</key><string>" + name + "</string><key>Playlist ID</key><integer>" + std::to_string (id)
                       + "</integer><key>Playlist Persistent ID</key><string>" + juce::String::toHexString (id).toStdString() + "</string>" + more;
    if (! items.empty())
    {
        text += "<key>Playlist Items</key><array>";
        for (const auto item : items)
            text += "<dict><key>Track ID</key><integer>" + std::to_string (item) + "</integer></dict>";
        text += "</array>";
    }
    return text + "</dict>";
}

std::vector<std::string> namesOf (const std::vector<core::Ref<ITunesPlaylistModel>>& playlists)
{
    std::vector<std::string> names;
    for (const auto& p : playlists)
        names.push_back (p->name.toStdString());
    return names;
}

std::vector<std::int64_t> entriesOf (const ITunesPlaylistModel& playlist)
{
    std::vector<std::int64_t> ids;
    for (const auto& t : playlist.tracks)
        ids.push_back (t->trackId);
    return ids;
}

const ITunesPlaylistModel* named (const std::vector<core::Ref<ITunesPlaylistModel>>& playlists, const char* name)
{
    for (const auto& p : playlists)
        if (p->name == name)
            return p.get();
    return nullptr;
}
} // namespace

TEST (ITunesReader, TheWindowsLibraryGivesItsTracksWithTheirValues)
{
    zindo::test::ITunesFixtures fixtures;
    ASSERT_TRUE (fixtures.isWritten());
    zindo::test::OpenWatch otherFiles (fixtures["Music Library.xml"]);

    Read read;
    readBoth (fixtures["iTunes Music Library.xml"], read);
    ASSERT_TRUE (read.treeRead && read.tracksRead) << read.failure.describe();
    EXPECT_FALSE (otherFiles.wasOpened());

    ASSERT_EQ (read.tracks.size(), 6u);
    for (const auto& t : read.tracks)
        EXPECT_EQ (t->fileFormat, 4) << t->title;

    const auto& first = *read.tracks.front();
    EXPECT_EQ (first.trackId, 187);
    EXPECT_EQ (first.persistentId, 0xA1B2C3D4000000BBull);
    EXPECT_DOUBLE_EQ (first.duration, 208.11);
    EXPECT_EQ (first.producer, "Angus Young, Bon Scott & Malcolm Young");
    EXPECT_EQ (first.fullPath, "Z:/Music/AC DC/Highway to Hell/01 Highway to Hell.m4a");
    EXPECT_EQ (first.fileName, "01 Highway to Hell.m4a");
    EXPECT_EQ (first.size, 6000000);
    EXPECT_EQ (first.sampleRate, 44100.0);
    EXPECT_EQ (first.year, 1979);
    ASSERT_TRUE (first.created.has_value());

    std::vector<int> ratings;
    for (const auto& t : read.tracks)
        ratings.push_back (t->rating);
    EXPECT_EQ (ratings, (std::vector<int> { 26, 51, 76, 128, 153, 255 }));
}

TEST (ITunesReader, TheWindowsLibraryGivesItsVisiblePlaylistTreeWithUniqueNames)
{
    zindo::test::ITunesFixtures fixtures;
    ASSERT_TRUE (fixtures.isWritten());

    for (const char* file : { "iTunes Music Library.xml", "playlists-first.xml" })
    {
        SCOPED_TRACE (file);
        Read read;
        readBoth (fixtures[file], read);
        ASSERT_TRUE (read.treeRead && read.tracksRead) << read.failure.describe();

        EXPECT_EQ (namesOf (read.library.getRootPlaylists (true)).front(), "Library");
        const auto shown = withUniqueNames (read.library.getRootPlaylists (false));
        EXPECT_EQ (namesOf (shown), (std::vector<std::string> { "Downloaded", "Recently Added", "Folder A", "Playlist D", "Music", "Downloaded (1)",
                                                                "Downloaded (2)", "Downloaded (3)" }));

        const auto* smart = named (shown, "Recently Added");
        ASSERT_NE (smart, nullptr);
        EXPECT_TRUE (smart->smart);
        EXPECT_EQ (entriesOf (*smart), (std::vector<std::int64_t> { 192, 191 }));

        const auto* folderA = named (shown, "Folder A");
        ASSERT_NE (folderA, nullptr);
        EXPECT_TRUE (folderA->folder);
        EXPECT_EQ (namesOf (folderA->getChildren (false)), (std::vector<std::string> { "Folder B", "Playlist C" }));
        EXPECT_EQ (namesOf (folderA->getChildren (false)[0]->getChildren (false)), (std::vector<std::string> { "Playlist A", "Playlist B" }));
        EXPECT_TRUE (folderA->getChildren (false)[1]->tracks.empty());

        const auto* d = named (shown, "Playlist D");
        ASSERT_NE (d, nullptr);
        EXPECT_EQ (d->playlistId, 186);
        EXPECT_EQ (entriesOf (*d), (std::vector<std::int64_t> { 187, 188, 189 }));
        EXPECT_EQ (entriesOf (*named (shown, "Downloaded (3)")), (std::vector<std::int64_t> { 190 }));
    }
}

TEST (ITunesReader, MusicAppLocationsArePosixPaths)
{
    zindo::test::ITunesFixtures fixtures;
    ASSERT_TRUE (fixtures.isWritten());
    Read read;
    readBoth (fixtures["Music Library.xml"], read);
    ASSERT_TRUE (read.tracksRead) << read.failure.describe();
    ASSERT_EQ (read.tracks.size(), 4u);
    EXPECT_EQ (read.tracks[1]->fullPath, juce::String::fromUTF8 ("/Users/u/Music/Music/Media.localized/Music/Caf\xC3\xA9 del Mar.mp3"));
    EXPECT_EQ (read.tracks[2]->fileName, juce::String::fromUTF8 ("\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE.mp3"));
    EXPECT_EQ (read.tracks[3]->fileName, juce::String::fromUTF8 ("\xE6\x9D\xB1\xE4\xBA\xAC.mp3"));

    // A folder that carries entries keeps them.
    const auto* crates = named (read.library.getRootPlaylists (false), "Crates");
    ASSERT_NE (crates, nullptr);
    EXPECT_EQ (entriesOf (*crates), (std::vector<std::int64_t> { 1000, 1001 }));
}

TEST (ITunesReader, LocationsBecomeStoredPathsFileNamesAndFormats)
{
    struct Case
    {
        const char* location;
        const char* path;
        const char* fileName;
        int format;
    };

    const Case cases[] = {
        { "file://localhost/C:/Music/My%20Song.mp3", "C:/Music/My Song.mp3", "My Song.mp3", 3 },
        { "file://localhost//NAS/Music/x.m4a", "//NAS/Music/x.m4a", "x.m4a", 4 },
        { "file://localhost/C:/a/%C3%A9.wav", "C:/a/\xC3\xA9.wav", "\xC3\xA9.wav", 1 },
        { "file://localhost/C:/a/%c3%a9.aif", "C:/a/\xC3\xA9.aif", "\xC3\xA9.aif", 2 },
        { "file://localhost/C:/a/%D0%9A%D0%B8%D0%BD%D0%BE.mp4", "C:/a/\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE.mp4", "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE.mp4", 6 },
        { "file://localhost/C:/a/%E6%9D%B1%E4%BA%AC.m4v", "C:/a/\xE6\x9D\xB1\xE4\xBA\xAC.m4v", "\xE6\x9D\xB1\xE4\xBA\xAC.m4v", 16 },
        { "file://localhost/C:/a/Track%20#1?.mp3", "C:/a/Track #1?.mp3", "Track #1?.mp3", 3 },
        { "file://localhost/C:/a/b+c.mov", "C:/a/b+c.mov", "b+c.mov", 13 },
        { "FILE://LOCALHOST/D:/x/Y.AAC", "D:/x/Y.AAC", "Y.AAC", 4 },
        { "file:///Users/u/Music/a.Aiff", "/Users/u/Music/a.Aiff", "a.Aiff", 2 },
        { "file://localhost/Users/u/a.mp3", "/Users/u/a.mp3", "a.mp3", 3 },
        { "file://server/share/a.mp3", "//server/share/a.mp3", "a.mp3", 3 },
        { "C:\\Music\\b.mp3", "C:/Music/b.mp3", "b.mp3", 3 },
        { "file://localhost/C:/a/b.flac", "C:/a/b.flac", "b.flac", 0 },
        { "file://localhost/C:/a/b.ogg", "C:/a/b.ogg", "b.ogg", 0 },
        { "file://localhost/C:/a/b.wma", "C:/a/b.wma", "b.wma", 0 },
        { "file://localhost/C:/a/b.mp3%", "C:/a/b.mp3%", "b.mp3%", 0 },
        { "file://localhost/C:/a/b.mp3%4", "C:/a/b.mp3%4", "b.mp3%4", 0 },
        { "file://localhost/C:/a/b%00c.mp3", "C:/a/b", "b", 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.location);
        const auto path = tracks::pathFromLibraryLocation (c.location);
        EXPECT_EQ (path, juce::String::fromUTF8 (c.path));
        EXPECT_EQ (tracks::fileNameOfLibraryPath (path), juce::String::fromUTF8 (c.fileName));
        EXPECT_EQ (itunes_text::formatOfLocation (c.location), c.format);
    }

    // A Windows path is never made relative to the working folder: the row shows it missing.
    EXPECT_FALSE (juce::File::isAbsolutePath (tracks::pathFromLibraryLocation ("file://localhost/C:/Music/My%20Song.mp3")));
}

TEST (ITunesReader, KindsDroppedTracksIdsAndOrder)
{
    juce::TemporaryFile temporary;
    const auto lossless = "<key>Kind</key><string>Apple Lossless audio file</string>";
    const auto m4a = "<key>Location</key><string>file://localhost/C:/a.m4a</string>";
    const auto file = writeLibrary (
        temporary,
        trackEntry (1, std::string (lossless) + m4a) + trackEntry (2, std::string (m4a) + lossless) + trackEntry (3, lossless)
            + trackEntry (4, "<key>Location</key><string>file://localhost/C:/a.flac</string>")
            + trackEntry (5, "<key>Name</key><string>first</string>" + std::string (m4a))
            + trackEntry (5, "<key>Name</key><string>second</string>" + std::string (m4a))
            + trackEntry (0, m4a)
            + trackEntry (6, std::string (m4a) + "<key>Size</key><integer>5000000000</integer><key>Total Time</key><integer>215000</integer>"),
        playlistEntry (10, "List", "", { 5, 99, 1, 4 })
            + playlistEntry (11, "Orphan", "<key>Parent Persistent ID</key><string>FF</string>", { 1 })
            + playlistEntry (12, "Folder", "<key>Folder</key><true/>", {})
            + playlistEntry (13, "Child", "<key>Parent Persistent ID</key><string>C</string>", { 2 })
            + playlistEntry (14, "Hidden", "<key>Visible</key><false/>", { 2 })
            + playlistEntry (15, "Own parent", "<key>Parent Persistent ID</key><string>f</string>", { 1 })
            + playlistEntry (10, "Same persistent id", "", { 2 }));

    Read read;
    readBoth (file, read);
    ASSERT_TRUE (read.treeRead && read.tracksRead) << read.failure.describe();

    std::vector<std::int64_t> ids;
    for (const auto& t : read.tracks)
        ids.push_back (t->trackId);
    EXPECT_EQ (ids, (std::vector<std::int64_t> { 1, 2, 3, 5, 5, 6 }));
    EXPECT_EQ (read.tracks[0]->fileFormat, 21);
    EXPECT_EQ (read.tracks[1]->fileFormat, 21);
    EXPECT_EQ (read.tracks[2]->fileFormat, 21);
    EXPECT_TRUE (read.tracks[2]->fullPath.isEmpty());
    EXPECT_EQ (read.tracks[5]->size, 5000000000ll);
    EXPECT_DOUBLE_EQ (read.tracks[5]->duration, 215.0);

    const auto roots = read.library.getRootPlaylists (false);
    EXPECT_EQ (namesOf (roots), (std::vector<std::string> { "List", "Folder" }));
    const auto* list = named (roots, "List");
    ASSERT_NE (list, nullptr);
    // The entries are found by persistent id: a later playlist refused for a persistent id
    // already taken gives its entries to the first.
    ASSERT_EQ (entriesOf (*list), (std::vector<std::int64_t> { 5, 1, 2 }));
    EXPECT_EQ (list->tracks[0]->title, "second");
    EXPECT_EQ (namesOf (named (roots, "Folder")->getChildren (false)), (std::vector<std::string> { "Child" }));
    const auto* ownParent = read.library.findPlaylist (15);
    ASSERT_NE (ownParent, nullptr);
    EXPECT_TRUE (ownParent->getChildren (true).empty());
    EXPECT_EQ (namesOf (read.library.getRootPlaylists (true)), (std::vector<std::string> { "List", "Folder", "Hidden" }));
}

TEST (ITunesReader, DatesAreLocalTimeAndSomeTextsHoldNone)
{
    const auto* before = std::getenv ("TZ");
    const std::string saved = before != nullptr ? before : "";

    for (const char* zone : { "UTC", "America/New_York", "Asia/Tokyo" })
    {
        SCOPED_TRACE (zone);
        ::setenv ("TZ", zone, 1);
        ::tzset();

        const auto full = tracks::readDateText ("2013-05-07T21:14:03Z");
        ASSERT_TRUE (full.has_value());
        EXPECT_EQ (full->formatted ("%Y-%m-%d %H:%M:%S"), "2013-05-07 21:14:03");

        const auto ten = tracks::readDateText ("1312312359");
        ASSERT_TRUE (ten.has_value());
        EXPECT_EQ (ten->formatted ("%Y-%m-%d %H:%M:%S"), "2013-12-31 23:59:00");

        // rekordbox's own dates are ten characters too, and no short form.
        const auto day = tracks::readDateText ("2019-03-04");
        ASSERT_TRUE (day.has_value());
        EXPECT_EQ (day->formatted ("%Y-%m-%d %H:%M"), "2019-03-04 00:00");

        EXPECT_FALSE (tracks::readDateText ("1313010000").has_value());
        EXPECT_FALSE (tracks::readDateText ("").has_value());
        EXPECT_FALSE (tracks::readDateText ("0000-01-01T00:00:00Z").has_value());
        EXPECT_EQ (tracks::parseDateText ("1313010000").toMilliseconds(), 0);
    }

    if (before != nullptr)
        ::setenv ("TZ", saved.c_str(), 1);
    else
        ::unsetenv ("TZ");
    ::tzset();
}

TEST (ITunesReader, TextRulesNeverReadPastTheText)
{
    EXPECT_EQ (itunes_text::persistentId ("A1B2-c3d4"), 0xA1B2C3D4ull);
    EXPECT_EQ (itunes_text::persistentId ("FFFFFFFFFFFFFFFF"), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ (itunes_text::integer ("  -42x"), -42);
    EXPECT_EQ (itunes_text::integer ("99999999999999999999999"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ (itunes_text::integer (""), 0);
    EXPECT_EQ (itunes_text::real ("208110"), 208110.0);
    EXPECT_EQ (itunes_text::real ("1e999"), 0.0);

    const std::vector<std::pair<int, int>> ratings { { 10, 26 }, { 20, 51 }, { 30, 76 }, { 50, 128 }, { 60, 153 }, { 100, 255 }, { 0, 0 } };
    for (const auto& [file, shown] : ratings)
        EXPECT_EQ (itunes_text::rating (file), shown) << file;
}

TEST (ITunesReader, ADamagedFileGivesNothingAndNamesTheLine)
{
    zindo::test::ITunesFixtures fixtures;
    ASSERT_TRUE (fixtures.isWritten());
    zindo::test::OpenWatch otherFiles (fixtures["Music Library.xml"]);

    for (const char* name : { "cut.xml", "not-well-formed.xml", "not-utf8.xml", "subset.xml" })
    {
        SCOPED_TRACE (name);
        Read read;
        readBoth (fixtures[name], read);
        EXPECT_FALSE (read.treeRead);
        EXPECT_FALSE (read.tracksRead);
        EXPECT_TRUE (read.library.getRootPlaylists (true).empty());
        EXPECT_TRUE (read.library.getTracks().empty());
        EXPECT_EQ (read.library.getNumPlaylists(), 0u);
        EXPECT_EQ (read.failure.file, fixtures[name].getFullPathName());
        EXPECT_GT (read.failure.line, 1);
        EXPECT_TRUE (read.failure.reason.isNotEmpty());
    }

    EXPECT_FALSE (otherFiles.wasOpened());
}

TEST (ITunesReader, AStopDuringTheTracksKeepsThemAndReadsNoEntries)
{
    zindo::test::ITunesFixtures fixtures;
    ASSERT_TRUE (fixtures.isWritten());

    struct StopAfterTwo final : ITunesLibraryReaderListener
    {
        void trackRead (ITunesLibraryReader* reader, int index, int count, ITunesTrackModel*) override
        {
            indexes.push_back (index);
            EXPECT_GT (count, index);
            if (indexes.size() == 2)
                reader->stop();
        }
        void playlistRead (ITunesLibraryReader*, int, int, ITunesPlaylistModel*) override {}
        std::vector<int> indexes;
    } listener;

    ITunesLibrary library;
    {
        ITunesLibraryRapidXmlReader tree (library);
        ASSERT_TRUE (tree.open (fixtures["iTunes Music Library.xml"]) && tree.readPlaylists());
    }
    ITunesLibraryRapidXmlReader full (library);
    full.addListener (&listener);
    ASSERT_TRUE (full.open (fixtures["iTunes Music Library.xml"]));
    EXPECT_TRUE (full.readTracks());
    EXPECT_EQ (listener.indexes, (std::vector<int> { 0, 1 }));
    EXPECT_EQ (library.getTracks().size(), 2u);
    for (const auto& p : library.getRootPlaylists (true))
        EXPECT_TRUE (p->tracks.empty()) << p->name;
}
