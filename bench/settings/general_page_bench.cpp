// The "General" page's first opening as the preferences panel makes it, on a real X display (run
// under xvfb-run), over the program's own settings table and the track model's, the collection's
// and the iTunes module's declarations: the page built, laid out in its 600-pixel column and
// painted once. Target: 150 ms.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/settings/general_page_bench

#include "BenchSmoke.h"

#include "core/DisplaySession.h"
#include "itracks/ItracksSettingsProvider.h"
#include "settings/SettingsManager.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "tracks/TracksSettingsProvider.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/SettingsGroups.h"
#include "velqa/ui/settings/SettingsPanel.h"

#include <benchmark/benchmark.h>

namespace
{

struct Store
{
    Store()
    {
        velqa::BrelvoxSettingsProvider own (0);
        store.registerProvider (own);
        tracks::TracksSettingsProvider trackModel;
        store.registerProvider (trackModel);
        tracks_db::TracksDbSettingsProvider collection;
        store.registerProvider (collection);
        itracks_settings::ItracksSettingsProvider itunes;
        store.registerProvider (itunes);
    }

    settings::SettingsManager store;
};

Store& programStore()
{
    static const bool display = core::openDisplaySession();
    // Kept to the end of the process, with the store made under it.
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    static auto* store = new Store();
    benchmark::DoNotOptimize (display);
    benchmark::DoNotOptimize (gui);
    return *store;
}

/** What the panel does on the page's first visit: makes it (in its positioning box), lays it
    out in the page area and paints it. */
void firstOpeningOfGeneral (benchmark::State& state)
{
    auto& store = programStore().store;
    velqa::SettingsPanel panel (store);
    panel.setSize (600, 640);
    juce::Image canvas (juce::Image::ARGB, 600, 640 - velqa::SettingsPanel::pageTop, true);

    for (auto _ : state)
    {
        auto page = panel.createComponentForPage ("General");
        page->setBounds (0, 0, canvas.getWidth(), canvas.getHeight());
        juce::Graphics g (canvas);
        page->paintEntireComponent (g, true);

        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (firstOpeningOfGeneral)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (20));

} // namespace
