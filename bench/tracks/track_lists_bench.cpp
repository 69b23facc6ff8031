#include "tracks/TrackPropertyIds.h"
#include "tracks/list/TrackListTracks.h"
#include "tracks/list/Tracks.h"

#include "lube/types/TimeTypes.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace
{

namespace Ids = tracks::TrackPropertyIds;

class BenchTrack : public tracks::Track
{
public:
    BenchTrack (stuff::Rows* owner, lube::Id rowId) : Track (owner), id (rowId),
        duration (std::in_place_type<lube::RelativeTimeType>, 240.0) {}

    lube::Id getId() const override { return id; }
    void getDisplayText (juce::String& text) const override { text = {}; }
    bool isPropertyEditable (lube::Id) const override { return true; }
    const lube::Value& getValue (lube::Id property) const override
    {
        return property == Ids::duration ? duration : getUndefinedValue();
    }
    bool doSetValue (lube::Id, const lube::Value&) override { return true; }

private:
    lube::Id id;
    lube::Value duration;
};

struct Collection : tracks::Tracks
{
    Collection() : tracks::Tracks (nullptr) {}
};

/** A list kept in memory, as the collection's playlists are once their store has answered. */
class MemoryList : public tracks::TrackListTracks
{
public:
    using TrackListTracks::TrackListTracks;

protected:
    core::Ref<tracks::TrackListTrack> createEntry (tracks::Track* track, std::int32_t position) override
    {
        auto model = std::make_unique<tracks::TrackListTrackModel>();
        model->entryId = nextId++;
        model->trackId = static_cast<std::int32_t> (track->getId().getValue());
        model->position = lube::Value (position);
        return core::Ref<tracks::TrackListTrack> (new tracks::TrackListTrack (this, track, std::move (model)));
    }
    bool removeEntry (tracks::TrackListTrack*) override { return true; }

private:
    std::int32_t nextId = 1;
};

// 10,000 of a 100,000-track collection leave it while 50 playlists of 1,000 entries each
// listen: one notification, every list drops its entries and renumbers. Target 300 ms, and within
// 2 times its peer removeThroughSqliteTool (bench/tracks-db/track_removal_peer_bench.cpp): the
// same lists in a collection file, changed by the sqlite3 tool.
void removeFromCollectionWithPlaylists (benchmark::State& state)
{
    constexpr int collectionSize = 100000, removedCount = 10000, listCount = 50, listSize = 1000;

    for (auto _ : state)
    {
        state.PauseTiming();
        core::Ref<Collection> collection (new Collection());
        std::vector<core::Ref<BenchTrack>> all;
        all.reserve (collectionSize);

        for (int i = 0; i < collectionSize; ++i)
        {
            all.emplace_back (new BenchTrack (collection.get(), lube::Id ((std::uint64_t) i + 1)));
            collection->addTrack (all.back());
        }

        std::vector<core::Ref<MemoryList>> lists;
        juce::Random random (11);

        for (int l = 0; l < listCount; ++l)
        {
            lists.emplace_back (new MemoryList (nullptr, collection));
            lists.back()->beginInsert();
            for (int e = 0; e < listSize; ++e)
                lists.back()->insertAndNotify ({ all[(size_t) random.nextInt (collectionSize)], {} }, false);
            lists.back()->endInsert();
        }

        lube::IdSelection removed;
        for (int i = 0; i < removedCount; ++i)
            removed.add (lube::Id ((std::uint64_t) (i * (collectionSize / removedCount)) + 1));
        state.ResumeTiming();

        collection->notifyRowsChanged();
        collection->notifyRowsRemoved (removed);

        state.PauseTiming();
        lists.clear();
        state.ResumeTiming();
    }
}
BENCHMARK (removeFromCollectionWithPlaylists)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));

// Removing the last entry of a 10,000-entry list: nothing before it is numbered again.
void removeLastOfLongList (benchmark::State& state)
{
    constexpr int listSize = 10000;
    core::Ref<Collection> collection (new Collection());
    std::vector<core::Ref<BenchTrack>> all;

    for (int i = 0; i < listSize; ++i)
    {
        all.emplace_back (new BenchTrack (collection.get(), lube::Id ((std::uint64_t) i + 1)));
        collection->addTrack (all.back());
    }

    core::Ref<MemoryList> list (new MemoryList (nullptr, collection));
    for (const auto& track : all)
        list->insertAndNotify ({ track, {} }, false);

    for (auto _ : state)
    {
        core::Ref<stuff::Row> last (list->getRow (list->getSize() - 1));
        list->beginRemove();
        list->removeAndNotify ({ last, {} }, true);
        list->endRemove();

        state.PauseTiming();
        list->insertAndNotify ({ all.back(), {} }, false);
        state.ResumeTiming();
    }
}
BENCHMARK (removeLastOfLongList)->Unit (benchmark::kMicrosecond);

} // namespace
