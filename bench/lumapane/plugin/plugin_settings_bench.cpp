#include "VideoPluginInterface.h"

#include "settings/SettingDescriptor.h"
#include "velqa/core/plugin/PluginSettingsManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

namespace
{
juce::MessageManager& messageThread()
{
    static juce::ScopedJuceInitialiser_GUI juce;
    return *juce::MessageManager::getInstance();
}

/** What the host does with a fresh plug-in: declares each setting with a plain default into its
    store, hands the store over and has the controls registered. */
void connect (lumapanecore::VideoPluginInterface& plugin, velqa::PluginSettingsManager& store)
{
    juce::Array<int> ids;
    plugin.getSettingIds (&ids);

    for (const auto id : ids)
    {
        juce::String name, description, group;
        juce::var value;
        plugin.declareSettings (id, &name, &value, &description, &group);
        plugin.hasSettingChoices (id);
        settings::SettingDescriptor descriptor (id);

        if (value.isBool())
            descriptor.declareSimple (name, settings::PropertyValue ((bool) value));
        else if (value.isInt())
            descriptor.declareSimple (name, settings::PropertyValue ((int) value));
        else
            continue;

        store.addDescriptor (descriptor);
    }

    plugin.setPluginSettingsManager (&store);
    plugin.registerControls (9);
}

// Target: at most 20 ms for the 88 controls and the 30 settings together.
void BM_RegisterControlsAndSettings (benchmark::State& state)
{
    messageThread();
    // No core: the core is made by the shell, which this measure leaves out.
    const auto noCore = [] { return std::unique_ptr<video::Core>(); };

    for (auto _ : state)
    {
        state.PauseTiming();
        auto plugin = std::make_unique<lumapanecore::VideoPluginInterface> (noCore);
        auto store = std::make_unique<velqa::PluginSettingsManager>();
        state.ResumeTiming();

        connect (*plugin, *store);
        benchmark::DoNotOptimize (plugin->getNumControls());

        state.PauseTiming();
        plugin.reset();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_RegisterControlsAndSettings)->Unit (benchmark::kMillisecond)->Iterations (50);
} // namespace

BENCHMARK_MAIN();
