// The keyboard mapping is restored at start-up: reading the built-in desktop document and
// building the circuits of its 67 mappings should take well under 50 ms.
// A learn window (changing a mapped key: its preset list, the preset's option editors, the name
// field) should be on the screen within 100 ms of the click.

#include "NeedsDisplay.h"
#include "control/AliasTranslator.h"
#include "control/ControlCenter.h"
#include "control/Controller.h"
#include "control/ControllerFactory.h"
#include "control/keyboard/BuiltinKeyboardMappings.h"
#include "control/keyboard/KeyboardControllerMapping.h"
#include "control/SingleEventMappingWindow.h"
#include "core/DisplaySession.h"
#include "velqa/ui/settings/KeyboardPresetRegistry.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{

using namespace control;

// Every control text of the document names one input control of its own.
class Aliases final : public AliasTranslator
{
public:
    bool getAddressForAlias (const juce::String& alias, ControlAddress& address) const override
    {
        const auto found = byAlias.find (alias);
        if (found == byAlias.end())
            return false;
        address = found->second;
        return true;
    }
    juce::String getAliasForAddress (const ControlAddress&) const override { return {}; }
    void expandInstanceAliases (const Controllable&) override {}
    void registerAlias (const juce::String& alias, const ControlAddress& address) override { byAlias[alias] = address; }
    void registerLegacyAlias (const juce::String&, const juce::String&) override {}
    void fillAliasTable() override {}
    void clear() override {}
    std::map<juce::String, ControlAddress> byAlias;
};

class Listing final : public Controllable
{
public:
    int getNumControls() const override { return static_cast<int> (descriptions.size()); }
    bool getControlDescription (int index, ControlDescription& description) const override
    {
        if (! juce::isPositiveAndBelow (index, getNumControls()))
            return false;
        description = descriptions[static_cast<std::size_t> (index)];
        return true;
    }
    using Controllable::perform;
    bool perform (const ControlCommand&, const Modifiers&) override { return false; }
    bool performAction (const ControlCommand&, const Modifiers&) override { return false; }
    Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const ControlAddress&, ControlDescription&) const override { return false; }
    bool getValue (const ControlAddress&, ControlValue&) const override { return false; }
    std::vector<ControlDescription> descriptions;
};

void readDesktopKeyboard (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    velqa::registerKeyboardPresets();
    const auto& text = getBuiltinKeyboardDocument (BuiltinKeyboard::desktop);

    ControlCenter centre;
    Aliases aliases;
    Listing listing;
    {
        const auto root = juce::parseXML (text);
        const auto* input = root->getChildByName ("controller")->getChildByName ("mappings")->getChildByName ("input-mappings");
        for (const auto* m : input->getChildIterator())
        {
            const auto control = m->getStringAttribute ("control");
            ControlAddress address;
            if (aliases.getAddressForAlias (control, address))
                continue;
            address = ControlAddress::makeApplication (0x1000u + (std::uint32_t) listing.descriptions.size());
            aliases.registerAlias (control, address);
            ControlDescription description (address, control);
            description.valueType = ControlValue::triggerType;
            listing.descriptions.push_back (description);
        }
    }
    centre.registerControls (listing);

    core::Ref<KeyboardControllerMapping> mapping (new KeyboardControllerMapping (&centre, &aliases, velqa::getKeyboardPresetRegistry()));

    for (auto _ : state)
    {
        auto controller = ControllerFactory::createBuiltinController (text.toRawUTF8(), text.getNumBytesAsUTF8());
        mapping->setController (controller.get());
        if (mapping->getKeyboardSet().getCircuit().getNumMappings() != 67)
            state.SkipWithError ("not every mapping was built");
        mapping->setController (nullptr);
    }

    state.SetLabel ("67 mappings");
}

BENCHMARK (readDesktopKeyboard)->Unit (benchmark::kMillisecond)->MinTime (bench_support::minTime (1.0));

void openLearnWindow (benchmark::State& state)
{
    if (! core::openDisplaySession())
    {
        bench_support::skipWantingADisplay (state, "no X display");
        return;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    velqa::registerKeyboardPresets();

    ControlCenter centre;
    Aliases aliases;
    Listing listing;
    const auto address = ControlAddress::makeApplication (0x1000u);
    ControlDescription description (address, "Play");
    description.valueType = ControlValue::logicType;
    listing.descriptions.push_back (description);
    centre.registerControls (listing);

    core::Ref<KeyboardControllerMapping> mapping (new KeyboardControllerMapping (&centre, &aliases, velqa::getKeyboardPresetRegistry()));
    auto& set = mapping->getKeyboardSet();
    EventMapping mapped = set.makeMappingFor (address);
    mapped.addEvent (KeyboardEvent (juce::KeyPress ('K')));
    mapping::PresetParameters parameters (velqa::getKeyboardPresetRegistry().getByKey ("Toggler Button").get());
    set.addMapping (mapped, parameters, -1);

    for (auto _ : state)
    {
        core::Ref<KeyboardLiveMapper> mapper (new KeyboardLiveMapper (set, set.makeMappingFor (address), 0));
        auto* window = mapper->createWindow (nullptr);
        window->setVisible (true);
        window->toFront (false);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        if (dynamic_cast<SingleEventMappingWindow*> (window)->getOptionsViewport().getOptionsEditor().getEditors().isEmpty())
            state.SkipWithError ("the preset's options are not shown");
        mapper->closeWindow();
    }

    state.SetLabel ("window of a mapped key");
}

BENCHMARK (openLearnWindow)->Unit (benchmark::kMillisecond)->MinTime (bench_support::minTime (1.0));

} // namespace
