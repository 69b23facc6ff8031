// One layout pass of the external-control preferences page (its two side panels, about sixty
// boxes and slots, every slot filled) as a resize of the page runs it: within 1 ms.

#include "velqa/ui/desk/LayoutBuilder.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

namespace
{
int countBoxes (const juce::Component& c)
{
    int n = dynamic_cast<const velqa::ComponentBox*> (&c) != nullptr ? 1 : 0;

    for (auto* child : c.getChildren())
        n += countBoxes (*child);

    return n;
}

void fillEverySlot (velqa::ComponentBox& root, juce::Component& c)
{
    for (auto* child : c.getChildren())
    {
        if (auto* slot = dynamic_cast<velqa::ComponentSlot*> (child); slot != nullptr && slot->getNumChildComponents() == 0)
            root.fillSlot (new juce::Component(), slot->getName());
        else
            fillEverySlot (root, *child);
    }
}

void BM_LayoutBoxes_ExternalControlPageLayoutPass (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto page = velqa::LayoutBuilder::getInstance()->buildExternalControlPreferences();
    fillEverySlot (*page, *page);
    page->setSize (640, 400);
    bool wide = false;

    for (auto _ : state)
    {
        wide = ! wide;
        page->setSize (wide ? 700 : 640, 400);   // every panel box changes its width
    }

    state.counters["boxes"] = countBoxes (*page);
}
} // namespace

BENCHMARK (BM_LayoutBoxes_ExternalControlPageLayoutPass)->Unit (benchmark::kMicrosecond)->MinTime (bench_support::minTime (0.5));
BENCHMARK_MAIN();
