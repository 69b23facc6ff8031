// What browsers pay per row: a text search over many track titles (the quick search and the
// query operators), and the mapping between filtered and source rows of a large filtered list
// (asked for every painted row, so it must stay logarithmic in the number of removed ranges).

#include "lube/TextSearch.h"
#include "lube/types/IndexSelection.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{

using namespace lube;

constexpr int titleCount = 100000;

/** Titles like "Deep  Night\tGroove (Extended Mix)": mixed case, with some doubled blanks and
    tabs so that white-space folding has work to do. */
const std::vector<juce::String>& titles()
{
    static const std::vector<juce::String> list = [] {
        const char* const words[] = { "Deep", "night", "Groove", "HOUSE", "love", "Tech", "dub", "Sunrise", "Bass",
                                      "the", "City", "lights", "Dream", "Machine", "soul", "Echo" };
        const char* const gaps[] = { " ", " ", " ", "  ", "\t" };
        const char* const versions[] = { "", " (Extended Mix)", " (Radio Edit)", " - Original Mix" };

        std::mt19937 random (4711);
        std::vector<juce::String> result;
        result.reserve (titleCount);

        for (int i = 0; i < titleCount; ++i)
        {
            juce::String title;

            for (int w = 2 + static_cast<int> (random() % 4); --w >= 0;)
                title << words[random() % std::size (words)] << (w > 0 ? gaps[random() % std::size (gaps)] : "");

            result.push_back (title + versions[random() % std::size (versions)]);
        }

        return result;
    }();

    return list;
}

// Arguments: the mode (0 equals, 1 begins with, 2 contains, 3 ends with), exact spacing (0, 1).
void textSearchOverTitles (benchmark::State& state)
{
    const auto mode = static_cast<std::int32_t> (state.range (0));
    const bool exactSpacing = state.range (1) != 0;
    const char* const texts[] = { "deep night groove", "deep  night", "night  groove", "extended mix)" };
    const TextSearch search (texts[mode], mode, false, exactSpacing);
    const auto& candidates = titles();

    std::int64_t found = 0;

    for (auto _ : state)
    {
        found = 0;

        for (const auto& title : candidates)
            found += search.matches (title) ? 1 : 0;

        benchmark::DoNotOptimize (found);
    }

    state.counters["found"] = static_cast<double> (found);
    state.SetItemsProcessed (state.iterations() * titleCount);
}

BENCHMARK (textSearchOverTitles)
    ->ArgNames ({ "mode", "exact" })
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond);

//==============================================================================
constexpr std::int64_t rowCount = 1000000;

/** A 1 000 000-row filter with the given number of removed ranges, spread evenly, each
    removing a quarter of its stretch. */
IndexFilter filterWithRanges (std::int64_t ranges)
{
    IndexFilter filter { Index (rowCount) };
    const auto stretch = rowCount / ranges;

    for (std::int64_t r = 0; r < ranges; ++r)
        filter.removeRange (r * stretch + stretch / 2, r * stretch + stretch / 2 + stretch / 4 - 1);

    return filter;
}

std::vector<Index> randomPositions (std::int64_t below)
{
    std::mt19937_64 random (99);
    std::vector<Index> positions (4096);

    for (auto& p : positions)
        p = Index (static_cast<std::int64_t> (random() % static_cast<std::uint64_t> (below)));

    return positions;
}

// Argument: the number of removed ranges.
void filteredPositionOfSourceRow (benchmark::State& state)
{
    const auto filter = filterWithRanges (state.range (0));
    const auto positions = randomPositions (rowCount);
    std::size_t i = 0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (filter.toFilteredPosition (positions[i]));
        i = (i + 1) % positions.size();
    }

    state.SetItemsProcessed (state.iterations());
}

void sourceRowOfFilteredPosition (benchmark::State& state)
{
    const auto filter = filterWithRanges (state.range (0));
    const auto positions = randomPositions (filter.getCount());
    std::size_t i = 0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (filter.toSourcePosition (positions[i]));
        i = (i + 1) % positions.size();
    }

    state.SetItemsProcessed (state.iterations());
}

BENCHMARK (filteredPositionOfSourceRow)->ArgName ("ranges")->Arg (100)->Arg (10000)->Arg (100000);
BENCHMARK (sourceRowOfFilteredPosition)->ArgName ("ranges")->Arg (100)->Arg (10000)->Arg (100000);

} // namespace
