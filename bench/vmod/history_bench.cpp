// History recording over a library of 100,000 tracks:
// - BM_HistoryLoad: the history's share of one load onto a deck (the play counter raised, the
//   last-played date set and the entry made with its deck and controller, one exclusive
//   transaction), measured on its own with the deck's unload of the track before left out:
//   target at most 20 ms.

#include "GeneratedLibrary.h"

#include "FakePlayers.h"

#include "support/MessageLoop.h"
#include "tracks-db/Collection.h"
#include "tracks/TrackSources.h"
#include "vmod/Player.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <chrono>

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

void BM_HistoryLoad (benchmark::State& state)
{
    const auto collection = tracks_db::Collection::create (library().file);
    const auto music = collection->getMusicRows();
    core::Ref<Deck> deck (new Deck());
    {
        vmod::HistoryPlayerListener history;
        history.players[0].setValue (core::Ref<vmod::Player> (deck.get()));
        history.historyRoot.setValue (collection->getHistoryNode());
        zindo::test::runMessageLoopUntil ([&] { return history.hasPlayer (1); });

        std::vector<core::Ref<tracks::Track>> tracks;
        for (int n = 0; n < 2000 && n < music->getSize(); ++n)
            tracks.push_back (core::Ref<tracks::Track> (dynamic_cast<tracks::Track*> (music->getRow (n * 37 % music->getSize()))));

        std::size_t next = 0;
        for (auto _ : state)
        {
            deck->unloadTrack (deck.get());
            const auto& track = tracks[next++ % tracks.size()];
            const auto start = std::chrono::steady_clock::now();
            history.trackLoaded (deck.get(), deck.get(), track.get());
            const auto end = std::chrono::steady_clock::now();
            deck->item = track; // what the deck holds after its load
            state.SetIterationTime (std::chrono::duration<double> (end - start).count());
        }
        deck->item = nullptr;
    }
    state.counters["tracks"] = static_cast<double> (music->getSize());
}

} // namespace

BENCHMARK (BM_HistoryLoad)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (300));
