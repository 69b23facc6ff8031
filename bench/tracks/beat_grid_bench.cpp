#include "tracks/BeatGridBase.h"
#include "tracks/ComposedBeatGrid.h"
#include "tracks/GenericBeatGrid.h"
#include "tracks/StraightBeatGrid.h"

#include "GridFixtures.h"

#include <benchmark/benchmark.h>

namespace
{

namespace Res = tracks::BeatResolution;

constexpr double trackLength = 10.0 * 60000.0;

// Random positions over the track, so that consecutive searches do not repeat one path.
std::vector<double> probePositions()
{
    std::vector<double> positions;
    juce::Random random (42);
    for (int i = 0; i < 4096; ++i)
        positions.push_back (random.nextDouble() * trackLength);
    return positions;
}

std::unique_ptr<tracks::BeatGridBase> constantGrid()
{
    auto grid = std::make_unique<tracks::StraightBeatGrid> (128.0, 85.0, trackLength, 0.0);
    grid->setMasterDownBeat (85.0);
    return grid;
}

// 10 000 beats with a slowly drifting tempo, labelled from the first beat.
std::unique_ptr<tracks::BeatGridBase> perBeatGrid()
{
    auto xml = std::make_unique<juce::XmlElement> ("BeatGrid");
    auto* info = xml->createNewChildElement ("Info");
    info->setAttribute ("Bpm", "128");
    info->setAttribute ("TrackLength", tracks::formatGridDouble (trackLength * 2.0));
    info->setAttribute ("GridStart", "0");
    info->setAttribute ("MasterDownBeat", "0");
    info->setAttribute ("Flags", "4");
    auto* data = xml->createNewChildElement ("Data");
    double position = 85.0;
    for (int i = 0; i < 10000; ++i)
    {
        const auto r = i % 16;
        auto* beat = data->createNewChildElement ("Beat");
        beat->setAttribute ("Position", tracks::formatGridDouble (position));
        beat->setAttribute ("Flags", (i == 0 ? 1 : 0) | (r % 4 == 0 ? 2 : 0) | (r % 4 == 2 ? 8 : 0)
                                         | (r % 8 == 0 ? 16 : 0) | (r == 0 ? 4 : 0));
        position += 60000.0 / (126.0 + 4.0 * std::sin (i * 0.01));
    }
    juce::String error;
    return tracks::BeatGridBase::createFromXml (*xml, error);
}

std::unique_ptr<tracks::BeatGridBase> composedGrid()
{
    auto grid = std::make_unique<tracks::ComposedBeatGrid> (0.0, trackLength);
    for (int i = 0; i < 16; ++i)
    {
        const auto start = i * trackLength / 16.0 + 40.0;
        grid->split (start, 0.0);
        grid->setBpm (start, 120.0 + i);
    }
    return grid;
}

template <typename Query>
void runQueries (benchmark::State& state, const tracks::BeatGridBase& grid, Query query)
{
    const auto positions = probePositions();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (query (grid, positions[i]));
        i = (i + 1) & (positions.size() - 1);
    }
}

const auto previousBeat = [] (const tracks::BeatGridBase& grid, double t) { return grid.getPreviousBeat (t, Res::beat, 0.0); };
const auto nextBar = [] (const tracks::BeatGridBase& grid, double t) { return grid.getNextBeat (t, Res::bar, 0.0); };
const auto nearestEighth = [] (const tracks::BeatGridBase& grid, double t) { return grid.getNearestBeat (t, Res::eighth, 0.0); };

// What a deck asks on the audio thread per block: one search each, target well under 1 us.
void constantPrevious (benchmark::State& state) { runQueries (state, *constantGrid(), previousBeat); }
void constantNextBar (benchmark::State& state) { runQueries (state, *constantGrid(), nextBar); }
void constantNearest (benchmark::State& state) { runQueries (state, *constantGrid(), nearestEighth); }
void perBeatPrevious (benchmark::State& state) { runQueries (state, *perBeatGrid(), previousBeat); }
void perBeatNextBar (benchmark::State& state) { runQueries (state, *perBeatGrid(), nextBar); }
void perBeatNearest (benchmark::State& state) { runQueries (state, *perBeatGrid(), nearestEighth); }
void composedPrevious (benchmark::State& state) { runQueries (state, *composedGrid(), previousBeat); }
void composedNextBar (benchmark::State& state) { runQueries (state, *composedGrid(), nextBar); }
void composedNearest (benchmark::State& state) { runQueries (state, *composedGrid(), nearestEighth); }
BENCHMARK (constantPrevious);
BENCHMARK (constantNextBar);
BENCHMARK (constantNearest);
BENCHMARK (perBeatPrevious);
BENCHMARK (perBeatNextBar);
BENCHMARK (perBeatNearest);
BENCHMARK (composedPrevious);
BENCHMARK (composedNextBar);
BENCHMARK (composedNearest);

// A whole track in a full-width waveform at the finest detail: every beat, bar and eighth tick.
void paintTenMinutesAtDetail7 (benchmark::State& state)
{
    auto grid = state.range (0) == 0 ? constantGrid() : state.range (0) == 1 ? perBeatGrid() : composedGrid();
    juce::Image image (juce::Image::ARGB, 1920, 120, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        grid->paintBeats (g, image.getBounds(), 0.0, trackLength, 7, false, false, 0.0, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (paintTenMinutesAtDetail7)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// A damaged record: a million beats and no bar marks. A bar search falls back on the beat
// without walking the grid: target at most 50 us a search (50 ms for a thousand).
void barSearchWithoutBarMarks (benchmark::State& state)
{
    std::vector<std::pair<double, int>> beats;
    for (int i = 0; i < 1000000; ++i)
        beats.emplace_back (i * 500.0, 0);
    const auto grid = zindo::test::perBeatGrid (beats, -1, 0x04, 120.0, 1.0e9);
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (grid->getPreviousBeat (4.0e8 + i * 7.0, Res::bar, 0.0));
        benchmark::DoNotOptimize (grid->getNextBeat (4.0e8 + i * 7.0, Res::twoBeats, 0.0));
        i = (i + 1) & 1023;
    }
}
BENCHMARK (barSearchWithoutBarMarks)->Unit (benchmark::kMicrosecond);

// A million beats in view, far too dense to draw: the painter gives up at once instead of
// walking them. Target at most 100 ms.
void paintMillionBeatsInView (benchmark::State& state)
{
    std::vector<std::pair<double, int>> beats;
    for (int i = 0; i < 1000000; ++i)
        beats.emplace_back (i * 1.0, (i % 4) == 0 ? 0x02 : 0);
    const auto grid = zindo::test::perBeatGrid (beats, 0, 0x04, 120.0, 2.0e6);
    juce::Image image (juce::Image::ARGB, 1920, 120, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        grid->paintBeats (g, image.getBounds(), 0.0, 1.0e6, 7, false, false, 0.0, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (paintMillionBeatsInView)->Unit (benchmark::kMicrosecond);

// A composed grid nested 40 deep, as a hostile analysis file may hold: reading it (it is
// refused) and a thousand searches on what is left. Target at most 50 ms.
void readNestedComposedGrid (benchmark::State& state)
{
    const auto root = juce::parseXML (zindo::test::nestedComposedGrid (40));
    for (auto _ : state)
    {
        juce::String error;
        const auto grid = tracks::BeatGridBase::createFromXml (*root, error);
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize (grid->getNextBeat (1234.5 + i, 1, 0.0));
    }
}
BENCHMARK (readNestedComposedGrid)->Unit (benchmark::kMicrosecond);

} // namespace
