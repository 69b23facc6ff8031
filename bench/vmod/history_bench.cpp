// History recording over a library of 100,000 tracks:
// - BM_HistoryLoad: the history's share of one load onto a deck (the play counter raised, the
//   last-played date set and the entry made with its deck and controller, one exclusive
//   transaction), measured on its own with the deck's unload of the track before left out:
//   target at most 20 ms (worst_ms and median_ms are the worst and the median load).
// - BM_HistoryLoadWhileRecordsWrite: the same share of a load while the record update thread
//   writes track changes without a break, as during a bulk edit or a tag reload of the whole
//   library (the queue never runs dry, so every transaction of the thread is a full batch). The
//   load's wait for the shared connection is part of its time; between two loads the message
//   loop runs for 1 to 7 ms, so that the loads fall at every point of the thread's batches.
//   Counters worst_ms and median_ms over the loads: target worst at most 50 ms;
//   records_per_s is what the thread wrote meanwhile.
// - BM_HistoryListLoadWhileRecordsWrite: a history list of 500 entries read again, as when it
//   is shown in the browser, while the record update thread writes as above. The list reads
//   through a read connection of its own beside the shared one, so it does not wait for the
//   thread's batches: target worst at most 50 ms (worst_ms, median_ms).

#include "GeneratedLibrary.h"

#include "FakePlayers.h"

#include "support/MessageLoop.h"
#include "lube/types/StringTypes.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/TrackListEntries.h"
#include "tracks-db/TrackListModels.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks/list/TrackListNode.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "vmod/Player.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{

constexpr int trackCount = 100000;

bench_vmod::GeneratedLibrary& library()
{
    return bench_vmod::sharedLibrary ("history_bench", "large.zindodb", trackCount);
}

struct Deck : players_test::FakePlayer, vmod::PlayerController
{
    Deck() : FakePlayer (1), vmod::PlayerController ("Manual") {}
};

/** The worst and the median of the loads' times (milliseconds) as counters. */
void setWorstAndMedian (benchmark::State& state, std::vector<double>& times)
{
    std::sort (times.begin(), times.end());
    state.counters["worst_ms"] = times.empty() ? 0.0 : times.back();
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
}

/** Deck A's history listener on the collection's history, with 2,000 tracks spread over the
    collection to load in turn. */
struct HistoryRig
{
    HistoryRig (tracks_db::Collection& collection, Deck& d) : deck (d)
    {
        history.players[0].setValue (core::Ref<vmod::Player> (&deck));
        history.historyRoot.setValue (collection.getHistoryNode());
        zindo::test::runMessageLoopUntil ([&] { return history.hasPlayer (1); });

        const auto music = collection.getMusicRows();
        for (int n = 0; n < 2000 && n < music->getSize(); ++n)
            tracks.push_back (core::Ref<tracks::Track> (dynamic_cast<tracks::Track*> (music->getRow (n * 37 % music->getSize()))));
    }

    ~HistoryRig() { deck.item = nullptr; }

    /** Loads the next track on the deck: the seconds the history change of that load took. */
    double loadNext()
    {
        deck.unloadTrack (&deck);
        const auto& track = tracks[next++ % tracks.size()];
        const auto start = std::chrono::steady_clock::now();
        history.trackLoaded (&deck, &deck, track.get());
        const auto end = std::chrono::steady_clock::now();
        deck.item = track; // what the deck holds after its load
        return std::chrono::duration<double> (end - start).count();
    }

    Deck& deck;
    vmod::HistoryPlayerListener history;
    std::vector<core::Ref<tracks::Track>> tracks;
    std::size_t next = 0;
};

void BM_HistoryLoad (benchmark::State& state)
{
    const auto collection = tracks_db::Collection::create (library().file);
    const auto music = collection->getMusicRows();
    core::Ref<Deck> deck (new Deck());
    std::vector<double> times;
    {
        HistoryRig rig (*collection, *deck);

        for (auto _ : state)
        {
            const double seconds = rig.loadNext();
            times.push_back (seconds * 1000.0);
            state.SetIterationTime (seconds);
        }
    }
    setWorstAndMedian (state, times);
    state.counters["tracks"] = static_cast<double> (music->getSize());
}

/** Writes the comments of every track without a break through the record update thread, as
    a bulk edit or a tag reload of the whole library does: two batches always wait behind the
    one being written, through the same queue as an edit of the message thread. */
struct ContinuousRecordWrites
{
    explicit ContinuousRecordWrites (const core::Ref<stuff::NodeRows>& music)
        : updates (tracks_db::Collection::asCollectionTracks (music)->getUpdateThread())
    {
        // Taken on the message thread: the writer below only reads this list.
        for (int n = 0; n < music->getSize(); ++n)
            edited.emplace_back (dynamic_cast<tracks_db::CollectionTrack*> (music->getRow (n)));
    }

    ~ContinuousRecordWrites() { finish(); }

    void start()
    {
        writer = std::thread ([this]
        {
            constexpr int batch = tracks_db::RecordUpdateThread::batchSize;
            std::size_t next = 0;
            int round = 0;
            while (! stopping.load())
            {
                if (updates.getQueueSize() >= 2 * batch)
                {
                    std::this_thread::sleep_for (std::chrono::microseconds (200));
                    continue;
                }
                const lube::Value comment (std::in_place_type<lube::LimitedTextType>, "Edited " + juce::String (++round));
                for (int n = 0; n < batch; ++n)
                    updates.enqueue (tracks::TrackPropertyIds::comments, comment, *edited[next++ % edited.size()]);
                enqueued += batch;
            }
        });
        from = std::chrono::steady_clock::now();
        zindo::test::runMessageLoopUntil ([&] { return enqueued.load() >= 2 * tracks_db::RecordUpdateThread::batchSize; });
    }

    /** Stops writing; the records written a second while it wrote. */
    double finish()
    {
        if (! writer.joinable())
            return 0.0;
        stopping = true;
        writer.join();
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - from).count();
        const auto written = enqueued.load() - updates.getQueueSize();
        edited.clear();
        return seconds > 0.0 ? (double) written / seconds : 0.0;
    }

    tracks_db::RecordUpdateThread& updates;
    std::vector<core::Ref<tracks_db::CollectionTrack>> edited;
    std::thread writer;
    std::atomic<bool> stopping { false };
    std::atomic<std::int64_t> enqueued { 0 };
    std::chrono::steady_clock::time_point from;
};

void BM_HistoryLoadWhileRecordsWrite (benchmark::State& state)
{
    const auto collection = tracks_db::Collection::create (library().file);
    const auto music = collection->getMusicRows();
    core::Ref<Deck> deck (new Deck());

    std::vector<double> waits;
    double recordsPerSecond = 0.0;
    {
        HistoryRig rig (*collection, *deck);
        ContinuousRecordWrites writes (music);
        writes.start();

        for (auto _ : state)
        {
            const double seconds = rig.loadNext();
            waits.push_back (seconds * 1000.0);
            state.SetIterationTime (seconds);
            zindo::test::runMessageLoopFor (1 + (int) (rig.next % 7));
        }

        recordsPerSecond = writes.finish();
    }

    setWorstAndMedian (state, waits);
    state.counters["records_per_s"] = recordsPerSecond;
    state.counters["tracks"] = static_cast<double> (music->getSize());
}

void BM_HistoryListLoadWhileRecordsWrite (benchmark::State& state)
{
    constexpr int entries = 500;
    const auto collection = tracks_db::Collection::create (library().file);
    const auto music = collection->getMusicRows();
    core::Ref<Deck> deck (new Deck());

    std::vector<double> times;
    double recordsPerSecond = 0.0;
    {
        HistoryRig rig (*collection, *deck);
        rig.loadNext(); // the deck's first load starts the history list

        const auto node = stuff::findNode (rig.history.getCurrentHistoryUri());
        auto* listNode = dynamic_cast<tracks::TrackListNode*> (node.get());
        core::Ref<tracks_db::HistoryModel> model (listNode != nullptr ? dynamic_cast<tracks_db::HistoryModel*> (listNode->getModel().get())
                                                                      : nullptr);
        const auto list = node != nullptr ? node->getRows() : core::Ref<stuff::NodeRows>();
        if (model == nullptr || list == nullptr)
        {
            state.SkipWithError ("no history list");
            return;
        }
        list->beginInsert();
        for (int n = list->getSize(); n < entries; ++n)
            list->insertAndNotify ({ core::Ref<stuff::Row> (rig.tracks[(std::size_t) n].get()), juce::Time::getCurrentTime() }, true);
        list->endInsert();

        ContinuousRecordWrites writes (music);
        writes.start();

        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            const core::Ref<tracks_db::HistoryTracks> rows (new tracks_db::HistoryTracks (node.get(), music, model));
            const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            if (rows->getSize() != list->getSize())
                state.SkipWithError ("the list lost entries");
            times.push_back (seconds * 1000.0);
            state.SetIterationTime (seconds);
            zindo::test::runMessageLoopFor (1 + (int) (times.size() % 7));
        }

        recordsPerSecond = writes.finish();
    }

    setWorstAndMedian (state, times);
    state.counters["records_per_s"] = recordsPerSecond;
    state.counters["tracks"] = static_cast<double> (music->getSize());
}

} // namespace

BENCHMARK (BM_HistoryLoad)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (300));
BENCHMARK (BM_HistoryLoadWhileRecordsWrite)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (1000));
BENCHMARK (BM_HistoryListLoadWhileRecordsWrite)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (300));
