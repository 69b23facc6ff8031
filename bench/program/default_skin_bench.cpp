// Loading the program's built-in skin: the document, its style sheet, the tree and the first
// layout, in a host of the main window's minimum size. A figure start-up measurements
// compare against. Target: 250 ms. Run under Xvfb.
#include "maquillage/LayoutManager.h"
#include "program/SkinBinaryData.h"

#include <benchmark/benchmark.h>

namespace
{

void loadTheDefaultSkin (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component host;
    host.setSize (1280, 720);

    for (auto _ : state)
    {
        maquillage::LayoutManager manager;
        manager.scriptRunner = [] (const juce::String&, const juce::String&) {};
        manager.setHostComponent (&host);
        benchmark::DoNotOptimize (manager.build (std::make_unique<brelvox::SkinBinaryData>(), true, true, true));

        state.PauseTiming();
        manager.unload (true, true, true);
        state.ResumeTiming();
    }
}
BENCHMARK (loadTheDefaultSkin)->Unit (benchmark::kMillisecond);

} // namespace
