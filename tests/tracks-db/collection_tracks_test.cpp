#include "CollectionFiles.h"
#include "support/MessageLoop.h"

#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "stuff/FilteredRows.h"
#include "stuff/Questions.h"
#include "stuff/RowListener.h"
#include "trace/Traces.h"
#include "trace/Trace.h"
#include "tracks-db/AnalysisResult.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/KeyerObject.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks-db/VideoTrackObserver.h"
#include "tracks/VideoTrackLink.h"
#include "tracks/VirtualTrack.h"
#include "vice/Step.h"
#include "vmod/TrackStatusItems.h"
#include "settings/SettingsManager.h"
#include "task/Task.h"
#include "task/TaskManager.h"
#include "tracks-db/ArtworkRetrievers.h"
#include "tracks/ArtworkObject.h"
#include "tracks/BeatGridConversions.h"
#include "tracks/ComposedBeatGrid.h"
#include "tracks/KeyType.h"
#include "tracks/StraightBeatGrid.h"
#include "tracks/TempoTypes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackStatus.h"
#include "tracks/TrackPropertyTypes.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

namespace ids = tracks::TrackPropertyIds;
using tracks_db::CollectionTrack;
using TrackRef = core::Ref<CollectionTrack>;

lube::Value text (const juce::String& s) { return lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, s); }
lube::Value path (const juce::String& s) { return lube::Value (std::in_place_type<tracks::FilePathType>, s); }

// Every UPDATE and DDL statement SQLite runs on the collection's connection, with its values.
struct StatementLog
{
    explicit StatementLog (sqlite3* connection) { sqlite3_trace_v2 (connection, SQLITE_TRACE_STMT, &StatementLog::seen, this); }

    static int seen (unsigned, void* context, void* statement, void*)
    {
        auto* log = static_cast<StatementLog*> (context);
        char* sql = sqlite3_expanded_sql (static_cast<sqlite3_stmt*> (statement));
        const auto text = juce::String::fromUTF8 (sql != nullptr ? sql : "");
        sqlite3_free (sql);
        if (text.startsWith ("UPDATE") || text.startsWith ("CREATE TEMP") || text.startsWith ("DROP"))
        {
            const std::lock_guard<std::mutex> guard (log->lock);
            log->lines.add (text);
        }
        return 0;
    }

    juce::StringArray updates()
    {
        const std::lock_guard<std::mutex> guard (lock);
        juce::StringArray result;
        for (const auto& line : lines)
            if (line.startsWith ("UPDATE"))
                result.add (line);
        return result;
    }

    juce::StringArray all()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return lines;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> guard (lock);
        lines.clear();
    }

    std::mutex lock;
    juce::StringArray lines;
};

struct HeardChanges : stuff::RowListener
{
    void rowPropertyChanged (stuff::Row*, lube::Id property, const lube::Value&) override { heard.add (property.getValue()); }
    juce::Array<std::uint64_t> heard;
};

class CollectionTracks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The missing, remote and running-task marks exist only once registered.
        vmod::registerTrackStatusItems();
        ASSERT_TRUE (database.setFile (folder.file ("main.zindodb")));
        bool created = false;
        ASSERT_TRUE (database.openCollection (created));
        log = std::make_unique<StatementLog> (database.getConnection());
        open();
    }

    void TearDown() override
    {
        music = nullptr;
        log.reset();
        database.close();
    }

    /** The set loaded from the file; read first on its own thread when asked (as the program
        does for the collection it opens), bound once that read is over. */
    void open (bool readAway = false)
    {
        music = new tracks_db::CollectionTracks();
        music->setPeakFilesDirectory (folder.file ("Analyses"));
        if (readAway)
        {
            music->startLoading (database.getTracksTable());
            while (music->isLoading())
                juce::Thread::sleep (1);
        }
        music->bind (database.getTracksTable());
    }

    // Keeps changes queued until finishUpdates writes them, so that what merges is certain.
    void holdWrites() { music->getUpdateThread().stopThread (-1); }

    TrackRef add (const juce::String& name, const juce::String& location, const juce::String& comments = {})
    {
        TrackRef source (new CollectionTrack (lube::Id(), name));
        source->setValue (ids::fullpath, path (location));
        source->setValue (ids::artist, text ("Artist of " + name));
        if (comments.isNotEmpty())
            source->setValue (ids::comments, lube::Value (std::in_place_type<lube::LimitedTextType>, comments));
        const auto result = music->insertAndNotify ({ source, juce::Time::getCurrentTime() }, true);
        EXPECT_TRUE (result.created) << location;
        return TrackRef (dynamic_cast<CollectionTrack*> (music->findRow (result.id)));
    }

    juce::String answer (const juce::String& sql) { return collection_files::query (database, sql).joinIntoString ("|"); }

    collection_files::TempFolder folder;
    tracks_db::CollectionDatabase database;
    std::unique_ptr<StatementLog> log;
    core::Ref<tracks_db::CollectionTracks> music;
};

TEST_F (CollectionTracks, InsertedTracksGetTheirDatesArtistStatusAndAKeyFromTheComments)
{
    const auto track = add ("Alpha", "/m/a/alpha.mp3", "8A - Energy 6");
    ASSERT_NE (track, nullptr);
    EXPECT_EQ (music->getSize(), 1);
    EXPECT_EQ (track->getValue (ids::albumArtist).toString(), "Artist of Alpha");
    EXPECT_EQ (track->getAnalysisStatus(), tracks_db::analysisMissing);
    EXPECT_GT (track->getValue (lube::Id (57)).toDouble(), 0.0);
    EXPECT_EQ (track->getValue (ids::key).toString(), "Am");

    music->finishUpdates();
    EXPECT_EQ (answer ("SELECT albumArtist || ',' || analysisStatus || ',' || key || ',' || (dateAdded > 0) FROM Music"),
               "Artist of Alpha,MI,Am,1");
    EXPECT_EQ (log->updates().size(), 1) << "only the key found in the comments is queued: "
                                          << log->updates().joinIntoString ("\n");

    // The same path again is already there; an unbound set refuses.
    TrackRef again (new CollectionTrack (lube::Id(), "Other"));
    again->setValue (ids::fullpath, path ("/m/a/alpha.mp3"));
    const auto present = music->insertAndNotify ({ again, {} }, true);
    EXPECT_TRUE (present.accepted);
    EXPECT_FALSE (present.created);
    EXPECT_EQ (present.id, track->getId());
    EXPECT_EQ (music->getSize(), 1);
    EXPECT_EQ (answer ("SELECT count(*) FROM Music"), "1");

    core::Ref<tracks_db::CollectionTracks> unbound (new tracks_db::CollectionTracks());
    const auto refused = unbound->insertAndNotify ({ again, {} }, true);
    EXPECT_FALSE (refused.accepted);
    EXPECT_EQ (unbound->getSize(), 0);
}

TEST_F (CollectionTracks, ARemoteTrackIsMarkedRemoteAndNeverMissing)
{
    const auto remote = add ("Stream", "remote-track://soundcloud/123");
    ASSERT_NE (remote, nullptr);
    EXPECT_TRUE (remote->getStatus().contains (tracks::TrackStatusItem::remoteTrackKind));

    struct Case
    {
        bool missing, remote, expectMissing, expectRemote;
    };
    for (const auto& c : { Case { true, true, false, true }, Case { true, false, true, false }, Case { false, false, false, false },
                           Case { false, true, false, true } })
    {
        tracks_db::setAvailabilityStatus (*remote, c.missing, c.remote);
        EXPECT_EQ (remote->getStatus().contains (tracks::TrackStatusItem::missingKind), c.expectMissing) << c.missing << c.remote;
        EXPECT_EQ (remote->getStatus().contains (tracks::TrackStatusItem::remoteTrackKind), c.expectRemote) << c.missing << c.remote;
    }

    const auto local = add ("Local", "/m/local.mp3");
    EXPECT_FALSE (tracks_db::updateRemoteStatus (*local));
    EXPECT_FALSE (local->getStatus().contains (tracks::TrackStatusItem::remoteTrackKind));
}

TEST_F (CollectionTracks, ChangesMergeIntoOneUpdatePerTrackWrittenInIdOrder)
{
    const auto a = add ("A", "/m/a.mp3");
    const auto b = add ("B", "/m/b.mp3");
    const auto c = add ("C", "/m/c.mp3");
    music->finishUpdates();
    log->clear();
    holdWrites();

    for (int i = 1; i <= 5; ++i)
        c->setValue (ids::name, text ("C" + juce::String (i)));
    b->setValue (ids::genre, lube::Value (std::in_place_type<tracks::GenreType>, "Techno"));
    a->setValue (ids::name, text ("A2"));
    // A value only the track knows has no Music column: nothing is queued for it.
    a->setValue (ids::trackNo, lube::Value ((std::int32_t) 4));
    EXPECT_EQ (music->getUpdateThread().getQueueSize(), 3);

    music->finishUpdates();
    const auto updates = log->updates();
    ASSERT_EQ (updates.size(), 3) << updates.joinIntoString ("\n");
    EXPECT_TRUE (updates[0].contains ("'A2'") && updates[0].endsWith ("WHERE id=" + juce::String (a->getId().getValue()) + ";"))
        << updates[0];
    EXPECT_TRUE (updates[1].contains ("'Techno'")) << updates[1];
    EXPECT_TRUE (updates[2].contains ("'C5'") && ! updates[2].contains ("'C4'")) << updates[2];
    EXPECT_EQ (answer ("SELECT name FROM Music ORDER BY id"), "A2|B|C5");

    // Everything is written already: a second call writes nothing.
    log->clear();
    music->finishUpdates();
    EXPECT_TRUE (log->updates().isEmpty());
}

// A track of the set that notes the steps every accepted change goes through after the queue.
struct StepsTrack : CollectionTrack
{
    using CollectionTrack::CollectionTrack;
    void writeTag (lube::Id property, const lube::Value& value) override
    {
        steps.add ("tag " + juce::String (property.getValue()));
        CollectionTrack::writeTag (property, value);
    }
    void askStraightenBeatGrid (lube::Id property, const lube::Value& value) override
    {
        steps.add ("grid " + juce::String (property.getValue()));
        CollectionTrack::askStraightenBeatGrid (property, value);
    }
    juce::StringArray steps;
};

TEST_F (CollectionTracks, AChangeIsQueuedAndHandedOnOnceAndAPropertyTheCollectionLacksIsRefused)
{
    holdWrites();
    core::Ref<StepsTrack> track (new StepsTrack (*music));
    track->setId (lube::Id (7));

    // The list position belongs to list entries, not to the collection's tracks.
    ASSERT_FALSE (database.getTracksTable().hasColumn (ids::trackNo));
    ASSERT_FALSE (music->getColumns().hasColumn (ids::trackNo));
    EXPECT_FALSE (track->setValue (ids::trackNo, lube::Value ((std::int32_t) 4)));
    EXPECT_EQ (music->getUpdateThread().getQueueSize(), 0);
    EXPECT_TRUE (track->steps.isEmpty());

    EXPECT_TRUE (track->setValue (ids::name, text ("Queued")));
    EXPECT_EQ (music->getUpdateThread().getQueueSize(), 1);
    EXPECT_EQ (track->steps.joinIntoString (","), "tag 2,grid 2");

    // An equal value is no change: neither written nor handed on.
    track->steps.clear();
    EXPECT_TRUE (track->setValue (ids::name, text ("Queued")));
    EXPECT_EQ (music->getUpdateThread().getQueueSize(), 1);
    EXPECT_TRUE (track->steps.isEmpty());
    music->finishUpdates();
}

struct RecordingTrace : trace::Trace
{
    RecordingTrace() { trace::addTrace (this); }
    ~RecordingTrace() override { trace::removeTrace (this); }
    void write (const trace::TraceEntry& entry) override { messages.add (entry.message); }
    juce::StringArray messages;
};

TEST_F (CollectionTracks, AFailedWriteIsTracedWithTheTrackAndItsColumnsAndTheValueStaysInMemory)
{
    const auto track = add ("Foxtrot", "/m/foxtrot.mp3");
    music->finishUpdates();
    holdWrites();
    ASSERT_EQ (answer ("CREATE TRIGGER refuse BEFORE UPDATE ON Music BEGIN SELECT RAISE(ABORT, 'refused'); END;"), "");

    RecordingTrace traced;
    track->setValue (ids::name, text ("Lost"));
    track->setValue (ids::genre, lube::Value (std::in_place_type<tracks::GenreType>, "Dub"));
    music->finishUpdates();

    EXPECT_EQ (answer ("SELECT name FROM Music"), "Foxtrot");
    EXPECT_EQ (track->getValue (ids::name).toString(), "Lost");
    const auto lost = traced.messages.joinIntoString ("\n");
    EXPECT_TRUE (lost.contains ("track " + juce::String (track->getId().getValue())) && lost.contains ("name")
                 && lost.contains ("genre"))
        << lost;
}

TEST_F (CollectionTracks, TheRunningThreadWritesTheLastValueAndLaterChangesToo)
{
    const auto track = add ("A", "/m/a.mp3");
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! music->getUpdateThread().hasUnwrittenChanges(); }));
    // An idle thread stops when asked however it is asked, and starts again.
    auto& thread = music->getUpdateThread();
    juce::Thread::sleep (20);
    EXPECT_TRUE (thread.stopThread (5000));
    thread.startThread (juce::Thread::Priority::background);

    for (int i = 1; i <= 5; ++i)
        track->setValue (ids::name, text ("Take " + juce::String (i)));

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return answer ("SELECT name FROM Music") == "Take 5"; }));
    EXPECT_LE (log->updates().size(), 5);
}

TEST_F (CollectionTracks, OnlyRealChangesAreQueuedThoughListenersHearEveryAcceptedValue)
{
    const auto track = add ("Beta", "/m/beta.mp3");
    track->setValue (ids::cueLoops, track->getValue (ids::cueLoops));
    music->finishUpdates();
    holdWrites();
    auto& queue = music->getUpdateThread();

    HeardChanges listener;
    track->addRowListener (&listener);

    EXPECT_TRUE (track->setValue (ids::name, text ("Beta")));
    EXPECT_EQ (listener.heard, juce::Array<std::uint64_t> ({ 2 })) << "an equal value is still heard";
    EXPECT_EQ (queue.getQueueSize(), 0) << "but not written";

    EXPECT_TRUE (track->setValue (ids::name, text ("BETA")));
    EXPECT_EQ (queue.getQueueSize(), 1) << "a case-only change of a case-blind text is a change";

    // Key texts are stored as the notation tables map them; unknown ones as no key.
    struct KeyCase
    {
        const char* given;
        const char* stored;
    };
    for (const auto& [given, stored] : { KeyCase { "8A", "Am" }, KeyCase { "G#m", "Abm" }, KeyCase { "Am", "Am" },
                                         KeyCase { "H-moll", "" } })
    {
        track->setValue (ids::key, lube::Value (std::in_place_type<tracks::KeyType>, given));
        EXPECT_EQ (track->getValue (ids::key).toString(), stored) << given;
    }

    // A property the track does not have is refused.
    EXPECT_FALSE (track->setValue (lube::Id (999), text ("x")));

    music->finishUpdates();
    EXPECT_EQ (answer ("SELECT name || ',' || ifnull(key, '<none>') FROM Music"), "BETA,<none>");

    // The main cue: the first setting writes the cue loops, the same time again writes nothing.
    holdWrites();
    log->clear();
    track->setMainCue (1500.0);
    EXPECT_EQ (queue.getQueueSize(), 1);
    music->finishUpdates();
    holdWrites();
    track->setMainCue (1500.0);
    EXPECT_EQ (queue.getQueueSize(), 0);

    // Cue loops never compare equal: a copy is written.
    track->setCueLoops (*track->getCueLoops());
    EXPECT_EQ (queue.getQueueSize(), 1);
    music->finishUpdates();
    EXPECT_EQ (log->updates().size(), 2);
    EXPECT_EQ (answer ("SELECT length(cueLoops) > 0 FROM Music"), "1");

    track->removeRowListener (&listener);
}

TEST_F (CollectionTracks, AnAddedTrackKeepsItsValuesAsItsRowHoldsThemUntilTheyAreAskedFor)
{
    // Two tracks from sources outside any set: the first one's numbers are the ones the columns
    // share, the second one's stay compact; cue points are never shared.
    std::vector<TrackRef> added;
    for (const int n : { 1, 2 })
    {
        TrackRef source (new CollectionTrack (lube::Id(), "Song " + juce::String (n)));
        source->setValue (ids::fullpath, path ("/m/" + juce::String (n) + ".mp3"));
        source->setValue (ids::bpm, lube::Value (std::in_place_type<tracks::TempoType>, 120.0 + n));
        source->setValue (ids::duration, lube::Value (std::in_place_type<lube::RelativeTimeType>, juce::RelativeTime (200.0 + n)));
        tracks::CueLoops cues;
        cues.setCue (9, 1000.0 * n);
        cues.setCue (10, 2000.0 * n);
        source->setCueLoops (cues);
        const auto result = music->insertAndNotify ({ source, juce::Time::getCurrentTime() }, true);
        ASSERT_TRUE (result.created);
        added.emplace_back (dynamic_cast<CollectionTrack*> (music->findRow (result.id)));
        ASSERT_NE (added.back(), nullptr);
    }

    const auto& second = added[1];
    EXPECT_EQ (second->findReadyValue (ids::duration), nullptr) << "no value of its own before it is asked for";
    EXPECT_EQ (second->findReadyValue (ids::bpm), nullptr);
    EXPECT_EQ (second->findReadyValue (ids::cueLoops), nullptr);
    for (int n = 1; n <= 2; ++n)
    {
        const auto& track = added[(std::size_t) n - 1];
        EXPECT_EQ (track->getValue (ids::name).toString(), "Song " + juce::String (n));
        EXPECT_EQ (track->getValue (ids::fullpath).toString(), "/m/" + juce::String (n) + ".mp3");
        EXPECT_DOUBLE_EQ (track->getValue (ids::bpm).toDouble(), 120.0 + n);
        EXPECT_DOUBLE_EQ (track->getValue (ids::duration).get<lube::RelativeTimeType>().inSeconds(), 200.0 + n);
        const auto cues = track->getCueLoops();
        ASSERT_NE (cues, nullptr);
        tracks::CueLoops::Entry cue;
        ASSERT_TRUE (cues->get (10, cue));
        EXPECT_DOUBLE_EQ (cue.inMs, 2000.0 * n);
        EXPECT_EQ (cues.get(), track->getCueLoops().get()) << "the cue points made once are the track's from then on";
    }
    EXPECT_DOUBLE_EQ (music->getTotalDuration().inSeconds(), 403.0);

    // A change of a compact value is stored and written as any other.
    second->setValue (ids::bpm, lube::Value (std::in_place_type<tracks::TempoType>, 128.0));
    EXPECT_DOUBLE_EQ (second->getValue (ids::bpm).toDouble(), 128.0);
    music->finishUpdates();
    EXPECT_EQ (answer ("SELECT bpm FROM Music ORDER BY id"), "121.0|128.0");
}

TEST_F (CollectionTracks, ATrackLetGoOfLeavesMemoryAndIsReadAgainWithItsValuesWhileOneHeldElsewhereStays)
{
    auto alpha = add ("Alpha", "/m/alpha.mp3", "first");
    auto beta = add ("Beta", "/m/beta.mp3");
    alpha->setValue (ids::bpm, lube::Value (std::in_place_type<tracks::TempoType>, 126.0));
    tracks::CueLoops cues;
    cues.setCue (9, 1500.0);
    alpha->setCueLoops (cues);
    music->finishUpdates();
    const auto alphaId = alpha->getId(), betaId = beta->getId();
    const std::vector<lube::Id> both { alphaId, betaId };

    // Nothing goes while an insertion's bracket may still lose it.
    music->beginInsert();
    EXPECT_EQ (music->releaseStoredRows (both), 0);
    music->endInsert();

    // Beta is held here (a list, a view): it stays; Alpha goes, its row staying in the file,
    // once the update queue has let go of it (on the message thread).
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return alpha->getReferenceCount() == 2; }));
    alpha = nullptr;
    EXPECT_EQ (music->releaseStoredRows (both), 1);
    EXPECT_EQ (music->getSize(), 1);
    EXPECT_EQ (music->findRow (alphaId), nullptr);
    EXPECT_EQ (music->findRow (betaId), beta.get());
    EXPECT_EQ (answer ("SELECT count(*) FROM Music"), "2");

    auto* again = dynamic_cast<CollectionTrack*> (music->findOrReadRow (alphaId));
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (music->findRow (alphaId), again) << "held by the set again";
    EXPECT_EQ (music->getSize(), 2);
    EXPECT_EQ (again->getValue (ids::name).toString(), "Alpha");
    EXPECT_EQ (again->getValue (ids::fullpath).toString(), "/m/alpha.mp3");
    EXPECT_EQ (again->getValue (ids::comments).toString(), "first");
    EXPECT_DOUBLE_EQ (again->getValue (ids::bpm).toDouble(), 126.0);
    const auto readCues = again->getCueLoops();
    ASSERT_NE (readCues, nullptr);
    tracks::CueLoops::Entry cue;
    ASSERT_TRUE (readCues->get (9, cue));
    EXPECT_DOUBLE_EQ (cue.inMs, 1500.0);

    // Only a track let go of is read: one removed, or an id nobody had, is none.
    EXPECT_TRUE (music->removeRow ({ core::Ref<stuff::Row> (beta.get()), juce::Time::getCurrentTime() }));
    EXPECT_EQ (music->findOrReadRow (betaId), nullptr);
    EXPECT_EQ (music->findOrReadRow (lube::Id (999)), nullptr);

    // A change of the track read again is written as any other.
    again->setValue (ids::name, text ("Alpha 2"));
    music->finishUpdates();
    EXPECT_EQ (answer ("SELECT name FROM Music"), "Alpha 2");
}

TEST_F (CollectionTracks, TracksReloadWithTheirValuesAndTotalDuration)
{
    const auto track = add ("Gamma", "/m/gamma.mp3");
    track->setValue (ids::duration, lube::Value (std::in_place_type<lube::RelativeTimeType>, juce::RelativeTime (200.0)));
    track->setValue (ids::bpm, lube::Value (std::in_place_type<tracks::TempoType>, 126.0));
    track->setValue (ids::key, lube::Value (std::in_place_type<tracks::KeyType>, "8A"));
    track->setMainCue (1500.0);
    music->finishUpdates();
    const auto id = track->getId();
    // A key written in another notation (by an older program, say) loads in the table's.
    ASSERT_EQ (answer ("UPDATE Music SET key = 'G#m'"), "");

    for (const bool readAway : { false, true })
    {
        SCOPED_TRACE (readAway ? "read on its own thread first" : "read by the bind");
        music = nullptr;
        open (readAway);
        ASSERT_EQ (music->getSize(), 1);
        auto* loaded = dynamic_cast<CollectionTrack*> (music->findRow (id));
        ASSERT_NE (loaded, nullptr);
        EXPECT_EQ (loaded->getValue (ids::name).toString(), "Gamma");
        EXPECT_DOUBLE_EQ (loaded->getValue (ids::bpm).toDouble(), 126.0);
        EXPECT_EQ (loaded->getValue (ids::key).toString(), "Abm");
        tracks::CueLoops::Entry cue;
        ASSERT_NE (loaded->getCueLoops(), nullptr);
        ASSERT_TRUE (loaded->getCueLoops()->get (8, cue));
        EXPECT_DOUBLE_EQ (cue.inMs, 1500.0);
        EXPECT_DOUBLE_EQ (music->getTotalDuration().inSeconds(), 200.0);
        EXPECT_EQ (music->getUpdateThread().getQueueSize(), 0) << "loading queues nothing";
        EXPECT_TRUE (music->containsLocation ("/m/gamma.mp3"));
        EXPECT_FALSE (music->containsLocation ("/m/GAMMA.mp3"));

        // A new track after the load takes an id no loaded one has.
        const auto later = add ("Delta", "/m/delta.mp3");
        ASSERT_NE (later, nullptr);
        EXPECT_GT (later->getId().getValue(), id.getValue());
        music->beginRemove();
        EXPECT_TRUE (music->removeRow ({ core::Ref<stuff::Row> (later.get()), {} }));
        music->endRemove();
        music->finishUpdates();
    }

    // A set that goes while its read goes on stops the read first.
    ASSERT_EQ (answer ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                       "INSERT INTO Music (fullpath) SELECT '/m/many' || i || '.mp3' FROM n"), "");
    music = nullptr;
    music = new tracks_db::CollectionTracks();
    music->startLoading (database.getTracksTable());
    music = nullptr;
    open (true);
    EXPECT_EQ (music->getSize(), 5001);
}

TEST_F (CollectionTracks, LoadedValuesStayWhereTheyWereHandedOutAndOneTracksChangeLeavesTheOthersAlone)
{
    // Enough tracks that the set shares the values its tracks repeat (the genre, the tempo) and
    // keeps the others compact until they are asked for (names, dates).
    constexpr int count = 6000;
    ASSERT_EQ (answer ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       + juce::String (count)
                       + ") INSERT INTO Music (fullpath, name, genre, bpm, dateAdded, keyer) "
                         "SELECT '/m/' || i || '.mp3', 'Song ' || i, 'Techno', 120 + i % 3, 1600000000000 + i, "
                         "'ff00ff00,2,0.5,0.25' FROM n"),
               "");
    music = nullptr;
    open();
    ASSERT_EQ (music->getSize(), count);

    const auto trackAt = [this] (int p) { return dynamic_cast<CollectionTrack*> (music->getRow (p)); };
    auto* first = trackAt (0);
    auto* last = trackAt (count - 1);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (last, nullptr);

    // Readers on several threads at once make each value once and all see the same one.
    std::vector<std::thread> readers;
    std::vector<const lube::Value*> seen (4);
    for (std::size_t r = 0; r < seen.size(); ++r)
        readers.emplace_back ([&, r] {
            for (int p = count - 1; p >= 0; --p)
                if (trackAt (p)->getValue (ids::name).toString() != "Song " + juce::String (p + 1))
                    return;
            seen[r] = &last->getValue (ids::name);
        });
    for (auto& reader : readers)
        reader.join();
    for (const auto* value : seen)
        EXPECT_EQ (value, &last->getValue (ids::name)) << "every reader saw the value the track keeps";

    for (int p = 0; p < count; p += 997)
    {
        // A copy of a value the track has not made yet leaves it unmade.
        auto* track = trackAt (p);
        const auto added = track->copyValue (lube::Id (57));
        EXPECT_EQ (added.get<lube::DateAndTimeType>().toMilliseconds(), 1'600'000'000'000 + p + 1);
        EXPECT_DOUBLE_EQ (track->copyValue (ids::bpm).toDouble(), 120.0 + (p + 1) % 3);
        EXPECT_EQ (track->copyValue (ids::fullpath).toString(), "/m/" + juce::String (p + 1) + ".mp3");
        // (The first track's is the value the column shares.)
        if (p > 0)
            EXPECT_EQ (track->findReadyValue (lube::Id (57)), nullptr) << "the date stays as its row held it";

        EXPECT_EQ (track->getValue (ids::name).toString(), "Song " + juce::String (p + 1));
        EXPECT_EQ (track->copyValue (ids::name).toString(), "Song " + juce::String (p + 1));
        EXPECT_EQ (track->getValue (ids::genre).toString(), "Techno");
        EXPECT_TRUE (track->getValue (ids::genre).isType<tracks::GenreType>());
        EXPECT_DOUBLE_EQ (track->getValue (ids::bpm).toDouble(), 120.0 + (p + 1) % 3);
        EXPECT_EQ (track->getValue (lube::Id (57)).get<lube::DateAndTimeType>().toMilliseconds(),
                   1'600'000'000'000 + p + 1);
        EXPECT_EQ (track->copyValue (lube::Id (57)), track->getValue (lube::Id (57)));
    }

    // A value handed out stays where it is, whole, also after the track's value changed (it
    // reads the change when the track held it alone).
    const auto& firstName = first->getValue (ids::name);
    const auto& lastName = last->getValue (ids::name);
    const auto& firstGenre = first->getValue (ids::genre);
    const auto& lastGenre = last->getValue (ids::genre);
    EXPECT_EQ (&first->getValue (ids::name), &firstName);
    first->setValue (ids::name, text ("Renamed"));
    last->setValue (ids::name, text ("Renamed too"));
    EXPECT_EQ (first->getValue (ids::name).toString(), "Renamed");
    EXPECT_EQ (last->getValue (ids::name).toString(), "Renamed too");
    EXPECT_TRUE (firstName.toString() == "Song 1" || firstName.toString() == "Renamed") << firstName.toString();
    EXPECT_TRUE (lastName.toString() == "Song 6000" || lastName.toString() == "Renamed too") << lastName.toString();
    first->setValue (ids::genre, lube::Value (std::in_place_type<tracks::GenreType>, "House"));
    EXPECT_EQ (first->getValue (ids::genre).toString(), "House");
    EXPECT_EQ (lastGenre.toString(), "Techno") << "another track's equal value is its own";
    EXPECT_EQ (last->getValue (ids::genre).toString(), "Techno");
    EXPECT_EQ (firstGenre.toString(), "Techno") << "what was handed out before the change is still whole";

    // Objects a track changes in place are its own: keyers and cue loops.
    const auto firstKeyer = first->getValue (lube::Id (58)).getObjectRef<tracks_db::KeyerObject>();
    const auto lastKeyer = last->getValue (lube::Id (58)).getObjectRef<tracks_db::KeyerObject>();
    ASSERT_NE (firstKeyer, nullptr);
    EXPECT_NE (firstKeyer.get(), lastKeyer.get());
    EXPECT_EQ (lastKeyer->getKeyType(), 2);
    ASSERT_NE (first->getCueLoops(), nullptr);
    EXPECT_NE (first->getCueLoops().get(), last->getCueLoops().get());
    EXPECT_EQ (first->getCueLoops().get(), first->getCueLoops().get());
    first->setMainCue (2500.0);
    tracks::CueLoops::Entry cue;
    EXPECT_FALSE (last->getCueLoops()->get (8, cue));

    music->finishUpdates();
    EXPECT_EQ (answer ("SELECT name || ',' || genre || ',' || (cueLoops IS NOT NULL) FROM Music WHERE id = "
                       + juce::String (first->getId().getValue())),
               "Renamed,House,1");
    EXPECT_EQ (answer ("SELECT count(*) FROM Music WHERE genre = 'Techno' AND cueLoops IS NULL"),
               juce::String (count - 1));
}

TEST_F (CollectionTracks, BulkAnalysisStatusTouchesOnlyTheRowsAViewShowsInOneStatement)
{
    const auto a = add ("A", "/m/a.mp3");
    const auto b = add ("B", "/m/b.mp3");
    const auto c = add ("C", "/m/c.mp3");
    music->finishUpdates();
    log->clear();

    core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (music));
    view->getFilter().remove (lube::Index (1));
    music->setAnalysisStatusOfRows (view, tracks_db::analysisQueued);

    EXPECT_EQ (answer ("SELECT ifnull(analysisStatus, '') FROM Music ORDER BY id"), "QU|MI|QU");
    EXPECT_EQ (a->getAnalysisStatus(), tracks_db::analysisQueued);
    EXPECT_EQ (b->getAnalysisStatus(), tracks_db::analysisMissing);
    EXPECT_EQ (music->getUpdateThread().getQueueSize(), 0) << "the statuses in memory are not queued again";
    EXPECT_EQ (log->updates().size(), 1);
    EXPECT_EQ (answer ("SELECT count(*) FROM sqlite_temp_master WHERE name = 'AnalysisTrackIdsTable'"), "0");

    // An empty view still runs its statement, which changes nothing.
    log->clear();
    core::Ref<stuff::FilteredRows> none (new stuff::FilteredRows (music));
    for (int p = 0; p < 3; ++p)
        none->getFilter().remove (lube::Index (p));
    music->setAnalysisStatusOfRows (none, tracks_db::analysisExisting);
    EXPECT_EQ (log->updates().size(), 1);
    EXPECT_EQ (answer ("SELECT ifnull(analysisStatus, '') FROM Music ORDER BY id"), "QU|MI|QU");
    EXPECT_EQ (c->getAnalysisStatus(), tracks_db::analysisQueued);
}

// The cue loops of a watched track: they go with the track's property map.
std::atomic<bool> watchedGone { false };
std::atomic<bool> watchedGoneOnMessageThread { false };

struct WatchedCueLoops : tracks::CueLoops
{
    ~WatchedCueLoops() override
    {
        watchedGoneOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        watchedGone = true;
    }
};

TEST_F (CollectionTracks, ATrackTheQueueHeldLastIsDestroyedOnTheMessageThread)
{
    auto track = add ("Doomed", "/m/doomed.mp3");
    music->finishUpdates();

    // The thread is started again only when the queue holds the last reference.
    watchedGone = false;
    track->setValue (ids::cueLoops, lube::Value (std::in_place_type<lube::ObjectRefType<tracks::CueLoops>>,
                                                 core::Ref<tracks::CueLoops> (new WatchedCueLoops())));
    track->setValue (ids::name, text ("Doomed twice"));
    ASSERT_TRUE (music->removeAndNotify ({ core::Ref<stuff::Row> (track.get()), {} }, true));
    EXPECT_EQ (music->getSize(), 0);
    track = nullptr;
    EXPECT_FALSE (watchedGone);

    music->getUpdateThread().startThread (juce::Thread::Priority::background);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([] { return watchedGone.load(); }));
    EXPECT_TRUE (watchedGoneOnMessageThread);
}

TEST_F (CollectionTracks, AnUnwatchedAnalysisIsDroppedAtTheTrashersTickAndAWatchedOneStays)
{
    const auto track = add ("Delta", "/m/delta.mp3");
    EXPECT_FALSE (track->isAnalysisLoaded());

    auto result = track->getAnalysisResult (true);
    ASSERT_NE (result, nullptr) << "a track without an analysis file still answers a result";
    EXPECT_TRUE (result->isEmpty());
    EXPECT_TRUE (track->isTrasherRunning());
    result = nullptr;

    track->trashUnobservedAnalysis();
    EXPECT_FALSE (track->isAnalysisLoaded());
    EXPECT_FALSE (track->isTrasherRunning());

    struct Listener : tracks_db::AnalysisResultListener
    {
        void analysisResultChanged (tracks_db::AnalysisResult*, int) override {}
    } listener;
    track->addAnalysisResultListener (&listener);
    track->trashUnobservedAnalysis();
    EXPECT_TRUE (track->isAnalysisLoaded());
    track->removeAnalysisResultListener (&listener);
    track->trashUnobservedAnalysis();
    EXPECT_FALSE (track->isAnalysisLoaded());

    // A reference handed out stays valid however the trasher runs meanwhile.
    auto held = track->getAnalysisResult (true);
    track->trashUnobservedAnalysis();
    held->setTempo (120.0);
    EXPECT_DOUBLE_EQ (held->getTempo(), 120.0);
}

TEST_F (CollectionTracks, TheBeatAtATimeIsAnsweredOnlyFromALoadedAnalysis)
{
    const auto track = add ("Kilo", "/m/kilo.mp3");
    double beatMs = -1.0, tempo = -1.0;
    int beat = -1;
    EXPECT_FALSE (track->getBeatAt (5000.0, beatMs, tempo, beat));
    EXPECT_FALSE (track->isAnalysisLoaded()) << "asking loads nothing";
    EXPECT_EQ (beat, -1);

    // 128 bpm is a beat every 468.75 ms: the third beat after the first at 250 ms is the
    // reference one.
    tracks::StraightBeatGrid grid (128.0, 250.0, 240000.0, 0.0, tracks::BeatGridBase::constantTempoFlag);
    grid.setMasterDownBeat (250.0 + 2 * 468.75);
    track->setBeatGrid (grid, true);
    ASSERT_TRUE (track->getBeatAt (5000.0, beatMs, tempo, beat));
    EXPECT_DOUBLE_EQ (beatMs, 1187.5);
    EXPECT_EQ (beat, 2);
    EXPECT_DOUBLE_EQ (tempo, 128.0);
}

TEST (RowValues, DurationsReadAsRelativeTimesWhateverTheirNumberType)
{
    struct Case
    {
        lube::Value value;
        double seconds;
    };
    const Case cases[] = { { lube::Value (std::in_place_type<lube::RelativeTimeType>, juce::RelativeTime (200.5)), 200.5 },
                           { lube::Value (1.5), 1.5 },
                           { lube::Value ((std::int32_t) 90), 90.0 },
                           { lube::Value(), 0.0 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (stuff::toRelativeTime (c.value).inSeconds(), c.seconds) << c.seconds;
}

// A task whose events the test raises by hand, on the message thread as the wrapper delivers them.
struct HandTask : task::Task
{
    HandTask() : task::Task ("Analysis") {}
    bool launch() override { return true; }
};

struct HeardTaskEvents : task::TaskListener
{
    void taskStarted (task::Task*) override { heard.add ("started"); }
    void taskAborted (task::Task*) override { heard.add ("aborted"); }
    void taskFinished (task::Task*) override { heard.add ("finished"); }
    void taskProgressChanged (task::Task*, float progress) override { heard.add ("progress " + juce::String (progress)); }
    void taskPropertyChanged (task::Task*, const lube::Id&) override { heard.add ("property"); }
    juce::StringArray heard;
};

const lube::Id analysisResultKey (task::Task::newUniqueId());
const lube::Id analysisErrorKey (task::Task::newUniqueId());

TEST_F (CollectionTracks, AnAnalysisTaskIsFollowedThroughItsStatusProgressAndResult)
{
    tracks_db::setAnalysisTaskProperties (analysisResultKey, analysisErrorKey);
    const auto track = add ("Lima", "/m/lima.mp3");
    music->finishUpdates();
    holdWrites();

    core::Ref<task::Task> analysis (new HandTask());
    HeardTaskEvents heard;
    track->addListener (&heard);
    track->setAnalysisTask (analysis);

    analysis->notifyStarted();
    EXPECT_EQ (track->getAnalysisStatus(), tracks_db::analysisStarted);
    analysis->setProgress (40.0f, true);
    const auto running = track->getStatus().getItem (tracks::TrackStatusItem::taskRunningKind);
    ASSERT_NE (running, nullptr);
    EXPECT_FLOAT_EQ (running->getValue(), 40.0f);

    tracks_db::AnalysisResult result;
    result.setTempo (124.0);
    result.setKey ("Am");
    analysis->setProperty (analysisResultKey, lube::Value (std::in_place_type<lube::ObjectValType<tracks_db::AnalysisResult>>, result), true);
    analysis->finish();

    EXPECT_EQ (heard.heard.joinIntoString (","), "started,progress 40,property,finished");
    EXPECT_EQ (track->getAnalysisStatus(), tracks_db::analysisExisting);
    EXPECT_DOUBLE_EQ (track->getValue (ids::bpm).toDouble(), 124.0);
    EXPECT_EQ (track->getValue (ids::key).toString(), result.getKey());
    EXPECT_FALSE (track->getStatus().contains (tracks::TrackStatusItem::taskRunningKind));
    EXPECT_EQ (music->getUpdateThread().getQueueSize(), 0) << "the task wrote the database itself";

    // The task is let go from the message loop, and the track stops listening to it.
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return track->getAnalysisTask() == nullptr; }));
    EXPECT_FALSE (analysis->hasListener (track.get()));
    heard.heard.clear();
    analysis->notifyStarted();
    EXPECT_TRUE (heard.heard.isEmpty());
    track->removeListener (&heard);
}

TEST_F (CollectionTracks, AnAnalysisThatFailsOrEndsWithoutResultOrIsCancelledLeavesItsStatus)
{
    tracks_db::setAnalysisTaskProperties (analysisResultKey, analysisErrorKey);
    const auto track = add ("Mike", "/m/mike.mp3");

    struct Case
    {
        const char* ending;
        bool analysisFile;
        int status;
    };
    for (const auto& c : { Case { "error", false, tracks_db::analysisMissing }, Case { "nothing", false, tracks_db::analysisCrashing },
                           Case { "cancel", false, tracks_db::analysisMissing }, Case { "cancel", true, tracks_db::analysisExisting } })
    {
        if (c.analysisFile)
        {
            ASSERT_TRUE (track->getAnalysisFile().replaceWithText ("<Analysis/>"));
        }
        core::Ref<task::Task> analysis (new HandTask());
        track->setAnalysisTask (analysis);
        analysis->notifyStarted();
        analysis->setProgress (10.0f, true);

        const juce::String ending (c.ending);
        if (ending == "error")
            analysis->setProperty (analysisErrorKey, lube::Value (true), false);
        if (ending == "cancel")
            analysis->abort();
        else
            analysis->finish();

        EXPECT_EQ (track->getAnalysisStatus(), c.status) << c.ending << c.analysisFile;
        EXPECT_FALSE (track->getStatus().contains (tracks::TrackStatusItem::taskRunningKind)) << c.ending;
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return track->getAnalysisTask() == nullptr; })) << c.ending;
    }
}

TEST_F (CollectionTracks, ATrackHeldOnlyByItsOwnAnalysisTaskGoesSafelyWhenTheTaskIsLetGo)
{
    tracks_db::setAnalysisTaskProperties (analysisResultKey, analysisErrorKey);

    // The program's analysis task keeps the track it analyses, as this one does.
    struct HoldingTask : HandTask
    {
        HoldingTask (core::Ref<tracks_db::CollectionTrack> t, bool& goneFlag) : held (std::move (t)), gone (goneFlag) {}
        ~HoldingTask() override { gone = true; }
        core::Ref<tracks_db::CollectionTrack> held;
        bool& gone;
    };

    for (const bool aborted : { false, true })
    {
        bool gone = false;
        task::Task* analysis = nullptr;
        {
            core::Ref<tracks_db::CollectionTrack> track (new tracks_db::CollectionTrack (lube::Id (4242), "Oscar"));
            core::Ref<task::Task> holding (new HoldingTask (track, gone));
            track->setAnalysisTask (holding);
            analysis = holding.get();
        }
        // Only the task holds the track now, and only the track the task.
        analysis->notifyStarted();
        if (aborted)
            analysis->abort();
        else
            analysis->finish();
        EXPECT_FALSE (gone) << aborted;
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return gone; })) << aborted;
    }
}

TEST_F (CollectionTracks, AWatchedTaskIsHeardUntilItEndsAndAnArtworkTaskHandsOverItsArtwork)
{
    const auto track = add ("November", "/m/november.mp3");

    // A task launched elsewhere is watched once and left when it ends; its events are not passed on.
    core::Ref<task::Task> other (new HandTask());
    HeardTaskEvents heard;
    track->addListener (&heard);
    track->taskLaunched (other.get());
    track->watchTask (other.get());
    EXPECT_EQ (other->getNumListeners(), 1u);
    other->notifyStarted();
    other->finish();
    EXPECT_FALSE (other->hasListener (track.get()));
    EXPECT_TRUE (heard.heard.isEmpty());
    track->removeListener (&heard);

    // The artwork a retrieval found becomes the track's (cached, status 1), and views hear of it.
    HeardChanges changes;
    track->addRowListener (&changes);
    core::Ref<task::AsyncThreadedTask> retrieval (new task::AsyncThreadedTask (new HandTask(), 1.0f, 1));
    track->setArtworkTask (retrieval);
    const core::Ref<tracks::ArtworkObject> picture (new tracks::ArtworkObject (juce::Image (juce::Image::RGB, 4, 4, true)));
    retrieval->setProperty (lube::Id (1), lube::Value (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>, picture), false);
    retrieval->finish();

    EXPECT_EQ (track->getArtworkTask(), nullptr);
    EXPECT_EQ (track->getValue (ids::artworkStatus).toDouble(), 1.0);
    EXPECT_EQ (track->getValue (ids::artwork).getObjectRef<tracks::ArtworkObject>(), picture);
    EXPECT_EQ (track->getArtworkNow().getObjectRef<tracks::ArtworkObject>(), picture);
    EXPECT_TRUE (changes.heard.contains (27));
    EXPECT_EQ (music->getUpdateThread().getQueueSize(), 0) << "artwork is not written to the Music table";
    track->removeRowListener (&changes);
}

TEST_F (CollectionTracks, TheFolderOfAnalysisFilesFollowsTheSettingOfTheRegisteredStore)
{
    settings::SettingsManager store;
    settings::SettingDescriptor peaks (tracks_db::CollectionTracks::peakFilesDirectorySetting);
    peaks.declareSimple ("Peak Files Directory", settings::PropertyValue (folder.file ("First").getFullPathName()));
    store.addDescriptor (peaks);

    tracks_db::CollectionTracks::followSettings (&store);
    core::Ref<tracks_db::CollectionTracks> following (new tracks_db::CollectionTracks());
    tracks_db::CollectionTracks::followSettings (nullptr);
    EXPECT_EQ (following->getPeakFilesDirectory(), folder.file ("First"));

    store.setProperty (peaks.getKey(), settings::PropertyValue (folder.file ("Second").getFullPathName()));
    EXPECT_EQ (following->getPeakFilesDirectory(), folder.file ("Second"));
    // A text that names no full path leaves the folder as it was.
    store.setProperty (peaks.getKey(), settings::PropertyValue (juce::String ("relative/Analyses")));
    EXPECT_EQ (following->getPeakFilesDirectory(), folder.file ("Second"));

    // A set made while no store is registered keeps the folder it is given.
    EXPECT_EQ (music->getPeakFilesDirectory(), folder.file ("Analyses"));
    following = nullptr;
    store.setProperty (peaks.getKey(), settings::PropertyValue (folder.file ("Third").getFullPathName()));
}

TEST_F (CollectionTracks, ATrackWithoutCachedArtworkShowsThePlaceholderWhileOneRetrievalRuns)
{
    // The artwork cache is program-wide and keyed by id: an id no other test uses.
    ASSERT_EQ (answer ("INSERT INTO Music (id, fullpath) VALUES (999, '/m/before.mp3')"), "");
    const auto track = add ("Oscar", "/m/oscar.mp3");
    ASSERT_EQ (track->getId(), lube::Id (1000));
    task::TaskManager manager { 2 };
    auto& retriever = *tracks_db::TrackArtworkRetriever::getInstance();
    retriever.setTaskManager (&manager);
    retriever.setDatabase (&database, true);

    const auto& shown = track->getValue (ids::artwork);
    EXPECT_EQ (shown.getObjectRef<tracks::ArtworkObject>(), retriever.getEmptyArtwork().getObjectRef<tracks::ArtworkObject>());
    const auto retrieval = track->getArtworkTask();
    ASSERT_NE (retrieval, nullptr) << "a view asking starts a retrieval";
    track->getValue (ids::artwork);
    EXPECT_EQ (track->getArtworkTask(), retrieval) << "one at a time";

    // Retrieving now finds nothing either (there is no artwork anywhere): an empty artwork, the
    // placeholder or, when the background retrieval ended first, the empty artwork it cached.
    const auto now = track->getArtworkNow().getObjectRef<tracks::ArtworkObject>();
    ASSERT_NE (now, nullptr);
    EXPECT_TRUE (now->isEmpty());
    EXPECT_FALSE (track->writeAllTags()) << "tag writing is off";

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! retriever.hasTask (track); }));
    tracks_db::releaseArtworkRetrievers();
    zindo::test::runMessageLoopFor (20);
}

TEST_F (CollectionTracks, ABpmChangeOffersToStraightenOnlyAVariableGrid)
{
    const auto track = add ("Echo", "/m/echo.mp3");
    track->setAnalysisStatus (tracks_db::analysisExisting);

    juce::StringArray asked;
    bool answerOk = false;
    tracks::setBeatGridQuestion ([&] (const juce::String& title, const juce::String& message)
                                 {
                                     asked.add (title + ": " + message);
                                     return answerOk;
                                 });

    tracks::StraightBeatGrid straight (128.0, 0.0, 240000.0, 0.0, tracks::BeatGridBase::constantTempoFlag);
    track->setBeatGrid (straight, true);
    track->setValue (ids::bpm, lube::Value (std::in_place_type<tracks::TempoType>, 128.0));
    EXPECT_TRUE (asked.isEmpty()) << "the grid's own tempo asks nothing";

    tracks::ComposedBeatGrid variable (128.0, 240000.0);
    variable.split (0.0, 128.0);
    variable.split (30000.0, 128.0);
    variable.setBpm (30000.0, 130.0);
    ASSERT_FALSE (variable.isConstantTempo());
    track->setBeatGrid (variable, true);
    track->setValue (ids::bpm, lube::Value (std::in_place_type<tracks::TempoType>, 125.0));
    ASSERT_EQ (asked.size(), 1);
    EXPECT_EQ (asked[0], "Beatgrid edition: Do you wish to make the track's beatgrid straight and use the new BPM?");
    auto grid = track->getBeatGrid (true);
    ASSERT_NE (grid, nullptr);
    EXPECT_FALSE (grid->isConstantTempo()) << "Cancel keeps the grid";
    EXPECT_DOUBLE_EQ (track->getValue (ids::bpm).toDouble(), 125.0) << "and the new bpm";

    tracks::setBeatGridQuestion ({});
}

} // namespace

// Records what a search reports.
struct RecordingReporter : vice::ProgressReporter
{
    using vice::ProgressReporter::setProgress;
    void setProgress (double fraction) override { progress.add (juce::String (fraction, 2)); }
    void setStatusMessage (const juce::String& message) override { status = message; }
    juce::StringArray progress;
    juce::String status;
};

TEST_F (CollectionTracks, AvailabilityFollowsTheFilesAndLeavesRemoteTracksUnchecked)
{
    const auto audio = folder.file ("audio.mp3");
    ASSERT_TRUE (audio.replaceWithText ("x"));
    const auto virtualFile = folder.file (juce::String ("both") + tracks::VirtualTrack::fileExtension);
    ASSERT_TRUE (tracks::VirtualTrack (audio.getFullPathName(), 0.0, 60.0).write (virtualFile));
    ASSERT_TRUE (folder.file ("a folder").createDirectory());

    const auto missing = [] (const TrackRef& t) { return t->getStatus().contains (tracks::TrackStatusItem::missingKind); };
    const auto remoteOf = [] (const TrackRef& t) { return t->getStatus().contains (tracks::TrackStatusItem::remoteTrackKind); };

    const auto file = add ("File", audio.getFullPathName());
    const auto dir = add ("Folder", folder.file ("a folder").getFullPathName());
    const auto both = add ("Virtual", virtualFile.getFullPathName());
    // A remote location whose text is also an existing path: never looked at on disk.
    const auto remote = add ("Stream", "remote-track://" + audio.getFullPathName());
    tracks_db::setAvailabilityStatus (*remote, true, false);
    ASSERT_TRUE (missing (remote));

    EXPECT_TRUE (tracks_db::checkTrackAvailability (*file));
    EXPECT_FALSE (missing (file));
    EXPECT_FALSE (tracks_db::checkTrackAvailability (*dir));
    EXPECT_TRUE (missing (dir)) << "a folder is no media file";
    EXPECT_TRUE (tracks_db::checkTrackAvailability (*both));
    EXPECT_FALSE (tracks_db::checkTrackAvailability (*remote));
    EXPECT_TRUE (remoteOf (remote));
    EXPECT_FALSE (missing (remote)) << "a remote track is not missing";

    // The audio file goes: the plain track and the virtual track are missing; it comes back.
    ASSERT_TRUE (audio.deleteFile());
    core::Ref<stuff::Rows> rows (music.get());
    RecordingReporter reporter;
    tracks_db::findMissingTracks (rows, reporter);
    EXPECT_EQ (reporter.status, "Finding missing tracks...");
    EXPECT_EQ (reporter.progress, juce::StringArray ({ "0.00", "0.25", "0.50", "0.75" }));
    EXPECT_TRUE (missing (file));
    EXPECT_TRUE (missing (both));
    EXPECT_TRUE (tracks_db::isTrackMissing (file.get()));
    EXPECT_FALSE (missing (remote));

    ASSERT_TRUE (audio.replaceWithText ("x"));
    EXPECT_TRUE (tracks_db::checkTrackAvailability (*file));
    EXPECT_FALSE (missing (file)) << "a file that reappears is no longer missing";

    RecordingReporter none;
    core::Ref<tracks_db::CollectionTracks> empty (new tracks_db::CollectionTracks());
    tracks_db::findMissingTracks (core::Ref<stuff::Rows> (empty.get()), none);
    EXPECT_EQ (none.status, "Finding missing tracks...");
    EXPECT_TRUE (none.progress.isEmpty());
}

TEST_F (CollectionTracks, AVideoLinkFollowsItsVideoRowFromTheLoadOnAndIsClearedWhenTheRowGoes)
{
    // The audio row comes first in the file, so it names a row not yet loaded.
    const auto link = tracks::writeVideoTrackMeta ("Old", "Somebody", "/v/old.mp4", 2, 0.25, 0.5);
    ASSERT_EQ (answer ("INSERT INTO Music (id, name, fullpath, videoTrackId, videoTrackMeta) VALUES (1, 'Song', '/m/song.mp3', 2, '"
                       + link.replace ("'", "''") + "'), (2, 'Clip', '/v/clip.mp4', NULL, NULL)"),
               "");
    music = nullptr;
    open();
    auto* audio = dynamic_cast<CollectionTrack*> (music->findRow (lube::Id (1)));
    auto* video = dynamic_cast<CollectionTrack*> (music->findRow (lube::Id (2)));
    ASSERT_NE (audio, nullptr);
    ASSERT_NE (video, nullptr);
    ASSERT_NE (audio->getVideoObserver(), nullptr);
    EXPECT_EQ (audio->getVideoObserver()->getVideoRow(), video) << "the link is completed once the video row exists";
    EXPECT_EQ (tracks_db::VideoTrackObserver::getNumWaitingFor (lube::Id (2)), 0u);

    // Renaming the video rewrites the link and keeps its own timing.
    video->setValue (ids::name, text ("New title"));
    auto fields = tracks::readVideoTrackFields (audio->getValue (ids::videoTrackMeta).getString());
    EXPECT_EQ (fields.title, "New title");
    EXPECT_EQ (fields.path, "/v/clip.mp4");
    EXPECT_EQ (fields.syncMode, 2);
    EXPECT_DOUBLE_EQ (fields.startOffset, 0.25);
    EXPECT_DOUBLE_EQ (fields.tempoRatio, 0.5);

    const auto before = audio->getValue (ids::videoTrackMeta).getString();
    video->setValue (ids::genre, text ("Pop"));
    EXPECT_EQ (audio->getValue (ids::videoTrackMeta).getString(), before) << "a genre is no part of the link";

    // The video row goes: the link is cleared, in memory and in the file.
    ASSERT_TRUE (music->removeAndNotify ({ core::Ref<stuff::Row> (video), {} }, true));
    EXPECT_EQ (audio->getValue (ids::videoTrackId).toDouble(), 0.0);
    EXPECT_EQ (audio->getValue (ids::videoTrackMeta).getString(), "");
    EXPECT_EQ (audio->getVideoObserver()->getVideoRow(), nullptr);
    music->finishUpdates();
    EXPECT_EQ (answer ("SELECT coalesce(videoTrackId, 0) || ':' || coalesce(videoTrackMeta, '') FROM Music WHERE id = 1"), "0:");

    // A link to a row nobody has waits; its observer leaves no entry behind when it goes.
    audio->setValue (ids::videoTrackId, lube::Value (std::int64_t (77)));
    EXPECT_TRUE (audio->getVideoObserver()->isWaiting());
    EXPECT_EQ (tracks_db::VideoTrackObserver::getNumWaitingFor (lube::Id (77)), 1u);
    music->finishUpdates();
    music = nullptr;
    EXPECT_EQ (tracks_db::VideoTrackObserver::getNumWaitingFor (lube::Id (77)), 0u);
}

// --- A full disk: memory keeps to what the file holds, no id names two tracks, the user hears ---

struct Notices
{
    Notices() { stuff::setNoticeTeller ([this] (const stuff::Notice& notice) { told.push_back (notice); }); }
    ~Notices() { stuff::setNoticeTeller ({}); }
    std::vector<stuff::Notice> told;
};

// The file may grow no further: a size-limited file stands for a full disk.
void fillDisk (tracks_db::CollectionDatabase& database)
{
    const auto pages = collection_files::query (database, "PRAGMA page_count")[0];
    ASSERT_EQ (collection_files::query (database, "PRAGMA max_page_count = " + pages)[0], pages);
}

void freeDisk (tracks_db::CollectionDatabase& database)
{
    collection_files::query (database, "PRAGMA max_page_count = 1000000");
}

juce::String longPath (int i) { return "/music/" + juce::String::repeatedString ("long folder name/", 8) + juce::String (i) + ".mp3"; }

TEST_F (CollectionTracks, AnImportThatFillsTheDiskLeavesMemoryAsTheFileIsAndNoIdIsGivenTwice)
{
    const auto kept = add ("Kept", "/m/kept.mp3");
    music->finishUpdates();
    music->getUpdateThread().startThread (juce::Thread::Priority::background);
    fillDisk (database);
    Notices notices;

    music->beginInsert();
    int created = 0, refused = 0;
    juce::int64 highestGiven = 0;
    for (int i = 0; i < 3000; ++i)
    {
        TrackRef source (new CollectionTrack (lube::Id(), "Import " + juce::String (i)));
        source->setValue (ids::fullpath, path (longPath (i)));
        const auto result = music->insertAndNotify ({ source, juce::Time::getCurrentTime() }, true);
        if (result.created)
        {
            ++created;
            highestGiven = std::max (highestGiven, (juce::int64) result.id.getValue());
        }
        else
            ++refused;
    }
    music->endInsert();

    ASSERT_GT (created, 0) << "the file filled before the import began";
    ASSERT_GT (refused, 0) << "the file never filled";
    EXPECT_EQ (answer ("SELECT count(*) FROM Music"), "1");
    EXPECT_EQ (music->getSize(), 1) << "tracks whose insert the file undid stayed in memory";
    EXPECT_EQ (music->getRow (0), kept.get());
    EXPECT_EQ (database.getTransactionDepth(), 0);

    ASSERT_EQ (notices.told.size(), 1u);
    EXPECT_EQ (notices.told[0].title, "The disk is full");
    EXPECT_TRUE (notices.told[0].text.contains ("3000 tracks could not be added") && notices.told[0].text.contains ("0.mp3")
                 && notices.told[0].text.contains ("and 2995 more"))
        << notices.told[0].text;

    // With room again, the next track takes an id never given before, and a change of the kept
    // track reaches its own row.
    freeDisk (database);
    TrackRef source (new CollectionTrack (lube::Id(), "After"));
    source->setValue (ids::fullpath, path ("/m/after.mp3"));
    const auto after = music->insertAndNotify ({ source, juce::Time::getCurrentTime() }, true);
    ASSERT_TRUE (after.created);
    EXPECT_GT ((juce::int64) after.id.getValue(), highestGiven);
    kept->setValue (ids::genre, lube::Value (std::in_place_type<tracks::GenreType>, "Dub"));
    music->finishUpdates();
    EXPECT_EQ (answer ("SELECT genre FROM Music ORDER BY id"), "Dub|<null>");
}

TEST_F (CollectionTracks, InsertionsRefusedOneByOneOutsideABracketAreToldOncePerBurst)
{
    add ("Kept", "/m/kept.mp3");
    music->finishUpdates();
    fillDisk (database);
    Notices notices;

    const auto refuse = [this] (int from, int count) {
        for (int i = from; i < from + count; ++i)
        {
            TrackRef source (new CollectionTrack (lube::Id(), "Import " + juce::String (i)));
            source->setValue (ids::fullpath, path (longPath (i)));
            if (music->insertAndNotify ({ source, juce::Time::getCurrentTime() }, true).created)
                return false;
        }
        return true;
    };

    // The first insertions may still fit in the file's free pages.
    int first = 0;
    while (first < 3000 && ! refuse (first, 1))
        ++first;
    ASSERT_LT (first, 3000) << "the file never filled";
    zindo::test::runMessageLoopUntil ([&] { return notices.told.size() > 0; });
    notices.told.clear();

    // A burst, even one that lets the message loop run between its insertions.
    for (int round = 0; round < 4; ++round)
    {
        ASSERT_TRUE (refuse (100 + round * 500, 500));
        zindo::test::runMessageLoopUntil ([] { return false; }, 50);
    }
    EXPECT_TRUE (notices.told.empty()) << "told while the burst went on";
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return notices.told.size() > 0; }));
    zindo::test::runMessageLoopUntil ([] { return false; }, 1500);
    ASSERT_EQ (notices.told.size(), 1u);
    EXPECT_EQ (notices.told[0].title, "The disk is full");
    EXPECT_TRUE (notices.told[0].text.contains ("2000 tracks could not be added")) << notices.told[0].text;

    // A later burst is told again; closing tells at once what is still untold.
    ASSERT_TRUE (refuse (5000, 3));
    music->finishUpdates();
    ASSERT_EQ (notices.told.size(), 2u);
    EXPECT_TRUE (notices.told[1].text.contains ("3 tracks could not be added")) << notices.told[1].text;
    zindo::test::runMessageLoopUntil ([] { return false; }, 1500);
    EXPECT_EQ (notices.told.size(), 2u);
    freeDisk (database);
}

TEST_F (CollectionTracks, TracksRemovedInABracketTheFileLostComeBack)
{
    const auto a = add ("A", "/m/a.mp3");
    const auto b = add ("B", "/m/b.mp3");
    music->finishUpdates();
    fillDisk (database);
    Notices notices;

    music->beginRemove();
    EXPECT_TRUE (music->removeAndNotify ({ a, juce::Time::getCurrentTime() }, true));
    EXPECT_EQ (music->getSize(), 1);
    // An insertion in the same transaction fills the disk: the removal is lost with it.
    music->beginInsert();
    for (int i = 0; i < 3000; ++i)
    {
        TrackRef source (new CollectionTrack (lube::Id(), "X"));
        source->setValue (ids::fullpath, path (longPath (i)));
        if (! music->insertAndNotify ({ source, juce::Time::getCurrentTime() }, true).created)
            break;
    }
    music->endInsert();
    music->endRemove();

    EXPECT_EQ (answer ("SELECT name FROM Music ORDER BY id"), "A|B");
    EXPECT_EQ (music->getSize(), 2);
    EXPECT_NE (music->findRow (a->getId()), nullptr);
    ASSERT_EQ (notices.told.size(), 1u);
    EXPECT_TRUE (notices.told[0].text.contains ("1 track could not be removed")) << notices.told[0].text;
    freeDisk (database);
}

TEST_F (CollectionTracks, ChangesTheFullDiskRefusesWaitInTheQueueAndAreWrittenWhenThereIsRoomAgain)
{
    std::vector<TrackRef> tracks;
    for (int i = 0; i < 20; ++i)
        tracks.push_back (add ("T" + juce::String (i), "/m/" + juce::String (i) + ".mp3"));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! music->getUpdateThread().hasUnwrittenChanges(); }));
    fillDisk (database);
    Notices notices;

    const auto comment = [] (int i) {
        return lube::Value (std::in_place_type<lube::LimitedTextType>, juce::String::repeatedString ("note ", 200) + juce::String (i));
    };
    for (int i = 0; i < 20; ++i)
        tracks[(size_t) i]->setValue (ids::comments, comment (i));

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! notices.told.empty(); }));
    ASSERT_EQ (notices.told.size(), 1u);
    EXPECT_TRUE (notices.told[0].text.contains ("cannot be written") && notices.told[0].text.contains ("kept")) << notices.told[0].text;
    EXPECT_TRUE (music->getUpdateThread().hasUnwrittenChanges());
    tracks[3]->setValue (ids::name, text ("Renamed meanwhile"));

    freeDisk (database);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! music->getUpdateThread().hasUnwrittenChanges(); },
                                                   4 * tracks_db::RecordUpdateThread::retryPauseMs));
    EXPECT_EQ (answer ("SELECT count(*) FROM Music WHERE comments LIKE 'note note %'"), "20");
    EXPECT_EQ (answer ("SELECT name FROM Music WHERE id = " + juce::String (tracks[3]->getId().getValue())), "Renamed meanwhile");
    EXPECT_EQ (notices.told.size(), 1u) << "the refusal is told once, not once per retry";
}

TEST_F (CollectionTracks, FinishingUpdatesOnAFullDiskGivesUpAtOnceAndSaysWhatWasLost)
{
    std::vector<TrackRef> tracks;
    for (int i = 0; i < 40; ++i)
        tracks.push_back (add ("T" + juce::String (i), "/m/" + juce::String (i) + ".mp3"));
    music->finishUpdates();
    holdWrites();
    fillDisk (database);
    Notices notices;
    for (auto& track : tracks)
        track->setValue (ids::comments, lube::Value (std::in_place_type<lube::LimitedTextType>, juce::String::repeatedString ("x", 256)));

    music->finishUpdates();
    EXPECT_FALSE (music->getUpdateThread().hasUnwrittenChanges());
    EXPECT_EQ (answer ("SELECT count(comments) FROM Music"), "0");
    ASSERT_EQ (notices.told.size(), 1u);
    EXPECT_TRUE (notices.told[0].text.contains ("The changes of 40 tracks were not written") && notices.told[0].text.contains ("lost"))
        << notices.told[0].text;
    freeDisk (database);
}

// --- Bulk edits: bounded transactions ---

TEST_F (CollectionTracks, ABulkEditIsWrittenInTransactionsOfBoundedSize)
{
    collection_files::query (database, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                       "INSERT INTO Music (fullpath, name) SELECT '/bulk/' || i || '.mp3', 'T' || i FROM n");
    music->finishUpdates();
    music = nullptr;
    open();
    ASSERT_EQ (music->getSize(), 1000);
    holdWrites();

    int commits = 0;
    sqlite3_commit_hook (database.getConnection(), [] (void* count) { ++*static_cast<int*> (count); return 0; }, &commits);
    for (int i = 0; i < music->getSize(); ++i)
        music->getRow (i)->setValue (ids::genre, lube::Value (std::in_place_type<tracks::GenreType>, "G" + juce::String (i)));
    music->getUpdateThread().startThread (juce::Thread::Priority::background);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! music->getUpdateThread().hasUnwrittenChanges(); }));
    sqlite3_commit_hook (database.getConnection(), nullptr, nullptr);

    EXPECT_EQ (answer ("SELECT count(*) FROM Music WHERE genre = 'G' || (CAST(substr(name, 2) AS INTEGER) - 1)"), "1000");
    const int batches = (1000 + tracks_db::RecordUpdateThread::batchSize - 1) / tracks_db::RecordUpdateThread::batchSize;
    EXPECT_GE (commits, batches);
    EXPECT_LE (commits, batches + 2) << "one transaction per batch, not one per track";
}

// --- A kill -9 at any moment: the file is whole and every committed change is in it ---

// The child's side: every track's comment is set to "round r", and once the update thread has
// committed the whole round, r is written to standard output; then the next round.
int editUntilKilled (const juce::File& file)
{
    juce::MessageManager::getInstance();
    tracks_db::CollectionDatabase database (file);
    bool created = false;
    if (! database.openCollection (created))
        return 2;
    core::Ref<tracks_db::CollectionTracks> music (new tracks_db::CollectionTracks());
    music->bind (database.getTracksTable());
    // Ready: the kill is timed from here, however long the start took.
    std::printf ("0\n");
    std::fflush (stdout);

    for (int round = 1;; ++round)
    {
        const lube::Value value (std::in_place_type<lube::LimitedTextType>, "round " + juce::String (round));
        for (int i = 0; i < music->getSize(); ++i)
            music->getRow (i)->setValue (ids::comments, value);
        while (music->getUpdateThread().hasUnwrittenChanges())
            juce::Thread::sleep (1);
        std::printf ("%d\n", round);
        std::fflush (stdout);
    }
}

TEST (CollectionCrash, AKillAtARandomMomentLeavesAWholeFileWithEveryCommittedChange)
{
    collection_files::TempFolder folder;
    const auto original = folder.file ("original.zindodb");
    {
        tracks_db::CollectionDatabase database (original);
        bool created = false;
        ASSERT_TRUE (database.openCollection (created));
        collection_files::query (database, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                                           "INSERT INTO Music (fullpath, name) SELECT '/crash/' || i || '.mp3', 'T' || i FROM n");
    }

    std::mt19937 random (20261219);
    int roundsSeen = 0;
    for (int run = 0; run < 100; ++run)
    {
        const auto file = folder.file ("run.zindodb");
        file.deleteFile();
        folder.file ("run.zindodb-journal").deleteFile();
        ASSERT_TRUE (original.copyFileTo (file));

        int output[2];
        ASSERT_EQ (pipe (output), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, output[1], 1);
        posix_spawn_file_actions_addclose (&actions, output[0]);
        const std::string self = juce::File ("/proc/self/exe").getLinkedTarget().getFullPathName().toStdString();
        const std::string path = file.getFullPathName().toStdString();
        char* arguments[] = { const_cast<char*> (self.c_str()), const_cast<char*> ("--edit-until-killed"),
                              const_cast<char*> (path.c_str()), nullptr };
        pid_t child = 0;
        ASSERT_EQ (posix_spawn (&child, self.c_str(), &actions, nullptr, arguments, environ), 0);
        posix_spawn_file_actions_destroy (&actions);
        close (output[1]);

        // Waits for the child's ready line (a loaded machine starts it slowly), then kills it
        // at a random moment of its editing.
        std::string said;
        char buffer[4096];
        pollfd ready { output[0], POLLIN, 0 };
        while (said.find ('\n') == std::string::npos && poll (&ready, 1, 30000) == 1)
        {
            const ssize_t n = read (output[0], buffer, sizeof (buffer));
            if (n <= 0)
                break;
            said.append (buffer, (size_t) n);
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (std::uniform_int_distribution<int> (0, 270) (random)));
        kill (child, SIGKILL);
        int status = 0;
        waitpid (child, &status, 0);
        ASSERT_TRUE (WIFSIGNALED (status)) << "the child ended by itself, status " << status;

        for (ssize_t n; (n = read (output[0], buffer, sizeof (buffer))) > 0;)
            said.append (buffer, (size_t) n);
        close (output[0]);
        const auto lines = juce::StringArray::fromLines (juce::String (said).trim());
        const int committed = lines.isEmpty() ? 0 : lines[lines.size() - 1].getIntValue();
        roundsSeen += committed;

        // Another connection, as the next start of the program: the hot journal is rolled back.
        ASSERT_EQ (collection_files::queryFile (file, "PRAGMA integrity_check").joinIntoString ("|"), "ok") << "run " << run;
        EXPECT_EQ (collection_files::queryFile (file, "SELECT count(*) FROM Music WHERE coalesce(CAST(substr(comments, 7) AS INTEGER), 0) < "
                                                          + juce::String (committed))[0],
                   "0")
            << "run " << run << ": a change of a committed round is missing";
        EXPECT_EQ (collection_files::queryFile (file, "SELECT count(*) FROM Music WHERE CAST(substr(comments, 7) AS INTEGER) > "
                                                          + juce::String (committed + 1))[0],
                   "0")
            << "run " << run;
    }
    EXPECT_GT (roundsSeen, 0) << "no run committed a round: the kills came too early to show anything";
}

int main (int argc, char** argv)
{
    if (argc == 3 && juce::String (argv[1]) == "--edit-until-killed")
        return editUntilKilled (juce::File (juce::String::fromUTF8 (argv[2])));

    ::testing::InitGoogleTest (&argc, argv);
    juce::MessageManager::getInstance();
    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return result;
}
