// The fan-out of a published control state to the skin: a meter-like control publishes 1,000
// states a second; each is shown on the 50 layout components bound to the control and calls
// the 5 script functions registered for it. Every state is timed on its own; the counters give
// the 50th and 99th percentiles of the message-thread time per state and the share of the
// thread that 1,000 states a second take. Target: p99 at most 0.2 ms.
#include "control/AliasTranslator.h"
#include "control/ControlCenter.h"
#include "control/ControlDescription.h"
#include "control/Controllable.h"
#include "maquillage/ComponentAdditionalBehaviour.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/LayoutManager.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{

using namespace maquillage;

const control::ControlAddress meter (2, 1, 40);
constexpr int numComponents = 50, numHandlers = 5;

struct MeterTranslator : control::AliasTranslator
{
    bool getAddressForAlias (const juce::String& alias, control::ControlAddress& address) const override
    {
        if (alias != text)
            return false;

        address = meter;
        return true;
    }

    juce::String getAliasForAddress (const control::ControlAddress& address) const override
    {
        return address == meter ? text : juce::String();
    }

    void expandInstanceAliases (const control::Controllable&) override {}
    void registerAlias (const juce::String&, const control::ControlAddress&) override {}
    void registerLegacyAlias (const juce::String&, const juce::String&) override {}
    void fillAliasTable() override {}
    void clear() override {}

    juce::String text { "fam(Mixer).LevelA" };
};

// The meter's owner: describes it and answers its value, as a mixer channel would.
struct MeterOwner : control::Controllable
{
    int getNumControls() const override { return 1; }

    bool getControlDescription (int, control::ControlDescription& description) const override
    {
        description.address = meter;
        description.valueType = control::ControlValue::normalType;
        description.direction = control::ControlDescription::output;
        return true;
    }

    bool perform (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    bool performAction (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const control::ControlAddress&, control::ControlDescription&) const override { return false; }

    bool getValue (const control::ControlAddress& address, control::ControlValue& value) const override
    {
        if (address != meter)
            return false;

        value = control::ControlValue::makeNormal (level);
        return true;
    }

    double level = 0;
};

// A skin widget showing the level.
struct LevelSlider : juce::Slider, ComponentAdditionalBehaviour
{
    LevelSlider() { setRange (0.0, 1.0); }
    juce::String getElementName() const override { return "level"; }
    void setControlValue (const control::ControlValue& value) override { setValue (value.getDouble(), juce::dontSendNotification); }
    control::ControlValue getControlValue() const override { return control::ControlValue::makeNormal (getValue()); }
};

void publishStatesToFiftyComponentsAndFiveHandlers (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    control::ControlCenter centre;
    MeterOwner owner;
    MeterTranslator translator;
    centre.setHead (&owner);
    centre.registerControls (owner);

    {
        GuiActionManager host;
        LayoutManager manager;
        host.setLayoutManager (&manager, nullptr);
        host.setAliasTranslator (&translator);

        std::vector<std::unique_ptr<LevelSlider>> sliders;
        juce::String body;

        for (int i = 0; i < numComponents; ++i)
        {
            sliders.push_back (std::make_unique<LevelSlider>());
            manager.registerNativeComponent (sliders.back().get(), "level" + juce::String (i));
            body << "<block id='level" << i << "' controlAddressIn='" << meter.toString() << "'/>";
        }

        juce::String script ("var levels = [0, 0, 0, 0, 0];");

        for (int i = 0; i < numHandlers; ++i)
            script << "function onLevel" << i << " (alias, value) { levels[" << i << "] = value; }";

        juce::TemporaryFile file (".xml");
        file.getFile().replaceWithText ("<application><head><script>" + script + "</script></head><body>" + body
                                        + "</body></application>");

        if (manager.load (file.getFile().getFullPathName(), true, true, true) != skinBuilt
            || manager.getComponentsByControlAddress (meter.toString()).size() != numComponents)
        {
            state.SkipWithError ("the skin did not build");
            return;
        }

        for (int i = 0; i < numHandlers; ++i)
            host.registerCommandHandler (translator.text, "onLevel" + juce::String (i));

        std::vector<double> micros;
        micros.reserve (1 << 20);
        int step = 0;

        for (auto _ : state)
        {
            // A level that moves as a meter's does: most states differ from the one before.
            owner.level = (step++ % 997) / 996.0;
            const control::ControlState published (meter, control::ControlValue::makeNormal (owner.level));

            const auto start = std::chrono::steady_clock::now();
            centre.publishState (published);
            const auto end = std::chrono::steady_clock::now();

            const auto seconds = std::chrono::duration<double> (end - start).count();
            micros.push_back (seconds * 1.0e6);
            state.SetIterationTime (seconds);
        }

        juce::String shown;
        host.runCompiled ("levels.every (v => v === levels[0]) ? levels[0] : 'mixed'", "check", shown);

        if (std::abs (shown.getDoubleValue() - owner.level) > 1.0e-6 || shown == "mixed"
            || std::abs (sliders.back()->getValue() - owner.level) > 1.0e-9)
            state.SkipWithError (("the handlers or the components missed the last state: " + shown).toRawUTF8());

        std::sort (micros.begin(), micros.end());
        const auto at = [&] (double fraction) { return micros[(size_t) (fraction * (double) (micros.size() - 1))]; };
        double total = 0;

        for (auto m : micros)
            total += m;

        state.counters["p50_us"] = at (0.50);
        state.counters["p99_us"] = at (0.99);
        state.counters["max_us"] = micros.back();
        state.counters["thread_share_at_1000_per_s"] = total / (double) micros.size() * 1000.0 / 1.0e6;
        state.SetItemsProcessed (state.iterations());
        manager.unload (true, true, true);
    }

    centre.setHead (nullptr);
}
BENCHMARK (publishStatesToFiftyComponentsAndFiveHandlers)->UseManualTime()->Iterations (bench_support::iterations (20000))->Unit (benchmark::kMicrosecond);

} // namespace
