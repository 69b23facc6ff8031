// The deck views' feedback: four decks' position notices reaching three controller mappings (a
// playing desk sends 40 per second and deck), and a republish of every output of four decks,
// as a switch of the deck mode runs it.

#include "control/ControlCenter.h"
#include "control/ControllerMapping.h"
#include "velqa/core/audio/DeviceMapper.h"
#include "velqa/engine/player/Player.h"
#include "velqa/ui/player/PlayerComponent.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>

namespace
{

/** A controller's output side: it only counts what reaches it. */
struct CountingMapping : control::ControllerMapping
{
    int getKind() const override { return midiKind; }
    void forwardState (const control::ControlState&) override { ++states; }
    long states = 0;
};

struct Desk
{
    Desk()
    {
        juce::MessageManager::getInstance();

        for (int d = 0; d < 4; ++d)
        {
            decks[(size_t) d] = std::make_unique<velqa::Player> (d);
            views[(size_t) d] = std::make_unique<velqa::PlayerComponent> (*decks[(size_t) d], static_cast<std::uint8_t> (d + 1));
            mapper.addDevice (views[(size_t) d].get(), 1, static_cast<std::uint8_t> (d + 1));
            centre.registerControls (*views[(size_t) d]);
        }

        centre.setHead (&mapper);

        for (auto& m : mappings)
        {
            m = new CountingMapping();
            centre.addControllerMapping (core::Ref<control::ControllerMapping> (m));
        }
    }

    ~Desk()
    {
        centre.removeAllControllerMappings();
        centre.setHead (nullptr);
    }

    control::ControlCenter centre;
    velqa::DeviceMapper mapper;
    std::array<std::unique_ptr<velqa::Player>, 4> decks;
    std::array<std::unique_ptr<velqa::PlayerComponent>, 4> views;
    std::array<CountingMapping*, 3> mappings {};
};

Desk& desk()
{
    static Desk instance;
    return instance;
}

// One round: a position notice of each of the four decks.
void BM_PositionNoticesOfFourDecks (benchmark::State& state)
{
    auto& d = desk();
    double position = 0.0;
    const auto start = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        position += 25.0;

        for (int i = 0; i < 4; ++i)
            d.views[(size_t) i]->positionChanged (d.decks[(size_t) i].get(), position);
    }

    // 40 rounds a second: the share of the message thread they take, in percent.
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.counters["percent_of_thread_at_40Hz"] = spent.count() / static_cast<double> (state.iterations()) * 40.0 * 100.0;
    state.counters["states_per_round"] = static_cast<double> (d.mappings[0]->states) / static_cast<double> (state.iterations());
    d.mappings[0]->states = 0;
}
BENCHMARK (BM_PositionNoticesOfFourDecks)->Unit (benchmark::kMicrosecond);

void BM_RepublishFourDecks (benchmark::State& state)
{
    auto& d = desk();

    for (auto _ : state)
        for (auto& view : d.views)
            view->republishOutputs();
}
BENCHMARK (BM_RepublishFourDecks)->Unit (benchmark::kMillisecond);

} // namespace
