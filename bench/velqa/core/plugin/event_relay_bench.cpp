// The event relay's cost on the message thread: a deck's position notification handed to a
// plug-in object (the video plug-in keeps the interface's empty body for it), and a loop
// notification, which maps its two ends. At 1000 position notifications a second per deck, two
// decks cost 2000 × the time of one: the counter "share_of_core_percent" gives that share.
#include "velqa/core/plugin/host/PluginEventRelay.h"

#include "support/QuietPlugin.h"

#include <benchmark/benchmark.h>

namespace
{
class QuietPlugin : public zindo::test::QuietPlugin
{
public:

    void onDeckLoopChanged (int, bool, double inTime, double outTime) override { sum += inTime + outTime; }

    double sum = 0.0;
};

/** A mapped deck A: what the program's sources answer, without a session. */
class MappedDeck : public velqa::PluginEventRelay::Sources
{
public:
    int getDeckBit (velqa::Player*) override { return 1; }
    velqa::PluginEventRelay::TimeMapping getTimeMapping (velqa::Player*) override { return { 1.5, 20.0 }; }
    double getCueLoopOutOffset (velqa::Player*) override { return 0.0; }
    velqa::Loop getLoop (velqa::Player*) override { return {}; }
    bool hasLoadedTrack (int) override { return true; }
    bool isMasterDeck (int) override { return true; }
    velqa::PluginEventRelay::SlotAddress getSlotAddress (velqa::SamplePlayer*) override { return {}; }
    velqa::PluginEventRelay::TimeMapping getSlotTimeMapping (velqa::SamplePlayer*) override { return {}; }
    velqa::Loop getSlotLoop (velqa::SamplePlayer*) override { return {}; }
    std::optional<juce::String> getSlotTrackFile (velqa::SamplePlayer*) override { return std::nullopt; }
    juce::String getSlotOwnMediaFile (velqa::SamplePlayer*) override { return {}; }
};

void report (benchmark::State& state)
{
    // Two decks at 1000 notifications a second.
    state.counters["share_of_core_percent"] =
        benchmark::Counter (1.0 / (2000.0 * 100.0), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PositionNotification (benchmark::State& state)
{
    QuietPlugin plugin;
    MappedDeck sources;
    velqa::PluginEventRelay relay ([&plugin] { return &plugin; }, sources);
    auto* deck = reinterpret_cast<velqa::Player*> (0x1000);
    double position = 0.0;

    for (auto _ : state)
    {
        relay.positionChanged (deck, position);
        position += 1.0;
        benchmark::ClobberMemory();
    }

    report (state);
}
BENCHMARK (BM_PositionNotification);

void BM_LoopNotification (benchmark::State& state)
{
    QuietPlugin plugin;
    MappedDeck sources;
    velqa::PluginEventRelay relay ([&plugin] { return &plugin; }, sources);
    auto* deck = reinterpret_cast<velqa::Player*> (0x1000);
    velqa::Loop loop;
    loop.set (1000.0, 500.0);

    for (auto _ : state)
    {
        relay.activeLoopChanged (deck, loop);
        benchmark::DoNotOptimize (plugin.sum);
    }

    report (state);
}
BENCHMARK (BM_LoopNotification);
} // namespace
