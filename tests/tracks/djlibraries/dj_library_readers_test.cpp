#include "DjLibraryFixtures.h"

#include "tracks/xmltracks/LibraryIdentification.h"
#include "tracks/xmltracks/traktor/TraktorLibraryReader.h"
#include "tracks/xmltracks/vdj/VdjLibraryReader.h"

#include "tracks/BeatGridBase.h"
#include "tracks/ComposedBeatGrid.h"
#include "tracks/CueLoops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tracks;
using namespace tracks::test;

namespace
{
struct Read
{
    XmlLibrary library;
    bool opened = false, read = false;
    core::XmlStreamFailure failure;
    std::vector<double> progress;
};

struct ProgressListener : XmlLibraryReaderListener
{
    explicit ProgressListener (std::vector<double>& p) : progress (p) {}
    void trackRead (XmlLibraryReader*, int index, int count, XmlTrackModel*) override
    {
        progress.push_back (count > 0 ? (index + 1.0) / count : 0.0);
    }
    void playlistRead (XmlLibraryReader*, std::int64_t, int, XmlPlaylistModel*) override {}
    std::vector<double>& progress;
};

template <typename Reader>
void readText (const std::string& text, Read& read)
{
    LibraryReadingPause::setMilliseconds (0);
    Reader reader (read.library);
    ProgressListener listener (read.progress);
    read.opened = reader.openBytes (text.data(), text.size(), "library");
    reader.addListener (&listener);
    read.read = read.opened && reader.read();
    reader.removeListener (&listener);
    read.failure = reader.getFailure();
}

struct CuePoint
{
    int index;
    double in, out;
    bool operator== (const CuePoint& o) const { return index == o.index && in == o.in && out == o.out; }
};

std::vector<CuePoint> cuesOf (const XmlTrackModel& track)
{
    CueLoops cues;
    track.fillCueLoops (cues);
    std::vector<CuePoint> points;
    for (int i = 0; i < CueLoops::maxPoints; ++i)
    {
        CueLoops::Entry entry;
        if (cues.get (i, entry))
            points.push_back ({ i, entry.inMs, entry.outMs });
    }
    return points;
}

std::vector<juce::String> namesOf (const XmlPlaylistModel& playlist)
{
    std::vector<juce::String> names;
    for (const auto& track : playlist.tracks)
        names.push_back (track->title);
    return names;
}

/** Depth first, one line per node: indentation, "+" for a folder, the name and the number of entries. */
void treeOf (const std::vector<core::Ref<XmlPlaylistModel>>& siblings, juce::StringArray& lines, int depth = 0)
{
    for (const auto& p : siblings)
    {
        lines.add (juce::String::repeatedString ("  ", depth) + (p->folder ? "+" : "") + p->name + " " + juce::String (p->tracks.size()));
        treeOf (p->children, lines, depth + 1);
    }
}
} // namespace

//==============================================================================
TEST (TraktorReader, Version19CollectionGivesKeyUnitsGridAndCuesInFileOrder)
{
    Read read;
    readText<TraktorLibraryReader> (traktor19Collection(), read);
    ASSERT_TRUE (read.read) << read.failure.describe();
    ASSERT_EQ (read.library.getTracks().size(), 1u);

    const auto& t = *read.library.getTracks().front();
    EXPECT_EQ (t.id, 1);
    EXPECT_EQ (t.title, "Ripple");
    EXPECT_EQ (t.album, "Waves");
    EXPECT_EQ (t.trackNumber, 3);
    EXPECT_EQ (t.key, "Cm"); // from MUSICAL_KEY; INFO KEY "10m" is not read from VERSION 16 on
    EXPECT_EQ (t.bitrate, 189);
    EXPECT_EQ (t.size, 5160960);
    EXPECT_EQ (t.duration, 193.0);
    EXPECT_EQ (t.year, 2018);
    EXPECT_EQ (t.rating, 153);
    EXPECT_EQ (t.playCount, 2);
    ASSERT_TRUE (t.gain.has_value());
    EXPECT_FLOAT_EQ (*t.gain, -1.25f);
    ASSERT_TRUE (t.importDate.has_value());
    EXPECT_EQ (t.importDate->formatted ("%Y-%m-%d"), "2019-01-03");
    // The volume name "osx" is dropped: the path starts at this machine's root.
    EXPECT_EQ (t.fullPath, "/Users/dj/Music/ripple.mp3");
    EXPECT_EQ (t.fileName, "ripple.mp3");
    EXPECT_EQ (t.fileType, 3);
    EXPECT_FALSE (t.video);

    const auto grid = t.makeBeatGrid();
    EXPECT_FALSE (grid->isEmpty());
    EXPECT_DOUBLE_EQ (grid->getBpm (10000.0), 139.999924);
    EXPECT_NEAR (grid->getFirstBeat (0.0), 52.315876, 1.0e-6);
    EXPECT_NEAR (grid->getMasterDownBeatPosition (0.0), 52.315876, 1.0e-6);

    // The grid marker is a cue point too; memory cue and hot cue take the next indexes in file
    // order (hot cue numbers are not used); the loop ends LEN after its start.
    const std::vector<CuePoint> expected { { 9, 52.315876, 52.315876 }, { 10, 1000.5, 1000.5 }, { 11, 2000.0, 2000.0 }, { 12, 3000.0, 7000.0 } };
    EXPECT_EQ (cuesOf (t), expected);

    ASSERT_EQ (read.library.getRootPlaylists().size(), 1u);
    EXPECT_EQ (namesOf (*read.library.getRootPlaylists().front()), std::vector<juce::String> { "Ripple" });
}

TEST (TraktorReader, Version20FileKeepsRawTextsDriveLettersAndUnpaddedDates)
{
    Read read;
    readText<TraktorLibraryReader> (traktor20Collection(), read);
    ASSERT_TRUE (read.read) << read.failure.describe();
    ASSERT_EQ (read.library.getTracks().size(), 3u);

    const auto& t = *read.library.getTracks()[0];
    EXPECT_EQ (t.title, "Up > Down");
    EXPECT_EQ (t.comments, "a > b");
    EXPECT_EQ (t.fileName, "Drum & Bass >> Mix.stem.m4a");
    EXPECT_EQ (t.fullPath, "X:/Music/Drum & Bass >> Mix.stem.m4a"); // kept as text: a missing track here
    EXPECT_EQ (t.fileType, 5);
    EXPECT_EQ (t.bitrate, 320);
    EXPECT_EQ (t.year, 2008);

    // GRID children are passed over; 18 cues give 16, at 9 to 24.
    const auto cues = cuesOf (t);
    ASSERT_EQ (cues.size(), 16u);
    EXPECT_EQ (cues.front(), (CuePoint { 9, 0.0, 0.0 }));
    EXPECT_EQ (cues.back(), (CuePoint { 24, 15000.0, 15000.0 }));
    EXPECT_TRUE (t.makeBeatGrid()->isEmpty()); // no grid marker

    const char* dates[] = { "2010-08-16", "2023-02-02", "2025-11-29" };
    for (int i = 0; i < 3; ++i)
    {
        const auto& date = read.library.getTracks()[static_cast<std::size_t> (i)]->importDate;
        ASSERT_TRUE (date.has_value()) << i;
        EXPECT_EQ (date->formatted ("%Y-%m-%d"), dates[i]);
    }

    juce::StringArray tree;
    treeOf (read.library.getRootPlaylists(), tree);
    EXPECT_EQ (tree.joinIntoString ("\n"), "A > B 2\nEmpty 0"); // the smart list makes nothing
    EXPECT_EQ (namesOf (*read.library.getRootPlaylists().front()), (std::vector<juce::String> { "Two", "Up > Down" }));
}

TEST (TraktorReader, PlaylistTreeIsReadInFileOrderWithoutTheRootsAndAbsentTracks)
{
    const auto nodes = nmlFolder ("Gigs",
                                  nmlFolder ("2019", nmlPlaylist ("Club", "C:/:Music/:gone.mp3") + nmlPlaylist ("Club", ""))
                                      + nmlPlaylist ("Warmup", "C:/:Music/:gone.mp3|C:/:Music/:also.mp3"))
                       + nmlFolder ("$ROOT", nmlPlaylist ("Hidden", "")) + nmlPlaylist ("_LOOPS", "") + nmlPlaylist ("_RECORDINGS", "")
                       + "<NODE TYPE=\"PLAYLIST\"><PLAYLIST ENTRIES=\"0\"></PLAYLIST></NODE>";
    Read read;
    // SUBNODES COUNT 1 with several NODE children: every child is read.
    readText<TraktorLibraryReader> (nmlWith (19, "", nodes, "0"), read);
    ASSERT_TRUE (read.read) << read.failure.describe();
    EXPECT_TRUE (read.library.getTracks().empty());

    juce::StringArray tree;
    treeOf (read.library.getRootPlaylists(), tree);
    EXPECT_EQ (tree.joinIntoString ("\n"), "+Gigs 0\n  +2019 0\n    Club 0\n    Club 0\n  Warmup 0\nAll Samples 0\nAll Recordings 0");
    // Children are registered before their folder.
    ASSERT_EQ (read.library.getPlaylists().size(), 7u);
    EXPECT_EQ (read.library.getPlaylists().back()->name, "All Recordings");
    EXPECT_EQ (read.library.getPlaylists()[2]->name, "2019");
}

TEST (TraktorReader, EdgeCases)
{
    struct Case
    {
        const char* what;
        int version;
        std::string entries, count, nodes;
        std::function<void (const XmlLibrary&)> check;
    };

    const auto cueEntry = [] (const std::string& cues, const std::string& extra = {})
    { return nmlEntry ("t", "C:", "/:Music/:", "t.mp3", extra + cues); };

    const std::vector<Case> cases {
        { "drive letter, DIR and FILE; the KEY finds the track", 19,
          nmlEntry ("a", "C:", "/:Music/:House/:", "a.mp3"), "1", nmlPlaylist ("P", "C:/:Music/:House/:a.mp3"),
          [] (const XmlLibrary& l)
          {
              EXPECT_EQ (l.getTracks()[0]->fullPath, "C:/Music/House/a.mp3");
              EXPECT_EQ (l.getTracks()[0]->fileName, "a.mp3");
              EXPECT_EQ (l.getRootPlaylists()[0]->tracks.size(), 1u);
          } },
        { "a volume name is dropped; UTF-8 and # byte for byte", 19,
          nmlEntry ("a", "Macintosh HD", "/:Musique/:été/:", "曲 #1.mp3"), "1", nmlPlaylist ("P", "Macintosh HD/:Musique/:été/:曲 #1.mp3"),
          [] (const XmlLibrary& l)
          {
              EXPECT_EQ (l.getTracks()[0]->fullPath, juce::String::fromUTF8 ("/Musique/été/曲 #1.mp3"));
              EXPECT_EQ (l.getRootPlaylists()[0]->tracks.size(), 1u);
          } },
        { "VERSION 15 reads INFO KEY", 15, cueEntry ("", "<INFO KEY=\"Am\"></INFO><MUSICAL_KEY VALUE=\"2\"></MUSICAL_KEY>"), "1", "",
          [] (const XmlLibrary& l) { EXPECT_EQ (l.getTracks()[0]->key, "Am"); } },
        { "MUSICAL_KEY 21 is Am", 19, cueEntry ("", "<MUSICAL_KEY VALUE=\"21\"></MUSICAL_KEY>"), "1", "",
          [] (const XmlLibrary& l) { EXPECT_EQ (l.getTracks()[0]->key, "Am"); } },
        { "MUSICAL_KEY 24 is no key", 19, cueEntry ("", "<MUSICAL_KEY VALUE=\"24\"></MUSICAL_KEY>"), "1", "",
          [] (const XmlLibrary& l) { EXPECT_EQ (l.getTracks()[0]->key, ""); } },
        { "TYPE 7 is dropped; a CUE_V2 without TYPE after a TYPE 0 is a cue point", 19,
          cueEntry ("<CUE_V2 TYPE=\"7\" START=\"5\"></CUE_V2><CUE_V2 TYPE=\"0\" START=\"10\"></CUE_V2><CUE_V2 START=\"20\"></CUE_V2>"), "1", "",
          [] (const XmlLibrary& l)
          {
              EXPECT_EQ (cuesOf (*l.getTracks()[0]), (std::vector<CuePoint> { { 9, 10.0, 10.0 }, { 10, 20.0, 20.0 } }));
          } },
        { "two markers give a composed grid", 19,
          cueEntry ("<CUE_V2 TYPE=\"4\" START=\"500\"></CUE_V2><CUE_V2 TYPE=\"4\" START=\"60500\"></CUE_V2>",
                    "<INFO PLAYTIME=\"240\"></INFO><TEMPO BPM=\"120\"></TEMPO>"),
          "1", "",
          [] (const XmlLibrary& l)
          {
              const auto grid = l.getTracks()[0]->makeBeatGrid();
              auto* composed = dynamic_cast<ComposedBeatGrid*> (grid.get());
              ASSERT_NE (composed, nullptr);
              ASSERT_EQ (composed->getNumSubGrids(), 2);
              EXPECT_NEAR (composed->getFirstBeat (0.0), 500.0, 1.0e-6);
              EXPECT_NEAR (composed->getSubGrid (1)->getFirstBeat (60500.0), 60500.0, 1.0e-6);
              EXPECT_NEAR (composed->getMasterDownBeatPosition (61000.0), 60500.0, 1.0e-6);
          } },
        { "a marker without a tempo gives the empty grid", 19, cueEntry ("<CUE_V2 TYPE=\"4\" START=\"500\"></CUE_V2>"), "1", "",
          [] (const XmlLibrary& l) { EXPECT_TRUE (l.getTracks()[0]->makeBeatGrid()->isEmpty()); } },
        { "ENTRIES 0 reads no entry", 19, nmlEntry ("a", "C:", "/:", "a.mp3"), "0", "",
          [] (const XmlLibrary& l) { EXPECT_TRUE (l.getTracks().empty()); } },
        { "ENTRIES 4257 with one entry reads one", 19, nmlEntry ("a", "C:", "/:", "a.mp3"), "4257", "",
          [] (const XmlLibrary& l) { EXPECT_EQ (l.getTracks().size(), 1u); } },
        { "two entries of one location: both listed, a KEY finds the first", 19,
          nmlEntry ("first", "C:", "/:", "a.mp3") + nmlEntry ("second", "C:", "/:", "a.mp3"), "2", nmlPlaylist ("P", "C:/:a.mp3"),
          [] (const XmlLibrary& l)
          {
              EXPECT_EQ (l.getTracks().size(), 2u);
              EXPECT_EQ (namesOf (*l.getRootPlaylists()[0]), std::vector<juce::String> { "first" });
          } },
        { "a KEY is compared case-sensitively", 19, nmlEntry ("a", "C:", "/:", "a.mp3"), "1", nmlPlaylist ("P", "C:/:A.mp3"),
          [] (const XmlLibrary& l) { EXPECT_TRUE (l.getRootPlaylists()[0]->tracks.empty()); } },
        { "no VERSION reads nothing", -1, nmlEntry ("a", "C:", "/:", "a.mp3"), "1", nmlPlaylist ("P", ""),
          [] (const XmlLibrary& l)
          {
              EXPECT_TRUE (l.getTracks().empty());
              EXPECT_TRUE (l.getPlaylists().empty());
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto text = nmlWith (c.version, c.entries, c.nodes, c.count);
        if (c.version < 0)
            text = text.replace (text.find (" VERSION=\"-1\""), 13, "");
        Read read;
        readText<TraktorLibraryReader> (text, read);
        ASSERT_TRUE (read.read) << read.failure.describe();
        c.check (read.library);
    }
}

TEST (TraktorReader, FilesThatCannotBeReadLeaveTheLibraryEmptyAndSayWhere)
{
    const auto whole = traktor19Collection();
    const struct
    {
        const char* what;
        std::string text;
        bool opens;
        int line;
    } cases[] = {
        { "cut in the middle of an entry", whole.substr (0, whole.find ("<TEMPO")), true, 4 },
        { "not well-formed", nmlWith (19, nmlEntry ("a", "C:", "/:", "a.mp3") + "</ENTRY>", ""), true, 5 },
        { "not UTF-8", nmlWith (19, nmlEntry ("caf\xe9", "C:", "/:", "a.mp3"), ""), true, 4 },
        { "internal DOCTYPE subset", "<?xml version=\"1.0\"?>\n<!DOCTYPE NML [<!ENTITY x \"y\">]>\n<NML VERSION=\"19\"></NML>", false, 2 },
        { "another document", "<?xml version=\"1.0\"?>\n<DJ_PLAYLISTS Version=\"1\"/>", false, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Read read;
        readText<TraktorLibraryReader> (c.text, read);
        EXPECT_EQ (read.opened, c.opens);
        EXPECT_FALSE (read.read);
        EXPECT_TRUE (read.library.getTracks().empty());
        EXPECT_TRUE (read.library.getPlaylists().empty());
        EXPECT_EQ (read.failure.line, c.line) << read.failure.describe();
        EXPECT_TRUE (read.failure.reason.isNotEmpty());
    }
}

//==============================================================================
TEST (VdjReader, SongsGiveTitlesUnitsGridAndCues)
{
    const auto songs =
        "<Song FilePath=\"C:\\Music\\a.mp3\" FileSize=\"4000000\">"
        "<Infos SongLength=\"10584000\" FirstSeen=\"1901011230\" PlayCount=\"4\" Bitrate=\"320\" Stars=\"3\" Gain=\"2048\"/>"
        "<BPM Bpm=\"21000\" Phase=\"0.5\" BeatPhase=\"3\"/><FAME Key=\"F#m\"/><Comment>nice &amp; warm</Comment>"
        "<Cue Num=\"1\" Pos=\"441000\"/><Cue Num=\"2\"/></Song>\n"
        "<Song FilePath=\"/home/dj/Музыка/песня.flac\"><Display Title=\"\" Author=\"Автор\" Year=\"1999\"/><Infos Gain=\"0\"/>"
        "<BPM Bpm=\"0\"/><Cue Pos=\"441000\"/></Song>\n"
        "<Song FilePath=\"D:\\Video\\clip.MKV\"><Display Title=\"Clip\" Genre=\"Pop\" Album=\"X\"/><Infos SongLength=\"441000\"/><Cue/></Song>\n";
    Read read;
    readText<VdjLibraryReader> (vdjDatabase (songs), read);
    ASSERT_TRUE (read.read) << read.failure.describe();
    ASSERT_EQ (read.library.getTracks().size(), 3u);

    const auto& a = *read.library.getTracks()[0];
    EXPECT_EQ (a.title, "a");
    EXPECT_EQ (a.fullPath, "C:\\Music\\a.mp3");
    EXPECT_EQ (a.fileName, "a.mp3");
    EXPECT_EQ (a.fileType, 3);
    EXPECT_EQ (a.size, 4000000);
    EXPECT_DOUBLE_EQ (a.bpm, 126.0);
    EXPECT_DOUBLE_EQ (a.duration, 240.0);
    EXPECT_EQ (a.key, "F#m");
    EXPECT_EQ (a.comments, "nice & warm");
    EXPECT_EQ (a.bitrate, 320);
    EXPECT_EQ (a.rating, 3);
    EXPECT_EQ (a.playCount, 4);
    ASSERT_TRUE (a.gain.has_value());
    EXPECT_FLOAT_EQ (*a.gain, 0.0f);
    ASSERT_TRUE (a.importDate.has_value());
    EXPECT_EQ (a.importDate->formatted ("%Y-%m-%d %H:%M"), "2019-01-01 12:30");
    // A Cue without Pos reuses the position before it.
    EXPECT_EQ (cuesOf (a), (std::vector<CuePoint> { { 9, 10000.0, 10000.0 }, { 10, 10000.0, 10000.0 } }));
    const auto grid = a.makeBeatGrid();
    EXPECT_FALSE (grid->isEmpty());
    EXPECT_DOUBLE_EQ (grid->getBpm (1000.0), 126.0);
    EXPECT_DOUBLE_EQ (grid->getFirstBeat (0.0), 0.0);

    const auto& b = *read.library.getTracks()[1];
    EXPECT_EQ (b.fullPath, juce::String::fromUTF8 ("/home/dj/Музыка/песня.flac"));
    EXPECT_EQ (b.title, juce::String::fromUTF8 ("песня"));
    EXPECT_EQ (b.artist, juce::String::fromUTF8 ("Автор"));
    EXPECT_EQ (b.year, 1999);
    EXPECT_FLOAT_EQ (*b.gain, -12.0f);
    EXPECT_EQ (b.bpm, 0.0); // Bpm 0: no tempo, never an infinite one
    // No SongLength: no cue points and the empty grid.
    EXPECT_TRUE (cuesOf (b).empty());
    EXPECT_TRUE (b.makeBeatGrid()->isEmpty());

    const auto& c = *read.library.getTracks()[2];
    EXPECT_EQ (c.title, "Clip");
    EXPECT_TRUE (c.video);
    EXPECT_EQ (c.fileType, 15);
    EXPECT_EQ (cuesOf (c), (std::vector<CuePoint> { { 9, 0.0, 0.0 } })); // a first Cue without Pos is at 0
    EXPECT_TRUE (c.makeBeatGrid()->isEmpty());                           // no tempo
}

TEST (VdjReader, VirtualFoldersNestByPath)
{
    const auto songs = "<Song FilePath=\"C:\\a.mp3\"/><Song FilePath=\"C:\\b.mp3\"/>";
    // Folders may come before the songs they list; C is read before its parent B.
    const auto folders = "<VirtualFolder Name=\"C\" Path=\"A/B\"><Song FilePath=\"C:\\b.mp3\"/></VirtualFolder>"
                         "<VirtualFolder Name=\"A\"><Song FilePath=\"C:\\a.mp3\"/><Song FilePath=\"C:\\A.mp3\"/><Song/></VirtualFolder>"
                         "<VirtualFolder Name=\"B\" Path=\"A\"/>"
                         "<VirtualFolder Name=\"Lost\" Path=\"Nowhere\"/>"
                         "<VirtualFolder Path=\"A\"/>"
                         "<VirtualFolder Name=\"A\"/>";
    Read read;
    readText<VdjLibraryReader> (vdjDatabase (std::string (folders) + songs), read);
    ASSERT_TRUE (read.read) << read.failure.describe();

    juce::StringArray tree;
    treeOf (read.library.getRootPlaylists(), tree);
    EXPECT_EQ (tree.joinIntoString ("\n"), "+Virtual-Folders 0\n"
                                           "  +A 0\n    Folder-Tracks 1\n    +B 0\n      Folder-Tracks 0\n      +C 0\n        Folder-Tracks 1\n"
                                           "  +Lost 0\n    Folder-Tracks 0\n"
                                           "  +A 0\n    Folder-Tracks 0");
}

TEST (VdjReader, TheVirtualDj8FormIsReadFromTagsScanAndPoi)
{
    // Tags, Infos in seconds, Scan with seconds per beat and Poi in seconds, in a database
    // whose Version names no later form: the song's own elements tell which form it is.
    const auto songs = "<Song FilePath=\"/m/new song.mp3\" FileSize=\"100\"><Tags Author=\"A\" Title=\"T\" Genre=\"House\" Album=\"Al\" "
                       "Year=\"2019\" Composer=\"C\" Remix=\"R\" Label=\"L\"/>"
                       "<Infos SongLength=\"240.5\" PlayCount=\"3\"/><Scan Bpm=\"0.46875\" Key=\"Am\"/>"
                       "<Poi Pos=\"0.25\" Type=\"beatgrid\"/><Poi Pos=\"12.5\" Type=\"cue\" Num=\"1\"/>"
                       "<Poi Pos=\"30\" Type=\"automix\" Point=\"realStart\"/><Poi Pos=\"64\" Num=\"2\"/></Song>";
    Read read;
    readText<VdjLibraryReader> (vdjDatabase (songs), read);
    ASSERT_TRUE (read.read);
    const auto& t = *read.library.getTracks()[0];
    EXPECT_EQ (t.title, "T");
    EXPECT_EQ (t.artist, "A");
    EXPECT_EQ (t.genre, "House");
    EXPECT_EQ (t.album, "Al");
    EXPECT_EQ (t.year, 2019);
    EXPECT_EQ (t.producer, "C");
    EXPECT_EQ (t.remixer, "R");
    EXPECT_EQ (t.label, "L");
    EXPECT_EQ (t.key, "Am");
    EXPECT_EQ (t.playCount, 3);
    EXPECT_NEAR (t.duration, 240.5, 1.0e-9);
    EXPECT_NEAR (t.bpm, 128.0, 1.0e-9);
    EXPECT_NEAR (dynamic_cast<const VdjTrackModel&> (t).phase, 250.0, 1.0e-9);
    EXPECT_EQ (cuesOf (t), (std::vector<CuePoint> { { 9, 12500.0, 12500.0 }, { 10, 64000.0, 64000.0 } }));

    // The older form in the same file keeps its samples.
    Read older;
    readText<VdjLibraryReader> (vdjDatabase ("<Song FilePath=\"/m/a.mp3\"><Infos SongLength=\"441000\"/></Song>"), older);
    ASSERT_TRUE (older.read);
    EXPECT_NEAR (older.library.getTracks()[0]->duration, 10.0, 1.0e-9);
}

TEST (LibraryReaders, NumbersOutOfRangeAreRefusedOneByOneWithANoteAndTheTrackKept)
{
    struct Case
    {
        const char* what;
        std::string songs;
        const char* field;
    };
    const Case cases[] = {
        { "BPM", "<Song FilePath=\"/m/a.mp3\"><Tags Title=\"a\"/><Scan Bpm=\"1e-308\"/></Song>", "BPM" },
        { "size", "<Song FilePath=\"/m/a.mp3\" FileSize=\"-5\"><Tags Title=\"a\"/></Song>", "size" },
        { "length", "<Song FilePath=\"/m/a.mp3\"><Tags Title=\"a\"/><Infos SongLength=\"1e308\"/></Song>", "length" },
        { "year", "<Song FilePath=\"/m/a.mp3\"><Tags Title=\"a\" Year=\"-2000\"/></Song>", "year" },
        { "cue", "<Song FilePath=\"/m/a.mp3\"><Tags Title=\"a\"/><Infos SongLength=\"100\"/><Poi Pos=\"1e300\" Type=\"cue\"/>"
                 "<Poi Pos=\"2\" Type=\"cue\"/></Song>", "cue" },
    };
    for (const auto& c : cases)
    {
        Read read;
        readText<VdjLibraryReader> (vdjDatabase (c.songs), read);
        ASSERT_TRUE (read.read) << c.what;
        ASSERT_EQ (read.library.getTracks().size(), 1u) << c.what;
        const auto& t = *read.library.getTracks()[0];
        EXPECT_EQ (t.title, "a") << c.what;
        EXPECT_TRUE (t.bpm == 0.0 && t.size == 0 && t.duration <= 100.0 && t.year == 0) << c.what;
        ASSERT_EQ (read.library.getReadingNotes().size(), 1) << c.what;
        EXPECT_TRUE (read.library.getReadingNotes()[0].contains (c.field)) << read.library.getReadingNotes()[0];
    }

    // A good neighbour of a refused value keeps its own.
    Read read;
    readText<VdjLibraryReader> (vdjDatabase ("<Song FilePath=\"/m/a.mp3\" FileSize=\"-1\"><Tags Title=\"a\" Year=\"2001\"/>"
                                             "<Scan Bpm=\"0.5\"/></Song>"),
                                read);
    ASSERT_TRUE (read.read);
    EXPECT_EQ (read.library.getTracks()[0]->year, 2001);
    EXPECT_NEAR (read.library.getTracks()[0]->bpm, 120.0, 1.0e-9);
}

TEST (VdjReader, ValueForms)
{
    EXPECT_DOUBLE_EQ (VdjLibraryReader::bpmOfSamplesPerBeat (21000.0), 126.0);
    EXPECT_EQ (VdjLibraryReader::bpmOfSamplesPerBeat (0.0), 0.0);
    EXPECT_EQ (VdjLibraryReader::bpmOfSamplesPerBeat (-5.0), 0.0);
    EXPECT_EQ (VdjLibraryReader::gainOf (2048), 0.0f);
    EXPECT_EQ (VdjLibraryReader::gainOf (0), -12.0f);
    EXPECT_FLOAT_EQ (VdjLibraryReader::gainOf (2560), 7.5f);

    // Without Version nothing is read.
    Read read;
    readText<VdjLibraryReader> ("<VirtualDJ_Database><Song FilePath=\"a.mp3\"/></VirtualDJ_Database>", read);
    EXPECT_TRUE (read.read);
    EXPECT_TRUE (read.library.getTracks().empty());
}

//==============================================================================
TEST (LibraryIdentification, TokensInTheFirst64KiB)
{
    const std::string rekordbox = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DJ_PLAYLISTS Version=\"1.0.0\">\n"
                                  "  <PRODUCT Name=\"rekordbox\" Version=\"6.6.2\" Company=\"AlphaTheta\"/>\n"
                                  "  <COLLECTION Entries=\"0\"></COLLECTION>\n</DJ_PLAYLISTS>\n";
    const auto withoutDeclaration = traktor19Collection().substr (traktor19Collection().find ("<NML"));
    const auto withProductLate = "<?xml version=\"1.0\"?><DJ_PLAYLISTS><COLLECTION/><!--" + std::string (65536, ' ')
                                 + "--><PRODUCT Name=\"rekordbox\"/></DJ_PLAYLISTS>";

    const struct
    {
        const char* what;
        std::string text;
        const char* scheme;
    } cases[] = {
        { "rekordbox", rekordbox, "rekordbox-tracks" },
        { "PRODUCT with spaces and no value blanks", "<?xml?><DJ_PLAYLISTS><PRODUCT   Name = \"rekordbox\" /><COLLECTION/>", "rekordbox-tracks" },
        { "PRODUCT with an empty Name", "<?xml?><DJ_PLAYLISTS><PRODUCT Name=\"\" Version=\"6\"/><COLLECTION/>", "" },
        { "PRODUCT Name with a slash", "<?xml?><DJ_PLAYLISTS><PRODUCT Name=\"a/b\"/><COLLECTION/>", "" },
        { "PRODUCT not an element", "<?xml?><DJ_PLAYLISTS> PRODUCT Name=\"x\" <COLLECTION/>", "" },
        { "PRODUCT after byte 65536", withProductLate, "" },
        { "rekordbox's internal playlist file", "<?xml version=\"1.0\"?>\n<MASTER_PLAYLIST Version=\"1.0.0\">"
                                                "<PRODUCT Name=\"rekordbox\" Version=\"6\"/><PLAYLISTS/></MASTER_PLAYLIST>",
          "" },
        { "Traktor", traktor19Collection(), "traktor-tracks" },
        { "both rekordbox and Traktor tokens", rekordbox + "<!-- NML COMPANY PROGRAM Traktor -->", "traktor-tracks" },
        { "an NML without an XML declaration", withoutDeclaration, "" },
        { "VirtualDJ", vdjDatabase (""), "vdj-tracks" },
        { "nothing", "<?xml version=\"1.0\"?><plist/>", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (identifyXmlLibraryBytes (c.text.data(), c.text.size()), c.scheme);

        juce::TemporaryFile temporary (".xml");
        temporary.getFile().replaceWithData (c.text.data(), c.text.size());
        EXPECT_EQ (identifyXmlLibrary (temporary.getFile()), c.scheme);
    }

    EXPECT_EQ (identifyXmlLibrary (juce::File ("/nonexistent/library.xml")), "");
}
