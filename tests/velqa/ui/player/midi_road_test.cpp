// A controller's messages on the whole road: pushed on a device thread into the MIDI inputs,
// queued for the controller, run through a preset's circuit and handed by the control centre
// to deck A's panel.

#include "DeckControllerTesting.h"
#include "MidiFixture.h"

#include "control/ControlCenter.h"
#include "mapped/PluginRegistry.h"
#include "midi/MidiControllerMapping.h"
#include "midi/MidiPresetRegistry.h"
#include "program/AliasRegistry.h"
#include "velqa/core/audio/DeviceMapper.h"
#include "velqa/ui/player/PlayerComponent.h"
#include "velqa/ui/settings/KeyboardPresetRegistry.h"

namespace
{

using velqa::PlayerComponent;

struct Commands final : mapping::ChipPinListener
{
    void chipPinChanged (mapping::ChipPin*) override { ++count; }
    int count = 0;
};

struct TakeOvers final : control::ControlCenter::TakeOverListener
{
    void takeOverStateChanged (const control::ControlAddress& address, const control::ControlValue& requested,
                               const control::ControlValue&) override
    {
        told.push_back ({ address, requested.getDouble() });
    }
    std::vector<std::pair<control::ControlAddress, double>> told;
};

/** Deck A's panel in the control centre, a MIDI controller "Ctl" plugged in and mapped. */
struct MidiRoad : decktest::DeckFixture
{
    MidiRoad()
    {
        mapped::publishPlugin();
        velqa::registerMappingPresets();

        mapper.addDevice (&view, 1, 1);
        centre.setHead (&mapper);
        centre.registerControls (view);
        aliases.expandInstanceAliases (centre);

        zindo::test::fakeLayer().clear();
        zindo::test::fakeLayer().addInput ("Ctl", "20-0");
        midi::MidiInputs::getInstance()->scanDevices();
        controller = new midi::MidiControllerMapping (&centre, nullptr);
        controller->getInputDevicePin().setValue ("Ctl");
        controller->getMidiEventSet().getOutput().addListener (&commands);
    }

    ~MidiRoad() override
    {
        controller->getMidiEventSet().getOutput().removeListener (&commands);
        controller = nullptr;
        zindo::test::fakeLayer().clear();
        midi::MidiInputs::getInstance()->scanDevices();
    }

    /** Maps the message's control to the alias's control through a new mapping of the preset. */
    void map (const juce::MidiMessage& message, const juce::String& presetName, const juce::String& alias)
    {
        control::ControlAddress target;
        ASSERT_TRUE (aliases.getAddressForAlias (alias, target)) << alias;
        auto preset = midi::getMidiPresetRegistry()->getByKey (presetName);
        ASSERT_NE (preset, nullptr);
        mapping::PresetParameters parameters;
        preset->deleteOptionEditors();
        preset->makePresetParameters (parameters);

        control::EventMapping mapping;
        mapping.addEvent (midi::MidiEvent (message, midi::MidiEvent::Plain));
        mapping.addCommand (control::ControlCommand (target, control::ControlAction()));
        controller->getMidiEventSet().addMapping (mapping, parameters, -1);
    }

    void play (const juce::MidiMessage& message) { zindo::test::fakeLayer().playFromThread ("20-0", { message }); }

    double pitch() const
    {
        control::ControlValue value;
        view.getValue (control::ControlAddress (1, 1, PlayerComponent::pitchValue), value);
        return value.getDouble();
    }

    control::ControlCenter centre;
    velqa::DeviceMapper mapper;
    PlayerComponent view { *deck, 1 };
    brelvox::AliasRegistry aliases;
    core::Ref<midi::MidiControllerMapping> controller;
    Commands commands;
};

TEST_F (MidiRoad, AButtonOnTheControllerStartsTheDeck)
{
    ASSERT_TRUE (loadThroughPort (track ("tone.wav")));
    startDevice();

    // PlayPause is a logic control: MIDI learn offers the holder and the toggler for it.
    map (juce::MidiMessage (0x90, 0x3c, 0x7f), "Toggler Button", "fam(Player)[0x1].PlayPause");
    ASSERT_FALSE (deck->isPlaying());

    play (juce::MidiMessage (0x90, 0x3c, 0x7f));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->isPlaying(); }, 30000));
    EXPECT_EQ (commands.count, 1);

    // The release (a note on of velocity 0) sends nothing more.
    play (juce::MidiMessage (0x90, 0x3c, 0x00));
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (commands.count, 1);
    EXPECT_TRUE (deck->isPlaying());
}

TEST_F (MidiRoad, AFaderTakesOverTheDeckControlOnlyOnceItCrossesTheValue)
{
    ASSERT_TRUE (loadThroughPort (track ("tone.wav")));
    startDevice();
    centre.resumeTakeOver();
    TakeOvers takeOvers;
    centre.addTakeOverListener (&takeOvers);

    map (juce::MidiMessage::controllerEvent (1, 7, 0), "Direct Fader/Knob", "fam(Player)[0x1].PitchValue");
    const auto before = pitch();
    ASSERT_NEAR (before, 0.5, 1e-6);

    for (const auto value : { 10, 20, 30 })
        play (juce::MidiMessage::controllerEvent (1, 7, value));

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return commands.count == 3 && ! takeOvers.told.empty(); }, 30000));
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (pitch(), before) << "far from the deck's value: nothing changes";
    ASSERT_FALSE (takeOvers.told.empty());
    EXPECT_EQ (takeOvers.told.back().first, control::ControlAddress (1, 1, PlayerComponent::pitchValue));
    EXPECT_NEAR (takeOvers.told.back().second, 30.0 / 127.0, 1e-6) << "the listeners hear where the controller is";

    // Passing over the deck's value takes it over.
    play (juce::MidiMessage::controllerEvent (1, 7, 70));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return std::abs (pitch() - 70.0 / 127.0) < 1e-6; }, 30000))
        << pitch();

    centre.removeTakeOverListener (&takeOvers);
}

} // namespace
