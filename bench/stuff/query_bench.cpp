// The query language reads outside text (addresses in settings, drags, the tablet): its time
// must grow with the text's length, not faster. A 1 MB quoted search text and the address of
// 100,000 chosen rows should each parse in well under 100 ms.

#include "stuff/QueryParser.h"

#include <benchmark/benchmark.h>

namespace
{

void parseEachTime (benchmark::State& state, const juce::String& text)
{
    for (auto _ : state)
    {
        auto query = stuff::parseQueryText (text);
        if (query == nullptr)
            state.SkipWithError ("the text did not parse");
        benchmark::DoNotOptimize (query);
    }
    state.SetBytesProcessed (state.iterations() * text.length());
}

void parseOneMegabyteQuotedText (benchmark::State& state)
{
    parseEachTime (state, "name*/\"" + juce::String::repeatedString ("ab\\\"cd ", 1024 * 1024 / 7) + "\"");
}

void parseAnIdSelectionOfAHundredThousandRows (benchmark::State& state)
{
    juce::String text ("@ in @{ ");
    for (int id = 1; id <= 100000; ++id)
        text << (id > 1 ? ", " : "") << juce::String (id * 3);
    text << " }";
    parseEachTime (state, text);
}

} // namespace

BENCHMARK (parseOneMegabyteQuotedText)->Unit (benchmark::kMillisecond);
BENCHMARK (parseAnIdSelectionOfAHundredThousandRows)->Unit (benchmark::kMillisecond);
