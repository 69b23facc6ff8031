// The controller pages' costs the user feels, on a real X display (run under xvfb-run), over a
// MIDI controller mapping on a control centre of 1,500 controls (four decks of 200, a mixer of
// 300, two effect units of 150, four samplers of 100):
// - the event mapping editor's rebuild with one category ("Player 2") open: target 30 ms;
// - a keystroke in its search field (the text grows by a letter, the tree is made again):
//   target 30 ms;
// - restoring the eight MIDI slots at start-up: target 20 ms;
// - refusing an imported mapping file (a DOCTYPE with an entity, an invalid UTF-8 byte, 64 MB):
//   target 100 ms, without reading the big file whole.

#include "BenchSmoke.h"
#include "ScratchFolder.h"

#include "control/ControlCenter.h"
#include "control/Controllable.h"
#include "control/ControllerDocument.h"
#include "control/ControllerFactory.h"
#include "control/EventMappingEditor.h"
#include "midi/MidiControllerList.h"
#include "midi/MidiSetup.h"
#include "settings/ControllerMappingPropertyValue.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/MidiControllerBindings.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{

using control::ControlAddress;
using control::ControlDescription;

class Panel final : public control::Controllable
{
public:
    Panel()
    {
        auto add = [this] (std::uint8_t family, std::uint8_t instance, int count, const juce::String& category, const juce::String& stem) {
            for (int c = 0; c < count; ++c)
            {
                ControlDescription d (ControlAddress (family, instance, (std::uint8_t) c), stem + " " + juce::String (c));
                d.description = d.name;
                d.category = category;
                d.family = family;
                d.direction = ControlDescription::input;
                d.valueType = control::ControlValue::logicType;
                if (c % 50 == 10 || c % 50 == 11)
                    d.group = category + " Group " + juce::String (c / 50);
                entries.push_back (d);
            }
        };
        for (std::uint8_t i = 1; i <= 4; ++i)
            add (ControlAddress::player, i, 200, "Player", "Deck Control");
        add (ControlAddress::mixer, 1, 300, "Mixer", "Mixer Control");
        for (std::uint8_t i = 1; i <= 2; ++i)
            add (ControlAddress::fx, i, 150, "Fx", "Effect Control");
        for (std::uint8_t i = 1; i <= 4; ++i)
            add (ControlAddress::sampler, i, 100, "Sampler", "Pad Control");
    }

    int getNumControls() const override { return (int) entries.size(); }
    bool getControlDescription (int index, ControlDescription& d) const override
    {
        if (! juce::isPositiveAndBelow (index, (int) entries.size()))
            return false;
        d = entries[(size_t) index];
        return true;
    }
    using control::Controllable::perform;
    bool perform (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    bool performAction (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const ControlAddress&, ControlDescription&) const override { return false; }
    bool getValue (const ControlAddress&, control::ControlValue&) const override { return false; }

    std::vector<ControlDescription> entries;
};

struct EditorRig
{
    EditorRig()
    {
        centre.registerControls (panel);
        control::ControllerFactory::getInstance()->initialise (scratch.folder);
        control::ControllerInfo info;
        custom = control::ControllerFactory::getInstance()->createCustomController (control::ControllerFactory::midiKind, info, nullptr);
        mapping->setController (custom.get());
        editor.setSize (600, 800);
        editor.setControllerMapping (mapping.get());
    }

    ~EditorRig() { editor.setControllerMapping (nullptr); }

    juce::ScopedJuceInitialiser_GUI gui;
    bench_support::ScratchFolder scratch { "mapping-editor-bench" };
    Panel panel;
    control::ControlCenter centre;
    core::Ref<control::CustomController> custom;
    core::Ref<midi::MidiControllerMapping> mapping { new midi::MidiControllerMapping (&centre, nullptr) };
    control::EventMappingEditor editor;
};

juce::TreeViewItem* categoryNamed (control::EventMappingEditor& editor, const juce::String& name)
{
    for (int i = 0; i < editor.getNumSubItems(); ++i)
        if (editor.getSubItem (i)->getUniqueName() == name)
            return editor.getSubItem (i);
    return nullptr;
}

void BM_TreeRebuildWithOneCategoryOpen (benchmark::State& state)
{
    EditorRig rig;
    if (auto* second = categoryNamed (rig.editor, "Player 2_cat"))
        second->setOpen (true);
    for (auto _ : state)
        rig.editor.mappingSetChanged (rig.editor.getEventMappingSet());
    state.counters["categories"] = rig.editor.getNumSubItems();
    state.counters["open rows"] = categoryNamed (rig.editor, "Player 2_cat")->getNumSubItems();
}
BENCHMARK (BM_TreeRebuildWithOneCategoryOpen)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (50));

void BM_SearchKeystroke (benchmark::State& state)
{
    EditorRig rig;
    if (auto* second = categoryNamed (rig.editor, "Player 2_cat"))
        second->setOpen (true);
    const juce::String word ("control 1");
    int length = 0;
    for (auto _ : state)
    {
        length = length % word.length() + 1;
        rig.editor.setSearchText (word.substring (0, length));
    }
}
BENCHMARK (BM_SearchKeystroke)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (90));

void BM_RestoreEightMidiSlots (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider provider (0);
    store.registerProvider (provider);
    control::ControlCenter centre;
    midi::registerMidiControllers ({}, false);
    auto* setup = midi::MidiSetup::getInstance();
    setup->setControlCenter (&centre);
    for (int slot = 0; slot < 8; ++slot)
        store.setProperty (velqa::BrelvoxSettingsProvider::Key::midiControllerMapping0 + slot,
                           settings::PropertyValue (settings::ControllerMappingPropertyValue (
                               "Device " + juce::String (slot), "Device " + juce::String (slot), 0, true, true, false)));

    for (auto _ : state)
    {
        velqa::resetMidiBindingsForTests();
        velqa::restoreMidiControllerMappings (&store);
        state.PauseTiming();
        while (setup->getNumControllerMappings() > 0)
            setup->removeControllerMapping (setup->getControllerMapping (0).get());
        state.ResumeTiming();
    }
    setup->setMappingFactory (nullptr);
    midi::MidiSetup::deleteInstance();
    midi::deleteControllerList();
    store.unregisterProvider (provider);
}
BENCHMARK (BM_RestoreEightMidiSlots)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (50));

juce::String mappingText (const juce::String& before, const juce::String& model)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>)" + before + R"(<main><version major="1" minor="0"/><controller kind="keyboard"><id ID="3"/>)"
           + R"(<properties Model=")" + model + R"("/><icon/><mappings><input-mappings/><output-mappings/></mappings></controller></main>)";
}

void BM_RefusedImport (benchmark::State& state)
{
    bench_support::ScratchFolder scratch ("refused-import-bench");
    const auto file = scratch.file ("refused.mappings");
    switch (state.range (0))
    {
    case 0:
        file.replaceWithText (mappingText ("<!DOCTYPE main [<!ENTITY x SYSTEM \"/etc/passwd\">]>", "&x;"));
        state.SetLabel ("DOCTYPE with an entity");
        break;
    case 1:
    {
        auto text = mappingText ({}, "Bad").toStdString();
        text.insert (text.find ("Bad") + 3, 1, '\xC3');
        file.replaceWithData (text.data(), text.size());
        state.SetLabel ("invalid UTF-8 byte");
        break;
    }
    default:
        file.replaceWithText (mappingText ({}, "Huge"));
        std::filesystem::resize_file (file.getFullPathName().toStdString(), 64u * 1024u * 1024u);
        state.SetLabel ("64 MB");
        break;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    bool refused = true;
    for (auto _ : state)
    {
        control::XmlControllerDocument document (0);
        refused = document.loadFrom (file, false, false).getErrorMessage() == "Loading Failed" && refused;
    }
    state.counters["refused"] = refused ? 1 : 0;
}
BENCHMARK (BM_RefusedImport)->DenseRange (0, 2)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (20));

} // namespace

BENCHMARK_MAIN();
