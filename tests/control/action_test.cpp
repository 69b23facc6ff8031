#include "control/ControlAction.h"
#include "control/ControlCommand.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using control::ControlAction;
using control::ControlAddress;
using control::ControlCommand;
using control::ControlValue;
using A = ControlAction;
using V = ControlValue;

TEST (ControlAction, EachKindChangesTheValue)
{
    struct Case
    {
        A action;
        V before;
        V after;
        bool changed;
    };
    constexpr auto intMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto intMin = std::numeric_limits<std::int32_t>::min();

    const Case cases[] = {
        {A (A::addNormal, V::makeNormal (0.3)), V::makeNormal (0.9), V::makeNormal (1.0), true},
        {A (A::subNormal, V::makeNormal (0.3)), V::makeNormal (0.1), V::makeNormal (0.0), true},
        {A (A::addPolar, V::makePolar (-0.5)), V::makePolar (-0.8), V::makePolar (-1.0), true},
        {A (A::addInteger, V::makeInteger (1)), V::makeInteger (intMax), V::makeInteger (intMin), true},
        {A::getStepDown(), V::makeInteger (intMin), V::makeInteger (intMax), true},
        {A (A::toggleModifier, V::makeModifier (4)), V::makeModifier (0), V::makeModifier (4), true},
        {A (A::toggleModifier, V::makeModifier (4)), V::makeModifier (4), V::makeModifier (0), true},
        {A (A::toggleModifier, V::makeModifier (4)), V::makeModifier (7), V::makeModifier (0), true},
        {A (A::setModifier, V::makeModifier (2)), V::makeModifier (0), V::makeModifier (2), true},
        {A::getReset(), V::makeLogic (true), V::makeLogic (false), true},
        {A (A::min), V::makeNormal (0.4), V::makeNormal (0.0), true},
        {A (A::max), V::makePolar (0.2), V::makePolar (1.0), true},
        {A (A::setLogic, V::makeLogic (true)), V::makeLogic (true), V::makeLogic (true), false},
        {A::getToggleLogic(), V::makeLogic (false), V::makeLogic (true), true},
        {A (A::setInteger, V::makeInteger (5)), V::makeInteger (5), V::makeInteger (5), false},
        {A (A::setReal, V::makeReal (2.5)), V::makeReal (1.0), V::makeReal (2.5), true},
        {A (A::addReal, V::makeReal (1e300)), V::makeReal (1e300), V::makeReal (2e300), true},
        {A (A::setString, V::makeString ("b")), V::makeString ("a"), V::makeString ("b"), true},
        // The effect gives the value its type.
        {A (A::setNormal, V::makeNormal (0.5)), V(), V::makeNormal (0.5), true},
        {A (A::setNormalTakeOver, V::makeNormal (0.5)), V::makeNormal (0.9), V::makeNormal (0.5), true},
        {A (A::setPolar, V::makePolar (-0.5)), V::makeInteger (3), V::makePolar (-0.5), true},
        {A(), V::makeNormal (0.5), V::makeNormal (0.5), false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.action.toString() + " on " + c.before.toString());
        auto value = c.before;
        EXPECT_EQ (c.action.apply (value), c.changed);
        EXPECT_TRUE (value.equals (c.after)) << value.toString();
    }

    // Two triggers are never equal, so a trigger always counts as a change.
    auto trigger = V::makeTrigger();
    EXPECT_TRUE (A::getTrigger().apply (trigger));
    EXPECT_EQ (trigger.getType(), V::triggerType);
}

TEST (ControlAction, TakeOverMovesTheValueOnlyWhenTheControllerMeetsIt)
{
    struct Case
    {
        double current, previous, next;
        bool sameSource;
        bool applies;
    };
    const Case cases[] = {
        {0.5, 0.2, 0.8, true, true},   // passed over the value
        {0.5, 0.8, 0.2, true, true},   // passed over it downwards
        {0.5, 0.2, 0.3, true, false},  // still on its way
        {0.5, 0.2, 0.505, true, true}, // lands within one step
        {0.5, 0.495, 0.9, true, true}, // started within one step
        {0.5, 0.2, 0.2, false, false}, // another source must land next to the value
        {0.5, 0.2, 0.503, false, true},
        {0.5, 0.4, 0.8, false, false}, // another source does not pass over
        // Steps round halves to the even neighbour: 2.5/128 is step 2 and 0.5/128 step 0.
        {2.5 / 128, 0.0, 3.6 / 128, false, false},
        {0.5 / 128, 0.0, 1.6 / 128, false, false},
        {1.5 / 128, 0.0, 3.4 / 128, false, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.current) + " " + juce::String (c.previous) + " " + juce::String (c.next));
        const A action (A::setNormalTakeOver, V::makeNormal (c.next), 7);
        auto value = V::makeNormal (c.current);
        auto previous = V::makeNormal (c.previous);

        EXPECT_EQ (action.applyWithState (value, previous, c.sameSource ? 7 : 3), c.applies);
        EXPECT_EQ (value.getDouble(), c.applies ? c.next : c.current);
    }
}

TEST (ControlAction, TheFirstTakeOverAppliesAndOtherKindsIgnoreTheRule)
{
    const A far (A::setNormalTakeOver, V::makeNormal (0.9), 7);
    auto value = V::makeNormal (0.1);
    V previous;
    EXPECT_TRUE (far.applyWithState (value, previous, 3));
    EXPECT_EQ (value.getDouble(), 0.9);
    EXPECT_TRUE (previous.equals (V::makeNormal (0.9)));

    const A plain (A::setNormal, V::makeNormal (0.1), 7);
    EXPECT_TRUE (plain.applyWithState (value, previous, 3));
    EXPECT_EQ (value.getDouble(), 0.1);
}

TEST (ControlAction, TextsNamesAndOperands)
{
    EXPECT_EQ (A (A::setNormal, V::makeNormal (0.5)).toString(), "SetNormal(.[0.5])");
    EXPECT_EQ (A::getStepDown().toString(), "AddInteger(-1)");
    EXPECT_EQ (A::getStepUp().toString(), "AddInteger(1)");
    EXPECT_EQ (A (A::toggleLogic).toString(), "ToggleLogic");
    EXPECT_EQ (A().toString(), "null");
    EXPECT_EQ (A (42).toString(), "null");

    const char* names[] = {"Trigger",     "Reset",         "Min",       "Max",       "SetLogic",   "ToggleLogic",
                           "SetInteger",  "AddInteger",    "SetNormal", "AddNormal", "SubNormal",  "SetNormalTakeOver",
                           "SetPolar",    "AddPolar",      "SetReal",   "AddReal",   "SetScratch", "SetString",
                           "SetModifier", "ToggleModifier"};
    for (std::int32_t kind = 0; kind < A::numKinds; ++kind)
        EXPECT_EQ (A::kindName (kind), names[kind]);

    std::vector<std::int32_t> kinds{99};
    EXPECT_EQ (A::kindsWithOperand (-1, kinds), 5);
    EXPECT_EQ (kinds, (std::vector<std::int32_t>{A::trigger, A::reset, A::min, A::max, A::toggleLogic}));
    A::kindsWithOperand (V::normalType, kinds);
    EXPECT_EQ (kinds, (std::vector<std::int32_t>{A::setNormal, A::addNormal, A::subNormal, A::setNormalTakeOver}));
    A::kindsWithOperand (V::modifierType, kinds);
    EXPECT_EQ (kinds, (std::vector<std::int32_t>{A::setModifier, A::toggleModifier}));

    const auto* reset = A::getTypeObject (A::reset);
    EXPECT_FALSE (reset->appliesTo (V::triggerType));
    EXPECT_TRUE (reset->appliesTo (V::stringType));
    EXPECT_FALSE (A::getTypeObject (A::max)->appliesTo (V::stringType));
    EXPECT_TRUE (A::getTypeObject (A::setNormalTakeOver)->usesTakeOver());
    EXPECT_FALSE (A::getTypeObject (A::setNormal)->usesTakeOver());
}

TEST (ControlAction, ActionsAndCommandsCompareByKindOperandAndAddress)
{
    const A ascending[] = {A(), A::getTrigger(), A (A::setNormal, V::makeNormal (0.2)),
                           A (A::setNormal, V::makeNormal (0.4)), A (A::toggleModifier, V::makeModifier (1))};
    for (size_t i = 0; i < std::size (ascending); ++i)
        for (size_t j = 0; j < std::size (ascending); ++j)
        {
            EXPECT_EQ (ascending[i].less (ascending[j]), i < j) << i << " " << j;
            EXPECT_EQ (ascending[i].equals (ascending[j]), i == j) << i << " " << j;
        }

    const ControlCommand command (ControlAddress (2, 1, 5), A (A::setNormal, V::makeNormal (0.5)));
    EXPECT_EQ (command.toString(), "@ctl[0x2][0x1][][0x5] .= SetNormal(.[0.5])");
    EXPECT_EQ (ControlCommand().toString(), "@nil .= null");

    const ControlCommand sameAddressLowerAction (ControlAddress (2, 1, 5), A::getTrigger());
    const ControlCommand lowerAddress (ControlAddress (2, 1, 4), A (A::setNormal, V::makeNormal (0.9)));
    EXPECT_TRUE (sameAddressLowerAction.less (command));
    EXPECT_TRUE (lowerAddress.less (sameAddressLowerAction));
    EXPECT_FALSE (command.less (command));
    EXPECT_TRUE (command.equals (ControlCommand (ControlAddress (2, 1, 5), A (A::setNormal, V::makeNormal (0.5)))));
}

TEST (ControlAction, CommandTextsReadBackAndBadTextsLeaveTheCommandAsItWas)
{
    const ControlCommand written[] = {
        ControlCommand (ControlAddress (2, 1, 5), A (A::setNormal, V::makeNormal (0.5))),
        ControlCommand (ControlAddress (1, 0xfe, 0, 1), A (A::toggleLogic)),
        ControlCommand (ControlAddress (1, 2, 39), A (A::setInteger, V::makeInteger (-3))),
        ControlCommand (ControlAddress (8, 1, 1), A (A::setLogic, V::makeLogic (true))),
        ControlCommand (ControlAddress::makeModifier (3), A (A::toggleModifier, V::makeModifier (2))),
        ControlCommand (ControlAddress (1, 1, 37), A (A::setNormal)),
        ControlCommand(),
    };
    for (const auto& command : written)
    {
        ControlCommand read;
        EXPECT_TRUE (read.parse (command.toString())) << command.toString();
        EXPECT_TRUE (read.equals (command)) << command.toString() << " read as " << read.toString();
    }

    // What a read command writes reads back to the same text, also for values written shorter
    // than they were read.
    for (const char* text : { "@ctl[0x2][0x1][][0x5] .= SetNormal(.[0.6666666666666666666665])",
                              "@ctl[][1][][0] .=SetNormal(.[-66E-6665])" })
    {
        ControlCommand first, again;
        ASSERT_TRUE (first.parse (text)) << text;
        EXPECT_TRUE (again.parse (first.toString())) << first.toString();
        EXPECT_EQ (again.toString(), first.toString());
    }

    ControlCommand read;
    ASSERT_TRUE (read.parse ("@ctl[0x1][0x1][][0x25]  .=  SetNormal( .[0.56] )"));
    EXPECT_EQ (read.toString(), "@ctl[0x1][0x1][][0x25] .= SetNormal(.[0.56])");

    const char* bad[] = {
        "",
        "@ctl[0x1][0x1][][0x25]",
        "@ctl[0x1][0x1][][0x25] .=",
        "@ctl[0x1][0x1][][0x25] .= SetNormal(.[0.5]) Trigger",
        "@ctl[0x1][0x1][][0x25] .= SetNormal(0.5)",   // a real, not a normal value
        "@ctl[0x1][0x1][][0x25] .= Trigger(1)",        // a trigger takes no operand
        "@ctl[0x1][0x1][][0x25] .= SetNormal(.[0.5]",
        "@ctl[0x1][0x1][][0x25] .= Jump",
        "SetNormal(.[0.5])",
    };
    const auto before = read;
    for (const char* text : bad)
    {
        EXPECT_FALSE (read.parse (text)) << text;
        EXPECT_TRUE (read.equals (before)) << text;
    }
}

} // namespace
