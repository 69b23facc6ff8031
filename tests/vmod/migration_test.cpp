// The migration of older collection files into a real collection file: WAV files made with sox,
// peak files written with python3's struct, older files written here; the steps run behind
// their real windows on this test's own display, and the result is read back with sqlite3.

#include "vmod/Migration.h"

#include "CollectionFiles.h"

#include "legacy/VlkFinder.h"
#include "lube/IdRegistry.h"
#include "settings/SettingsManager.h"
#include "stuff/Node.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeRows.h"
#include "stuff/RepositoryRegistry.h"
#include "support/GuiTest.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTrackTagger.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/PeakData.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "tracks/CueLoops.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "vice/ViceThreadWithProgressWindow.h"
#include "vmod/CollectionFiles.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionMigration.h"
#include "vmod/CollectionPanelSingletons.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using collection_files::queryFile;
using collection_files::TempFolder;

juce::String run (const juce::StringArray& command)
{
    juce::ChildProcess child;

    if (! child.start (command))
        return "cannot start " + command[0];

    auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    return output;
}

/** Writes an older peak file with python3's struct (fields as in the older programs' layout). */
void writePeakFile (const juce::File& file, const juce::String& fields)
{
    static const char* script = R"PY(
import struct, sys
f = eval('dict(' + sys.argv[2] + ')')
peaks = bytes(range(1, 1 + f.get('n', 200)))
head = struct.pack('<4xHH4xI16xI4xif6d', 3, 44100, len(peaks), f.get('duration', 1), f.get('gain', 1), f.get('tempo', 126.0),
                   f.get('cue0', -1.0), f.get('cue1', -1.0), f.get('cue2', -1.0), f.get('cue3', -1.0), f.get('loopin', -1.0), f.get('loopout', -1.0))
open(sys.argv[1], 'wb').write(head + peaks + peaks[::-1])
)PY";
    juce::TemporaryFile py (".py");
    py.getFile().replaceWithText (script);
    file.getParentDirectory().createDirectory();
    const auto output = run ({ "python3", py.getFile().getFullPathName(), file.getFullPathName(), fields });
    ASSERT_TRUE (file.existsAsFile()) << output;
}

/** A ".vlqx" value as the older programs wrote it: every byte but letters, digits and "/" as
    "%" and two hexadecimal digits. */
juce::String vlqx (const juce::String& text)
{
    juce::String out;
    for (const auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;
        if (juce::CharacterFunctions::isLetterOrDigit ((char) c) || c == '/' || c == '.' || c == '_')
            out << (char) c;
        else
            out << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }
    return out;
}

juce::String lines (int count, bool loops)
{
    juce::String out;
    for (int i = 0; i < count; ++i)
        out << juce::String (1000 * (i + 1)) << "\t" << (loops ? juce::String (1000 * (i + 1) + 500) + "\t0\tL" + juce::String (i) : "C" + juce::String (i)) << "\n";
    return out;
}

class Migrations : public zindo::test::GuiTest
{
protected:
    Migrations()
    {
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        vmod::createCollectionPanelSingletons();
        store.registerProvider (provider);
        // "Write in files tags" on, as a user has it.
        tracks_db::CollectionTrackTagger::startListening (store);
        music.createDirectory();

        for (const auto* name : { "a.wav", "b.wav", "c.wav", "d.wav" })
        {
            const auto file = music.getChildFile (name);
            run ({ "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", file.getFullPathName(), "synth", "1", "sine", "440" });
            EXPECT_TRUE (file.existsAsFile()) << name;
        }

        peaks.createDirectory();
        obsolete::VlkFinder::getInstance()->addDirectory (peaks);
    }

    ~Migrations() override
    {
        tracks_db::CollectionTrackTagger::stopListening();
        stuff::setNodeCommandProvider (nullptr);
    }

    juce::String location (const juce::String& name) const { return vlqx ("file://localhost" + music.getChildFile (name).getFullPathName()); }

    /** The older collection of the tests: four tracks of files here, one of a drive-letter
        path, one record twice; two lists of one name, one naming a track not in the file. */
    juce::File writeOlder() const
    {
        juce::String t;
        t << "<Track TrackID=\"1\" Location=\"" << location ("a.wav") << "\" Name=\"Alpha\" Artist=\"Ann\" Bitrate=\"24\" BPM=\"120\" "
          << "rating=\"3\" gainMedia=\"5\" keysong=\"Am\" date=\"2001\" startPosition=\"250\" locationSave=\"" << vlqx (lines (3, false))
          << "\" loopSave=\"" << vlqx (lines (7, true)) << "\"/>\n";
        t << "<Track TrackID=\"2\" Location=\"" << location ("b.wav") << "\" Name=\"Beta\" BPM=\"120\" locationSave=\""
          << vlqx (lines (6, false)) << "\" loopSave=\"" << vlqx ("500\t4.0\t0\tBeats\n" + lines (5, true)) << "\"/>\n";
        t << "<Track TrackID=\"3\" Location=\"" << location ("c.wav") << "\" Name=\"Gamma\"/>\n";
        t << "<Track TrackID=\"4\" Location=\"" << location ("c.wav") << "\" Name=\"Gamma again\"/>\n";
        t << "<Track TrackID=\"5\" Location=\"" << vlqx ("file://localhost/C:/Music/gone.mp3") << "\" Name=\"Gone\"/>\n";
        t << "<Track TrackID=\"6\" Location=\"" << location ("d.wav") << "\" Name=\"Delta\" BPM=\"0\" loopSave=\""
          << vlqx ("500\t4.0\t0\tBeats\n700\t900\t0\tMs\n") << "\"/>\n";
        const juce::String p = "<Playlists><Playlist Name=\"Set\" a=\"1\" b=\"99\" c=\"6\" d=\"2\"/><Playlist Name=\"Set\" a=\"6\"/></Playlists>"
                               "<Groups><Group Name=\"Warm\" a=\"2\"/></Groups>";
        const auto file = folder.file ("old/Collection.vlqx");
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORQ version=\"3\"><Collection><Tracks>\n" + t + "</Tracks>" + p
                              + "</Collection></ORQ>\n");
        return file;
    }

    juce::StringArray sha1s() const { return juce::StringArray::fromLines (run ({ "sh", "-c", "sha1sum " + music.getFullPathName() + "/*" })); }

    juce::StringArray playlistsOf (const juce::File& file) const
    {
        return queryFile (file, "SELECT p.name || ':' || coalesce((SELECT group_concat(m.name, ',') FROM (SELECT m.name FROM PlaylistsTracks t "
                                "JOIN Music m ON m.id = t.trackID WHERE t.playlistID = p.id ORDER BY t.trackNo) m), '') FROM Playlists p "
                                "ORDER BY p.id;");
    }

    TempFolder folder;
    const juce::File music = folder.file ("music"), peaks = folder.file ("peaks"), target = folder.file ("new/main.zindodb");
    settings::SettingsManager store;
    tracks_db::TracksDbSettingsProvider provider;
};

TEST_F (Migrations, AnOlderCollectionArrivesWithItsPropertiesCuesPeakFilesAndPlaylists)
{
    writePeakFile (peaks.getChildFile ("b.wav.vlk"), "tempo=126.5, gain=4, cue0=100.0, cue3=3000.0, loopin=200.0, loopout=400.0, n=200, duration=1");
    const auto before = sha1s();
    const auto older = writeOlder();

    // The windows on the screen while it runs, by their titles, each once in the order seen.
    struct Watch : juce::Timer
    {
        void timerCallback() override
        {
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* shown = juce::Desktop::getInstance().getComponent (i); shown != nullptr && shown->isVisible())
                {
                    titles.addIfNotAlreadyThere (shown->getName());
                    if (auto* window = dynamic_cast<vice::ViceThreadWithProgressWindow::ProgressWindow*> (shown))
                        messages.addIfNotAlreadyThere (window->getName() + "|" + window->getMessage());
                }
        }
        juce::StringArray titles, messages;
    } watch;
    watch.startTimer (5);

    auto migration = vmod::Migration::create (target);
    ASSERT_NE (migration, nullptr);
    ASSERT_TRUE (migration->run (older)) << migration->getFailedStep() << " " << migration->getFailure();
    watch.stopTimer();
    // The steps with a window of their own, in order (adding and the lists run at once, the
    // import and the transfers behind windows of their own).
    juce::StringArray steps;
    for (const auto& title : watch.titles)
        if (vmod::Migration::getStepNames().contains (title))
            steps.add (title);
    EXPECT_EQ (steps, juce::StringArray ({ "Loading Tracks", "Pairing Tracks", "Updating Track Properties", "Updating Track Analyses",
                                                  "Updating Track Qualities", "Finishing" }))
        << watch.titles.joinIntoString (", ");
    for (const auto& step : steps)
        EXPECT_TRUE (watch.messages.contains (step + "|This can take up to several minutes")) << watch.messages.joinIntoString (", ");
    const auto& counts = migration->getCounts();
    EXPECT_EQ (counts.tracksRead, 6);
    EXPECT_EQ (counts.missingFiles, 1);
    // The drive-letter path is another machine's: a missing file, no track (never one below the
    // working folder).
    EXPECT_EQ (counts.tracksAdded, 4);
    EXPECT_EQ (counts.peakFilesFound, 1);
    EXPECT_EQ (counts.analysesWritten, 1);
    EXPECT_EQ (counts.playlistsMade, 3);

    auto collection = migration->getTarget().collection;
    const auto find = [&] (const juce::String& file) -> core::Ref<tracks::Track>
    {
        auto rows = collection->getMusicRows();
        for (int i = 0; i < rows->getSize(); ++i)
            if (auto row = rows->getRow (i); row != nullptr && row->getValue (tracks::TrackPropertyIds::fullpath).toString() == music.getChildFile (file).getFullPathName())
                return core::Ref<tracks::Track> (dynamic_cast<tracks::Track*> (row));
        return nullptr;
    };

    // 3 cue lines and 7 loop lines keep 3 cues (9 to 11) and 5 loops (12 to 16); start at 8.
    const auto a = find ("a.wav");
    ASSERT_NE (a, nullptr);
    const auto aCues = a->getCueLoops();
    ASSERT_NE (aCues, nullptr);
    tracks::CueLoops::Entry entry;
    ASSERT_TRUE (aCues->get (8, entry));
    EXPECT_DOUBLE_EQ (entry.inMs, 250.0);
    for (int index = 9; index <= 16; ++index)
        EXPECT_TRUE (aCues->has (index)) << index;
    EXPECT_FALSE (aCues->has (17));
    ASSERT_TRUE (aCues->get (11, entry));
    EXPECT_DOUBLE_EQ (entry.inMs, 3000.0);
    EXPECT_EQ (aCues->getName (11), "C2");
    ASSERT_TRUE (aCues->get (12, entry));
    EXPECT_DOUBLE_EQ (entry.inMs, 1000.0);
    EXPECT_DOUBLE_EQ (entry.outMs, 1500.0);

    // 6 and 6 keep 4 and 4; a loop end "4.0" at 120 BPM is 2000 ms long; the peak file's cues
    // 0 and 3 go to 8 and 11, its loop to 0, replacing what the cue text put there.
    const auto b = find ("b.wav");
    ASSERT_NE (b, nullptr);
    const auto bCues = b->getCueLoops();
    ASSERT_NE (bCues, nullptr);
    ASSERT_TRUE (bCues->get (13, entry));
    EXPECT_DOUBLE_EQ (entry.inMs, 500.0);
    EXPECT_DOUBLE_EQ (entry.outMs, 2500.0);
    EXPECT_TRUE (bCues->has (16));
    EXPECT_FALSE (bCues->has (17));
    ASSERT_TRUE (bCues->get (0, entry));
    EXPECT_DOUBLE_EQ (entry.inMs, 200.0);
    EXPECT_DOUBLE_EQ (entry.outMs, 400.0);
    ASSERT_TRUE (bCues->get (8, entry));
    EXPECT_DOUBLE_EQ (entry.inMs, 100.0);
    ASSERT_TRUE (bCues->get (11, entry));
    EXPECT_DOUBLE_EQ (entry.inMs, 3000.0);
    EXPECT_EQ (bCues->getName (11), "") << "the cue text's name goes with the point it named";
    EXPECT_EQ (bCues->getName (12), "C3");

    // At 0 BPM the loop in beats is left out, the one in milliseconds kept.
    const auto d = find ("d.wav");
    ASSERT_NE (d, nullptr);
    const auto cCues = d->getCueLoops();
    ASSERT_NE (cCues, nullptr);
    EXPECT_FALSE (cCues->has (9));
    ASSERT_TRUE (cCues->get (10, entry));
    EXPECT_DOUBLE_EQ (entry.outMs, 900.0);
    collection = nullptr;
    migration = nullptr;

    // What the file holds once the collection closed.
    EXPECT_EQ (queryFile (target, "SELECT count(*) FROM Music;"), juce::StringArray ({ "4" }));
    // A WAV's older "bitrate" 24 is its bit depth; its bit rate stays what the file itself gives.
    EXPECT_EQ (queryFile (target, "SELECT name || '|' || coalesce(artist,'') || '|' || rating || '|' || coalesce(bitdepth,'-') || '|' || "
                                  "(bitrate = 24) || '|' || year || '|' || gainDb || '|' || key FROM Music WHERE name = 'Alpha';"),
               juce::StringArray ({ "Alpha|Ann|4|24|0|2001|5.0|Am" }));
    EXPECT_EQ (queryFile (target, "SELECT printf('%.1f', bpm) || '|' || gainDb || '|' || analysisStatus FROM Music WHERE name = 'Beta';"),
               juce::StringArray ({ "126.5|3.0|EX" }));
    // Two records of one location: one track, the later record's values.
    EXPECT_EQ (queryFile (target, "SELECT name FROM Music WHERE fullpath LIKE '%c.wav';"), juce::StringArray ({ "Gamma again" }));

    // The lists under Playlists/Migrated: the unknown track left out, the order kept; the
    // second "Set" made as the playlist command names it, its tracks added to the first "Set".
    EXPECT_EQ (queryFile (target, "SELECT count(*) FROM Playlists WHERE name = 'Migrated';"), juce::StringArray ({ "1" }));
    const auto lists = playlistsOf (target);
    EXPECT_TRUE (lists.contains ("Set:Alpha,Delta,Beta,Delta")) << lists.joinIntoString ("\n");
    EXPECT_TRUE (lists.contains ("Set (1):")) << lists.joinIntoString ("\n");
    EXPECT_TRUE (lists.contains ("group:Warm:Beta")) << lists.joinIntoString ("\n");

    // The analysis beside the peak file: LengthSec is peaks times grain, as the older program had it.
    const auto analysis = peaks.getChildFile ("b.wav.analysis");
    ASSERT_TRUE (analysis.existsAsFile());
    const auto xml = juce::parseXML (analysis);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (analysis.loadFileAsString().contains ("LengthSec=\"1000")) << analysis.loadFileAsString().substring (0, 400);

    // No audio file changed, and the user's setting is as it was.
    EXPECT_EQ (sha1s(), before);
    EXPECT_TRUE (tracks_db::CollectionTrackTagger::isWriteTagsEnabled());

    // Again into the same file (a merge): no track, no list twice, the analysis untouched.
    const auto analysisText = analysis.loadFileAsString();
    const auto listsBefore = playlistsOf (target);
    analysis.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));
    const auto stamp = analysis.getLastModificationTime();
    auto again = vmod::Migration::create (target);
    ASSERT_NE (again, nullptr);
    ASSERT_TRUE (again->run (older));
    EXPECT_EQ (again->getCounts().tracksAdded, 0);
    again = nullptr;
    EXPECT_EQ (queryFile (target, "SELECT count(*) FROM Music;"), juce::StringArray ({ "4" }));
    EXPECT_EQ (playlistsOf (target), listsBefore);
    EXPECT_EQ (analysis.loadFileAsString(), analysisText);
    EXPECT_EQ (analysis.getLastModificationTime(), stamp);
}

// Many tracks, each with a peak file of its own length: once the migration says it is done,
// every new analysis is there whole, with its own track's peaks and location, nothing half
// written is left beside them, and the analysis that was there already is as it was.
TEST_F (Migrations, EveryNewAnalysisIsWholeAndItsOwnTracksOnceTheMigrationSucceeds)
{
    const auto modeOf = [] (const juce::File& file)
    {
        struct stat status {};
        return ::stat (file.getFullPathName().toRawUTF8(), &status) == 0 ? (int) (status.st_mode & 07777) : -1;
    };
    constexpr int count = 12;
    const auto many = music.getChildFile ("many");
    many.createDirectory();
    juce::String t;

    for (int i = 0; i < count; ++i)
    {
        const auto file = many.getChildFile ("t" + juce::String (i) + ".wav");
        ASSERT_TRUE (music.getChildFile ("a.wav").copyFileTo (file));
        writePeakFile (peaks.getChildFile (file.getFileName() + ".vlk"), "n=" + juce::String (10 + i));
        t << "<Track TrackID=\"" << (i + 1) << "\" Location=\"" << vlqx ("file://localhost" + file.getFullPathName()) << "\" Name=\"T" << i
          << "\"/>\n";
    }

    // A track whose file is gone has a peak file, but no row: no analysis is left for it.
    writePeakFile (peaks.getChildFile ("gone.txt.vlk"), "n=10");
    ASSERT_TRUE (many.getChildFile ("gone.txt").replaceWithText ("not audio"));
    t << "<Track TrackID=\"" << (count + 1) << "\" Location=\"" << vlqx ("file://localhost" + many.getChildFile ("gone.txt").getFullPathName())
      << "\" Name=\"Gone\"/>\n";

    const auto kept = peaks.getChildFile ("t0.wav.analysis");
    ASSERT_TRUE (kept.replaceWithText ("<Analysis><Info Tempo=\"99\"/></Analysis>"));
    const auto older = folder.file ("old/Many.vlqx");
    older.getParentDirectory().createDirectory();
    older.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORQ version=\"3\"><Collection><Tracks>\n" + t
                           + "</Tracks></Collection></ORQ>\n");

    auto migration = vmod::Migration::create (target);
    ASSERT_NE (migration, nullptr);
    ASSERT_TRUE (migration->run (older)) << migration->getFailedStep() << " " << migration->getFailure();
    EXPECT_EQ (migration->getCounts().peakFilesFound, count);
    EXPECT_EQ (migration->getCounts().analysesWritten, count - 1);
    migration = nullptr;

    EXPECT_EQ (kept.loadFileAsString(), "<Analysis><Info Tempo=\"99\"/></Analysis>");
    EXPECT_FALSE (peaks.getChildFile ("gone.txt.analysis").exists());

    for (int i = 1; i < count; ++i)
    {
        const auto track = many.getChildFile ("t" + juce::String (i) + ".wav");
        const auto analysis = peaks.getChildFile (track.getFileName() + ".analysis");
        const auto xml = juce::parseXML (analysis);
        ASSERT_NE (xml, nullptr) << analysis.getFileName() << " missing or cut";
        EXPECT_EQ (xml->getStringAttribute ("Source"), track.getFullPathName());
        const auto* peak = xml->getChildByName ("Peak");
        ASSERT_NE (peak, nullptr) << analysis.getFileName();
        const auto* info = peak->getChildByName ("Info");
        const auto* left = peak->getChildByName ("LeftBuffer");
        ASSERT_TRUE (info != nullptr && left != nullptr) << analysis.getFileName();
        EXPECT_EQ (info->getIntAttribute ("NumSamples"), 10 + i);
        std::vector<std::uint8_t> expected;
        for (int n = 1; n <= 10 + i; ++n)
            expected.push_back ((std::uint8_t) n);
        EXPECT_EQ (tracks_db::decodeMemoryBlockBase64 (left->getStringAttribute ("Data"), 1000), expected) << analysis.getFileName();
        // Open to others as the program's own saves are (a private temporary file's mode).
        EXPECT_EQ (modeOf (analysis), modeOf (kept)) << analysis.getFileName();
    }

    juce::StringArray strays;
    for (const auto& file : peaks.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (! file.hasFileExtension (".vlk") && ! file.hasFileExtension (".analysis"))
            strays.add (file.getFileName());
    EXPECT_TRUE (strays.isEmpty()) << strays.joinIntoString (", ");
}

TEST_F (Migrations, AFileThatCannotBeReadMigratesNothingAndIsNamedWithItsLine)
{
    const auto whole = writeOlder().loadFileAsString();

    // A collection that holds one track already: it must stay as it was.
    ASSERT_NE (tracks_db::Collection::create (target), nullptr);
    queryFile (target, "INSERT INTO Music (fullpath, name) VALUES ('/elsewhere/x.mp3', 'kept');");
    // The whole file but the times of its last opening.
    const auto dump = [&]
    {
        juce::StringArray kept;
        for (const auto& line : juce::StringArray::fromLines (run ({ "sqlite3", target.getFullPathName(), ".dump" })))
            if (! line.startsWith ("INSERT INTO DBInfo"))
                kept.add (line);
        return kept.joinIntoString ("\n");
    };
    const auto before = dump();

    struct Case
    {
        const char* name;
        std::string bytes;
        int line;
    };
    const auto cut = whole.substring (0, whole.indexOf ("TrackID=\"4\"") + 20).toStdString();
    auto bad = whole.toStdString();
    bad.replace (bad.find ("Gamma again"), 5, "G\xff\xfe" "ma");
    const std::vector<Case> cases {
        { "cut.vlqx", cut, 6 },
        { "not-well-formed.orq", whole.replace ("</Tracks>", "</Trax>").toStdString(), 9 },
        { "not-utf8.vlqx", bad, 6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto older = folder.file (juce::String ("old/") + c.name);
        older.replaceWithData (c.bytes.data(), c.bytes.size());
        auto migration = vmod::Migration::create (target);
        ASSERT_NE (migration, nullptr);
        EXPECT_FALSE (migration->run (older));
        EXPECT_EQ (migration->getFailedStep(), "Loading Tracks");
        EXPECT_TRUE (migration->getFailure().startsWith (older.getFullPathName() + ":" + juce::String (c.line) + ":"))
            << migration->getFailure();
        migration = nullptr;
        EXPECT_EQ (dump(), before);
    }

    // Through the program's open: "Collection opening failed" with the file, line and reason.
    vmod::CollectionInputPort input;
    static vmod::CollectionInputPort* shared = nullptr;
    shared = &input;
    vmod::setCollectionInputHooks ({ [] { return shared; }, nullptr });
    juce::StringArray asked;
    vmod::setChoicePresenter ([&] (const juce::String& title)
    {
        asked.add (title);
        return 1;
    });
    vmod::setFileChooser ([&] (const vmod::FileChoice&) { return juce::Array<juce::File> { target }; });
    vmod::CollectionOpenFailure failure;
    const auto older = folder.file ("old/cut.vlqx");
    EXPECT_FALSE (vmod::openCollectionFile (older, true, &failure));
    EXPECT_EQ (asked, juce::StringArray ({ "Zindo collection migration", "Zindo collection overwrite" }));
    EXPECT_EQ (failure.title, "Collection opening failed");
    EXPECT_TRUE (failure.text.contains (older.getFullPathName() + ":6:")) << failure.text;
    EXPECT_EQ (input.getValue(), nullptr);
    EXPECT_EQ (dump(), before);
    vmod::setChoicePresenter ({});
    vmod::setFileChooser ({});
    vmod::setCollectionInputHooks ({});
}

TEST_F (Migrations, WithoutPlaylistsNoMigratedFolderIsMadeAndABlankFileMigratesNothing)
{
    const auto older = folder.file ("old/plain.orq");
    older.getParentDirectory().createDirectory();
    older.replaceWithText ("<Collection><Tracks><T TrackID=\"1\" Location=\"" + music.getChildFile ("a.wav").getFullPathName() + "\"/></Tracks></Collection>");
    const auto blank = folder.file ("old/blank.vlqx");
    blank.replaceWithText ("  \n\t\n");

    for (const auto& file : { older, blank })
    {
        auto migration = vmod::Migration::create (target);
        ASSERT_NE (migration, nullptr);
        EXPECT_TRUE (migration->run (file)) << migration->getFailure();
    }

    EXPECT_EQ (queryFile (target, "SELECT count(*) FROM Music;"), juce::StringArray ({ "1" }));
    EXPECT_EQ (queryFile (target, "SELECT count(*) FROM Playlists;"), juce::StringArray ({ "0" }));
}

// The same older file opened again in the program, onto the collection it made and that is open:
// "Overwrite" replaces that collection by a new migration (a row added meanwhile is gone, the
// counts are those of the first run), "Merge" adds nothing twice, and neither touches the
// analyses written the first time. An unreadable older file given "Overwrite" leaves the open
// collection as it was, open again.
TEST_F (Migrations, MigratingAgainOverwritesOrMergesAsTheUserAnswersAndAnUnreadableFileReplacesNothing)
{
    writePeakFile (peaks.getChildFile ("b.wav.vlk"), "tempo=126.5, gain=4, cue0=100.0");
    const auto older = writeOlder();
    vmod::CollectionInputPort input;
    static vmod::CollectionInputPort* shared = nullptr;
    shared = &input;
    vmod::setCollectionInputHooks ({ [] { return shared; }, nullptr });
    juce::StringArray asked;
    int overwriteAnswer = vmod::OverwriteChoiceWindow::overwrite;
    vmod::setChoicePresenter ([&] (const juce::String& title)
    {
        asked.add (title);
        return title == "Zindo collection overwrite" ? overwriteAnswer : 1;
    });
    vmod::setFileChooser ([&] (const vmod::FileChoice&) { return juce::Array<juce::File> { target }; });
    struct Restore
    {
        ~Restore()
        {
            vmod::setChoicePresenter ({});
            vmod::setFileChooser ({});
            vmod::setCollectionInputHooks ({});
        }
    } restore;

    const auto count = [&] { return queryFile (target, "SELECT count(*) FROM Music;"); };
    const auto openFile = [&] { return input.getValue() != nullptr ? input.getValue()->getFile() : juce::File(); };
    const auto leftBeside = [&] { return target.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.replaced*").size(); };

    vmod::CollectionOpenFailure failure;
    ASSERT_TRUE (vmod::openCollectionFile (older, true, &failure)) << failure.text;
    EXPECT_EQ (asked, juce::StringArray ({ "Zindo collection migration" })) << "no question for a new target";
    ASSERT_EQ (openFile(), target);
    const auto tracks = count();
    const auto lists = playlistsOf (target);
    const auto analysis = peaks.getChildFile ("b.wav.analysis");
    ASSERT_TRUE (analysis.existsAsFile());
    const auto analysisText = analysis.loadFileAsString();
    analysis.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));
    const auto stamp = analysis.getLastModificationTime();

    // Overwrite, onto the open collection: a new collection of the same file, without the row
    // added since. Until its end the old file stays in its place (a kill then leaves it whole)
    // while the new one is made beside it.
    ASSERT_TRUE (input.getValue()->getCollectionRepository()->getDatabase().exec (
        "INSERT INTO Music (fullpath, name) VALUES ('/elsewhere/x.mp3', 'added')"));
    struct Watch : juce::Timer
    {
        void timerCallback() override
        {
            targetMissing = targetMissing || ! target.existsAsFile();
            stagedSeen = stagedSeen || target.getSiblingFile ("." + target.getFileName() + ".migrating").existsAsFile();
        }
        juce::File target;
        bool targetMissing = false, stagedSeen = false;
    } watch;
    watch.target = target;
    watch.startTimer (2);
    asked.clear();
    ASSERT_TRUE (vmod::openCollectionFile (older, true, &failure)) << failure.text;
    watch.stopTimer();
    EXPECT_FALSE (watch.targetMissing) << "the old collection was moved away during the migration";
    EXPECT_TRUE (watch.stagedSeen) << "no new collection was made beside the old one";
    EXPECT_EQ (asked, juce::StringArray ({ "Zindo collection migration", "Zindo collection overwrite" }));
    EXPECT_EQ (openFile(), target);
    EXPECT_EQ (count(), tracks);
    EXPECT_EQ (queryFile (target, "SELECT count(*) FROM Music WHERE name = 'added';"), juce::StringArray ({ "0" }));
    EXPECT_EQ (playlistsOf (target), lists);
    EXPECT_EQ (leftBeside(), 0);

    // Merge: nothing added twice, and the open collection stays the one open.
    overwriteAnswer = vmod::OverwriteChoiceWindow::merge;
    const auto* openBefore = input.getValue().get();
    ASSERT_TRUE (vmod::openCollectionFile (older, true, &failure)) << failure.text;
    EXPECT_EQ (input.getValue().get(), openBefore);
    EXPECT_EQ (count(), tracks);
    EXPECT_EQ (playlistsOf (target), lists);
    EXPECT_EQ (analysis.loadFileAsString(), analysisText);
    EXPECT_EQ (analysis.getLastModificationTime(), stamp);

    // Overwrite with a file cut in the middle: told, and the collection as it was, open again.
    const auto whole = older.loadFileAsString();
    const auto cut = folder.file ("old/cut.vlqx");
    cut.replaceWithText (whole.substring (0, whole.indexOf ("TrackID=\"4\"") + 20));
    const auto dump = [&] { return run ({ "sqlite3", target.getFullPathName(), "SELECT * FROM Music ORDER BY id; SELECT * FROM Playlists ORDER BY id;" }); };
    const auto before = dump();
    overwriteAnswer = vmod::OverwriteChoiceWindow::overwrite;
    EXPECT_FALSE (vmod::openCollectionFile (cut, true, &failure));
    EXPECT_EQ (failure.title, "Collection opening failed");
    EXPECT_TRUE (failure.text.contains (cut.getFullPathName() + ":6:")) << failure.text;
    EXPECT_EQ (openFile(), target);
    EXPECT_EQ (dump(), before);
    EXPECT_EQ (leftBeside(), 0);
}

TEST_F (Migrations, TheCommandLineToolMigratesAsTheProgramDoesAndRefusesWhatCannotBeRead)
{
    writePeakFile (peaks.getChildFile ("b.wav.vlk"), "tempo=126.5, gain=4, cue0=100.0, cue3=3000.0, loopin=200.0, loopout=400.0");
    const auto older = writeOlder();

    auto migration = vmod::Migration::create (target);
    ASSERT_NE (migration, nullptr);
    ASSERT_TRUE (migration->run (older));
    const auto counts = migration->getCounts();
    migration = nullptr;
    peaks.getChildFile ("b.wav.analysis").moveFileTo (folder.file ("program.analysis"));

    // The tool finds peak files in the default analysis folder of its home.
    const auto home = folder.file ("home");
    const auto toolPeaks = home.getChildFile (".config/Brelvox/Analyses");
    toolPeaks.createDirectory();
    peaks.getChildFile ("b.wav.vlk").copyFileTo (toolPeaks.getChildFile ("b.wav.vlk"));
    const auto other = folder.file ("tool/main.zindodb");
    const auto tool = [&] (const juce::StringArray& arguments, int& status)
    {
        juce::StringArray command { "env", "-u", "DISPLAY", "HOME=" + home.getFullPathName(), ZINDO_LIBRARY_TOOL };
        command.addArray (arguments);
        juce::ChildProcess child;
        EXPECT_TRUE (child.start (command));
        const auto output = child.readAllProcessOutput();
        child.waitForProcessToFinish (120000);
        status = (int) child.getExitCode();
        return output;
    };

    int status = -1;
    const auto printed = tool ({ "migrate", older.getFullPathName(), "--collection", other.getFullPathName() }, status);
    ASSERT_EQ (status, 0) << printed;
    EXPECT_TRUE (printed.contains ("Loading Tracks: " + juce::String (counts.tracksRead) + " tracks, " + juce::String (counts.playlistsRead) + " playlists"))
        << printed;
    EXPECT_TRUE (printed.contains ("Adding Tracks: " + juce::String (counts.tracksAdded) + " tracks added, 1 tracks whose files are missing")) << printed;
    EXPECT_TRUE (printed.contains ("Updating Track Properties: " + juce::String (counts.propertiesSet) + " properties, "
                                   + juce::String (counts.cuePoints) + " cue points, " + juce::String (counts.loops) + " loops")) << printed;
    EXPECT_TRUE (printed.contains ("Updating Track Analyses: 1 peak files found, 1 analyses written")) << printed;

    // The same tracks, values, cue points, lists and analysis in both collections.
    const juce::String tracks = "SELECT fullpath || '|' || coalesce(name,'') || '|' || coalesce(rating,'') || '|' || coalesce(bpm,'') || '|' || "
                                "coalesce(gainDb,'') || '|' || coalesce(bitdepth,'') || '|' || coalesce(key,'') || '|' || coalesce(hex(cueLoops),'') || '|' || "
                                "coalesce(analysisStatus,'') || '|' || coalesce(quality,'') FROM Music ORDER BY fullpath;";
    EXPECT_EQ (queryFile (other, tracks), queryFile (target, tracks));
    EXPECT_EQ (playlistsOf (other), playlistsOf (target));
    EXPECT_EQ (toolPeaks.getChildFile ("b.wav.analysis").loadFileAsString(), folder.file ("program.analysis").loadFileAsString());

    // An existing target needs its answer; a file cut in the middle changes nothing.
    tool ({ "migrate", older.getFullPathName(), "--collection", other.getFullPathName() }, status);
    EXPECT_EQ (status, 1);
    const auto whole = older.loadFileAsString();
    const auto cut = folder.file ("old/cut.vlqx");
    cut.replaceWithText (whole.substring (0, whole.indexOf ("TrackID=\"4\"") + 20));
    const auto before = queryFile (other, tracks);
    const auto refused = tool ({ "migrate", cut.getFullPathName(), "--collection", other.getFullPathName(), "--merge" }, status);
    EXPECT_EQ (status, 1);
    EXPECT_TRUE (refused.startsWith (cut.getFullPathName() + ":6:")) << refused;
    EXPECT_EQ (queryFile (other, tracks), before);
    const auto fresh = folder.file ("tool/fresh.zindodb");
    tool ({ "migrate", cut.getFullPathName(), "--collection", fresh.getFullPathName() }, status);
    EXPECT_EQ (status, 1);
    EXPECT_FALSE (fresh.exists());
}

TEST_F (Migrations, ADriveLetterPathIsNeverTakenFromTheWorkingFolder)
{
    const auto older = writeOlder();
    // The older track C:/Music/gone.mp3 has a file of that relative name here.
    const auto work = folder.file ("work");
    ASSERT_TRUE (work.getChildFile ("C:/Music").createDirectory());
    ASSERT_TRUE (music.getChildFile ("a.wav").copyFileTo (work.getChildFile ("C:/Music/gone.mp3")));
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (work.setAsCurrentWorkingDirectory());

    auto migration = vmod::Migration::create (target);
    ASSERT_NE (migration, nullptr);
    const bool done = migration->run (older);
    const auto missing = migration->getCounts().missingFiles;
    migration = nullptr;
    previous.setAsCurrentWorkingDirectory();

    ASSERT_TRUE (done);
    EXPECT_EQ (missing, 1);
    EXPECT_EQ (queryFile (target, "SELECT count(*) FROM Music WHERE fullpath LIKE '%C:%' OR fullpath LIKE '" + work.getFullPathName() + "%'"),
               juce::StringArray { "0" });
}

TEST_F (Migrations, TwoRecordsOfOneTrackIdEachGiveTheirOwnValuesToTheirOwnTrack)
{
    const auto older = folder.file ("old/twice.vlqx");
    older.getParentDirectory().createDirectory();
    older.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORQ version=\"3\"><Collection><Tracks>\n"
                           "<Track TrackID=\"7\" Location=\"" + location ("a.wav") + "\" Name=\"First\" rating=\"1\"/>\n"
                           "<Track TrackID=\"7\" Location=\"" + location ("b.wav") + "\" Name=\"Second\" rating=\"5\"/>\n"
                           "</Tracks></Collection></ORQ>\n");
    auto migration = vmod::Migration::create (target);
    ASSERT_NE (migration, nullptr);
    ASSERT_TRUE (migration->run (older));
    migration = nullptr;
    EXPECT_EQ (queryFile (target, "SELECT fullpath || '|' || name || '|' || rating FROM Music ORDER BY fullpath;"),
               juce::StringArray (music.getChildFile ("a.wav").getFullPathName() + "|First|2",
                                  music.getChildFile ("b.wav").getFullPathName() + "|Second|6"))
        << queryFile (target, "SELECT fullpath || '|' || name || '|' || rating FROM Music ORDER BY fullpath;").joinIntoString ("\n");
}

TEST_F (Migrations, TheTwoQuestionsAnswerTheirKeysAsTheyShowThem)
{
    struct Case
    {
        int (*show)();
        const char* title;
        juce::StringArray buttons;
        int key;
        int answer;
    };

    const std::vector<Case> cases {
        { vmod::MigrationChoiceWindow::show, "Zindo collection migration",
          { "Migrate Now", "Migrate Later" }, juce::KeyPress::returnKey, 1 },
        { vmod::MigrationChoiceWindow::show, "Zindo collection migration",
          { "Migrate Now", "Migrate Later" }, juce::KeyPress::escapeKey, 2 },
        { vmod::OverwriteChoiceWindow::show, "Zindo collection overwrite", { "Merge", "Overwrite" },
          juce::KeyPress::escapeKey, 1 },
        { vmod::OverwriteChoiceWindow::show, "Zindo collection overwrite", { "Merge", "Overwrite" },
          juce::KeyPress::returnKey, 2 },
    };

    vmod::setChoicePresenter ({});

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title + juce::String (" ") + juce::String (c.key));
        juce::String title;
        juce::StringArray buttons;

        juce::Timer::callAfterDelay (200, [&]
        {
            auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
            ASSERT_NE (alert, nullptr);
            title = alert->getName();
            for (int i = 0; i < alert->getNumChildComponents(); ++i)
                if (auto* button = dynamic_cast<juce::Button*> (alert->getChildComponent (i)))
                    buttons.add (button->getButtonText());
            // As the window's peer hands a key on: to the component with the keyboard focus,
            // then up through its parents until one takes it.
            juce::Component* target = juce::Component::getCurrentlyFocusedComponent();
            if (target == nullptr || ! alert->isParentOf (target))
                target = alert;
            for (auto* at = target; at != nullptr; at = at->getParentComponent())
                if (at->keyPressed (juce::KeyPress (c.key)))
                    break;
        });

        EXPECT_EQ (c.show(), c.answer);
        EXPECT_EQ (title, c.title);
        EXPECT_EQ (buttons, c.buttons);
    }
}

} // namespace
