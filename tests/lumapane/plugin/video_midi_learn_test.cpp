// MIDI learn of the Video family's controls as the "MIDI" page does it, in the test program: the
// plug-in's controls registered on a real control centre, a MIDI controller mapping of the
// user's on a device of the in-process layer, the page's mapping tree (the event mapping
// editor) searched for the control, the row's "+" running the real learn window, and the
// program's own MIDI presets. The road through the shipped program needs an ALSA sequencer
// (program_midi_learn_road_test); this one runs on any machine with a display.

#include "VideoPluginSettingsFixture.h"

#include "FakeMidiDeviceLayer.h"
#include "control/ControlCenter.h"
#include "control/ControllerFactory.h"
#include "control/EventMappingEditor.h"
#include "control/EventMappingRows.h"
#include "mapped/PluginRegistry.h"
#include "midi/MidiControllerMapping.h"
#include "midi/MidiInputs.h"
#include "midi/MidiLearn.h"
#include "support/FakeTimerSource.h"
#include "support/MessageLoop.h"
#include "velqa/ui/settings/KeyboardPresetRegistry.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using namespace lumapane_plugin_test;
using control::ControlAddress;
using Editor = control::EventMappingEditor;

class VideoMidiLearn : public VideoPluginSettingsFixture
{
protected:
    VideoMidiLearn()
    {
        mapped::publishPlugin();
        velqa::registerMappingPresets();

        // The plug-in's controls on the centre, as the host registers them when it connects.
        plugin.registerControls (video);
        centre.registerControls (plugin);
        centre.setHead (&plugin);

        // The controller plugged in, and a controller of the user's bound to it.
        layer.addInput (pad, padId);
        midi::MidiInputs::getInstance()->scanDevices();
        folder.createDirectory();
        control::ControllerFactory::getInstance()->initialise (folder);
        control::ControllerInfo info;
        info.setField (control::ControllerInfo::model, "Mine");
        custom = control::ControllerFactory::getInstance()->createCustomController (control::ControllerFactory::midiKind, info, nullptr);
        mapping->setController (custom.get());
        mapping->getInputDevicePin().setValue (pad);

        editor.setSize (400, 600);
        editor.setControllerMapping (mapping.get());
    }

    ~VideoMidiLearn() override
    {
        editor.setControllerMapping (nullptr);
        mapping = nullptr;
        custom = nullptr;
        centre.setHead (nullptr);
        layer.clear();
        midi::MidiInputs::getInstance()->scanDevices();
        zindo::test::runMessageLoopFor (1);
        folder.deleteRecursively();
    }

    /** The knob's messages as the device's thread delivers them, then handed on by the queue. */
    void turn (std::vector<int> values)
    {
        std::vector<juce::MidiMessage> messages;
        for (const auto value : values)
            messages.push_back (juce::MidiMessage::controllerEvent (1, knob, value));
        layer.playFromThread (padId, messages);
        mapping->getQueue().handleUpdateNowIfNeeded();
    }

    /** One message of the knob, then the render thread's part: the core selects the transition
        each Transition message names on the registrar (the fixture's core only keeps them). */
    void click (int value)
    {
        core->messages.clear();
        turn ({ value });
        for (const auto& message : core->messages)
            if (message.getKind() == ControlMessage::Transition && ! message.getArgument (1).isString())
                core->getRegistrar().selectTransition ((int) message.getArgument (1));
    }

    Editor::MappingsNode* category (const juce::String& label)
    {
        for (int i = 0; i < editor.getNumSubItems(); ++i)
            if (auto* node = dynamic_cast<Editor::MappingsNode*> (editor.getSubItem (i)); node != nullptr && node->getLabel() == label)
                return node;
        return nullptr;
    }

    juce::StringArray categories()
    {
        juce::StringArray labels;
        for (int i = 0; i < editor.getNumSubItems(); ++i)
            if (auto* node = dynamic_cast<Editor::MappingsNode*> (editor.getSubItem (i)))
                labels.add (node->getLabel());
        return labels;
    }

    static constexpr std::uint8_t video = 9;
    static constexpr int knob = 21;
    const ControlAddress transitionType { video, 1, 0, 1 };
    const juce::String pad = "Learn Pad", padId = "24-0";

    zindo::test::FakeMidiDeviceLayer layer;
    zindo::test::FakeTimerSource clock;
    control::ControlCenter centre;
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("video-midi-learn-" + juce::String ((int) getpid()));
    core::Ref<control::CustomController> custom;
    core::Ref<midi::MidiControllerMapping> mapping { new midi::MidiControllerMapping (&centre, nullptr) };
    Editor editor;
};

TEST_F (VideoMidiLearn, AKnobLearnedForTheTransitionTypeRowChangesTheActiveTransition)
{
    ASSERT_TRUE (mapping->isPlugged());
    const auto all = categories();
    EXPECT_TRUE (all.contains ("Video")) << all.joinIntoString ("|");

    // The search narrows the tree to the Video family and its one row.
    editor.getSearchField().setText ("Video Transition Type", true);
    zindo::test::runMessageLoopFor (20);
    ASSERT_EQ (categories(), juce::StringArray ("Video"));
    auto* family = category ("Video");
    family->setOpen (true);
    ASSERT_EQ (family->getNumSubItems(), 1);
    EXPECT_EQ (family->getSubItem (0)->getUniqueName(), transitionType.toString() + "_id");

    // The row's "+" opens the learn window; the knob moves, OK keeps it.
    auto* node = dynamic_cast<Editor::SimpleMappingNode*> (family->getSubItem (0));
    ASSERT_NE (node, nullptr);
    auto row = node->createItemComponent();
    row->setSize (380, 20);
    juce::Button* plus = nullptr;
    for (auto* child : row->getChildren())
        if (auto* button = dynamic_cast<Editor::SimpleMappingCreateButton*> (child); button != nullptr && button->isVisible())
            plus = button;
    ASSERT_NE (plus, nullptr) << "no \"+\" on the row of a controller of the user's";

    juce::String title, learned, preset;
    bool shown = false;
    mapping->onLearnWindowShown = [&] (midi::MidiSingleEventLiveMapper& mapper) {
        juce::MessageManager::callAsync ([&] {
            shown = true;
            auto* window = mapper.getWindow();
            title = window->getName();
            turn ({ 0 });
            learned = window->getMessageText();
            if (auto current = mapper.getPresetListModel().getCurrentPreset())
                preset = current->getName();
            window->ok();
            if (mapper.getWindow() != nullptr && mapper.getWindow()->isCurrentlyModal())
                mapper.getWindow()->cancel();
        });
    };
    plus->triggerClick();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return shown && ! juce::Component::getCurrentlyModalComponent(); }, 10000));
    mapping->onLearnWindowShown = nullptr;
    row.reset();

    EXPECT_EQ (title, "MIDI control mapping for \"Video Transition Type\"");
    EXPECT_EQ (learned, "MIDI event: Channel 1 - Controller 0x15");
    EXPECT_EQ (preset, "Inc.-Dec. Integer Fader/Knob") << "the first preset for a controller on an integer control";
    EXPECT_EQ (mapping->getMidiEventSet().countMappings (mapping->getMidiEventSet().makeMappingFor (transitionType)), 1);

    // The knob, an endless encoder, steps the active transition: the preset reads 0 to 63 as 1 to 64
    // steps forward and 64 to 127 as 1 to 64 back.
    ASSERT_EQ (plugin.integerGetter<1>(), 1) << "the active list starts on entry 0";
    const auto first = core->getRegistrar().getSelectedTransitionUri();
    for (const auto value : { 0, 0, 0, 64 })
        click (value);
    EXPECT_EQ (plugin.integerGetter<1>(), 3);
    EXPECT_EQ (core->getRegistrar().getSelectedTransitionIndex(), 2);
    EXPECT_NE (core->getRegistrar().getSelectedTransitionUri(), first);

    // Back past the first entry wraps to the last.
    for (const auto value : { 64, 64, 64 })
        click (value);
    EXPECT_EQ (core->getRegistrar().getSelectedTransitionIndex(),
               core->getRegistrar().getNumItems (video::DataSourceRegistrar::transitions) - 1);
}

} // namespace
