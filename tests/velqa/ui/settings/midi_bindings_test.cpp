// The MIDI controller bindings kept in the eight slots "midiControllerMapping0" to "...7": the
// restore at start-up, the store on changes, the redetect after the video plug-in, and the
// "fx tweak depth" setting derived from the mappings. A real settings store with the program's
// table, the program-wide MIDI setup and a MIDI controller list of two documents.

#include "control/ControlCenter.h"
#include "control/ControllerFactory.h"
#include "midi/MidiControllerList.h"
#include "midi/MidiEvent.h"
#include "midi/MidiSetup.h"
#include "settings/ControllerMappingPropertyValue.h"
#include "settings/SettingsManager.h"
#include "support/FakeTimerSource.h"
#include "support/MidiPresets.h"
#include "velqa/core/plugin/PluginManager.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/MidiControllerBindings.h"

#include <gtest/gtest.h>

namespace
{

using Key = velqa::BrelvoxSettingsProvider::Key;
using Value = settings::ControllerMappingPropertyValue;

std::string document (int id, const char* model, const char* device)
{
    return juce::String (R"(<main><version major="1" minor="0"/><controller kind="midi"><id ID=")" + juce::String (id)
                         + R"("/><properties Model=")" + model + R"(" PCDevice=")" + device
                         + R"("/><icon/><mappings><input-mappings/><output-mappings/></mappings></controller></main>)")
        .toStdString();
}

class MidiBindingsTest : public ::testing::Test
{
protected:
    MidiBindingsTest()
    {
        store.registerProvider (provider);
        velqa::resetMidiBindingsForTests();
        texts = { document (11, "Alpha", "Dev A"), document (12, "Beta", "Dev B") };
        std::vector<midi::MappingDocumentText> documents;
        for (const auto& t : texts)
            documents.push_back ({ t.data(), (int) t.size(), false });
        midi::registerMidiControllers (documents, false);

        setup = midi::MidiSetup::getInstance();
        setup->setControlCenter (&centre);
        // The setup's first entry is the tablet's, which is never stored.
        core::Ref<midi::MidiControllerMapping> tablet (new midi::MidiControllerMapping (&centre, nullptr));
        tablet->getInputDevicePin().setValue ("KRELIX");
        setup->addControllerMapping (tablet);
    }

    ~MidiBindingsTest() override
    {
        // The setup is made once per process: each test empties it.
        while (setup->getNumControllerMappings() > 0)
            setup->removeControllerMapping (setup->getControllerMapping (0).get());
        setup->setMappingFactory (nullptr);
        midi::deleteControllerList();
        velqa::resetMidiBindingsForTests();
        store.unregisterProvider (provider);
    }

    void storeSlot (int slot, const Value& value) { store.setProperty (Key::midiControllerMapping0 + slot, settings::PropertyValue (value)); }
    juce::String slotText (int slot)
    {
        const auto* value = store.getProperty (Key::midiControllerMapping0 + slot).getCustomAs<Value>();
        return value != nullptr ? value->toString() : "?";
    }

    juce::ScopedJuceInitialiser_GUI gui;
    zindo::test::FakeTimerSource clock;
    control::ControlCenter centre;
    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider provider { 0 };
    std::vector<std::string> texts;
    midi::MidiSetup* setup = nullptr;
};

TEST_F (MidiBindingsTest, TheSlotsComeBackAsDeviceMappingsAndAreStoredFromThem)
{
    storeSlot (0, Value ("Dev A", "Dev A", 12, true, false, true));   // the user chose Beta for Dev A
    storeSlot (1, Value ("Dev B", "", 999, true, false, false));      // a controller since removed
    storeSlot (2, Value ("Dev C", "Dev C", 0, true, true, false));    // no controller at all
    storeSlot (3, Value ("", "Out Only", 11, false, true, false));    // an output without input
    for (int slot = 4; slot < 8; ++slot)
        storeSlot (slot, Value ("", "Stale " + juce::String (slot), 11, true, true, false));
    juce::StringArray before;
    for (int slot = 0; slot < 8; ++slot)
        before.add (slotText (slot));

    velqa::restoreMidiControllerMappings (&store);

    ASSERT_EQ (setup->getNumControllerMappings(), 4) << "the tablet's and three devices: the output-only slot is never added";
    auto a = setup->findControllerMapping ("Dev A");
    auto b = setup->findControllerMapping ("Dev B");
    auto c = setup->findControllerMapping ("Dev C");
    ASSERT_TRUE (a != nullptr && b != nullptr && c != nullptr);
    EXPECT_EQ (a->getController()->getId(), 12u);
    EXPECT_TRUE (a->isForced());
    EXPECT_TRUE (a->getInputEnablingPin().getValue());
    EXPECT_FALSE (a->getOutputEnablingPin().getValue());
    EXPECT_EQ (b->getController()->getId(), 12u) << "found by its device name";
    EXPECT_EQ (c->getController(), nullptr);
    EXPECT_EQ (setup->findControllerMapping ("Out Only"), nullptr);

    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ (slotText (slot), before[slot]) << "the first restore writes nothing, slot " << slot;

    velqa::storeMidiControllerMappings (&store);
    EXPECT_EQ (slotText (0), "in:Dev A out:Dev A useIn:1 useOut:0 forced:1 controllerId:12");
    EXPECT_EQ (slotText (1), "in:Dev B out: useIn:1 useOut:0 forced:0 controllerId:12");
    EXPECT_EQ (slotText (2), before[2]) << "a mapping without controller leaves its slot";
    for (int slot = 3; slot < 8; ++slot)
        EXPECT_EQ (slotText (slot), Value().toString()) << "past the three devices, slot " << slot;

    // A change of a device's controller stores at once (the program's mapping class).
    auto* list = midi::getControllerList();
    c->setController (list->findById (11));
    EXPECT_EQ (slotText (2), "in:Dev C out:Dev C useIn:1 useOut:1 forced:0 controllerId:11");

    // After the video plug-in: a forced mapping keeps its choice, another follows its device.
    a->setForced (true);
    b->setController (list->findById (11));
    velqa::redetectMidiControllers();
    EXPECT_EQ (a->getController()->getId(), 12u);
    EXPECT_EQ (setup->findControllerMapping ("Dev B")->getController()->getId(), 12u);

    // A second restore replaces the setup's mappings of the same inputs.
    velqa::restoreMidiControllerMappings (&store);
    EXPECT_EQ (setup->getNumControllerMappings(), 4);
}

TEST_F (MidiBindingsTest, DepthMappedOnceKeepsFxTweakDepthOnForTheRun)
{
    auto& presets = zindo::test::registerProgramMidiPresets();
    const auto preset = presets.getByKey ("Holder Button");
    ASSERT_NE (preset, nullptr);
    mapping::PresetParameters parameters (preset.get());
    preset->makePresetParameters (parameters);

    core::Ref<velqa::MidiControllerMapping> mapping (new velqa::MidiControllerMapping (&centre, nullptr, &store));
    auto& set = static_cast<control::EventMappingSet&> (mapping->getMidiEventSet());
    auto map = [&] (std::uint8_t instance, std::uint8_t control, int note) {
        control::EventMapping m;
        m.addEvent (midi::MidiEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), midi::MidiEvent::Plain));
        m.addCommand (control::ControlCommand (control::ControlAddress (control::ControlAddress::fx, instance, control), control::ControlAction()));
        mapping->getMidiEventSet().addMapping (m, parameters, -1);
    };
    auto fxTweakDepth = [&] { return store.getProperty (Key::fxTweakDepth).getBool(); };

    store.setProperty (Key::fxTweakDepth, settings::PropertyValue (true));
    velqa::updateFxTweakDepthSetting (&store, *mapping);
    EXPECT_TRUE (fxTweakDepth()) << "nothing mapped: nothing written";

    map (2, 4, 40);   // Amount of Fx 2
    velqa::updateFxTweakDepthSetting (&store, *mapping);
    EXPECT_FALSE (fxTweakDepth());

    map (control::ControlAddress::allByte, 5, 41);   // Depth of all Fx units
    velqa::updateFxTweakDepthSetting (&store, *mapping);
    EXPECT_TRUE (fxTweakDepth());

    set.clear();
    map (1, 4, 42);
    velqa::updateFxTweakDepthSetting (&store, *mapping);
    EXPECT_TRUE (fxTweakDepth()) << "for the rest of the run";
}

TEST_F (MidiBindingsTest, APluggedDevicesChangesAreHandedToTheVideoPluginManager)
{
    struct RecordingPlugins final : velqa::PluginManager
    {
        bool scanMidiMappings (control::EventMappingSet& set) override
        {
            scanned.push_back (&set);
            return false;
        }
        std::vector<control::EventMappingSet*> scanned;
    };
    auto owned = std::make_unique<RecordingPlugins>();
    auto& plugins = *owned;
    velqa::PluginManager::setInstance (std::move (owned));

    auto& presets = zindo::test::registerProgramMidiPresets();
    const auto preset = presets.getByKey ("Holder Button");
    ASSERT_NE (preset, nullptr);
    mapping::PresetParameters parameters (preset.get());
    preset->makePresetParameters (parameters);

    core::Ref<velqa::MidiControllerMapping> mapping (new velqa::MidiControllerMapping (&centre, nullptr, &store));
    auto* set = static_cast<control::EventMappingSet*> (&mapping->getMidiEventSet());
    auto map = [&] (int note) {
        control::EventMapping m;
        m.addEvent (midi::MidiEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), midi::MidiEvent::Plain));
        m.addCommand (control::ControlCommand (control::ControlAddress (control::ControlAddress::fx, 1, 4), control::ControlAction()));
        mapping->getMidiEventSet().addMapping (m, parameters, -1);
    };

    map (40);
    auto controller = midi::getControllerList()->getController (0);
    mapping->setController (controller);
    EXPECT_TRUE (plugins.scanned.empty()) << "a device that is not plugged in";

    mapping->getPlugStatePin().setValue (true);
    ASSERT_TRUE (mapping->isPlugged());
    map (41);
    ASSERT_EQ (plugins.scanned.size(), 1u) << "its mappings changed";
    EXPECT_EQ (plugins.scanned[0], set);
    // A new controller brings its own mappings into the set, and then its change is told.
    mapping->setController (nullptr);
    ASSERT_GE (plugins.scanned.size(), 2u) << "its controller changed";
    EXPECT_EQ (plugins.scanned.back(), set);

    velqa::PluginManager::setInstance (nullptr);
}

} // namespace
