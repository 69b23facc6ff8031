// The real video plug-in's skin patches on the program's built-in skin in a 1920 x 1080 window:
// applying them (the video bar, its video windows, the plug-in's styles and scripts, its
// start-up script) and removing them (its tear-down script, the skin as it was, laid out
// again), each timed up to the moment the messages they posted have run. Target: 200 ms each.
// Scripts run for real in the skin's script host. Run under Xvfb:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/program/program_skin_patches_bench

#include "core/DisplaySession.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/LayoutManager.h"
#include "pluginsdk/PluginInterface.h"
#include "program/SkinBinaryData.h"
#include "velqa/core/plugin/host/PluginLoader.h"
#include "velqa/core/plugin/host/SkinPatches.h"
#include "vsp/Vsp.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{

/** Runs the message loop until every message posted before this call has been delivered. */
void runPostedMessages()
{
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });

    while (! *delivered)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

/** The built-in skin in a window with the real plug-in loaded beside it, its patches out. */
struct PatchedSkin
{
    PatchedSkin()
    {
        vsp::initialise();
        manager = maquillage::LayoutManager::getInstance();
        auto& scripts = manager->createScriptHost();
        manager->scriptRunner = [&scripts] (const juce::String& code, const juce::String& origin)
        {
            if (! scripts.hasContext())
                scripts.runScript ({}, "context");
            juce::String result;
            scripts.runCompiled (code, origin, result);
        };

        window = std::make_unique<juce::DocumentWindow> ("Zindo", juce::Colour (0xff16181c), 0, true);
        window->setUsingNativeTitleBar (false);
        window->setTitleBarHeight (0);
        window->setBounds (0, 0, 1920, 1080);
        manager->setHostComponent (window.get());
        built = manager->build (std::make_unique<brelvox::SkinBinaryData>(), true, true, true) == maquillage::skinBuilt;
        window->setVisible (true);
        runPostedMessages();

        loader = std::make_unique<velqa::PluginLoader> (LUMAPANE_PATH, nullptr, manager);
        host = loader->getHostObject();
        plugin = host != nullptr ? host->getPluginObject() : nullptr;
    }

    bool ready() const { return built && plugin != nullptr; }

    void apply()
    {
        velqa::applySkinPatches (*manager, *plugin);
        runPostedMessages();
    }

    void remove()
    {
        velqa::removeSkinPatches (*manager, *plugin, false, host);
        runPostedMessages();
    }

    maquillage::LayoutManager* manager = nullptr;
    std::unique_ptr<juce::DocumentWindow> window;
    std::unique_ptr<velqa::PluginLoader> loader;
    velqa::PluginShellHost* host = nullptr;
    pluginsdk::PluginInterface* plugin = nullptr;
    bool built = false;
};

/** The process's one patched skin: the program's skin manager is once per process, and JUCE's
    shutdown objects outlive the benchmarks' statics, so both stay to the end. */
PatchedSkin* theSkin()
{
    [[maybe_unused]] static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    static auto* skin = new PatchedSkin();
    return skin;
}

void patchTheBuiltInSkin (benchmark::State& state, bool timeTheRemoval)
{
    if (std::getenv ("DISPLAY") == nullptr || ! core::openDisplaySession())
    {
        state.SkipWithError ("needs an X display");
        return;
    }

    auto& skin = *theSkin();

    if (! skin.ready())
    {
        state.SkipWithError ("the skin or the plug-in did not load");
        return;
    }

    bool barCameAndWent = true;

    for (auto _ : state)
    {
        if (timeTheRemoval)
            state.PauseTiming();

        skin.apply();
        barCameAndWent = barCameAndWent && skin.manager->getComponentById ("videoBar") != nullptr;

        if (timeTheRemoval)
            state.ResumeTiming();
        else
            state.PauseTiming();

        skin.remove();
        barCameAndWent = barCameAndWent && skin.manager->getComponentById ("videoBar") == nullptr;

        if (! timeTheRemoval)
            state.ResumeTiming();
    }

    state.counters["video_bar_came_and_went"] = barCameAndWent ? 1.0 : 0.0;
}

void BM_ApplyThePatches (benchmark::State& state) { patchTheBuiltInSkin (state, false); }
void BM_RemoveThePatches (benchmark::State& state) { patchTheBuiltInSkin (state, true); }

BENCHMARK (BM_ApplyThePatches)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (10))->UseRealTime();
BENCHMARK (BM_RemoveThePatches)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (10))->UseRealTime();

} // namespace
