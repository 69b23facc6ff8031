#include "MidiFixture.h"
#include "control/ControlCenter.h"
#include "core/OutsideXml.h"
#include "support/MidiPresets.h"
#include "support/TestAliases.h"
#include "control/ControllerFactory.h"
#include "control/ModifierState.h"
#include "midi/MidiControllerList.h"
#include "midi/MidiSetup.h"

#include <list>

namespace
{

using namespace zindo::test;
using midi::MidiEvent;

const control::ControlAddress shift = control::ControlAddress::makeModifier (1);

struct StateCounter final : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState&) override { ++states; }
    int states = 0;
};

/** A control centre with one logic modifier, and the documents of controllers. */
struct MidiMappingTest : MidiTest
{
    MidiMappingTest()
    {
        aliases.registerAlias ("fam(Mixer).Fader", fader);
        zindo::test::registerProgramMidiPresets();
        control::ModifierState::clearLayout();
        control::ModifierState::defineModifierKind (1, control::ModifierState::logicKind);
        centre.defineModifier (1, "shift", "Shift", control::ControlValue::logicType);
        centre.addStateChangeListener (&published);
    }
    ~MidiMappingTest() override
    {
        centre.removeStateChangeListener (&published);
        control::ModifierState::clearLayout();
    }

    void toggleShift() { centre.perform (control::ControlCommand (shift, control::ControlAction::getToggleLogic()), control::Modifiers()); }
    bool shiftIsOn()
    {
        control::ControlValue value;
        centre.getValue (shift, value);
        return value.getLogic();
    }

    /** A built-in MIDI controller (the text stays alive with the test). */
    core::Ref<control::Controller> controller (const juce::String& pcDevice, const juce::String& hiRes = {},
                                               const juce::String& macDevice = {})
    {
        const auto id = juce::String (++ids);
        texts.push_back ("<main><version major=\"1\" minor=\"0\"/><controller kind=\"midi\"><id ID=\"" + id
                         + "\"/><properties Model=\"M" + id + "\" Manufacturer=\"X\" PCDevice=\"" + pcDevice
                         + "\" MacDevice=\"" + macDevice + "\" HiRes=\"" + hiRes
                         + "\"/><icon/><mappings><input-mappings/><output-mappings/></mappings></controller></main>");
        const auto& text = texts.back();
        return control::ControllerFactory::createBuiltinController (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    /** One lamp: note 0x10 on channel 1, lit by the fader's value. */
    void readFeedback (midi::MidiControllerMapping& mapping)
    {
        const auto document = core::readXml (R"(<output-mappings><mapping><control alias="fam(Mixer).Fader" value="%"/>)"
                                             R"(<midi type="Note" parameter="0x10" channel="1"/></mapping></output-mappings>)");
        mapping.getMidiOutSet().readXml (*document.root, &aliases);
    }

    control::ControlCenter centre;
    StateCounter published;
    std::list<juce::String> texts;
    int ids = 0;
    const control::ControlAddress fader { 2, 1, 5 };
    zindo::test::TestAliases aliases;
};

TEST_F (MidiMappingTest, ModifiersStampNotesButNotTheirOwnEvents)
{
    plugIn ("Ctl", "20-0");
    core::Ref<midi::MidiControllerMapping> mapping (new midi::MidiControllerMapping (&centre, nullptr));
    auto recorder = std::make_unique<PinRecorder> (mapping->getEventOutputPin());
    auto& delivered = *recorder;
    mapping->getInputDevicePin().setValue ("Ctl");

    // Pressed under the shift, released after it: both halves carry it.
    toggleShift();
    layer().playFromThread ("20-0", { noteOn (0x30, 100) });
    mapping->getQueue().handleUpdateNowIfNeeded();
    toggleShift();
    layer().playFromThread ("20-0", { juce::MidiMessage (0x80, 0x30, 0), noteOn (0x31, 100) });
    mapping->getQueue().handleUpdateNowIfNeeded();
    ASSERT_EQ (delivered.events.size(), 3u);
    EXPECT_EQ (delivered.events[0].getModifiers(), 1u);
    EXPECT_EQ (delivered.events[1].getModifiers(), 1u);
    EXPECT_EQ (delivered.events[2].getModifiers(), 0u);

    // The note that drives the shift is never stamped with it.
    control::EventMapping shiftMapping;
    shiftMapping.addEvent (MidiEvent (0x90020u));
    shiftMapping.addCommand (control::ControlCommand (shift, control::ControlAction()));
    mapping->getMidiEventSet().addMapping (
        shiftMapping, mapping::PresetParameters (zindo::test::midiPresetNamed ("Direct Modifier Button").get()), -1);
    ASSERT_TRUE (mapping->getMidiEventSet().isModifierEvent (MidiEvent (0x90020u)));
    toggleShift();
    ASSERT_TRUE (shiftIsOn());
    layer().playFromThread ("20-0", { noteOn (0x20, 100), noteOn (0x31, 100) });
    mapping->getQueue().handleUpdateNowIfNeeded();
    ASSERT_EQ (delivered.events.size(), 5u);
    EXPECT_EQ (delivered.events[3].getModifiers(), 0u);
    EXPECT_EQ (delivered.events[4].getModifiers(), 1u);

    // A modifier that no event drives any more is reset when the mappings change.
    mapping->getMidiEventSet().removeMapping (shiftMapping, -1);
    EXPECT_FALSE (shiftIsOn());

    // A mapping that is gone hears no modifier changes any more.
    recorder.reset();
    mapping = nullptr;
    toggleShift();
}

TEST_F (MidiMappingTest, FeedbackLeavesOnlyWhileEnabledAndPlugged)
{
    plugIn ("Ctl", "20-0");
    layer().addOutput ("Ctl", "20-0");
    core::Ref<midi::MidiControllerMapping> mapping (new midi::MidiControllerMapping (&centre, nullptr));
    readFeedback (*mapping);
    const control::ControlState state (fader, control::ControlValue::makeNormal (1.0));
    auto sentCount = [this] { return layer().getSent ("20-0").size(); };

    mapping->getInputDevicePin().setValue ("Ctl");
    mapping->getOutputDevicePin().setValue ("Ctl");
    mapping->forwardState (state);
    runMessageLoopFor (20);
    EXPECT_EQ (sentCount(), 0u) << "output not enabled";

    // Switching output on republishes every output state once, and the controller hears
    // "Startup": here the all-off messages of its one lamp.
    const auto before = published.states;
    centre.refreshOutputs();
    const auto perRefresh = published.states - before;
    ASSERT_GT (perRefresh, 0);
    mapping->getOutputEnablingPin().setValue (true);
    EXPECT_EQ (published.states - before, 2 * perRefresh);
    EXPECT_TRUE (mapping->getEnabler().getOutEnabledPin().getValue());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return sentCount() == 1; }));
    EXPECT_EQ (layer().getSent ("20-0")[0].getVelocity(), 0);

    mapping->forwardState (state);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return sentCount() == 2; }));
    const auto lit = layer().getSent ("20-0")[1];
    EXPECT_EQ (lit.getRawDataSize(), 3);
    EXPECT_EQ (lit.getRawData()[0], 0x90);
    EXPECT_EQ (lit.getRawData()[1], 0x10);
    EXPECT_EQ (lit.getRawData()[2], 0x7f);

    // Unplugged: no feedback to a vanished controller, though output stays enabled.
    mapping->markUnplugged();
    EXPECT_FALSE (mapping->getEnabler().getOutEnabledPin().getValue());
    mapping->forwardState (state);
    runMessageLoopFor (20);
    EXPECT_EQ (sentCount(), 2u);
    mapping->getInputDevicePin().setValue ("Ctl");
    EXPECT_TRUE (mapping->getEnabler().getOutEnabledPin().getValue());

    // A refused send is sent again, in order, shortly after.
    layer().refuseSends (1);
    mapping->forwardState (state);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return sentCount() == 3; }));

    // Switching output off republishes nothing; "Shutdown" leaves, then nothing more.
    const auto whileOn = published.states;
    mapping->getOutputEnablingPin().setValue (false);
    EXPECT_EQ (published.states, whileOn);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! mapping->getEnabler().getOutEnabledPin().getValue(); }));
    ASSERT_EQ (sentCount(), 4u) << "the Shutdown messages left before the output closed";
    EXPECT_EQ (layer().getSent ("20-0")[3].getVelocity(), 0);
    mapping->forwardState (state);
    runMessageLoopFor (20);
    EXPECT_EQ (sentCount(), 4u);
}

TEST_F (MidiMappingTest, TheHiResChoiceIsKeptWithTheController)
{
    plugIn ("Ctl", "20-0");
    core::Ref<midi::MidiControllerMapping> mapping (new midi::MidiControllerMapping (&centre, nullptr));
    mapping->getInputDevicePin().setValue ("Ctl");

    auto hiResController = controller ("Ctl", "on");
    mapping->setController (hiResController.get());
    EXPECT_TRUE (mapping->getHiResPin().getValue());
    EXPECT_TRUE (inputs().find ("Ctl")->isHiRes());

    mapping->getHiResPin().setValue (false);
    EXPECT_EQ (hiResController->getDocument().getInfo().getField (control::ControllerInfo::hiRes), "off");
    mapping->getHiResPin().setValue (true);
    EXPECT_EQ (hiResController->getDocument().getInfo().getField (control::ControllerInfo::hiRes), "on");

    // A new controller: hi-res off, and the control centre republishes for its lights.
    const auto before = published.states;
    centre.refreshOutputs();
    const auto perRefresh = published.states - before;
    auto plain = controller ("Ctl");
    mapping->setController (plain.get());
    EXPECT_FALSE (mapping->getHiResPin().getValue());
    EXPECT_EQ (published.states - before, 2 * perRefresh);

    // The device's pairs come from the input set's table.
    const auto table = core::readXml (R"(<input-mappings><fourteenBitsMidiTable channel="1">)"
                                      R"(<pair msb="7" lsb="39" reverseOrder="1"/></fourteenBitsMidiTable></input-mappings>)");
    mapping->getMidiEventSet().readXml (*table.root, nullptr);
    mapping->getHiResPin().setValue (true);
    mapping->getInputEnablingPin().setValue (true);
    RecordingInput listener;
    inputs().addListener ("Ctl", &listener);
    layer().playFromThread ("20-0", { cc (1, 0, 1), cc (1, 7, 1) });
    const auto events = listener.take();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].getKind(), MidiEvent::Plain) << "standard pairs gone";
    EXPECT_EQ (events[1].getKind(), MidiEvent::Plain) << "reversed";
    inputs().removeListener ("Ctl", &listener);

    // A device that comes back is a new input: it gets the table again when it is plugged.
    layer().removeInput ("20-0");
    inputs().scanDevices();
    mapping->markUnplugged();
    plugIn ("Ctl", "23-0");
    mapping->getInputDevicePin().setValue ("Ctl");
    inputs().addListener ("Ctl", &listener);
    layer().playFromThread ("23-0", { cc (1, 0, 1), cc (1, 32, 1) });
    for (const auto& event : listener.take())
        EXPECT_EQ (event.getKind(), MidiEvent::Plain);
    inputs().removeListener ("Ctl", &listener);
}

//==================================================================================================
struct MidiSetupTest : MidiMappingTest
{
    MidiSetupTest()
    {
        // The set-up follows the inputs during these tests only.
        inputs().getInputsPin().connect (&setup().getMidiInputsPin());
        setup().setControlCenter (&centre);
        clearMappings();
    }
    ~MidiSetupTest() override
    {
        clearMappings();
        inputs().getInputsPin().disconnect (&setup().getMidiInputsPin());
        setup().setControlCenter (nullptr);
        midi::deleteControllerList();
    }
    static midi::MidiSetup& setup() { return *midi::MidiSetup::getInstance(); }
    static void clearMappings()
    {
        while (setup().getNumControllerMappings() > 0)
            setup().removeControllerMapping (setup().getControllerMapping (0).get());
    }
    ChangeCounter changes { setup().getChangeTrigger() };
};

TEST_F (MidiSetupTest, NewDevicesGetMappingsWithTheirControllers)
{
    auto* list = midi::registerMidiControllers ({}, false);
    auto ctl = controller ("Ctl");
    list->add (ctl.get(), false, false, false);

    layer().addInput ("Ctl (2)", "20-0");
    layer().addInput ("Ctl (02)", "21-0");
    layer().addOutput ("Ctl (2) out", "20-1");
    inputs().scanDevices();

    ASSERT_EQ (setup().getNumControllerMappings(), 2);
    auto second = setup().findControllerMapping ("Ctl (2)");
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getController().get(), ctl.get());
    EXPECT_EQ (setup().findControllerMapping ("Ctl (02)")->getController(), nullptr);
    EXPECT_TRUE (second->isPlugged());
    EXPECT_EQ (second->getOutputDevicePin().getValue(), "Ctl (2) out") << "the output of the same hardware";
    EXPECT_EQ (setup().findControllerMapping ("Ctl (02)")->getOutputDevicePin().getValue(), "Ctl (02)");
    EXPECT_TRUE (second->getInputEnablingPin().getValue());
    EXPECT_TRUE (second->getOutputEnablingPin().getValue());
    EXPECT_FALSE (second->getHiResPin().getValue());
    EXPECT_TRUE (layer().isOpen ("20-0"));

    // The changes reach the settings views.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return changes.count > 0; }));

    // Published states reach every mapping's feedback.
    layer().addOutput ("Ctl (2) out", "20-1");
    readFeedback (*second);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return second->getInvoker().isOpen(); }));
    setup().controlStateChanged (control::ControlState (fader, control::ControlValue::makeNormal (1.0)));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return layer().getSent ("20-1").size() == 1; }));

    // The device events reach every output set: "Shutdown" with flush leaves at once.
    setup().sendEventSet ("Shutdown", true);
    EXPECT_EQ (second->getInvoker().getMidiBufferPin().getBuffer().getNumEvents(), 1);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return layer().getSent ("20-1").size() == 2; }));
    EXPECT_EQ (layer().getSent ("20-1")[1].getVelocity(), 0);
}

TEST_F (MidiSetupTest, UnpluggedDevicesKeepTheirMappingsAndComeBack)
{
    auto* list = midi::registerMidiControllers ({}, false);
    auto ctl = controller ("Ctl");
    list->add (ctl.get(), false, false, false);

    core::Ref<midi::MidiControllerMapping> tablet (new midi::MidiControllerMapping (&centre, nullptr));
    tablet->getInputDevicePin().setValue ("KRELIX");
    setup().addControllerMapping (tablet);

    plugIn ("Ctl", "20-0");
    auto mapping = setup().findControllerMapping ("Ctl");
    ASSERT_NE (mapping, nullptr);
    ASSERT_TRUE (layer().isOpen ("20-0"));

    layer().removeInput ("20-0");
    inputs().scanDevices();
    EXPECT_FALSE (mapping->isPlugged());
    EXPECT_TRUE (tablet->isPlugged());
    EXPECT_FALSE (layer().isOpen ("20-0"));

    plugIn ("Ctl", "22-0");
    EXPECT_EQ (setup().findControllerMapping ("Ctl"), mapping);
    EXPECT_EQ (mapping->getController().get(), ctl.get());
    EXPECT_TRUE (mapping->isPlugged());
    EXPECT_TRUE (layer().isOpen ("22-0")) << "attached again";
    EXPECT_EQ (setup().getNumControllerMappings(), 2);

    // The first mapping of a name wins.
    core::Ref<midi::MidiControllerMapping> other (new midi::MidiControllerMapping (&centre, nullptr));
    other->getInputDevicePin().setValue ("Ctl");
    setup().addControllerMapping (other);
    EXPECT_EQ (setup().findControllerMapping ("Ctl"), mapping);
    EXPECT_EQ (setup().getNumControllerMappings(), 2);

    // Removing fires the trigger before it returns.
    const auto fired = changes.count;
    setup().removeControllerMapping (mapping.get());
    EXPECT_EQ (changes.count, fired + 1);
    EXPECT_EQ (setup().findControllerMapping ("Ctl"), nullptr);
}

TEST_F (MidiSetupTest, NoMappingBeyondTheLimit)
{
    midi::MidiSetup::setControllerSlotCount (2);
    EXPECT_EQ (midi::MidiSetup::getMappingLimit(), 3);
    midi::MidiSetup::setControllerSlotCount (8);
    for (int i = 0; i < 10; ++i)
        layer().addInput ("Ctl " + juce::String (i), juce::String (30 + i) + "-0");
    inputs().scanDevices();

    EXPECT_EQ (setup().getNumControllerMappings(), 9);
    EXPECT_EQ (setup().findControllerMapping ("Ctl 9"), nullptr);
}

TEST_F (MidiSetupTest, TheProgramsControllerListHoldsItsDescriptions)
{
    EXPECT_TRUE (midi::addMidiControllers ({}, false).empty());
    EXPECT_EQ (midi::getControllerList(), nullptr);

    auto text = [] (const char* id, const char* model, const char* device) {
        return juce::String ("<main><version major=\"1\" minor=\"0\"/><controller kind=\"midi\"><id ID=\"") + id
               + "\"/><properties Model=\"" + model + "\" Manufacturer=\"X\" PCDevice=\"" + device
               + "\"/><icon/><mappings><input-mappings/><output-mappings/></mappings></controller></main>";
    };
    static const juce::String first = text ("1", "A", "Deck A"), second = text ("2", "B", "Deck B"), third = text ("3", "A", "Deck A2");
    auto doc = [] (const juce::String& s) { return midi::MappingDocumentText { s.toRawUTF8(), (int) s.getNumBytesAsUTF8() }; };

    auto* list = midi::registerMidiControllers ({ doc (first), doc (second), { nullptr, 0 } }, false);
    ASSERT_EQ (list, midi::getControllerList());
    ASSERT_EQ (list->getNumControllers (true), 2);
    EXPECT_NE (list->findByName ("Deck B"), nullptr);

    // Brought later: placed with the controller of the same model (the list puts it first).
    const auto made = midi::addMidiControllers ({ doc (third) }, false);
    ASSERT_EQ (made.size(), 1u);
    EXPECT_EQ (list->indexOf (made[0].get()), 0);
    EXPECT_EQ (list->getNumControllers (true), 3);

    midi::deleteControllerList();
    EXPECT_EQ (midi::getControllerList(), nullptr);
}

TEST_F (MidiSetupTest, ControllersAreFoundByDeviceName)
{
    midi::MidiControllerList empty;
    EXPECT_EQ (empty.findByName ("Ctl"), nullptr);

    midi::MidiControllerList list;
    auto exact = controller (" Deck (2) ");
    auto plain = controller ("Deck");
    auto mac = controller ("Windows Name", {}, "Launch Control");
    list.add (exact.get(), false, false, false);
    list.add (plain.get(), false, false, false);
    list.add (mac.get(), false, false, false);

    EXPECT_EQ (list.findByName ("Deck (2)"), exact.get()) << "the full name first";
    EXPECT_EQ (list.findByName ("Deck (3)"), exact.get()) << "then without the number, in list order";
    EXPECT_EQ (list.findByName ("Deck"), plain.get());
    EXPECT_EQ (list.findByName ("Deck (03)"), nullptr);
    EXPECT_EQ (list.findByName ("Deck MIDI 1"), exact.get()) << "ALSA's port names";
    EXPECT_EQ (list.findByName ("Launch Control MIDI 2"), mac.get());
    EXPECT_EQ (list.findByName ("deck"), nullptr);
    EXPECT_EQ (list.findByName (" MIDI 1"), nullptr);

    EXPECT_EQ (midi::MidiControllerList::normaliseName ("A (12)"), "A");
    EXPECT_EQ (midi::MidiControllerList::normaliseName ("A (x)"), "A (x)");
    EXPECT_EQ (midi::MidiControllerList::normaliseName ("A (-1)"), "A (-1)");
}

TEST_F (MidiSetupTest, InputsPairWithTheOutputOfTheSameHardware)
{
    layer().addInput ("Card MIDI 1", "24-0");
    layer().addInput ("Lonely", "25-0");
    layer().addInput ("Duplex", "26-0");
    layer().addOutput ("Other", "27-0");
    layer().addOutput ("Card MIDI 2", "24-1");
    layer().addOutput ("Duplex out", "26-0");
    auto& devices = midi::MidiDeviceLayer::get();
    EXPECT_EQ (devices.getOutputNameFor ("Card MIDI 1"), "Card MIDI 2");
    EXPECT_EQ (devices.getOutputNameFor ("Duplex"), "Duplex out");
    EXPECT_EQ (devices.getOutputNameFor ("Lonely"), "Lonely");
    EXPECT_EQ (devices.getOutputNameFor ("Unknown"), "Unknown");
}

} // namespace
