// The commands on rows over a large collection (100,000 tracks), the collection open:
// - "transfer" of 10,000 collection tracks into a new playlist, against the peer: 10,000
//   INSERTs into PlaylistsTracks in one transaction. Target: at most 3 times the peer.
// - "remove" of 1,000 tracks from the collection (their list entries go with them), against
//   the peer: DELETE FROM Music WHERE id IN (...) in one transaction, foreign keys on, on the
//   same file. Target: at most 1.5 times the peer. Both remove tracks that the transfers put in
//   the same lists (ids up to 10,000), so that both delete as many list entries.
// - "setProps" over 10,000 rows: the updater pauses 1 ms per row, so about 11 s is expected;
//   target: at most 1.2 x (10,000 x 1.1 ms) plus the drain of the record updates.
// The commands run their progress windows: run under xvfb-run.

#include "GeneratedCollectionFile.h"

#include "core/DisplaySession.h"
#include "lube/IdRegistry.h"
#include "lube/types/IdSelection.h"
#include "lube/types/StringTypes.h"
#include "stuff/ExportRowsCommand.h"
#include "stuff/Node.h"
#include "stuff/NodeCommands.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsCommands.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

constexpr int trackCount = 100000;

struct Fixture
{
    Fixture()
    {
        if (! core::openDisplaySession())
            std::abort();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();

        folder.createDirectory();
        file = folder.getChildFile ("main.zindodb");
        generated_collection::writeCollectionFile (file, trackCount);

        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        collection = tracks_db::Collection::create (file);
        if (collection == nullptr)
            std::abort();

        database = &collection->getCollectionRepository()->getDatabase();
        musicUri = collection->getRootNode()->getChild ("Music")->getUri();
        warmUp();
    }

    /** What the first command of a process pays once (the first window on the display, the
        statements of a list) is paid here, outside the timed runs: two rows are transferred
        into a list and removed from it again, each behind its window. */
    void warmUp()
    {
        const auto list = newPlaylist();
        stuff::ExportRowsCommand transfer (stuff::Uri (musicUri, stuff::IdSelectionQuery (musicIds (0, 2))), list);
        if (transfer.execute()->getCode() != 0)
            std::abort();
        if (stuff::RemoveRowsCommand (stuff::Uri (list, stuff::IdSelectionQuery (transfer.getCreatedIds()))).execute()->getCode() != 0)
            std::abort();
    }

    ~Fixture()
    {
        collection = nullptr;
        tracks_db::CollectionTracks::followSettings (nullptr);
        folder.deleteRecursively();
    }

    /** The ids of count Music rows from the position on. */
    lube::IdSelection musicIds (int from, int count) const
    {
        lube::IdSelection ids;
        auto rows = collection->getMusicRows();
        for (int i = from; i < from + count && i < rows->getSize(); ++i)
            ids.add (rows->getRow (i)->getId());
        return ids;
    }

    stuff::Uri newPlaylist()
    {
        stuff::EmptyReferenceNode list (stuff::findNode (collection->getPlaylistsUri())->getRepository());
        list.rename ("Bench " + juce::String (++lists));
        list.setCanHaveChildren (false);
        stuff::CreateNodeCommand create (list, collection->getPlaylistsUri());
        if (create.execute()->getCode() != 0)
            std::abort();
        return create.getCreatedUri();
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("zindo commands bench " + juce::Uuid().toString());
    juce::File file;
    core::Ref<tracks_db::Collection> collection;
    sqlite_wrapper::Database* database = nullptr;
    stuff::Uri musicUri;
    int lists = 0;
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void TransferIntoPlaylist (benchmark::State& state)
{
    auto& f = fixture();
    const stuff::Uri source (f.musicUri, stuff::IdSelectionQuery (f.musicIds (0, 10000)));

    for (auto _ : state)
    {
        state.PauseTiming();
        const auto target = f.newPlaylist();
        state.ResumeTiming();

        stuff::ExportRowsCommand transfer (source, target);
        if (transfer.execute()->getCode() != 0 || transfer.getCreatedIds().size() != 10000)
            state.SkipWithError ("the transfer did not copy every row");
    }
}

void TransferIntoPlaylistPeer (benchmark::State& state)
{
    auto& f = fixture();
    auto* connection = f.database->getConnection();

    for (auto _ : state)
    {
        state.PauseTiming();
        sqlite3_exec (connection, "INSERT INTO Playlists (folder, parentID, name) VALUES (0, 1342177280, 'Peer')", nullptr, nullptr, nullptr);
        const auto listId = static_cast<int> (sqlite3_last_insert_rowid (connection));
        state.ResumeTiming();

        sqlite3_exec (connection, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2 (connection, "INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) VALUES (?, ?, ?)", -1, &insert, nullptr);
        for (int n = 1; n <= 10000; ++n)
        {
            sqlite3_bind_int (insert, 1, n);
            sqlite3_bind_int (insert, 2, listId);
            sqlite3_bind_int (insert, 3, n);
            sqlite3_step (insert);
            sqlite3_reset (insert);
        }
        sqlite3_finalize (insert);
        sqlite3_exec (connection, "COMMIT", nullptr, nullptr, nullptr);
    }
}

void RemoveFromCollection (benchmark::State& state)
{
    auto& f = fixture();

    for (auto _ : state)
    {
        state.PauseTiming();
        const stuff::Uri chosen (f.musicUri, stuff::IdSelectionQuery (f.musicIds (0, 1000)));
        state.ResumeTiming();

        auto result = stuff::RemoveRowsCommand (chosen).execute();
        if (dynamic_cast<lube::Status&> (*result).getMessage() != "1000 row(s) removed")
            state.SkipWithError ("the command did not remove every row");
    }
}

void RemoveFromCollectionPeer (benchmark::State& state)
{
    auto& f = fixture();
    auto* connection = f.database->getConnection();
    // Tracks the command's runs (ids 1 to 3,000) and "setProps" (from 8,001) leave alone.
    int next = 3001;

    for (auto _ : state)
    {
        juce::StringArray ids;
        for (int i = 0; i < 1000; ++i)
            ids.add (juce::String (next++));

        sqlite3_exec (connection, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec (connection, ("DELETE FROM Music WHERE id IN (" + ids.joinIntoString (",") + ")").toRawUTF8(), nullptr, nullptr, nullptr);
        sqlite3_exec (connection, "COMMIT", nullptr, nullptr, nullptr);
    }
}

void SetPropertiesOnRows (benchmark::State& state)
{
    auto& f = fixture();
    const stuff::Uri chosen (f.musicUri, stuff::IdSelectionQuery (f.musicIds (5000, 10000)));
    int round = 0;

    double updating = 0.0, draining = 0.0;

    for (auto _ : state)
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        stuff::SetPropertiesRowsCommand set (chosen, "comments",
                                             lube::Value (std::in_place_type<lube::LimitedTextType>, "round " + juce::String (++round)));
        if (set.execute()->getCode() != 0)
            state.SkipWithError ("setProps failed");
        const auto updated = juce::Time::getMillisecondCounterHiRes();
        if (auto* tracks = tracks_db::Collection::asCollectionTracks (f.collection->getMusicRows()))
            tracks->finishUpdates();
        updating += updated - started;
        draining += juce::Time::getMillisecondCounterHiRes() - updated;
    }

    // The command's own time (its 1 ms pauses) and the rest of the record updates after it.
    state.counters["updater_ms"] = updating / static_cast<double> (state.iterations());
    state.counters["drain_ms"] = draining / static_cast<double> (state.iterations());
}

BENCHMARK (TransferIntoPlaylistPeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (TransferIntoPlaylist)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (RemoveFromCollectionPeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (RemoveFromCollection)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (SetPropertiesOnRows)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (1));

} // namespace
