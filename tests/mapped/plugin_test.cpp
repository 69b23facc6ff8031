#include "graph/GraphReader.h"
#include "mapped/ChipClasses.h"
#include "mapped/Plugin.h"

#include <gtest/gtest.h>

namespace
{

TEST (MappedPlugin, CreatesTheChipsTheKeyboardPresetsName)
{
    auto& plugin = mapped::getPlugin();
    EXPECT_EQ (plugin.getName(), "mapped");

    for (const auto* className : { "KeyboardEventSource", "SwitchLogic", "SwitchTrigger", "GateCommand", "CommandSink",
                                   "ActionTrigger", "NormalActionTrigger", "IntegerActionTrigger", "LogicActionTrigger" })
    {
        core::Ref<mapped::Chip> chip (plugin.createChip (className));
        EXPECT_NE (chip, nullptr) << className;
    }

    EXPECT_EQ (plugin.createChip ("NoSuchChip"), nullptr);
}

TEST (MappedPlugin, SwitchPassesTheSideThatIsOn)
{
    core::Ref<mapping::Switch<mapping::LogicPin>> chip (new mapping::Switch<mapping::LogicPin>());
    auto* on = static_cast<mapping::LogicPin*> (chip->findInput ("on"));
    auto* inputOn = static_cast<mapping::LogicPin*> (chip->findInput ("inputOn"));
    auto* inputOff = static_cast<mapping::LogicPin*> (chip->findInput ("inputOff"));
    core::Ref<mapping::LogicPin> seen (new mapping::LogicPin());
    struct Count final : mapping::ChipPinListener
    {
        void chipPinChanged (mapping::ChipPin*) override { ++calls; }
        int calls = 0;
    } count;
    chip->findOutput ("output")->addListener (&count);

    on->setValue (true);
    EXPECT_EQ (count.calls, 0);
    inputOff->setValue (true);
    EXPECT_EQ (count.calls, 0);
    inputOn->setValue (true);
    EXPECT_EQ (count.calls, 1);
    EXPECT_TRUE (static_cast<mapping::LogicPin*> (chip->findOutput ("output"))->getValue());

    on->setValue (false);
    inputOff->setValue (false);
    EXPECT_EQ (count.calls, 2);
    EXPECT_FALSE (static_cast<mapping::LogicPin*> (chip->findOutput ("output"))->getValue());
    chip->findOutput ("output")->removeListener (&count);
}

TEST (MappedPlugin, GateForwardsWhileOpenAndOnClone)
{
    core::Ref<mapping::Gate<control::ControlCommandPin>> gate (new mapping::Gate<control::ControlCommandPin>());
    auto* incoming = static_cast<control::ControlCommandPin*> (gate->findInput ("incoming"));
    auto* outgoing = static_cast<control::ControlCommandPin*> (gate->findOutput ("outgoing"));
    const control::ControlCommand first (control::ControlAddress::makeApplication (1), control::ControlAction());
    const control::ControlCommand second (control::ControlAddress::makeApplication (2), control::ControlAction());

    incoming->setCommand (first, true);
    EXPECT_FALSE (outgoing->getCommand().equals (first));

    static_cast<mapping::TriggerPin*> (gate->findInput ("clone"))->fire();
    EXPECT_TRUE (outgoing->getCommand().equals (first));

    static_cast<mapping::LogicPin*> (gate->findInput ("forwardNoTraverse"))->setValue (true);
    EXPECT_TRUE (static_cast<mapping::LogicPin*> (gate->findInput ("forward"))->getValue());
    incoming->setCommand (second, true);
    EXPECT_TRUE (outgoing->getCommand().equals (second));
}

} // namespace
