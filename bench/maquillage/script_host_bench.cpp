// The skin's script host: running a handler call as component events and control states do
// (the alias written from the address, the call text built with its quoting, compiled and run
// in the skin's context), beside Node running the same texts through vm.Script's
// runInContext; and making the global object with its 44 natives and a fresh context, as
// each skin load does. Targets: no slower per snippet than Node; 5 ms per context.
#include "control/AliasTranslator.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/LayoutManager.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{

using namespace maquillage;

struct OneAliasTranslator : control::AliasTranslator
{
    bool getAddressForAlias (const juce::String& alias, control::ControlAddress& address) const override
    {
        if (alias != text)
            return false;

        address = known;
        return true;
    }

    juce::String getAliasForAddress (const control::ControlAddress& address) const override
    {
        return address == known ? text : juce::String();
    }

    void expandInstanceAliases (const control::Controllable&) override {}
    void registerAlias (const juce::String&, const control::ControlAddress&) override {}
    void registerLegacyAlias (const juce::String&, const juce::String&) override {}
    void fillAliasTable() override {}
    void clear() override {}

    juce::String text { "fam(Mixer).VolumeA" };
    control::ControlAddress known { 2, 1, 5 };
};

struct LoadedSkin
{
    LoadedSkin()
    {
        file.getFile().replaceWithText ("<application><head><script>"
                                        "var last = 0; function onVolume (alias, value) { last = value; }"
                                        "</script></head><body/></application>");
        host.setLayoutManager (&manager, nullptr);
        manager.load (file.getFile().getFullPathName(), true, true, true);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::TemporaryFile file { ".xml" };
    GuiActionManager host;
    LayoutManager manager;
};

void executeSnippetOfAHandlerCall (benchmark::State& state)
{
    LoadedSkin skin;
    OneAliasTranslator translator;
    juce::String result;
    int value = 0;

    for (auto _ : state)
    {
        const auto alias = translator.getAliasForAddress (translator.known);
        const auto text = "onVolume" + GuiActionManager::quotedCallSuffix (alias).dropLastCharacters (2)
                          + ", " + juce::String (++value % 100) + ");";

        if (skin.host.executeSnippet (text, result, 0) != 0)
            state.SkipWithError ("the snippet failed");
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (executeSnippetOfAHandlerCall)->Unit (benchmark::kMicrosecond);

// Node's own timing of the same texts, one process run per benchmark run.
void nodeRunInContextOfTheSameTexts (benchmark::State& state)
{
    const char* const program =
        "const vm = require ('vm');"
        "const context = vm.createContext ({});"
        "new vm.Script ('var last = 0; function onVolume (alias, value) { last = value; }').runInContext (context);"
        "const n = 20000; let value = 0;"
        "for (let i = 0; i < 2000; ++i) new vm.Script (\"onVolume('fam(Mixer).VolumeA', \" + (++value % 100) + \");\\n\").runInContext (context);"
        "const start = process.hrtime.bigint ();"
        "for (let i = 0; i < n; ++i) new vm.Script (\"onVolume('fam(Mixer).VolumeA', \" + (++value % 100) + \");\\n\").runInContext (context);"
        "console.log (Number (process.hrtime.bigint () - start) / n);";

    for (auto _ : state)
    {
        juce::ChildProcess node;

        if (! node.start (juce::StringArray { "node", "-e", program }))
        {
            state.SkipWithError ("node is not installed");
            return;
        }

        const auto output = node.readAllProcessOutput();
        node.waitForProcessToFinish (60000);
        const auto nanoseconds = output.trim().getDoubleValue();

        if (nanoseconds <= 0)
        {
            state.SkipWithError ("node gave no timing");
            return;
        }

        state.SetIterationTime (nanoseconds * 1.0e-9);
    }
}
BENCHMARK (nodeRunInContextOfTheSameTexts)->UseManualTime()->Iterations (bench_support::iterations (3))->Unit (benchmark::kMicrosecond);

void makeTheGlobalObjectAndAContext (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    GuiActionManager host;
    host.runScript ({}, "warm-up");

    for (auto _ : state)
    {
        host.resetScripts();
        host.runScript ({}, "env");
        benchmark::DoNotOptimize (host.hasContext());
    }
}
BENCHMARK (makeTheGlobalObjectAndAContext)->Unit (benchmark::kMillisecond);

} // namespace
