#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"

#include <benchmark/benchmark.h>

namespace
{

// About 1 MB of value text as the program's parsers see it: selections, ranges, relative dates,
// durations, ids, criteria and quoted titles in several scripts.
const juce::String& mixedValueText()
{
    static const juce::String text = []
    {
        const juce::StringArray pieces{
            "[1000.05, 2000.5]",
            "now-3 days",
            "past 2 W",
            "next 12 months",
            "#{1, 2, 3}",
            "@[0x1f, 42]",
            "%[true, false]",
            "{ 120.5, 128 }",
            "*= \"Daft Punk\"",
            juce::String (juce::CharPointer_UTF8 (
                "\"\xd0\x9d\xd0\xbe\xd1\x87\xd1\x8c \xd0\xb2 \xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb5\"")),
            juce::String (juce::CharPointer_UTF8 ("\"\xe6\x9d\xb1\xe4\xba\xac \\\"Mix\\\" 2024\"")),
            ".[-5, 250 ms]",
            "Genre == \"Deep House\"; Rating >= 3",
            "1h 45m 10s",
            "artist1, title2, -17, 0.125",
        };

        juce::String all;
        all.preallocateBytes (1 << 20);
        for (int i = 0; all.getNumBytesAsUTF8() < (1u << 20); ++i)
            all << pieces[i % pieces.size()] << (i % 7 == 0 ? "\n" : " ");
        return all;
    }();
    return text;
}

void BM_ValueScannerMixedText (benchmark::State& state)
{
    const auto& text = mixedValueText();
    const auto& scanner = lube::ValueScanner::getInstance();
    size_t tokens = 0;

    for (auto _ : state)
    {
        lube::StringTextSource source (text);
        lube::TokenStream stream (source, scanner);
        juce::String tokenText;
        for (auto kind = stream.next (tokenText); kind != -1; kind = stream.next (tokenText))
        {
            if (kind == -2)
            {
                state.SkipWithError ("the benchmark text should scan without errors");
                return;
            }
            ++tokens;
        }
        benchmark::DoNotOptimize (tokenText);
    }

    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) *
                             static_cast<int64_t> (text.getNumBytesAsUTF8()));
    state.counters["tokens"] = benchmark::Counter (static_cast<double> (tokens), benchmark::Counter::kIsRate);
}

// The shared scanner on several threads at once: the run state is per call, so throughput
// should scale instead of serialising on a lock.
BENCHMARK (BM_ValueScannerMixedText)->Unit (benchmark::kMillisecond)->ThreadRange (1, 4)->UseRealTime();

} // namespace
