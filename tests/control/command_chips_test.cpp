#include "control/CommandChips.h"
#include "support/FakeKeyState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace control;
using juce::KeyPress;

const ControlCommand prototype (ControlAddress::makeApplication (42), ControlAction (ControlAction::trigger, 7));

// What reaches a command sink.
struct Received
{
    static void record (const ControlCommand& command, void* word)
    {
        static_cast<Received*> (word)->commands.push_back (command);
    }

    std::vector<ControlCommand> commands;
};

template <class Trigger>
struct TriggerRig
{
    TriggerRig()
    {
        trigger->setPrototype (prototype, false);
        trigger->findOutput ("output")->connect (sink->findInput ("input"));
        sink->setCallback (&Received::record, &received);
    }

    core::Ref<Trigger> trigger { new Trigger() };
    core::Ref<CommandSink> sink { new CommandSink() };
    Received received;
};

TEST (ActionTriggers, IntegerTriggerBuildsTheCommandFromItsPins)
{
    TriggerRig<IntegerActionTrigger> rig;
    rig.trigger->findInput ("action")->setFromText ("AddInteger", false);
    rig.trigger->findInput ("integer")->setFromText ("3", false);
    EXPECT_TRUE (rig.received.commands.empty());

    static_cast<mapping::TriggerPin*> (rig.trigger->findInput ("input"))->fire();

    ASSERT_EQ (rig.received.commands.size(), 1u);
    const auto& command = rig.received.commands[0];
    EXPECT_TRUE (command.getAddress().equals (prototype.getAddress()));
    EXPECT_TRUE (command.getAction().equals (ControlAction (ControlAction::addInteger, ControlValue::makeInteger (3), 7)));
    EXPECT_EQ (command.getAction().getSource(), 7);

    // A value change also sends a command.
    static_cast<mapping::IntPin*> (rig.trigger->findInput ("integer"))->setValue (5);
    ASSERT_EQ (rig.received.commands.size(), 2u);
    EXPECT_EQ (rig.received.commands[1].getAction().getOperand().getInteger(), 5);
}

TEST (ActionTriggers, ScratchTriggerWaitsForItsInput)
{
    TriggerRig<ScratchActionTrigger> rig;
    static_cast<mapping::DoublePin*> (rig.trigger->findInput ("speed"))->setValue (2.0);
    EXPECT_TRUE (rig.received.commands.empty());

    static_cast<mapping::TriggerPin*> (rig.trigger->findInput ("input"))->fire();
    ASSERT_EQ (rig.received.commands.size(), 1u);
    EXPECT_EQ (rig.received.commands[0].getAction().getKind(), ControlAction::setScratch);
    EXPECT_EQ (rig.received.commands[0].getAction().getOperand().getScratch().speed, 2.0);
}

TEST (ActionTriggers, KindPinsPassKindsNotIndexes)
{
    core::Ref<IntegerActionKindPin> integerKinds (new IntegerActionKindPin());
    core::Ref<NormalActionKindPin> normalKinds (new NormalActionKindPin());
    core::Ref<LogicActionKindPin> logicKinds (new LogicActionKindPin());

    ASSERT_TRUE (integerKinds->setFromText ("AddInteger", false));
    EXPECT_TRUE (normalKinds->assignFrom (*integerKinds));
    EXPECT_EQ (normalKinds->getIndex(), -1);
    EXPECT_EQ (normalKinds->getKind(), ControlAction::noAction);

    ASSERT_TRUE (integerKinds->setFromText ("SetInteger", false));
    EXPECT_TRUE (integerKinds->isCompatibleWith (*logicKinds));
    core::Ref<IntegerActionKindPin> other (new IntegerActionKindPin());
    other->assignFrom (*integerKinds);
    EXPECT_EQ (other->getKind(), ControlAction::setInteger);

    core::Ref<NullaryActionTrigger> nullary (new NullaryActionTrigger());
    EXPECT_EQ (nullary->getKindPin().getTextOrEmpty(), "Trigger");
    EXPECT_EQ (nullary->getKindPin().getKind(), ControlAction::trigger);
    EXPECT_EQ (nullary->getKindPin().getNumItems(), 5);
}

TEST (ActionTriggers, NoKindProducesNoCommand)
{
    TriggerRig<NormalActionTrigger> rig;
    rig.trigger->getKindPin().setKind (ControlAction::addInteger);
    static_cast<mapping::TriggerPin*> (rig.trigger->findInput ("input"))->fire();
    EXPECT_TRUE (rig.received.commands.empty());
}

TEST (CommandSinks, CallTheirCallbackOncePerInput)
{
    core::Ref<CommandSource> source (new CommandSource());
    core::Ref<CommandSink> sink (new CommandSink());
    source->findOutput ("output")->connect (sink->findInput ("input"));

    source->setPrototype (prototype, true); // swallowed: no callback yet

    Received received;
    sink->setCallback (&Received::record, &received);
    source->setPrototype (prototype, true);
    ASSERT_EQ (received.commands.size(), 1u);
    EXPECT_TRUE (received.commands[0].equals (prototype));

    sink->setPrototype (prototype); // the prototype also hands on the current input
    EXPECT_EQ (received.commands.size(), 2u);

    sink->clearCallback();
    source->setPrototype (prototype, true);
    EXPECT_EQ (received.commands.size(), 2u);
    EXPECT_FALSE (static_cast<ControlCommandPin*> (sink->findInput ("input"))->setFromText ("x", false));
}

TEST (KeyboardEventSources, OnWhileTheKeyIsHeldOffAfter)
{
    zindo::test::FakeKeyState keys;
    core::Ref<KeyboardEventSource> source (new KeyboardEventSource());
    auto* output = static_cast<mapping::LogicPin*> (source->findOutput ("output"));
    const KeyboardEvent ctrlA (KeyPress ('A', juce::ModifierKeys::ctrlModifier, 0));

    keys.press ('A');
    keys.setModifiers (juce::ModifierKeys::ctrlModifier);
    source->setInputEvent (ctrlA);
    EXPECT_TRUE (output->getValue());

    keys.release ('A');
    source->setInputEvent (ctrlA);
    EXPECT_FALSE (output->getValue());

    // The key alone, without its ctrl, is not this key press.
    keys.press ('A');
    keys.setModifiers (0);
    source->setInputEvent (ctrlA);
    EXPECT_FALSE (output->getValue());
}

} // namespace
