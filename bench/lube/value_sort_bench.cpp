// Sorting a million int32 values through lube::Value::compare, against sorting plain integers:
// the cost the table and browser views pay for sorting rows by a column of values.

#include "lube/Value.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace
{

constexpr int count = 1000000;

std::vector<std::int32_t> randomNumbers()
{
    std::mt19937 random (20240601);
    std::uniform_int_distribution<std::int32_t> distribution;
    std::vector<std::int32_t> numbers (count);

    for (auto& n : numbers)
        n = distribution (random);

    return numbers;
}

void sortPlainIntegers (benchmark::State& state)
{
    const auto numbers = randomNumbers();

    for (auto _ : state)
    {
        state.PauseTiming();
        auto copy = numbers;
        state.ResumeTiming();

        std::sort (copy.begin(), copy.end());
        benchmark::DoNotOptimize (copy.data());
    }

    state.SetItemsProcessed (state.iterations() * count);
}

// Values are not moved around while sorting (a move would be a copy and a swap with change
// notification), so the sort orders pointers to them, as a table sorts its rows.
void sortValuesThroughCompare (benchmark::State& state)
{
    const auto numbers = randomNumbers();
    std::deque<lube::Value> values;

    for (auto n : numbers)
        values.emplace_back (n);

    std::vector<const lube::Value*> order;
    order.reserve (values.size());

    for (const auto& v : values)
        order.push_back (&v);

    for (auto _ : state)
    {
        state.PauseTiming();
        auto copy = order;
        state.ResumeTiming();

        std::sort (copy.begin(), copy.end(), [] (const lube::Value* a, const lube::Value* b) { return a->compare (*b) < 0; });
        benchmark::DoNotOptimize (copy.data());
    }

    state.SetItemsProcessed (state.iterations() * count);
}

BENCHMARK (sortPlainIntegers)->Unit (benchmark::kMillisecond);
BENCHMARK (sortValuesThroughCompare)->Unit (benchmark::kMillisecond);

} // namespace
