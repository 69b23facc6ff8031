#include "control/CommandChips.h"
#include "mapped/Plugin.h"
#include "mapped/PluginRegistry.h"
#include "midi/MidiEvent.h"

#include <gtest/gtest.h>

namespace
{

/** A chip made by the registry, its pins reached by name. */
struct Made
{
    explicit Made (const char* className) : wrapper (mapped::getPlugin().createChip (className)), chip (wrapper->getControlChip()) {}

    template <class Pin>
    Pin& in (const char* name) const
    {
        auto* pin = dynamic_cast<Pin*> (chip->findInput (name));
        EXPECT_NE (pin, nullptr) << name;
        return *pin;
    }
    template <class Pin>
    Pin& out (const char* name) const
    {
        auto* pin = dynamic_cast<Pin*> (chip->findOutput (name));
        EXPECT_NE (pin, nullptr) << name;
        return *pin;
    }

    core::Ref<mapped::Chip> wrapper;
    mapping::Chip* chip;
};

struct Counter final : mapping::ChipPinListener
{
    explicit Counter (mapping::ChipPin& p) : pin (p) { pin.addListener (this); }
    ~Counter() override { pin.removeListener (this); }
    void chipPinChanged (mapping::ChipPin*) override { ++count; }
    mapping::ChipPin& pin;
    int count = 0;
};

TEST (ChipRegistry, HoldsTheSeventyClassesOfThePresetGraphs)
{
    auto& plugin = mapped::getPlugin();
    const auto& names = plugin.getClassNames();
    ASSERT_EQ (names.size(), 70);
    EXPECT_EQ (names[0], "ActionTrigger");
    EXPECT_EQ (names[names.size() - 1], "SyncedInputsSwitchCommand");

    for (int i = 1; i < names.size(); ++i)
        EXPECT_LT (names[i - 1], names[i]) << "ascending character order";

    EXPECT_EQ (plugin.getNumClasses(), 70);

    // Each class answers its own name (the nullary trigger under its class's name) and makes a
    // control chip of its own per chip.
    for (const auto& name : names)
    {
        const core::Ref<mapped::Chip> chip (plugin.createChip (name)), other (plugin.createChip (name));
        ASSERT_NE (chip, nullptr) << name;
        EXPECT_EQ (chip->getClassName(), name == "ActionTrigger" ? juce::String ("NullaryActionTrigger") : name);
        ASSERT_NE (chip->getControlChip(), nullptr) << name;
        EXPECT_NE (chip->getControlChip(), other->getControlChip()) << name;
        const core::Ref<mapped::Chip> copy (chip->clone());
        EXPECT_EQ (copy->getClassName(), chip->getClassName());
        EXPECT_NE (copy->getControlChip(), chip->getControlChip()) << "a clone starts from the defaults";
    }

    EXPECT_EQ (plugin.createChip ("logicOn"), nullptr) << "names are case-sensitive";
    EXPECT_EQ (plugin.createChip ("TestChip"), nullptr);

    // A plain wrapper shares its control chip and names no class.
    const core::Ref<mapping::Chip> control (new mapping::LogicOn());
    const core::Ref<mapped::Chip> plain (new mapped::Chip (control.get()));
    const core::Ref<mapped::Chip> shared (plain->clone());
    EXPECT_EQ (plain->getClassName(), "Unregistered Class");
    EXPECT_EQ (shared->getControlChip(), control.get());
}

TEST (ChipRegistry, EachChipIsNew)
{
    Made first ("LogicOn"), second ("LogicOn");
    Counter fired (first.out<mapping::TriggerPin> ("output"));
    Counter other (second.out<mapping::TriggerPin> ("output"));
    first.in<mapping::LogicPin> ("input").setValue (true);
    second.in<mapping::LogicPin> ("input").setValue (false);
    second.in<mapping::LogicPin> ("input").setValue (true);
    EXPECT_EQ (fired.count, 1);
    EXPECT_EQ (other.count, 1) << "each remembers its own input";
}

TEST (ChipTemplates, SwitchesPassTheChosenSide)
{
    // "on" off: "inputOn" passes nothing, and turning "on" on passes nothing either.
    Made logic ("SwitchLogic");
    Counter passed (logic.out<mapping::LogicPin> ("output"));
    EXPECT_TRUE (logic.in<mapping::LogicPin> ("on").getValue()) << "on by default";
    logic.in<mapping::LogicPin> ("on").setValue (false);
    logic.in<mapping::LogicPin> ("inputOn").setValue (true);
    logic.in<mapping::LogicPin> ("on").setValue (true);
    EXPECT_EQ (passed.count, 0);
    logic.in<mapping::LogicPin> ("inputOn").setValue (true);
    EXPECT_EQ (passed.count, 1);

    Made trigger ("SwitchTrigger");
    Counter fired (trigger.out<mapping::TriggerPin> ("output"));
    trigger.in<mapping::TriggerPin> ("inputOn").fire();
    trigger.in<mapping::TriggerPin> ("inputOff").fire();
    trigger.in<mapping::TriggerPin> ("inputOn").fire();
    EXPECT_EQ (fired.count, 2);

    Made inverse ("SwitchInvLogic");
    Counter on (inverse.out<mapping::LogicPin> ("outputOn"));
    Counter off (inverse.out<mapping::LogicPin> ("outputOff"));
    inverse.in<mapping::LogicPin> ("input").setValue (true);
    inverse.in<mapping::LogicPin> ("on").setValue (false);
    inverse.in<mapping::LogicPin> ("input").setValue (false);
    EXPECT_EQ (on.count, 1);
    EXPECT_EQ (off.count, 1);

    Made integer ("SwitchInteger");
    integer.in<mapping::IntPin> ("inputOn").setValue (42);
    EXPECT_EQ (integer.out<mapping::IntPin> ("output").getValue(), 42);
}

TEST (ChipTemplates, TheSyncedSwitchWaitsForSelectorAndValue)
{
    Made synced ("SyncedInputsSwitchCommand");
    Counter passed (synced.out<control::ControlCommandPin> ("output"));
    const control::ControlCommand command (control::ControlAddress (1, 1, 7), control::ControlAction::getTrigger());
    auto& inputOn = synced.in<control::ControlCommandPin> ("inputOn");
    auto& on = synced.in<mapping::LogicPin> ("on");

    inputOn.setCommand (command, true);
    inputOn.setCommand (command, true);
    EXPECT_EQ (passed.count, 0);
    on.setValue (true);
    EXPECT_EQ (passed.count, 1) << "at the change of on";
    EXPECT_EQ (synced.out<control::ControlCommandPin> ("output").getCommand().toString(), command.toString());
    inputOn.setCommand (command, true);
    EXPECT_EQ (passed.count, 1) << "a value alone forwards nothing";

    Made again ("SyncedInputsSwitchCommand");
    Counter later (again.out<control::ControlCommandPin> ("output"));
    again.in<mapping::LogicPin> ("on").setValue (true);
    EXPECT_EQ (later.count, 0);
    again.in<control::ControlCommandPin> ("inputOff").setCommand (command, true);
    EXPECT_EQ (later.count, 1) << "at the value, the input that on chooses";
}

TEST (ChipTemplates, GatesPassOnDemand)
{
    Made gate ("GateIntegerValue");
    Counter passed (gate.out<mapping::IntPin> ("outgoing"));
    auto& incoming = gate.in<mapping::IntPin> ("incoming");
    incoming.setValue (5);
    EXPECT_EQ (passed.count, 0);
    gate.in<mapping::TriggerPin> ("clone").fire();
    EXPECT_EQ (passed.count, 1);
    EXPECT_EQ (gate.out<mapping::IntPin> ("outgoing").getValue(), 5);

    gate.in<mapping::LogicPin> ("forwardNoTraverse").setValue (true);
    EXPECT_EQ (passed.count, 1) << "no traverse";
    incoming.setValue (6);
    EXPECT_EQ (passed.count, 2);

    Made doubleGate ("GateDoubleValue");
    doubleGate.in<mapping::DoublePin> ("incoming").setValue (0.25);
    doubleGate.in<mapping::LogicPin> ("forward").setValue (true);
    EXPECT_EQ (doubleGate.out<mapping::DoublePin> ("outgoing").getValue(), 0.25) << "turning forward on passes at once";
}

TEST (ChipTemplates, ToTriggerFiresOnEveryChange)
{
    Made normal ("NormalToTrigger");
    Counter fired (normal.out<mapping::TriggerPin> ("output"));
    normal.in<mapping::NormalPin> ("input").setValue (0.5);
    normal.in<mapping::NormalPin> ("input").setValue (0.5);
    EXPECT_EQ (fired.count, 2);

    Made midi ("MidiEventToTrigger");
    Counter events (midi.out<mapping::TriggerPin> ("output"));
    midi.in<midi::MidiEventPin> ("input").setEvent (midi::MidiEvent (0x9003cu));
    EXPECT_EQ (events.count, 1);
}

TEST (ChipRegistry, ControlChipsThroughTheRegistry)
{
    auto feed = [] (const char* className, const char* inputName, std::vector<int> inputs) {
        Made made (className);
        std::vector<int> outputs;
        auto& output = made.out<mapping::IntPin> ("output");
        for (auto value : inputs)
        {
            if (auto* small = dynamic_cast<mapping::UnsignedCharPin*> (made.chip->findInput (inputName)))
                small->setValue ((unsigned char) value);
            else
                made.in<mapping::IntPin> (inputName).setValue (value);
            outputs.push_back (output.getValue());
        }
        return outputs;
    };

    EXPECT_EQ (feed ("MidiValueWrappingDifferenciation", "input", { 120, 125, 2 }), (std::vector<int> { 120, 5, 5 }));
    EXPECT_EQ (feed ("MidiValueWrappingDifferenciation", "input", { 10, 12, 11 }), (std::vector<int> { 10, 2, -1 }));
    EXPECT_EQ (feed ("IntegerDifferenciation", "input", { 5, 3 }), (std::vector<int> { 5, -2 }));

    Made incDec ("NormalMapToIncDecSelector");
    incDec.in<mapping::NormalPin> ("input").setValue (0.75);
    EXPECT_EQ (incDec.out<mapping::IntPin> ("decOutput").getValue(), 32);

    Made round ("RoundDoubleToInteger");
    for (const auto& [in, out] : std::vector<std::pair<double, int>> { { 2.5, 2 }, { 3.5, 4 }, { -2.5, -2 } })
    {
        round.in<mapping::DoublePin> ("input").setValue (in);
        EXPECT_EQ (round.out<mapping::IntPin> ("output").getValue(), out) << in;
    }

    juce::MessageManager::getInstance();
    Made metronom ("Metronom");
    Counter beats (metronom.out<mapping::TriggerPin> ("Trigger"));
    metronom.in<mapping::TriggerPin> ("Start").fire();
    Made countdown ("Countdown");
    Counter expired (countdown.out<mapping::TriggerPin> ("Trigger"));
    ASSERT_TRUE (countdown.chip->findInput ("TimeOut")->setFromText ("0", false));
    countdown.in<mapping::TriggerPin> ("Start").fire();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (beats.count, 0) << "Repeat Time 0";
    EXPECT_EQ (expired.count, 0) << "TimeOut 0";
}

} // namespace

namespace
{

struct EngineTest : ::testing::Test
{
    EngineTest() : engine (static_cast<mapped::Engine*> (mapped::getPlugin().createEngine())) {}
    ~EngineTest() override { mapped::getPlugin().destroyEngine (engine); }
    mapped::Engine* engine;
};

TEST_F (EngineTest, BuildsObjectsAndAnswersForThem)
{
    EXPECT_FALSE (engine->createObject ("NoSuchClass", 7));
    EXPECT_EQ (engine->getObjectChip (7), nullptr);

    ASSERT_TRUE (engine->createObject ("ActionTrigger", 1));
    EXPECT_EQ (engine->getObjectClassName (1), "NullaryActionTrigger");
    ASSERT_TRUE (engine->createObject ("NormalInvert", 2));
    ASSERT_TRUE (engine->createObject ("NormalMap", 3));
    ASSERT_TRUE (engine->createObject ("MidiEventFilter", 4));
    EXPECT_EQ (engine->getObjectClassName (2), "NormalInvert");

    // Ports from text: inputs only, and only texts the pin takes.
    EXPECT_TRUE (engine->setPortValue (2, "input", "0.25", false));
    EXPECT_FALSE (engine->setPortValue (2, "output", "0.25", false));
    EXPECT_FALSE (engine->setPortValue (2, "input", "1.5", false));
    EXPECT_FALSE (engine->setPortValue (9, "input", "0.5", false));
    juce::String text;
    ASSERT_TRUE (engine->getPortValue (2, "input", text));
    EXPECT_EQ (text, "0.25");
    ASSERT_TRUE (engine->getPortValue (2, "output", text)) << "falls back to the output";
    EXPECT_FALSE (engine->getPortValue (2, "nothing", text));

    // Connections: once each, by output and input names; an input takes several wires.
    EXPECT_FALSE (engine->takesOneConnectionPerInput());
    EXPECT_TRUE (engine->connect (2, "output", 3, "input"));
    EXPECT_FALSE (engine->connect (2, "output", 3, "input"));
    EXPECT_FALSE (engine->connect (2, "input", 3, "output")) << "swapped names";
    EXPECT_FALSE (engine->connect (2, "output", 4, "incoming")) << "kinds that do not match";
    EXPECT_TRUE (engine->disconnect (2, "output", 3, "input"));
    EXPECT_FALSE (engine->disconnect (2, "output", 3, "input")) << "not connected any more";
    EXPECT_FALSE (engine->disconnect (2, "output", 9, "input"));
    EXPECT_TRUE (engine->connect (2, "output", 3, "input"));
    ASSERT_TRUE (engine->createObject ("NormalInvert", 5));
    EXPECT_TRUE (engine->connect (5, "output", 3, "input"));
    engine->setPortValue (2, "input", "0.25", true);
    EXPECT_FLOAT_EQ ((float) static_cast<mapping::NormalPin*> (engine->getObjectChip (3)->findOutput ("output"))->getValue(), 0.75f);
    engine->setPortValue (5, "input", "0.5", true);
    EXPECT_FLOAT_EQ ((float) static_cast<mapping::NormalPin*> (engine->getObjectChip (3)->findOutput ("output"))->getValue(), 0.5f);

    // Ports: inputs then outputs, each in name order; kinds trigger, logic, choice, other.
    graph_plugin::PortDescriptions ports;
    engine->describePorts (4, ports);
    juce::StringArray names;
    for (int i = 0; i < ports.size(); ++i)
        names.add (ports[i].name);
    EXPECT_EQ (names, juce::StringArray ({ "Command", "Id", "Value", "ignore Id", "ignore Value", "incoming", "outgoing" }));
    EXPECT_EQ (ports[0].kind, graph_plugin::PortDescriptions::enumeration);
    EXPECT_EQ (ports[0].values, juce::StringArray ({ "Note", "Note OFF", "Note ON", "CC" }));
    EXPECT_EQ (ports[3].kind, graph_plugin::PortDescriptions::logic);
    EXPECT_EQ (ports[1].kind, graph_plugin::PortDescriptions::value);
    EXPECT_EQ (ports[6].direction, graph_plugin::PortDescriptions::output);
    ASSERT_TRUE (engine->createObject ("MidiEventGenerator", 6));
    engine->describePorts (6, ports);
    EXPECT_EQ (ports[0].kind, graph_plugin::PortDescriptions::trigger);

    EXPECT_EQ (engine->getNumCommands(), 1);
    EXPECT_EQ (engine->getCommandName (0), "Save Graph");
    EXPECT_EQ (engine->getCommandName (1), "");

    engine->removeObject (2);
    EXPECT_EQ (engine->getObjectChip (2), nullptr);
}

} // namespace

namespace
{

TEST (GraphPluginHolder, MakesANewPluginOnlyForAnotherFolder)
{
    auto* holder = mapped::GraphPluginHolder::getInstance();
    const auto programFolder = mapped::GraphPluginHolder::getProgramFolder();
    auto* first = holder->getPlugin (programFolder);
    EXPECT_EQ (holder->getPlugin (programFolder), first);
    EXPECT_EQ (&mapped::getPlugin(), first) << "the program's plug-in is the holder's";

    auto* other = holder->getPlugin (programFolder.getChildFile ("elsewhere"));
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (holder->getPlugin (programFolder.getChildFile ("elsewhere")), other);
    EXPECT_EQ (other->getNumLiveEngines(), 0);

    // An engine still out keeps its plug-in alive when the holder moves on.
    auto* engine = other->createEngine();
    EXPECT_EQ (other->getNumLiveEngines(), 1);
    holder->getPlugin (programFolder);
    EXPECT_TRUE (static_cast<mapped::Engine*> (engine)->createObject ("LogicOn", 1));
    other->destroyEngine (engine);
    EXPECT_EQ (other->getNumLiveEngines(), 0);
}

} // namespace
