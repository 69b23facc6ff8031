// The session desk: how long building the whole desk takes (decks, samplers, engine top stage
// and every view), and a switch of lines C and D between the samplers and decks C and D in quad
// mode with the views' republishes and the mixer's layout output.

#include "NeedsDisplay.h"
#include "control/ControlCenter.h"
#include "core/DisplaySession.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/session/SessionComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "vmod/DeckMode.h"
#include "vmod/VModSettingsProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

namespace
{

struct Environment
{
    Environment()
    {
        vsp::initialise();
        {
            vmod::VModSettingsProvider provider;
            store.registerProvider (provider);
        }
        {
            velqa::BrelvoxSettingsProvider provider (0);
            store.registerProvider (provider);
        }
        velqa::setDeckModeSettings (&store);
    }

    ~Environment() { velqa::setDeckModeSettings (nullptr); }

    juce::ScopedJuceInitialiser_GUI gui;
    settings::SettingsManager store;
    control::ControlCenter centre;
};

void BM_BuildSessionDesk (benchmark::State& state)
{
    if (! core::openDisplaySession())
    {
        bench_support::skipWantingADisplay (state, "no X display: run under xvfb-run");
        return;
    }

    Environment environment;

    for (auto _ : state)
    {
        auto* desk = velqa::createSessionComponent (nullptr, environment.store);
        benchmark::DoNotOptimize (desk);
        state.PauseTiming();
        velqa::deleteSessionComponent();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_BuildSessionDesk)->Unit (benchmark::kMillisecond);

void BM_SwitchLinesCAndD (benchmark::State& state)
{
    if (! core::openDisplaySession())
    {
        bench_support::skipWantingADisplay (state, "no X display: run under xvfb-run");
        return;
    }

    Environment environment;
    velqa::createSessionComponent (nullptr, environment.store);
    environment.store.setProperty (velqa::SessionComponent::deckModeSetting, settings::PropertyValue (1));
    bool decks = false;

    for (auto _ : state)
    {
        decks = ! decks;
        environment.store.setProperty (velqa::SessionComponent::playerCEnabledSetting, settings::PropertyValue (decks));
        environment.store.setProperty (velqa::SessionComponent::playerDEnabledSetting, settings::PropertyValue (decks));
    }

    velqa::deleteSessionComponent();
}
BENCHMARK (BM_SwitchLinesCAndD)->Unit (benchmark::kMillisecond);

} // namespace

