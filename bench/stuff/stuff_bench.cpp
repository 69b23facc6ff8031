// Position look-ups of a node's rows against a plain hash map over the same ids: the rows'
// getIndex should cost at most twice the map's look-up once its position cache is filled.

#include "stuff/NodeRows.h"
#include "stuff/Row.h"

#include "lube/Value.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

namespace
{

constexpr int rowCount = 100000;

class BenchRow : public stuff::Row
{
public:
    BenchRow (lube::Id rowId, stuff::Rows* owner) : stuff::Row (owner), id (rowId) {}

    lube::Id getId() const override { return id; }
    void getDisplayText (juce::String& text) const override { text = {}; }
    bool isPropertyEditable (lube::Id) const override { return false; }
    const lube::Value& getValue (lube::Id) const override { return getUndefinedValue(); }
    bool doSetValue (lube::Id, const lube::Value&) override { return false; }

private:
    lube::Id id;
};

class BenchRows : public stuff::NodeRows
{
public:
    BenchRows() : stuff::NodeRows (nullptr) {}
    void getNames (juce::String& plural, juce::String& singular) const override { plural = singular = {}; }
    void fillColumns (lube::Columns&) override {}
};

/** Ids in a scattered order, as a collection's track ids are after years of edits. */
std::vector<std::uint64_t> makeIds()
{
    std::vector<std::uint64_t> ids;
    ids.reserve (rowCount);

    for (std::uint64_t i = 0; i < rowCount; ++i)
        ids.push_back ((i * 7919u) % 1000003u + 1u);

    return ids;
}

void addRows (benchmark::State& state)
{
    const auto ids = makeIds();

    for (auto _ : state)
    {
        core::Ref<BenchRows> rows (new BenchRows());

        for (const auto id : ids)
            rows->addRow (new BenchRow (lube::Id (id), rows.get()));

        benchmark::DoNotOptimize (rows->getSize());
    }

    state.SetItemsProcessed (state.iterations() * rowCount);
}

void getIndexOfEveryRow (benchmark::State& state)
{
    const auto ids = makeIds();
    core::Ref<BenchRows> rows (new BenchRows());

    for (const auto id : ids)
        rows->addRow (new BenchRow (lube::Id (id), rows.get()));

    for (auto _ : state)
    {
        std::int64_t sum = 0;

        for (const auto id : ids)
            sum += rows->getIndex (lube::Id (id)).getValue();

        benchmark::DoNotOptimize (sum);
    }

    state.SetItemsProcessed (state.iterations() * rowCount);
}

void plainMapLookUpOfEveryId (benchmark::State& state)
{
    const auto ids = makeIds();
    std::unordered_map<std::uint64_t, int> positions;

    for (std::size_t i = 0; i < ids.size(); ++i)
        positions[ids[i]] = static_cast<int> (i);

    for (auto _ : state)
    {
        std::int64_t sum = 0;

        for (const auto id : ids)
            sum += positions.find (id)->second;

        benchmark::DoNotOptimize (sum);
    }

    state.SetItemsProcessed (state.iterations() * rowCount);
}

} // namespace

BENCHMARK (addRows)->Unit (benchmark::kMillisecond);
BENCHMARK (getIndexOfEveryRow)->Unit (benchmark::kMillisecond);
BENCHMARK (plainMapLookUpOfEveryId)->Unit (benchmark::kMillisecond);
