#include "lube/Value.h"
#include "lube/Values.h"
#include "tracks/CueLoops.h"
#include "tracks/KeyType.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

constexpr int collectionSize = 10000;

// A collection's worth of packed sets: each track has 0 to 8 points, a third of them named
// loops, as a DJ's library holds them.
std::vector<juce::MemoryBlock> packedCollection()
{
    std::vector<juce::MemoryBlock> sets;
    juce::Random random (7);

    for (int i = 0; i < collectionSize; ++i)
    {
        tracks::CueLoops set;
        const auto points = random.nextInt (9);

        for (int p = 0; p < points; ++p)
        {
            const auto in = random.nextDouble() * 300000.0;

            if (p % 3 == 2)
            {
                set.set (p, in, in + 4000.0);
                set.setName (p, "Loop " + juce::String (p));
            }
            else
            {
                set.setCue (p, in);
            }
        }

        juce::MemoryBlock block;
        set.pack (block);
        sets.push_back (std::move (block));
    }

    return sets;
}

void unpackCollection (benchmark::State& state)
{
    const auto sets = packedCollection();

    for (auto _ : state)
    {
        int points = 0;

        for (const auto& block : sets)
        {
            tracks::CueLoops set;
            set.unpack (block.getData(), block.getSize());
            points += set.getCount();
        }

        benchmark::DoNotOptimize (points);
    }

    state.SetItemsProcessed (state.iterations() * collectionSize);
}
BENCHMARK (unpackCollection)->Unit (benchmark::kMillisecond);

// Keys as a browser column holds them: every stored form, some empty, some foreign texts.
lube::Values keyColumn()
{
    static const char* const names[] = { "Am", "C", "Ebm", "F#", "8A", "", "Gbm", "B", "1m", "x", "Dbm", "G" };
    lube::Values values;
    juce::Random random (3);

    for (int i = 0; i < collectionSize; ++i)
        values.add (lube::Value (std::in_place_type<tracks::KeyType>, juce::String (names[random.nextInt (12)])));

    return values;
}

void displayKeys (benchmark::State& state)
{
    const auto values = keyColumn();

    for (auto _ : state)
    {
        int characters = 0;

        for (int i = 0; i < values.size(); ++i)
            characters += values.get (i).toString().length();

        benchmark::DoNotOptimize (characters);
    }

    state.SetItemsProcessed (state.iterations() * collectionSize);
}
BENCHMARK (displayKeys)->Unit (benchmark::kMillisecond);

void sortKeys (benchmark::State& state)
{
    const auto column = keyColumn();

    for (auto _ : state)
    {
        state.PauseTiming();
        auto values = column;
        state.ResumeTiming();

        values.sort();
        benchmark::DoNotOptimize (values.get (0));
    }

    state.SetItemsProcessed (state.iterations() * collectionSize);
}
BENCHMARK (sortKeys)->Unit (benchmark::kMillisecond);

} // namespace
