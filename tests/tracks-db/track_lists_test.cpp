#include "CollectionFiles.h"

#include "tracks-db/AuxiliaryRepositories.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/HistoryCommands.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/TrackListEntries.h"
#include "tracks-db/TrackListModels.h"
#include "tracks-db/TrackListRecords.h"

#include "lube/DynamicPropertyContainer.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "stuff/Node.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "tracks/VideoTrackLink.h"
#include "tracks/list/SmartPlaylistModel.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using collection_files::query;

namespace
{

// The auxiliary schemes as the collection registers them: each makes its closed repository.
template<class R> struct TestScheme : stuff::RepositoryScheme
{
    explicit TestScheme (const char* schemeName = "") : name (schemeName) {}
    juce::String getName() const override { return name; }
    stuff::Repository* createRepository() const override { return new R(); }
    juce::String name;
};

struct AutoScheme : TestScheme<tracks_db::AutoPlayRepository>
{
    AutoScheme() : TestScheme ("auto-tracks") {}
};
struct PrepareScheme : TestScheme<tracks_db::PrepareRepository>
{
    PrepareScheme() : TestScheme ("prepare-tracks") {}
};
struct MemoryScheme : TestScheme<tracks_db::MemoryRepository>
{
    MemoryScheme() : TestScheme ("memory-tracks") {}
};
struct PartialScheme : TestScheme<tracks_db::PartialRepository>
{
    PartialScheme() : TestScheme ("partial-tracks") {}
};

// A collection file holding tracks 1 to 5 (each 60 s long; track 4 has a video link with a
// tempo ratio and no start offset), opened as the program opens it.
class TrackLists : public ::testing::Test
{
protected:
    TrackLists()
    {
        // The collection opens the file and remote track sources beside its own repositories.
        tracks::registerTrackSourceSchemes();
        tracks_db::registerRepositorySchemes();
        auto* schemes = stuff::RepositorySchemeRegistry::getInstance();
        schemes->registerScheme<AutoScheme> ("auto-tracks");
        schemes->registerScheme<PrepareScheme> ("prepare-tracks");
        schemes->registerScheme<MemoryScheme> ("memory-tracks");
        schemes->registerScheme<PartialScheme> ("partial-tracks");

        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("zindo lists " + juce::Uuid().toString());
        file = folder.getChildFile ("main.zindodb");

        {
            tracks_db::CollectionDatabase seed (file);
            bool firstRun = false;
            EXPECT_TRUE (seed.openCollection (firstRun));
            const auto link = tracks::writeVideoTrackMeta ("t", "a", "/v.mp4", 1, 0.0, 0.5).removeCharacters ("\r\n");
            for (int id = 1; id <= 5; ++id)
                EXPECT_TRUE (seed.exec (
                    "INSERT INTO Music (id, name, fullpath, duration, videoTrackMeta) VALUES (" + juce::String (id) +
                    ", 'Track " + juce::String (id) + "', '/music/" + juce::String (id) + ".mp3', 60.0, " +
                    (id == 4 ? "'" + link.replace ("'", "''") + "'" : juce::String ("NULL")) + ")"));
        }

        collection = tracks_db::Collection::create (file);
        EXPECT_NE (collection, nullptr);
        database = &dynamic_cast<tracks_db::CollectionRepository&> (*collection->getRepository()).getDatabase();
    }

    ~TrackLists() override
    {
        collection = nullptr;
        folder.deleteRecursively();
    }

    juce::StringArray sql (const juce::String& text) { return query (*database, text); }

    core::Ref<tracks::Track> track (int id) const { return collection->findTrack (lube::Id ((std::uint64_t)id)); }

    // A list tree of the collection's repository over the root model.
    core::Ref<tracks::TrackListRootNode> treeOf (const core::Ref<tracks::TrackListModel>& root)
    {
        return core::Ref<tracks::TrackListRootNode> (
            new tracks::TrackListRootNode (collection->getRepository().get(), root));
    }

    static juce::StringArray positionsOf (stuff::Rows& rows)
    {
        juce::StringArray positions;
        for (int p = 0; p < rows.getSize(); ++p)
            positions.add (
                juce::String (rows.getRow (p)->getValue (tracks::TrackPropertyIds::trackNo).getInt32()) + ":" +
                juce::String (
                    (int)dynamic_cast<tracks::Track*> (rows.getRow (p))->getSourceTrack()->getId().getValue()));
        return positions;
    }

    static bool insert (stuff::NodeRows& rows, const core::Ref<tracks::Track>& track)
    {
        rows.beginInsert();
        const auto result = rows.insertAndNotify ({track, juce::Time::getCurrentTime()}, true);
        rows.endInsert();
        return result.created;
    }

    juce::File folder, file;
    core::Ref<tracks_db::Collection> collection;
    tracks_db::CollectionDatabase* database = nullptr;
};

TEST_F (TrackLists, APlaylistLoadsInOrderNumberedFromOneWhileAHistorySessionKeepsItsNumbers)
{
    core::Ref<tracks_db::PlaylistRootModel> playlists (
        new tracks_db::PlaylistRootModel (database, "Playlists", lube::Id (0x50000000)));
    core::Ref<tracks_db::HistoryRootModel> history (
        new tracks_db::HistoryRootModel (database, "History", lube::Id (0x60000000)));
    const auto playlist = playlists->createChild ("Warm-up", 0, nullptr);
    const auto session = history->createChild ("Friday", 0, nullptr);
    ASSERT_NE (playlist, nullptr);
    ASSERT_NE (session, nullptr);
    const auto p = juce::String ((int)playlist->getIdentifier().getValue());
    const auto h = juce::String ((int)session->getIdentifier().getValue());

    // Stored out of order, with gaps; track 9 is not in the collection (foreign keys are off
    // on another program's connection) and must stay in the file unseen.
    for (const auto* table : {"PlaylistsTracks", "HistoryTracks"})
    {
        const auto list = juce::String (table) == "PlaylistsTracks" ? p : h;
        ASSERT_TRUE (database->exec ("INSERT INTO " + juce::String (table) +
                                     " (trackID, playlistID, trackNo) VALUES (2, " + list + ", 7), (3, " + list +
                                     ", 9), (1, " + list + ", 3)"));
        ASSERT_TRUE (database->exec ("PRAGMA foreign_keys = OFF"));
        ASSERT_TRUE (database->exec ("INSERT INTO " + juce::String (table) +
                                     " (trackID, playlistID, trackNo) VALUES (9, " + list + ", 5)"));
        ASSERT_TRUE (database->exec ("PRAGMA foreign_keys = ON"));
    }

    const auto playlistTree = treeOf (playlists);
    playlistTree->loadChildren();
    const auto playlistRows = playlistTree->getChild ("Warm-up")->getRows();
    ASSERT_NE (playlistRows, nullptr);
    EXPECT_EQ (positionsOf (*playlistRows), juce::StringArray ({"1:1", "2:2", "3:3"}));
    EXPECT_EQ (
        sql ("SELECT trackID || ':' || trackNo FROM PlaylistsTracks WHERE playlistID = " + p + " ORDER BY trackNo"),
        juce::StringArray ({"1:1", "2:2", "3:3", "9:5"}))
        << "the numbers are written back; the unknown track's entry stays";
    EXPECT_EQ (dynamic_cast<tracks::TrackListTracks&> (*playlistRows).getTotalDuration().inSeconds(), 180.0);

    const auto historyTree = treeOf (history);
    historyTree->loadChildren();
    const auto historyRows = historyTree->getChild ("Friday")->getRows();
    EXPECT_EQ (positionsOf (*historyRows), juce::StringArray ({"3:1", "7:2", "9:3"}));
    EXPECT_EQ (sql ("SELECT trackNo FROM HistoryTracks WHERE playlistID = " + h + " ORDER BY trackNo"),
               juce::StringArray ({"3", "5", "7", "9"}));

    // A removal renumbers the rest in one go; a new entry goes to the end.
    auto& rows = dynamic_cast<stuff::NodeRows&> (*playlistRows);
    rows.beginRemove();
    EXPECT_EQ (database->getTransactionDepth(), 1) << "one transaction for the batch";
    EXPECT_TRUE (rows.removeAndNotify ({core::Ref<stuff::Row> (rows.getRow (0)), {}}, true));
    rows.endRemove();
    rows.beginInsert();
    EXPECT_EQ (database->getTransactionDepth(), 1);
    EXPECT_TRUE (rows.insertAndNotify ({track (5), {}}, true).created);
    rows.endInsert();
    EXPECT_EQ (positionsOf (rows), juce::StringArray ({"1:2", "2:3", "3:5"}));
    EXPECT_EQ (sql ("SELECT trackID || ':' || trackNo FROM PlaylistsTracks WHERE playlistID = " + p +
                    " AND trackID < 9 ORDER BY trackNo"),
               juce::StringArray ({"2:1", "3:2", "5:3"}));
    EXPECT_EQ (database->getTransactionDepth(), 0);

    // An entry of another list brought in stands for its collection track.
    EXPECT_TRUE (insert (rows, core::Ref<tracks::Track> (dynamic_cast<tracks::Track*> (historyRows->getRow (0)))));
    EXPECT_EQ (positionsOf (rows).joinIntoString (" "), "1:2 2:3 3:5 4:1");
    EXPECT_EQ (sql ("SELECT trackID FROM PlaylistsTracks WHERE playlistID = " + p + " AND trackNo = 4"),
               juce::StringArray ("1"));
}

TEST_F (TrackLists, HistoryEntriesKeepTheirSessionValuesInTheirRow)
{
    core::Ref<tracks_db::HistoryRootModel> history (
        new tracks_db::HistoryRootModel (database, "History", lube::Id (0x60000000)));
    lube::DynamicPropertyContainer properties;
    properties.setProperty ("history-create-time",
                            lube::Value (std::in_place_type<lube::TimeType>, juce::Time (1394000000000)));
    const auto plain = history->createChild ("Session", 0, &properties);
    properties.setProperty ("is-recording", lube::Value (true));
    const auto recording = history->createChild ("Recorded", 0, &properties);
    ASSERT_NE (plain, nullptr);
    ASSERT_NE (recording, nullptr);
    EXPECT_FALSE (dynamic_cast<tracks_db::HistoryModel&> (*plain).isRecording()) << "no is-recording property";
    EXPECT_FALSE (plain->isRenamable());

    // Read back from the file: creation time, recording flag, input tracks.
    dynamic_cast<tracks_db::HistoryModel&> (*recording)
        .setRecInputTrack (tracks_db::HistoryModel::mixInput, lube::Id (4));
    EXPECT_TRUE (dynamic_cast<tracks_db::HistoryModel&> (*recording).storeSession());
    const auto tree = treeOf (history);
    tree->loadChildren();
    const auto& reread = dynamic_cast<tracks_db::HistoryModel&> (
        *dynamic_cast<tracks::TrackListNode&> (*tree->getChild ("Recorded")).getModel());
    EXPECT_TRUE (reread.isRecording());
    EXPECT_EQ (reread.getCreationTime().toDouble(), 1394000000000.0);
    EXPECT_EQ (reread.getRecInputTrack (tracks_db::HistoryModel::mixInput), lube::Id (4));
    EXPECT_FALSE (dynamic_cast<tracks::TrackListNode&> (*tree->getChild ("Session")).isRenamable());

    const auto rows = tree->getChild ("Session")->getRows();
    auto& list = dynamic_cast<stuff::NodeRows&> (*rows);
    ASSERT_TRUE (insert (list, track (2)));
    auto* entry = list.getRow (0);
    EXPECT_FALSE (entry->isPropertyEditable (lube::Id (8195)));
    EXPECT_TRUE (entry->setValue (lube::Id (8195), lube::Value ("Deck B")));
    EXPECT_TRUE (entry->setValue (lube::Id (8196), lube::Value ("Sync")));
    EXPECT_TRUE (entry->setValue (lube::Id (8192),
                                  lube::Value (std::in_place_type<lube::TimeSecsType>, juce::Time (1394000060000))));
    EXPECT_TRUE (entry->setValue (lube::Id (8194), lube::Value (95.5)));
    EXPECT_EQ (sql ("SELECT mixMode FROM HistoryTracks"), juce::StringArray ("Sync"));
    EXPECT_EQ (sql ("SELECT player || '|' || startTime || '|' || playDuration || '|' || stopTime FROM HistoryTracks"),
               juce::StringArray ("Deck B|1394000060000|95.5|0"));
    EXPECT_EQ (entry->getValue (lube::Id (8194)).toDouble(), 95.5);

    // A session made again reads its entries' values back from the file.
    const auto again = treeOf (history);
    again->loadChildren();
    const auto reloaded = again->getChild ("Session")->getRows();
    ASSERT_EQ (reloaded->getSize(), 1);
    EXPECT_EQ (reloaded->getRow (0)->getValue (lube::Id (8194)).toDouble(), 95.5);
    EXPECT_EQ (reloaded->getRow (0)->getValue (lube::Id (8192)).toDouble(), 1394000060000.0);
    EXPECT_EQ (reloaded->getRow (0)->getValue (lube::Id (8196)).toString(), "Sync");

    // The session's table shows the six history columns with their defaults.
    auto& columns = list.getColumns();
    for (std::uint64_t id = 8192; id <= 8197; ++id)
        EXPECT_TRUE (columns.hasColumn (lube::Id (id))) << id;
    EXPECT_TRUE (columns.hasColumn (tracks::TrackPropertyIds::trackNo));
}

TEST_F (TrackLists, AHistoryListLoadsWhileTheRecordUpdateThreadCommitsYetSeesWhatItsOwnThreadHasNotCommitted)
{
    core::Ref<tracks_db::HistoryRootModel> history (
        new tracks_db::HistoryRootModel (database, "History", lube::Id (0x60000000)));
    const auto session = history->createChild ("Friday", 0, nullptr);
    ASSERT_NE (session, nullptr);
    const auto h = juce::String ((int)session->getIdentifier().getValue());
    ASSERT_TRUE (database->exec ("INSERT INTO HistoryTracks (trackID, playlistID, trackNo) VALUES (2, " + h +
                                 ", 1), (3, " + h + ", 2)"));
    ASSERT_TRUE (database->allowsReaders());
    const auto shown = treeOf (history);
    shown->loadChildren();
    const auto friday = shown->getChild ("Friday");
    ASSERT_NE (friday, nullptr);

    // The record update thread's next commit stops inside its transaction, as on a slow disk,
    // until the list has loaded (30 s at most: a list that waited for the commit is seen by the
    // hold running out, not by the clock, so a busy machine's slow load is no fault).
    struct Hold
    {
        std::thread::id lists = std::this_thread::get_id();
        std::atomic<bool> holding { false };
        std::mutex lock;
        std::condition_variable changed;
        bool loaded = false;
        std::atomic<bool> ranOut { false };
    } hold;
    static constexpr int holdLimitMs = 30000;
    sqlite3_commit_hook (database->getConnection(), [] (void* context)
    {
        auto& h = *static_cast<Hold*> (context);
        if (std::this_thread::get_id() == h.lists)
            return 0;
        h.holding = true;
        std::unique_lock<std::mutex> guard (h.lock);
        if (! h.changed.wait_for (guard, std::chrono::milliseconds (holdLimitMs), [&] { return h.loaded; }))
            h.ranOut = true;
        return 0;
    }, &hold);

    track (1)->setValue (tracks::TrackPropertyIds::comments, lube::Value (std::in_place_type<lube::LimitedTextType>, "held"));
    for (int waited = 0; ! hold.holding && waited < holdLimitMs; ++waited)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    ASSERT_TRUE (hold.holding) << "the record update thread wrote nothing";

    const auto rows = friday->getRows();
    EXPECT_FALSE (hold.ranOut) << "the list waited for the record update thread's commit";
    {
        const std::lock_guard<std::mutex> guard (hold.lock);
        hold.loaded = true;
    }
    hold.changed.notify_all();
    sqlite3_commit_hook (database->getConnection(), nullptr, nullptr); // once the held commit is done
    ASSERT_NE (rows, nullptr);
    EXPECT_EQ (positionsOf (*rows), juce::StringArray ({"1:2", "2:3"}));
    EXPECT_EQ (sql ("SELECT comments FROM Music WHERE id = 1"), juce::StringArray ({"held"}));

    // An entry this thread has not committed yet is read from the shared connection, which holds it.
    database->begin (true);
    ASSERT_TRUE (database->exec ("INSERT INTO HistoryTracks (trackID, playlistID, trackNo) VALUES (4, " + h + ", 3)"));
    const auto again = treeOf (history);
    again->loadChildren();
    const auto withOwn = again->getChild ("Friday")->getRows();
    database->commit();
    ASSERT_NE (withOwn, nullptr);
    EXPECT_EQ (positionsOf (*withOwn), juce::StringArray ({"1:2", "2:3", "3:4"}));

    // So is one this thread wrote outside a begin while another thread's own transaction was
    // open: SQLite counts it in that transaction, which commits a moment later.
    std::atomic<bool> begun { false };
    std::thread owner ([&]
    {
        EXPECT_TRUE (database->beginOwnTransaction (false, nullptr));
        begun = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
        EXPECT_TRUE (database->commitTransaction());
    });
    while (! begun)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    EXPECT_TRUE (database->exec ("INSERT INTO HistoryTracks (trackID, playlistID, trackNo) VALUES (5, " + h + ", 4)"));
    const auto joined = treeOf (history);
    joined->loadChildren();
    const auto withJoined = joined->getChild ("Friday")->getRows();
    owner.join();
    ASSERT_NE (withJoined, nullptr);
    EXPECT_EQ (positionsOf (*withJoined), juce::StringArray ({"1:2", "2:3", "3:4", "4:5"}));

    // The list's read connection closes with the collection: the last connection to close
    // takes the write-ahead log away.
    const auto log = file.getSiblingFile (file.getFileName() + "-wal");
    EXPECT_TRUE (log.existsAsFile());
    ASSERT_TRUE (collection->getRepository()->close());
    EXPECT_FALSE (log.existsAsFile()) << "a connection to the file was left open";
}

TEST_F (TrackLists, RemovingAFolderRemovesItsListsAndTheirEntries)
{
    core::Ref<tracks_db::PlaylistRootModel> playlists (
        new tracks_db::PlaylistRootModel (database, "Playlists", lube::Id (0x50000000)));
    const auto folder1 = playlists->createChild ("Sets", 1, nullptr);
    const auto inside = folder1->createChild ("Closing", 0, nullptr);
    const auto deeper = folder1->createChild ("Old", 1, nullptr)->createChild ("2019", 0, nullptr);
    const auto outside = playlists->createChild ("Closing", 0, nullptr);
    ASSERT_NE (outside, nullptr) << "names are not compared";

    for (const auto& list : {inside, deeper, outside})
        ASSERT_TRUE (database->exec ("INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) VALUES (1, " +
                                     juce::String ((int)list->getIdentifier().getValue()) + ", 1)"));

    const auto tree = treeOf (playlists);
    tree->loadChildren();
    ASSERT_EQ (tree->getNumChildren(), 2);
    EXPECT_TRUE (tree->getChild ("Sets")->isRenamable());
    tree->deleteChild (tree->getChild ("Sets").get());

    EXPECT_EQ (tree->getNumChildren(), 1);
    EXPECT_EQ (sql ("SELECT name FROM Playlists"), juce::StringArray ("Closing"));
    EXPECT_EQ (sql ("SELECT playlistID FROM PlaylistsTracks"),
               juce::StringArray (juce::String ((int)outside->getIdentifier().getValue())));

    // Renaming stores the name; moving a list stores its new parent.
    auto* node = dynamic_cast<tracks::TrackListNode*> (tree->getChild ("Closing").get());
    ASSERT_TRUE (node->rename ("Last hour"));
    EXPECT_EQ (sql ("SELECT name FROM Playlists"), juce::StringArray ("Last hour"));
}

TEST_F (TrackLists, TheAutoPlayAndPrepareListsLiveWithTheirObjects)
{
    const auto music = collection->getMusicRows();
    {
        tracks_db::AutoTracks first (nullptr, music, database->getAutoTracksTable());
        ASSERT_TRUE (insert (first, track (1)));
        ASSERT_TRUE (insert (first, track (1)));
        EXPECT_EQ (sql ("SELECT count(*) FROM AutoTracks"), juce::StringArray ("2"));
    }
    EXPECT_EQ (sql ("SELECT count(*) FROM sqlite_master WHERE name = 'AutoTracks'"), juce::StringArray ("0"))
        << "dropped with the list";
    {
        tracks_db::AutoTracks second (nullptr, music, database->getAutoTracksTable());
        EXPECT_EQ (second.getSize(), 0);
        EXPECT_EQ (sql ("SELECT count(*) FROM AutoTracks"), juce::StringArray ("0"));
        ASSERT_TRUE (insert (second, track (3)));
        ASSERT_TRUE (insert (second, track (4)));
        second.beginRemove();
        EXPECT_TRUE (second.removeAndNotify ({core::Ref<stuff::Row> (second.getRow (0)), {}}, true));
        second.endRemove();
        EXPECT_EQ (sql ("SELECT trackID || ':' || playlistID || ':' || trackNo FROM AutoTracks"),
                   juce::StringArray ("4:1:1"))
            << "the rest is numbered again";
    }

    tracks_db::PrepareTracks prepare (nullptr, music, database->getPrepareTracksTable());
    EXPECT_TRUE (insert (prepare, track (2)));
    EXPECT_FALSE (insert (prepare, track (2))) << "each track at most once";
    EXPECT_EQ (prepare.getSize(), 1);
    EXPECT_EQ (sql ("SELECT trackID FROM PrepareTracks"), juce::StringArray ("2"));
    EXPECT_EQ (database->getTransactionDepth(), 0);
}

TEST_F (TrackLists, MemoryAndPartialEntriesAreNumberedByTheirListAndReadTheVideoLink)
{
    const auto music = collection->getMusicRows();
    tracks_db::MemoryTracks memory (nullptr, music);
    ASSERT_TRUE (insert (memory, track (1)));
    ASSERT_TRUE (insert (memory, track (1)));
    EXPECT_EQ (memory.getRow (1)->getId(), lube::Id (2));
    memory.beginRemove();
    memory.removeAndNotify ({core::Ref<stuff::Row> (memory.getRow (1)), {}}, true);
    memory.endRemove();
    ASSERT_TRUE (insert (memory, track (2)));
    EXPECT_EQ (memory.getRow (1)->getId(), lube::Id (3)) << "ids are never reused";
    EXPECT_EQ (tracks_db::MemoryTracks (nullptr, music).getSize(), 0);

    tracks_db::PartialTracks partial (nullptr, music);
    ASSERT_TRUE (insert (partial, track (4)));
    ASSERT_TRUE (insert (partial, track (5)));
    const auto& linked = dynamic_cast<tracks::TrackListTrack&> (*partial.getRow (0)).getEntry();
    EXPECT_EQ (linked.firstExtra.toDouble(), 0.0);
    EXPECT_EQ (linked.secondExtra.toDouble(), 0.5);
    const auto& plain = dynamic_cast<tracks::TrackListTrack&> (*partial.getRow (1)).getEntry();
    EXPECT_EQ (plain.firstExtra.toDouble(), 0.0);
    EXPECT_EQ (plain.secondExtra.toDouble(), 1.0) << "no link";
}

TEST_F (TrackLists, SampleBanksAndPadsKeepTheirRows)
{
    core::Ref<tracks_db::SampleBanksRootModel> banks (
        new tracks_db::SampleBanksRootModel (database, "SampleBanks", lube::Id (0x80000000)));
    const auto bank = banks->createChild ("Drums", 0, nullptr);
    ASSERT_NE (bank, nullptr);
    EXPECT_TRUE (bank->setName ("Percussion", true));
    EXPECT_TRUE (bank->store());
    EXPECT_EQ (sql ("SELECT name FROM SampleBanks"), juce::StringArray ("Percussion"));

    // Pads without a place are stored without one, so a bank can hold several.
    for (int trackId : {1, 2})
    {
        tracks_db::SampleTrackModel pad;
        pad.trackId = trackId;
        pad.listId = (int)bank->getIdentifier().getValue();
        tracks_db::SampleTrackRecord record (pad);
        ASSERT_TRUE (database->getSampleTracksTable().insert (record));
    }
    EXPECT_EQ (sql ("SELECT ifnull(padIndex, 'NULL') || ':' || warpMode || ':' || rollingFrequency FROM SampleTracks"),
               juce::StringArray ({"NULL:1:11", "NULL:1:11"}));

    ASSERT_TRUE (database->getSampleTracksTable().select (juce::String()));
    tracks_db::SampleTrackModel read;
    tracks_db::SampleTrackRecord record (read);
    ASSERT_TRUE (database->getSampleTracksTable().readNext (record));
    EXPECT_EQ (read.padIndex.getInt32(), 0);
    tracks_db::SampleTrackUpdateRecord place (read, lube::Id (12289), lube::Value (std::int32_t (3)));
    ASSERT_TRUE (database->getSampleTracksTable().updateColumn (place));
    EXPECT_EQ (sql ("SELECT padIndex FROM SampleTracks WHERE id = " + juce::String (read.entryId)),
               juce::StringArray ("3"));
    ASSERT_TRUE (database->exec ("UPDATE SampleTracks SET rollingFrequency = 7, playbackMode = 2 WHERE id = " +
                                 juce::String (read.entryId)));
    ASSERT_TRUE (database->getSampleTracksTable().select ("WHERE id = " + juce::String (read.entryId)));
    tracks_db::SampleTrackModel placed;
    tracks_db::SampleTrackRecord placedRecord (placed);
    ASSERT_TRUE (database->getSampleTracksTable().readNext (placedRecord));
    EXPECT_EQ (placed.padIndex.getInt32(), 3);
    EXPECT_EQ (placed.rollingFrequency.getInt32(), 7);
    EXPECT_EQ (placed.playbackMode.getInt32(), 2);

    std::vector<core::Ref<tracks::TrackListModel>> children;
    banks->loadChildren (children);
    ASSERT_EQ (children.size(), 1u);
    EXPECT_EQ (children[0]->getName(), "Percussion");
    EXPECT_TRUE (banks->removeChild (children[0].get()));
    EXPECT_EQ (sql ("SELECT count(*) FROM SampleBanks"), juce::StringArray ("0"));
}

TEST_F (TrackLists, ASmartListsRulesTravelAsUtf8Bytes)
{
    core::Ref<tracks::SmartPlaylistModel> written (new tracks::SmartPlaylistModel ("Peak \u00e9t\u00e9", lube::Id()));
    written->matchAny = true;
    written->limitEnabled = true;
    written->limitValue = 40;
    written->limitUnit = tracks::SmartPlaylistModel::minutesUnit;
    tracks_db::SmartPlaylistRecord record (*written);
    ASSERT_TRUE (database->getSmartPlaylistsTable().insert (record));

    const auto text = written->writeRules();
    EXPECT_EQ (sql ("SELECT typeof(rules) || ':' || length(rules) FROM SmartPlaylists"),
               juce::StringArray ("blob:" + juce::String ((int)text.getNumBytesAsUTF8())));

    core::Ref<tracks::SmartPlaylistModel> read (new tracks::SmartPlaylistModel ("", lube::Id()));
    tracks_db::SmartPlaylistRecord reader (*read);
    ASSERT_TRUE (database->getSmartPlaylistsTable().select (juce::String()));
    ASSERT_TRUE (database->getSmartPlaylistsTable().readNext (reader));
    EXPECT_EQ (read->getName(), written->getName());
    EXPECT_TRUE (read->matchAny);
    EXPECT_EQ (read->limitValue, 40);
    EXPECT_EQ (read->limitUnit, (int)tracks::SmartPlaylistModel::minutesUnit);

    written->limitValue = 12;
    tracks_db::SmartPlaylistUpdateRecord update (*written);
    ASSERT_TRUE (database->getSmartPlaylistsTable().updateColumn (update));
    EXPECT_EQ (sql ("SELECT CAST(rules AS TEXT) FROM SmartPlaylists"), juce::StringArray (written->writeRules()));
}

//==============================================================================
struct PortOrder : pipes::ConnectionPortBaseListener
{
    void portChanged (pipes::ConnectionPortBase* port) override
    {
        if (port == recording)
            events.add ("recording " + juce::String (recording->getValue() ? "on" : "off"));
        else if (port == newSession)
            events.add ("new session");
        else if (port == endSession)
            events.add ("end session");
    }

    pipes::BoolPort* recording = nullptr;
    pipes::TriggerPort *newSession = nullptr, *endSession = nullptr;
    juce::StringArray events;
};

TEST_F (TrackLists, TheHistoryCommandsSetTheRecordingFlagBeforeTheNewSessionFires)
{
    core::Ref<tracks_db::HistoryRootModel> history (
        new tracks_db::HistoryRootModel (database, "History", lube::Id (0x60000000)));
    PortOrder order;
    order.recording = &history->recordingSessionInput;
    order.newSession = &history->newSessionInput;
    order.endSession = &history->endSessionInput;
    history->recordingSessionInput.addListener (&order);
    history->newSessionInput.addListener (&order);
    history->endSessionInput.addListener (&order);

    tracks_db::NewHistoryCommand recorded (history, true);
    tracks_db::EndHistoryCommand end (history);
    tracks_db::NewHistoryCommand plain (history, false);
    EXPECT_EQ (recorded.getName(), "new-history-session");
    EXPECT_EQ (end.getName(), "end-history-session");
    EXPECT_TRUE (recorded.execute()->isOk());
    EXPECT_TRUE (end.execute()->isOk());
    EXPECT_TRUE (plain.execute()->isOk());
    EXPECT_EQ (order.events,
               juce::StringArray ({"recording on", "new session", "end session", "recording off", "new session"}));

    history->recordingSessionInput.removeListener (&order);
    history->newSessionInput.removeListener (&order);
    history->endSessionInput.removeListener (&order);
}

//==============================================================================
TEST_F (TrackLists, AnAutoTracksAddressOfTheCollectionLeadsToItsOneList)
{
    const stuff::RepositoryRoot root{"auto-tracks", file.getFullPathName()};
    // The registry closes a repository that nobody else holds: the browser holds it while it
    // shows it.
    const auto repository = stuff::findRepository (root, true);
    ASSERT_NE (repository, nullptr);

    const auto home = stuff::findNode (stuff::Uri (root, stuff::Path (stuff::Path::home)));
    ASSERT_NE (home, nullptr);
    EXPECT_EQ (home->getName(), "Autoplay");
    EXPECT_EQ (home->getKindCode(), 8192);
    EXPECT_EQ (home->getId(), lube::Id (1));
    EXPECT_EQ (home->getUri().getPath().toString(), "/Autoplay");

    const auto top = stuff::findNode (stuff::Uri (root, stuff::Path (stuff::Path::absolute)));
    ASSERT_NE (top, nullptr);
    EXPECT_EQ (top->getKindCode(), 1024);
    ASSERT_EQ (top->getNumChildren(), 1);
    EXPECT_EQ (top->getChildAt (0), home);

    // The list's rows are the collection's AutoTracks over its Music rows.
    auto* rows = dynamic_cast<tracks_db::AutoTracks*> (home->getRows().get());
    ASSERT_NE (rows, nullptr);
    ASSERT_TRUE (insert (*rows, track (2)));
    EXPECT_EQ (sql ("SELECT trackID FROM AutoTracks"), juce::StringArray ("2"));

    for (const auto* scheme : {"prepare-tracks", "memory-tracks", "partial-tracks"})
    {
        const auto held = stuff::findRepository ({scheme, file.getFullPathName()}, true);
        const auto list =
            stuff::findNode (stuff::Uri ({scheme, file.getFullPathName()}, stuff::Path (stuff::Path::home)));
        ASSERT_NE (list, nullptr) << scheme;
        EXPECT_EQ (list->getKindCode(), 1024) << scheme;
        EXPECT_NE (list->getRows(), nullptr) << scheme;
    }
}

} // namespace
