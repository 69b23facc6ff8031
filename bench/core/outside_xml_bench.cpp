// The safe reader of outside XML on the documents that would expose a slow path:
// - a wide document of 200,000 empty elements: read in linear time, target at most 2 s
//   (a walk of the siblings per insertion would take minutes);
// - hostile documents (an entity that names itself, an internal subset, a cut document, bytes
//   that are not UTF-8, nesting 100,000 deep): each refused, target at most 1 s each, in practice microseconds.

#include "core/OutsideXml.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

void readWideDocument (benchmark::State& state)
{
    std::string wide = "<r>";
    for (int i = 0; i < 200000; ++i)
        wide += "<e/>";
    wide += "</r>";

    for (auto _ : state)
    {
        const auto reading = core::readXml (wide.data(), wide.size());
        if (! reading || reading.root->getNumChildElements() != 200000)
            state.SkipWithError ("the wide document was not read whole");
    }
}
BENCHMARK (readWideDocument)->Unit (benchmark::kMillisecond);

const std::vector<std::string>& hostileDocuments()
{
    static const std::vector<std::string> documents {
        "<r><?" "?>s",
        "<!DOCTYPE r [<!ENTITY a \"&a;\">]><r>&a;</r>",
        "<!DOCTYPE r [<!ENTITY a \"&#x26;a;\">]><r>&a;</r>",
        "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><r>&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;</r>",
        "<r>&#x",
        "<r a=\"\xff\">\xc0\x80</r>",
        "<PROPERTIES><VALUE name=\"a\"",
        [] { std::string deep; for (int i = 0; i < 100000; ++i) deep += "<a>"; return deep; }(),
    };
    return documents;
}

void refuseHostileDocument (benchmark::State& state)
{
    const auto& document = hostileDocuments()[(size_t) state.range (0)];
    for (auto _ : state)
        benchmark::DoNotOptimize (core::readXml (document.data(), document.size()).error);
}
BENCHMARK (refuseHostileDocument)->DenseRange (0, 7)->Unit (benchmark::kMicrosecond);

} // namespace
