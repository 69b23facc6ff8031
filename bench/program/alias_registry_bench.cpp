#include "control/ControlCenter.h"
#include "program/AliasRegistry.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

using control::ControlAddress;
using control::ControlDescription;

// Stand-in controls spread over the families the way a four-deck layout lists them: decks,
// samplers and effect units with instances (the first of each adds pattern aliases), the mixer
// and the browser without.
class StandInControls : public control::Controllable
{
public:
    explicit StandInControls (int count)
    {
        static constexpr std::pair<std::uint8_t, std::uint8_t> owners[] = {
            {ControlAddress::player, 1},  {ControlAddress::player, 2},  {ControlAddress::player, 3},
            {ControlAddress::player, 4},  {ControlAddress::sampler, 1}, {ControlAddress::sampler, 2},
            {ControlAddress::fx, 1},      {ControlAddress::fx, 2},      {ControlAddress::mixer, 1},
            {ControlAddress::tracker, 1},
        };

        for (int i = 0; i < count; ++i)
        {
            const auto& [family, instance] = owners[static_cast<size_t> (i) % std::size (owners)];
            const auto control = static_cast<std::uint8_t> (1 + (i / static_cast<int> (std::size (owners))) % 250);
            const auto group = static_cast<std::uint8_t> (i / 2500);
            descriptions.push_back ({ControlAddress (family, instance, group, control),
                                     "Control" + juce::String (control) + "Group" + juce::String (group)});
        }
    }

    // Only listed for registration: it performs and answers nothing.
    using control::Controllable::perform;
    bool perform (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    bool performAction (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    control::Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const ControlAddress&, ControlDescription&) const override { return false; }
    bool getValue (const ControlAddress&, control::ControlValue&) const override { return false; }

    int getNumControls() const override { return static_cast<int> (descriptions.size()); }

    bool getControlDescription (int index, ControlDescription& description) const override
    {
        if (index < 0 || index >= getNumControls())
            return false;
        description = descriptions[static_cast<size_t> (index)];
        return true;
    }

private:
    std::vector<ControlDescription> descriptions;
};

// What start-up pays once, and the video plug-in host each time it loads or unloads: clear,
// expand over every registered control, then map the former versions' texts (budget: 50 ms for
// 5000 controls).
void aliasExpansionAndLegacyFill (benchmark::State& state)
{
    control::ControlCenter centre;
    centre.registerControls (StandInControls (static_cast<int> (state.range (0))));
    brelvox::AliasRegistry registry;

    for (auto _ : state)
    {
        registry.clear();
        registry.expandInstanceAliases (centre);
        registry.fillAliasTable();

        ControlAddress address;
        benchmark::DoNotOptimize (registry.getAddressForAlias ("fam(Player)[@].Control1Group0", address));
    }
}
BENCHMARK (aliasExpansionAndLegacyFill)->Arg (5000)->Unit (benchmark::kMillisecond);

} // namespace
