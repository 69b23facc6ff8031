// Collection tracks at the size of a large library:
// - loading 100,000 tracks (bind) against the plain SQLite loop reading every column of the same
//   file: target at most 2.5 times the loop and 2.5 s;
// - resident memory of the loaded tracks (counter bytes_per_track, RSS before and after): target
//   at most 3 KB per track (values are kept compactly and shared where tracks repeat them);
// - the drain of 10,000 queued single-column changes against 10,000 autocommit UPDATEs through
//   plain SQLite: target at most 1.2 x (peer + 10,000 x the 1 ms pause between tracks), with the
//   enqueue's 99th percentile (counter enqueue_p99_ms) at most 2 ms while the drain runs.

#include "GeneratedCollectionFile.h"

#include "lube/types/StringTypes.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks/TrackPropertyIds.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <vector>

namespace
{

constexpr int loadCount = 100000;
constexpr int drainCount = 10000;

struct Folder
{
    Folder() { folder.createDirectory(); }
    ~Folder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile ("collection_tracks_bench");
};

Folder& folder()
{
    static Folder instance;
    return instance;
}

juce::File makeCollection (const juce::String& name, int count)
{
    const auto file = folder().folder.getChildFile (name);
    file.deleteFile();
    generated_collection::writeCollectionFile (file, count);
    return file;
}

const juce::File& largeCollection()
{
    static const juce::File file = makeCollection ("large.zindodb", loadCount);
    return file;
}

// The same tracks, each with 12 KB of artwork.
const juce::File& largeCollectionWithArtwork()
{
    static const juce::File file = [] {
        const auto copy = folder().folder.getChildFile ("large-artwork.zindodb");
        largeCollection().copyFileTo (copy);
        sqlite3* connection = nullptr;
        sqlite3_open (copy.getFullPathName().toRawUTF8(), &connection);
        sqlite3_exec (connection, "UPDATE Music SET artwork = randomblob(12288), artworkStatus = 1;", nullptr, nullptr, nullptr);
        sqlite3_close (connection);
        return copy;
    }();
    return file;
}

const juce::File& collectionFor (const benchmark::State& state)
{
    return state.range (0) != 0 ? largeCollectionWithArtwork() : largeCollection();
}

void BM_BindCollectionTracks (benchmark::State& state)
{
    const auto& file = collectionFor (state);
    double bytesPerTrack = 0.0;
    for (auto _ : state)
    {
        tracks_db::CollectionDatabase database (file);
        bool firstRun = false;
        if (! database.openCollection (firstRun))
            state.SkipWithError ("open failed");
        malloc_trim (0);
        const auto before = generated_collection::residentBytes();
        core::Ref<tracks_db::CollectionTracks> tracks (new tracks_db::CollectionTracks());
        tracks->bind (database.getTracksTable());
        const auto after = generated_collection::residentBytes();
        bytesPerTrack = double (after - before) / loadCount;
        if (tracks->getSize() != loadCount)
            state.SkipWithError ("not every track loaded");
        state.PauseTiming();
        tracks = nullptr;
        state.ResumeTiming();
    }
    state.counters["bytes_per_track"] = bytesPerTrack;
    state.SetItemsProcessed (state.iterations() * loadCount);
}

// Every column of every row, texts copied out, on a connection set up as the collection's.
void BM_SelectLoopPeer (benchmark::State& state)
{
    const auto& file = collectionFor (state);
    for (auto _ : state)
        if (generated_collection::readEveryColumn (file) != loadCount)
            state.SkipWithError ("not every row read");
    state.SetItemsProcessed (state.iterations() * loadCount);
}

void BM_DrainQueuedChanges (benchmark::State& state)
{
    const auto source = makeCollection ("drain-source.zindodb", drainCount);
    const auto work = folder().folder.getChildFile ("drain.zindodb");
    std::vector<double> enqueueMs;
    enqueueMs.reserve ((size_t) drainCount);
    for (auto _ : state)
    {
        state.PauseTiming();
        work.deleteFile();
        source.copyFileTo (work);
        tracks_db::CollectionDatabase database (work);
        bool firstRun = false;
        if (! database.openCollection (firstRun))
            state.SkipWithError ("open failed");
        core::Ref<tracks_db::CollectionTracks> tracks (new tracks_db::CollectionTracks());
        tracks->bind (database.getTracksTable());
        state.ResumeTiming();

        for (int p = 0; p < tracks->getSize(); ++p)
        {
            const lube::Value title (std::in_place_type<lube::LimitedInsensitiveStringType>, "Changed " + juce::String (p));
            const auto start = std::chrono::steady_clock::now();
            tracks->getRow (p)->setValue (tracks::TrackPropertyIds::name, title);
            enqueueMs.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
        }
        while (tracks->getUpdateThread().getQueueSize() > 0)
            juce::Thread::sleep (1);
        tracks->finishUpdates();

        state.PauseTiming();
        tracks = nullptr;
        state.ResumeTiming();
    }
    std::sort (enqueueMs.begin(), enqueueMs.end());
    state.counters["enqueue_p99_ms"] = enqueueMs.empty() ? 0.0 : enqueueMs[enqueueMs.size() * 99 / 100];
    state.counters["enqueue_max_ms"] = enqueueMs.empty() ? 0.0 : enqueueMs.back();
    state.SetItemsProcessed (state.iterations() * drainCount);
}

void BM_AutocommitUpdatesPeer (benchmark::State& state)
{
    const auto source = makeCollection ("peer-source.zindodb", drainCount);
    const auto work = folder().folder.getChildFile ("peer.zindodb");
    for (auto _ : state)
    {
        state.PauseTiming();
        work.deleteFile();
        source.copyFileTo (work);
        sqlite3* connection = nullptr;
        sqlite3_open_v2 (work.getFullPathName().toRawUTF8(), &connection, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec (connection, "PRAGMA locking_mode = EXCLUSIVE; PRAGMA foreign_keys = ON;", nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2 (connection, "UPDATE Music SET name = ? WHERE id = ?;", -1, &statement, nullptr);
        state.ResumeTiming();
        for (int id = 1; id <= drainCount; ++id)
        {
            const auto title = "Changed " + juce::String (id);
            sqlite3_bind_text (statement, 1, title.toRawUTF8(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int (statement, 2, id);
            if (sqlite3_step (statement) != SQLITE_DONE)
                state.SkipWithError ("update failed");
            sqlite3_reset (statement);
        }
        state.PauseTiming();
        sqlite3_finalize (statement);
        sqlite3_close (connection);
        state.ResumeTiming();
    }
    state.SetItemsProcessed (state.iterations() * drainCount);
}

} // namespace

// Argument: 1 with 12 KB of artwork per row.
BENCHMARK (BM_BindCollectionTracks)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_SelectLoopPeer)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BM_DrainQueuedChanges)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (1));
BENCHMARK (BM_AutocommitUpdatesPeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (1));
