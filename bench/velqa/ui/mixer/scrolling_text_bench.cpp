// The deck panels' scrolling text line: one refresh of a long title in motion, as the refresh
// manager calls it every frame for each display (a repaint is only asked for, the component not
// being on screen).

#include "velqa/ui/mixer/ScrollingTextDisplay.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

namespace
{

// Kept to the end of the process: shut down among the static destructors, JUCE would delete the
// refresh managers after their own singletons let them go.
void ensureGui()
{
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (gui);
}

void BM_ScrollingTextRefresh (benchmark::State& state)
{
    ensureGui();
    double clock = 0.0;
    velqa::ScrollingTextDisplay display (state.range (0) != 0);
    display.setClock ([&clock] { return clock; });
    display.setBounds (0, 0, 180, 18);
    display.setText ("The Night Drive (Extended Club Mix) - Aurora Lane & The Lights");

    // Past the start delay; each refresh is one 60 Hz frame later.
    clock = 2000.0;
    for (auto _ : state)
    {
        clock += 1000.0 / 60.0;
        display.refresh (clock);
        benchmark::DoNotOptimize (display.getScrollOffset());
    }
}
BENCHMARK (BM_ScrollingTextRefresh)->Arg (0)->Arg (1)->ArgName ("rocking")->Unit (benchmark::kMicrosecond);

} // namespace
