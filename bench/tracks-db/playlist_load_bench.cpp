// Loading one playlist of a large collection (100,000 tracks, 100,000 playlist entries in
// 1,000 lists of 100, one list of 1,000 entries), the collection already open:
// - PlaylistTracks made over the Music rows (select in trackNo order, the tracks found among
//   the loaded rows, positions checked), against the peer: the same select joined with the
//   Music columns the list shows, read by SQLite alone. Target: at most 2 times the peer.

#include "GeneratedCollection.h"

#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/TrackListEntries.h"
#include "tracks-db/TrackListModels.h"

#include "stuff/RepositoryRegistry.h"
#include "tracks/TrackSources.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

constexpr int trackCount = 100000;
constexpr int listCount = 1000;
constexpr int bigListSize = 1000;
constexpr int bigListId = 1;

struct Fixture
{
    Fixture()
    {
        folder.createDirectory();
        const auto file = folder.getChildFile ("main.zindodb");
        {
            tracks_db::CollectionDatabase database (file);
            bool firstRun = false;
            if (!database.openCollection (firstRun))
                std::abort();

            database.begin (true);
            generated_collection::GeneratedTrack track;
            for (int n = 1; n <= trackCount; ++n)
            {
                track.number = n;
                if (!database.getTracksTable().insert (track))
                    std::abort();
            }

            // List 1 holds 1,000 entries spread over the collection; the other 999 lists 99
            // each, so that the table holds about 100,000 entries.
            for (int list = 1; list <= listCount; ++list)
                database.exec ("INSERT INTO Playlists (folder, parentID, name) VALUES (0, 1342177280, 'List " +
                               juce::String (list) + "')");

            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2 (database.getConnection(),
                                "INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) VALUES (?, ?, ?)", -1,
                                &insert, nullptr);
            const auto add = [insert] (int trackId, int listId, int number)
            {
                sqlite3_bind_int (insert, 1, trackId);
                sqlite3_bind_int (insert, 2, listId);
                sqlite3_bind_int (insert, 3, number);
                sqlite3_step (insert);
                sqlite3_reset (insert);
            };
            for (int n = 1; n <= bigListSize; ++n)
                add ((n * 97) % trackCount + 1, bigListId, n);
            for (int list = 2; list <= listCount; ++list)
                for (int n = 1; n <= 99; ++n)
                    add ((list * 131 + n * 7) % trackCount + 1, list, n);
            sqlite3_finalize (insert);
            database.commit();
        }

        juce::MessageManager::getInstance();
        tracks::registerTrackSourceSchemes();
        tracks_db::registerCollectionModule();
        collection = tracks_db::Collection::create (file);
        if (collection == nullptr)
            std::abort();

        database = &dynamic_cast<tracks_db::CollectionRepository&> (*collection->getRepository()).getDatabase();
        root = new tracks_db::PlaylistRootModel (database, "Playlists", lube::Id (0x50000000));
        std::vector<core::Ref<tracks::TrackListModel>> lists;
        root->loadChildren (lists);
        list = lists.front();
    }

    ~Fixture()
    {
        list = nullptr;
        root = nullptr;
        collection = nullptr;
        folder.deleteRecursively();
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("zindo playlist bench " + juce::Uuid().toString());
    core::Ref<tracks_db::Collection> collection;
    tracks_db::CollectionDatabase* database = nullptr;
    core::Ref<tracks_db::PlaylistRootModel> root;
    core::Ref<tracks::TrackListModel> list;
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void PlaylistLoad (benchmark::State& state)
{
    auto& f = fixture();
    const auto music = f.collection->getMusicRows();
    const core::Ref<tracks_db::PlaylistModel> model (dynamic_cast<tracks_db::PlaylistModel*> (f.list.get()));

    for (auto _ : state)
    {
        core::Ref<tracks_db::PlaylistTracks> rows (new tracks_db::PlaylistTracks (nullptr, music, model));
        if (rows->getSize() != bigListSize)
            state.SkipWithError ("the list did not load whole");
        benchmark::DoNotOptimize (rows->getTotalDuration());
    }
}

// The peer: the entries in order with the Music columns a list shows, by SQLite alone.
void PlaylistLoadPeer (benchmark::State& state)
{
    auto& f = fixture();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2 (
        f.database->getConnection(),
        "SELECT PlaylistsTracks.id, trackID, trackNo, Music.name, Music.artist, Music.duration, Music.bpm, Music.key "
        "FROM PlaylistsTracks JOIN Music ON Music.id = trackID WHERE playlistID = ? ORDER BY trackNo",
        -1, &select, nullptr);

    for (auto _ : state)
    {
        sqlite3_bind_int (select, 1, (int)f.list->getIdentifier().getValue());
        int count = 0;
        double seconds = 0.0;
        while (sqlite3_step (select) == SQLITE_ROW)
        {
            ++count;
            benchmark::DoNotOptimize (sqlite3_column_text (select, 3));
            benchmark::DoNotOptimize (sqlite3_column_text (select, 4));
            seconds += sqlite3_column_double (select, 5);
        }
        sqlite3_reset (select);
        if (count != bigListSize)
            state.SkipWithError ("the peer did not read the list whole");
        benchmark::DoNotOptimize (seconds);
    }

    sqlite3_finalize (select);
}

BENCHMARK (PlaylistLoadPeer)->Unit (benchmark::kMillisecond);
BENCHMARK (PlaylistLoad)->Unit (benchmark::kMillisecond);

} // namespace
