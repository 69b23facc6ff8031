#include "RekordboxFixtures.h"

#include "tracks/xmltracks/rekordbox/RkbFormat.h"
#include "tracks/xmltracks/rekordbox/RkbLibraryReader.h"

#include "tracks/BeatGridBase.h"
#include "tracks/ComposedBeatGrid.h"
#include "tracks/CueLoops.h"
#include "tracks/FileUrls.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>
#include <vector>

using namespace tracks;
using namespace tracks::test;

namespace
{
struct Read
{
    RkbLibrary library;
    bool opened = false, read = false;
    core::XmlStreamFailure failure;
    juce::StringArray duplicates;
    std::vector<double> progress;
};

struct ProgressListener : RkbLibraryReaderListener
{
    explicit ProgressListener (std::vector<double>& fractions) : progress (fractions) {}
    void trackRead (RkbLibraryReader*, int index, int count, RkbTrackModel*) override { progress.push_back ((index + 1.0) / count); }
    void playlistRead (RkbLibraryReader*, std::int64_t id, int total, RkbPlaylistModel*) override
    {
        progress.push_back (static_cast<double> (id) / total);
    }
    std::vector<double>& progress;
};

void readFile (const juce::File& file, Read& read)
{
    LibraryReadingPause::setMilliseconds (0);
    RkbLibraryReader reader (read.library);
    ProgressListener listener (read.progress);
    read.opened = reader.open (file);
    reader.addListener (&listener);
    read.read = read.opened && reader.read();
    reader.removeListener (&listener);
    read.failure = reader.getFailure();
    read.duplicates = reader.getDuplicateNotes();
}

void readText (const std::string& text, Read& read)
{
    juce::TemporaryFile temporary (".xml");
    temporary.getFile().replaceWithData (text.data(), text.size());
    readFile (temporary.getFile(), read);
}

const RkbPlaylistModel* childNamed (const std::vector<core::Ref<RkbPlaylistModel>>& list, const juce::String& name)
{
    for (const auto& playlist : list)
        if (playlist->name == name)
            return playlist.get();
    return nullptr;
}

std::vector<juce::String> titlesOf (const RkbPlaylistModel& playlist)
{
    std::vector<juce::String> titles;
    for (const auto& track : playlist.tracks)
        titles.push_back (track->name);
    return titles;
}
} // namespace

//==============================================================================
TEST (RekordboxFormat, TheVocabularyFindsAttributesByKindAndExactName)
{
    EXPECT_EQ (findRkbAttribute ("Name", rkbNode).id, 42);
    EXPECT_EQ (findRkbAttribute ("Name", rkbTrack).id, 6);
    EXPECT_FALSE (isValidRkbEntry (findRkbAttribute ("Name", rkbTempo)));
    EXPECT_FALSE (isValidRkbEntry (findRkbAttribute ("trackid", rkbTrack)));
    EXPECT_EQ (findRkbAttribute ("Key", rkbPlaylistEntry).id, 46);
    EXPECT_FALSE (isValidRkbEntry (rkbAttribute (47)));
    EXPECT_FALSE (isValidRkbEntry (rkbNodeKind (-1)));
    EXPECT_STREQ (rkbNodeKindName (9), "");
    EXPECT_STREQ (rkbNodeKindName (rkbPositionMark), "POSITION_MARK");
    EXPECT_EQ (rkbNodeKind (rkbPlaylistEntry).parent, rkbNode);
    EXPECT_STREQ (rkbFormatVersion(), "1.0.0");
}

TEST (RekordboxFormat, ValueTextsReadAndWriteTheSameUnderADecimalCommaLocale)
{
    // The tests run once under "C" and once under German, whose decimal separator is ",".
    for (const char* locale : { "C", "de_DE.UTF-8" })
    {
        const auto* set = std::setlocale (LC_ALL, locale);
        if (set == nullptr)
        {
            ADD_FAILURE() << "the locale " << locale << " is not generated on this machine (scripts/install-deps.sh)";
            continue;
        }

        std::int64_t whole = 7;
        EXPECT_TRUE (readRkbInteger ("12 kbps", whole));
        EXPECT_EQ (whole, 12);
        EXPECT_TRUE (readRkbInteger ("253529738", whole));
        EXPECT_EQ (whole, 253529738);
        EXPECT_TRUE (readRkbInteger ("-1", whole));
        EXPECT_EQ (whole, -1);
        EXPECT_FALSE (readRkbInteger ("kbps", whole));
        EXPECT_EQ (whole, -1);
        EXPECT_TRUE (readRkbInteger ("8000000000", whole));
        EXPECT_EQ (whole, 8000000000);

        double value = 0.0;
        EXPECT_TRUE (readRkbTempo ("128,00", value));
        EXPECT_EQ (value, 128.0);
        EXPECT_TRUE (readRkbDecimal ("12.345", value));
        EXPECT_EQ (value * 1000.0, 12345.0);
        EXPECT_TRUE (readRkbDecimal ("128,5", value));
        EXPECT_EQ (value, 128.0) << "only AverageBpm takes a comma";
        EXPECT_FALSE (readRkbDecimal ("nan", value));
        EXPECT_FALSE (readRkbDecimal ("", value));

        EXPECT_EQ (formatRkbDecimal (128.0), "128");
        EXPECT_EQ (formatRkbDecimal (0.5), "0.5");
        EXPECT_EQ (formatRkbDecimal (0.025), "0.025");
        EXPECT_EQ (formatRkbDecimal (123.456789012), "123.456789");
    }
    std::setlocale (LC_ALL, "C");
}

TEST (RekordboxFormat, BattitoAndTheDownbeatAreInverses)
{
    const std::pair<int, int> written[] = { { 0, 1 }, { 1, 4 }, { 2, 3 }, { 3, 2 }, { 4, 1 }, { -1, 2 } };
    for (const auto& [downbeat, battito] : written)
        EXPECT_EQ (rkbBattitoForDownbeat (downbeat), battito) << downbeat;

    const std::pair<int, int> read[] = { { 1, 0 }, { 2, 3 }, { 3, 2 }, { 4, 1 }, { 5, 0 }, { 6, -1 } };
    for (const auto& [battito, beats] : read)
        EXPECT_EQ (rkbDownbeatOffsetForBattito (battito), beats) << battito;

    for (int downbeat = 0; downbeat < 4; ++downbeat)
        EXPECT_EQ (rkbDownbeatOffsetForBattito (rkbBattitoForDownbeat (downbeat)), downbeat);

    EXPECT_EQ (rkbDownbeatOffsetForBattito (std::numeric_limits<int>::min()), (5 - std::int64_t (std::numeric_limits<int>::min())) % 4);
}

TEST (RekordboxFormat, LocationsAreReadAndWrittenInTheFileUrlForm)
{
    struct Case
    {
        const char* location;
        bool readable;
        juce::String path;
    };

    const auto ete = juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9");
    const auto greek = juce::String::fromUTF8 ("\xce\x9c\xce\xbf\xcf\x85\xcf\x83\xce\xb9\xce\xba\xce\xae");
    const auto chinese = juce::String::fromUTF8 ("\xe9\x9f\xb3\xe4\xb9\x90");

    const Case cases[] = {
        { "file://localhost/C:/My%20Music/%C3%A9t%C3%A9.mp3", true, "C:/My Music/" + ete + ".mp3" },
        { "file://localhost/C:/My%20Music/%c3%a9t%c3%a9.mp3", true, "C:/My Music/" + ete + ".mp3" },
        { "file://localhost/C:/My Music/a.mp3", true, "C:/My Music/a.mp3" },
        { "file://localhost/C:/My\tMusic/a.mp3", false, {} },
        { "file:///C:/a.mp3", false, {} },
        { "FILE://localhost/C:/a.mp3", false, {} },
        { "file://localhost/C:/Mix%20#2?.mp3", true, "C:/Mix #2?.mp3" },
        { "file://localhost/home/u/%CE%9C%CE%BF%CF%85%CF%83%CE%B9%CE%BA%CE%AE.mp3", true, "/home/u/" + greek + ".mp3" },
        { "file://localhost/home/u/%E9%9F%B3%E4%B9%90.mp3", true, "/home/u/" + chinese + ".mp3" },
        { "file://localhost/home/u/My%20Song%20%231.mp3", true, "/home/u/My Song #1.mp3" },
        { "file://localhost/Users/u/a.mp3", true, "/Users/u/a.mp3" },
        { "file://localhost/home/a%4G.mp3", true, "/home/a\x04.mp3" },
        { "file://localhost/home/a.mp3%", true, "/home/a.mp3" },
        { "file://localhost/home/a.mp3%4", true, "/home/a.mp3\x04" },
        { "file://localhost/C:%5CMusic%5Ca.mp3", true, "C:/Music/a.mp3" },
    };

    for (const auto& c : cases)
    {
        juce::String path ("unchanged");
        EXPECT_EQ (pathFromFileUrl (c.location, path), c.readable) << c.location;
        EXPECT_EQ (path, c.readable ? c.path : juce::String ("unchanged")) << c.location;
    }

    // A raw non-ASCII character refuses the Location.
    juce::String path;
    EXPECT_FALSE (pathFromFileUrl ("file://localhost/C:/" + ete + ".mp3", path));

    juce::String url;
    EXPECT_TRUE (fileUrlFromPath ("C:\\Music\\" + ete + ".mp3", url));
    EXPECT_EQ (url, "file://localhost/C:/Music/%C3%A9t%C3%A9.mp3");
    EXPECT_TRUE (fileUrlFromPath ("/home/u/My Song #1.mp3", url));
    EXPECT_EQ (url, "file://localhost/home/u/My%20Song%20%231.mp3");

    for (const auto& original : { juce::String ("/home/u/My Song #1.mp3"), "/home/u/" + greek + " & " + chinese + "?.mp3",
                                  juce::String ("C:/Music/a b.mp3") })
    {
        ASSERT_TRUE (fileUrlFromPath (original, url));
        ASSERT_TRUE (pathFromFileUrl (url, path)) << url;
        EXPECT_EQ (path, original);
    }

    // A drive-letter path is kept as text, never taken as relative to the working folder.
    ASSERT_TRUE (pathFromFileUrl ("file://localhost/C:/My%20Music/a.mp3", path));
    EXPECT_FALSE (juce::File::isAbsolutePath (path));
}

//==============================================================================
TEST (RekordboxReader, ARekordbox5ExportReadsTracksGridsCuesAndThePlaylistsBelowRoot)
{
    Read read;
    readText (rekordbox5Library(), read);
    ASSERT_TRUE (read.read) << read.failure.describe();

    EXPECT_EQ (read.library.productName, "rekordbox");
    EXPECT_EQ (read.library.version, "5.8.6");
    EXPECT_EQ (read.library.company, "Pioneer DJ");

    const auto& tracks = read.library.getTracks();
    ASSERT_EQ (tracks.size(), 6u);

    int wavs = 0;
    for (const auto& track : tracks)
    {
        if (track->fileFormat != 1)
            continue;

        ++wavs;
        EXPECT_EQ (track->bpm, 0.0);
        EXPECT_TRUE (track->makeBeatGrid()->isEmpty()) << track->name;
        EXPECT_TRUE (track->location.startsWith ("C:/")) << track->location;
    }
    EXPECT_EQ (wavs, 4) << "Kind before Location gives the Location's format";

    const auto* gridded = read.library.findTrack (2);
    ASSERT_NE (gridded, nullptr);
    EXPECT_EQ (gridded->tempos.size(), 10u);
    const auto grid = gridded->makeBeatGrid();
    EXPECT_EQ (dynamic_cast<ComposedBeatGrid*> (grid.get()), nullptr);
    EXPECT_DOUBLE_EQ (grid->getFirstBeat (0.0), 25.0);
    EXPECT_DOUBLE_EQ (grid->getMasterDownBeatPosition (0.0), 25.0);
    EXPECT_DOUBLE_EQ (grid->getBpm (0.0), 120.0);

    CueLoops cues;
    gridded->fillCueLoops (cues);
    const std::pair<int, double> expected[] = { { 9, 25.0 }, { 10, 16025.0 }, { 11, 32025.0 }, { 12, 48026.0 } };
    for (const auto& [index, ms] : expected)
    {
        CueLoops::Entry entry;
        ASSERT_TRUE (cues.get (index, entry)) << index;
        EXPECT_EQ (juce::roundToInt (entry.inMs * 1000.0), juce::roundToInt (ms * 1000.0)) << index;
    }
    EXPECT_FALSE (cues.has (13));

    const auto& roots = read.library.getRootPlaylists();
    ASSERT_EQ (roots.size(), 3u);
    EXPECT_EQ (roots[0]->name, "Folder");
    EXPECT_EQ (roots[1]->name, "Playlist1");
    EXPECT_EQ (roots[2]->name, "EmptyPlaylist");
    ASSERT_EQ (roots[0]->children.size(), 1u);
    EXPECT_EQ (roots[0]->children[0]->name, "Sub Playlist");
    EXPECT_EQ (roots[0]->children[0]->tracks.size(), 2u);
    EXPECT_EQ (roots[1]->tracks.size(), 2u);
    EXPECT_EQ (roots[2]->tracks.size(), 0u);
    EXPECT_FALSE (roots[2]->folder);

    // A folder's id is taken before its children's; the children are listed first.
    EXPECT_LT (roots[0]->id, roots[0]->children[0]->id);
    EXPECT_EQ (read.library.getPlaylists().front().get(), roots[0]->children[0].get());

    for (const auto fraction : read.progress)
        EXPECT_LE (fraction, 1.0);
}

TEST (RekordboxReader, AGermanRekordbox6ExportKeepsKindBlanksKeysAndLongIds)
{
    Read read;
    readText (rekordbox6Library(), read);
    ASSERT_TRUE (read.read) << read.failure.describe();
    EXPECT_EQ (read.library.company, "AlphaTheta");

    const auto* mp3 = read.library.findTrack (253529738);
    ASSERT_NE (mp3, nullptr);
    EXPECT_EQ (mp3->fileFormat, 3);
    EXPECT_EQ (mp3->key, "Fm");
    EXPECT_EQ (mp3->bpm, 128.0);

    const auto* wav = read.library.findTrack (139960786);
    ASSERT_NE (wav, nullptr);
    EXPECT_EQ (wav->fileFormat, 1);

    // Kind after Location: the text stands, with its trailing blank.
    const auto* late = read.library.findTrack (110239201);
    ASSERT_NE (late, nullptr);
    EXPECT_EQ (late->fileFormat, 0);
    EXPECT_EQ (late->kind, "Mp3-Datei ");
    EXPECT_TRUE (late->kindIsLast);

    ASSERT_EQ (read.library.getRootPlaylists().size(), 2u);
    EXPECT_EQ (titlesOf (*read.library.getRootPlaylists()[0]), (std::vector<juce::String> { "Eins", "Zwei" }));
}

TEST (RekordboxReader, UnitsGridsAndCuePointsFollowTheFile)
{
    struct GridCase
    {
        const char* tempo;
        const char* averageBpm;
        double firstBeat, downbeat;
    };

    const GridCase grids[] = {
        { "<TEMPO Inizio=\"0.025\" Bpm=\"120\" Metro=\"4/4\" Battito=\"1\"/>", "120", 25.0, 25.0 },
        { "<TEMPO Inizio=\"0.025\" Bpm=\"120\" Battito=\"2\"/>", "120", 25.0, 1525.0 },
        { "<TEMPO Inizio=\"0.025\" Bpm=\"120\" Battito=\"3\"/>", "120", 25.0, 1025.0 },
        { "<TEMPO Inizio=\"0.025\" Bpm=\"120\" Battito=\"4\"/>", "120", 25.0, 525.0 },
        { "<TEMPO Inizio=\"0.025\" Bpm=\"128\" Battito=\"1\"/>", "128,00", 25.0, 25.0 },
        // The Part's rule uses AverageBpm, never the entry's own Bpm, for a straight grid.
        { "<TEMPO Inizio=\"1\" Bpm=\"127.5\" Battito=\"1\"/>", "128", 1000.0, 1000.0 },
    };

    for (const auto& c : grids)
    {
        Read read;
        readText (libraryWith (std::string ("<TRACK TrackID=\"1\" Name=\"t\" TotalTime=\"300\" AverageBpm=\"") + c.averageBpm + "\">"
                               + c.tempo + "</TRACK>", ""),
                  read);
        ASSERT_TRUE (read.read) << read.failure.describe();
        const auto grid = read.library.getTracks().front()->makeBeatGrid();
        EXPECT_DOUBLE_EQ (grid->getFirstBeat (0.0), c.firstBeat) << c.tempo;
        EXPECT_NEAR (grid->getMasterDownBeatPosition (0.0), c.downbeat, 1.0e-6) << c.tempo;
    }

    // Tempo 0 or below with TEMPO elements: the empty grid, never a division by the tempo.
    for (const char* bpm : { "0", "-120", "0.00" })
    {
        Read read;
        readText (libraryWith (std::string ("<TRACK TrackID=\"1\" AverageBpm=\"") + bpm
                               + "\"><TEMPO Inizio=\"0.025\" Bpm=\"120\" Battito=\"2\"/></TRACK>", ""),
                  read);
        ASSERT_TRUE (read.read);
        EXPECT_TRUE (read.library.getTracks().front()->makeBeatGrid()->isEmpty()) << bpm;
    }

    // A tempo change: 120 from 0 s, 124 from 60 s; the beats follow both sections.
    {
        Read read;
        readText (libraryWith ("<TRACK TrackID=\"1\" TotalTime=\"180\" AverageBpm=\"122\">"
                               "<TEMPO Inizio=\"0\" Bpm=\"120\" Battito=\"1\"/><TEMPO Inizio=\"30\" Bpm=\"120\" Battito=\"1\"/>"
                               "<TEMPO Inizio=\"60\" Bpm=\"124\" Battito=\"1\"/></TRACK>", ""),
                  read);
        ASSERT_TRUE (read.read);
        const auto grid = read.library.getTracks().front()->makeBeatGrid();
        const auto* composed = dynamic_cast<const ComposedBeatGrid*> (grid.get());
        ASSERT_NE (composed, nullptr);
        EXPECT_EQ (composed->getNumSubGrids(), 2) << "the entry at 30 s lies on the first section's beats";
        EXPECT_NEAR (grid->getNextBeat (1100.0, BeatResolution::beat, 0.0), 1500.0, 1.0);
        EXPECT_NEAR (grid->getNextBeat (59600.0, BeatResolution::beat, 0.0), 60000.0, 1.0);
        EXPECT_NEAR (grid->getNextBeat (61000.0, BeatResolution::beat, 0.0), 60000.0 + 3 * 60000.0 / 124, 1.0);
        EXPECT_NEAR (grid->getBpm (90000.0), 124.0, 1.0e-9);
        EXPECT_NEAR (grid->getBpm (10000.0), 120.0, 1.0e-9);
    }

    // An entry off the running grid by more than 1 ms starts a section of its own.
    {
        Read read;
        readText (libraryWith ("<TRACK TrackID=\"1\" TotalTime=\"180\" AverageBpm=\"120\">"
                               "<TEMPO Inizio=\"0\" Bpm=\"120\" Battito=\"1\"/><TEMPO Inizio=\"30.25\" Bpm=\"120\" Battito=\"1\"/>"
                               "</TRACK>", ""),
                  read);
        const auto grid = read.library.getTracks().front()->makeBeatGrid();
        const auto* composed = dynamic_cast<const ComposedBeatGrid*> (grid.get());
        ASSERT_NE (composed, nullptr);
        EXPECT_NEAR (grid->getNextBeat (30300.0, BeatResolution::beat, 0.0), 30750.0, 1.0);
    }

    // Marks: document order, Num ignored, a seventeenth dropped, a loop's end kept.
    {
        std::string marks = "<POSITION_MARK Name=\"\" Type=\"0\" Start=\"10\" Num=\"-1\"/>"
                            "<POSITION_MARK Name=\"A\" Type=\"0\" Start=\"20.5\" Num=\"0\"/>"
                            "<POSITION_MARK Name=\"C\" Type=\"0\" Start=\"30.25\" Num=\"2\"/>"
                            "<POSITION_MARK Type=\"4\" Start=\"12.345\" End=\"20.5\" Num=\"-1\"/>"
                            "<POSITION_MARK Type=\"1\" Start=\"40\" Num=\"-1\"/>"
                            "<POSITION_MARK Type=\"x\" Start=\"41\" Num=\"-1\"/>";
        for (int i = 0; i < 12; ++i)
            marks += "<POSITION_MARK Type=\"0\" Start=\"" + std::to_string (50 + i) + "\" Num=\"-1\"/>";

        Read read;
        readText (libraryWith ("<TRACK TrackID=\"1\" TotalTime=\"300\">" + marks + "</TRACK>", ""), read);
        ASSERT_TRUE (read.read);
        CueLoops cues;
        read.library.getTracks().front()->fillCueLoops (cues);

        CueLoops::Entry entry;
        ASSERT_TRUE (cues.get (9, entry));
        EXPECT_EQ (entry.inMs, 10000.0);
        ASSERT_TRUE (cues.get (10, entry));
        EXPECT_EQ (entry.inMs, 20500.0);
        ASSERT_TRUE (cues.get (11, entry));
        EXPECT_EQ (entry.inMs, 30250.0);
        ASSERT_TRUE (cues.get (12, entry));
        EXPECT_EQ (entry.inMs, 12345.0);
        EXPECT_EQ (entry.outMs, 20500.0);
        EXPECT_FALSE (cues.has (13)) << "type 1 keeps its index empty";
        ASSERT_TRUE (cues.get (14, entry));
        EXPECT_EQ (entry.inMs, 50000.0) << "an unreadable type is no mark";
        ASSERT_TRUE (cues.get (24, entry));
        EXPECT_EQ (entry.inMs, 60000.0);
        EXPECT_FALSE (cues.has (25));
    }
}

TEST (RekordboxReader, HotCuesThatRepeatAMemoryCueAreThatCueAndATrackWithoutTempoHasNoGrid)
{
    // rekordbox's own form: memory cues (Num -1) and hot cues (Num 0 and up); a hot cue at a
    // memory cue's place (what this program's export writes for its first three) is one point,
    // a hot cue elsewhere a point of its own.
    const std::string marks = "<POSITION_MARK Type=\"0\" Start=\"1\" Num=\"-1\"/><POSITION_MARK Type=\"0\" Start=\"1\" Num=\"0\"/>"
                              "<POSITION_MARK Type=\"4\" Start=\"2\" End=\"4\" Num=\"-1\"/><POSITION_MARK Type=\"4\" Start=\"2\" End=\"4\" Num=\"1\"/>"
                              "<POSITION_MARK Type=\"4\" Start=\"2\" End=\"6\" Num=\"2\"/><POSITION_MARK Type=\"0\" Start=\"8\" Num=\"3\"/>";
    Read read;
    readText (libraryWith ("<TRACK TrackID=\"1\" TotalTime=\"300\" AverageBpm=\"128\">" + marks + "</TRACK>", ""), read);
    ASSERT_TRUE (read.read);
    CueLoops cues;
    read.library.getTracks().front()->fillCueLoops (cues);
    std::vector<std::pair<double, double>> points;
    for (int i = 9; i < CueLoops::maxPoints; ++i)
    {
        CueLoops::Entry entry;
        if (cues.get (i, entry))
            points.push_back ({ entry.inMs, entry.outMs });
    }
    EXPECT_EQ (points, (std::vector<std::pair<double, double>> { { 1000.0, 1000.0 }, { 2000.0, 4000.0 }, { 2000.0, 6000.0 }, { 8000.0, 8000.0 } }));

    // AverageBpm without TEMPO: the file holds no grid, and none is made up.
    EXPECT_TRUE (read.library.getTracks().front()->makeBeatGrid()->isEmpty());
}

TEST (RekordboxReader, NumbersOutOfRangeAreRefusedOneByOneWithANoteAndTheTrackKept)
{
    struct Case
    {
        const char* track;
        const char* field;
    };
    const Case cases[] = {
        { "<TRACK TrackID=\"1\" Name=\"t\" AverageBpm=\"1e308\"/>", "AverageBpm" },
        { "<TRACK TrackID=\"1\" Name=\"t\" Size=\"-20\"/>", "Size" },
        { "<TRACK TrackID=\"1\" Name=\"t\" TotalTime=\"99999999999\"/>", "TotalTime" },
        { "<TRACK TrackID=\"1\" Name=\"t\" Year=\"123456\"/>", "Year" },
        { "<TRACK TrackID=\"1\" Name=\"t\" Rating=\"-1\"/>", "Rating" },
        { "<TRACK TrackID=\"1\" Name=\"t\" SampleRate=\"1e300\"/>", "SampleRate" },
        { "<TRACK TrackID=\"1\" Name=\"t\"><TEMPO Inizio=\"1e300\" Bpm=\"120\" Battito=\"1\"/></TRACK>", "TEMPO" },
        { "<TRACK TrackID=\"1\" Name=\"t\"><POSITION_MARK Type=\"0\" Start=\"-5\" Num=\"-1\"/></TRACK>", "POSITION_MARK" },
    };
    for (const auto& c : cases)
    {
        Read read;
        readText (libraryWith (c.track, ""), read);
        ASSERT_TRUE (read.read) << c.track;
        ASSERT_EQ (read.library.getTracks().size(), 1u) << c.track;
        const auto& t = *read.library.getTracks().front();
        EXPECT_EQ (t.name, "t");
        EXPECT_TRUE (t.bpm == 0.0 && t.size == 0 && t.duration == 0 && t.year == 0 && t.rating == 0 && t.sampleRate == 0.0
                     && t.tempos.empty() && t.marks.empty())
            << c.track;
        ASSERT_EQ (read.library.getReadingNotes().size(), 1) << c.track;
        EXPECT_TRUE (read.library.getReadingNotes()[0].contains (c.field)) << read.library.getReadingNotes()[0];
    }
}

TEST (RekordboxReader, IdsCountsAndPlaylistEntries)
{
    struct Case
    {
        const char* what;
        std::string tracks, playlists;
        std::vector<std::pair<const char*, std::vector<juce::String>>> expected;
        int numTracks;
    };

    const std::string three = "<TRACK TrackID=\"1\" Name=\"a\" Location=\"file://localhost/C:/a.mp3\"/>"
                              "<TRACK TrackID=\"2\" Name=\"b\" Location=\"file://localhost/C:/b.mp3\"/>"
                              "<TRACK TrackID=\"3\" Name=\"c\" Location=\"file://localhost/C:/c.mp3\"/>";

    const Case cases[] = {
        { "unknown keys are skipped", three,
          "<NODE Type=\"1\" Name=\"P\" KeyType=\"0\" Entries=\"4\"><TRACK Key=\"3\"/><TRACK Key=\"9\"/><TRACK Key=\"x\"/><TRACK Key=\"1\"/></NODE>",
          { { "P", { "c", "a" } } }, 3 },
        { "locations as keys", three,
          "<NODE Type=\"1\" Name=\"L\" KeyType=\"1\"><TRACK Key=\"file://localhost/C:/b.mp3\"/>"
          "<TRACK Key=\"file://localhost/C:/zz.mp3\"/><TRACK Key=\"file://localhost/C:/a.mp3\"/></NODE>",
          { { "L", { "b", "a" } } }, 3 },
        { "no KeyType reads TrackIDs", three, "<NODE Type=\"1\" Name=\"N\"><TRACK Key=\"2\"/></NODE>", { { "N", { "b" } } }, 3 },
        { "sibling names kept twice", three,
          "<NODE Type=\"1\" Name=\"House\" KeyType=\"0\"><TRACK Key=\"1\"/></NODE>"
          "<NODE Type=\"1\" Name=\"House\" KeyType=\"0\"><TRACK Key=\"2\"/></NODE>",
          { { "House", { "a" } }, { "House", { "b" } } }, 3 },
        { "one track three times", three,
          "<NODE Type=\"1\" Name=\"R\" KeyType=\"0\"><TRACK Key=\"2\"/><TRACK Key=\"2\"/><TRACK Key=\"2\"/></NODE>",
          { { "R", { "b", "b", "b" } } }, 3 },
        { "a node of type 2 is skipped with its children", three,
          "<NODE Type=\"2\" Name=\"X\"><NODE Type=\"1\" Name=\"Y\"/></NODE><NODE Type=\"1\" Name=\"Z\" KeyType=\"0\"/>",
          { { "Z", {} } }, 3 },
        { "several top-level nodes without ROOT", three,
          "<NODE Type=\"1\" Name=\"ROOTS\" KeyType=\"0\"><TRACK Key=\"1\"/></NODE><NODE Type=\"1\" Name=\"Q\" KeyType=\"0\"/>",
          { { "ROOTS", { "a" } }, { "Q", {} } }, 3 },
    };

    for (const auto& c : cases)
    {
        Read read;
        readText (libraryWith (c.tracks, c.playlists), read);
        ASSERT_TRUE (read.read) << c.what;
        EXPECT_EQ ((int) read.library.getTracks().size(), c.numTracks) << c.what;

        const auto& roots = read.library.getRootPlaylists();
        ASSERT_EQ (roots.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < roots.size(); ++i)
        {
            EXPECT_EQ (roots[i]->name, c.expected[i].first) << c.what;
            EXPECT_EQ (titlesOf (*roots[i]), c.expected[i].second) << c.what;
        }
    }

    // COLLECTION Entries only changes the progress, which never passes 1.
    for (const char* entries : { "5", "2", "x" })
    {
        Read read;
        readText (libraryWith (three, "", entries), read);
        ASSERT_TRUE (read.read);
        EXPECT_EQ (read.library.getTracks().size(), 3u) << entries;
        for (const auto fraction : read.progress)
            EXPECT_LE (fraction, 1.0) << entries;
    }

    // A TrackID taken twice: the later track is told and left out, never listed under another
    // id (here 8, the next track's own, whose entry would then find it).
    {
        Read read;
        readText (libraryWith ("<TRACK TrackID=\"7\" Name=\"first\"/><TRACK TrackID=\"7\" Name=\"second\"/>"
                               "<TRACK TrackID=\"8\" Name=\"third\"/>",
                               "<NODE Type=\"1\" Name=\"P\" KeyType=\"0\"><TRACK Key=\"7\"/><TRACK Key=\"8\"/></NODE>"),
                  read);
        ASSERT_TRUE (read.read);
        ASSERT_EQ (read.library.getTracks().size(), 2u);
        EXPECT_EQ (read.library.findTrack (7)->name, "first");
        EXPECT_EQ (read.library.findTrack (8)->name, "third");
        EXPECT_EQ (titlesOf (*read.library.getRootPlaylists().front()), (std::vector<juce::String> { "first", "third" }));
        ASSERT_EQ (read.duplicates.size(), 1);
        EXPECT_TRUE (read.duplicates[0].contains ("first") && read.duplicates[0].contains ("second")) << read.duplicates[0];
    }

    // Without TrackID, a track takes its running number.
    {
        Read read;
        readText (libraryWith ("<TRACK Name=\"one\"/><TRACK Name=\"two\" Size=\"8000000\" TotalTime=\"200\"/>"
                               "<TRACK Name=\"three\" Size=\"8000000\" TotalTime=\"0\"/>"
                               "<TRACK Name=\"big\" Size=\"9000000000\" TotalTime=\"3600\"/>",
                               "<NODE Type=\"1\" Name=\"P\" KeyType=\"0\"><TRACK Key=\"2\"/></NODE>"),
                  read);
        ASSERT_TRUE (read.read);
        EXPECT_EQ (read.library.findTrack (1)->name, "one");
        EXPECT_EQ (read.library.findTrack (2)->bitrate, -320);
        EXPECT_EQ (read.library.findTrack (3)->bitrate, 0);
        EXPECT_EQ (read.library.findTrack (4)->bitrate, -20000);
        EXPECT_EQ (read.library.findTrack (4)->size, 9000000000);
        EXPECT_EQ (titlesOf (*read.library.getRootPlaylists().front()), (std::vector<juce::String> { "two" }));
    }
}

TEST (RekordboxReader, ADamagedFileListsNothingAndSaysWhereAndWhy)
{
    const auto whole = libraryWith ("<TRACK TrackID=\"1\" Name=\"a\"/><TRACK TrackID=\"2\" Name=\"b\"/>",
                                    "<NODE Type=\"1\" Name=\"P\" KeyType=\"0\"><TRACK Key=\"1\"/></NODE>");
    const auto cut = whole.substr (0, whole.find ("<TRACK TrackID=\"2\"") + 12);

    struct Case
    {
        const char* what;
        std::string text;
        bool opens;
    };

    const Case cases[] = {
        { "cut in a TRACK", cut, true },
        { "not well-formed", "<?xml version=\"1.0\"?><DJ_PLAYLISTS><COLLECTION><TRACK Name=\"a\"></COLLECTION></DJ_PLAYLISTS>", true },
        { "internal subset", "<?xml version=\"1.0\"?><!DOCTYPE DJ_PLAYLISTS [<!ENTITY e \"x\">]><DJ_PLAYLISTS/>", false },
        { "entity use",
          "<?xml version=\"1.0\"?><!DOCTYPE DJ_PLAYLISTS SYSTEM \"/etc/passwd\"><DJ_PLAYLISTS><COLLECTION/></DJ_PLAYLISTS>", false },
        { "not UTF-8", "<?xml version=\"1.0\"?><DJ_PLAYLISTS><COLLECTION><TRACK Name=\"\xe9t\xe9\"/></COLLECTION></DJ_PLAYLISTS>", true },
        { "another program's file", "<?xml version=\"1.0\"?><PRODUCT Name=\"rekordbox\"/>", false },
    };

    for (const auto& c : cases)
    {
        Read read;
        readText (c.text, read);
        EXPECT_EQ (read.opened, c.opens) << c.what;
        EXPECT_FALSE (read.read) << c.what;
        EXPECT_TRUE (read.library.getTracks().empty()) << c.what;
        EXPECT_TRUE (read.library.getRootPlaylists().empty()) << c.what;
        EXPECT_TRUE (read.failure.file.endsWith (".xml")) << c.what;
        EXPECT_GT (read.failure.line, 0) << c.what;
        EXPECT_TRUE (read.failure.reason.isNotEmpty()) << c.what;
    }

    Read missing;
    readFile (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-rekordbox-library.xml"), missing);
    EXPECT_FALSE (missing.opened);
    EXPECT_TRUE (missing.library.getTracks().empty());
}

TEST (RekordboxReader, StoppingKeepsTheTracksReadAndCompletesThePlaylistTree)
{
    std::string tracks;
    for (int i = 1; i <= 50; ++i)
        tracks += "<TRACK TrackID=\"" + std::to_string (i) + "\" Name=\"t" + std::to_string (i) + "\"/>";

    struct Stopper : RkbLibraryReaderListener
    {
        void trackRead (RkbLibraryReader* reader, int index, int, RkbTrackModel*) override
        {
            if (index == 9)
                reader->stop();
        }
        void playlistRead (RkbLibraryReader*, std::int64_t, int, RkbPlaylistModel*) override { ++playlists; }
        int playlists = 0;
    } stopper;

    juce::TemporaryFile temporary (".xml");
    const auto text = libraryWith (tracks, "<NODE Type=\"0\" Name=\"F\"><NODE Type=\"1\" Name=\"P\" KeyType=\"0\">"
                                           "<TRACK Key=\"3\"/><TRACK Key=\"40\"/><TRACK Key=\"5\"/></NODE></NODE>");
    temporary.getFile().replaceWithData (text.data(), text.size());

    LibraryReadingPause::setMilliseconds (0);
    RkbLibrary library;
    RkbLibraryReader reader (library);
    ASSERT_TRUE (reader.open (temporary.getFile()));
    reader.addListener (&stopper);
    EXPECT_TRUE (reader.read());

    EXPECT_EQ (library.getTracks().size(), 10u);
    EXPECT_EQ (stopper.playlists, 2);
    ASSERT_EQ (library.getRootPlaylists().size(), 1u);
    const auto* playlist = childNamed (library.getRootPlaylists().front()->children, "P");
    ASSERT_NE (playlist, nullptr);
    EXPECT_EQ (titlesOf (*playlist), (std::vector<juce::String> { "t3", "t5" }));
}
