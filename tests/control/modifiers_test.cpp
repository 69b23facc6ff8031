#include "control/ControlCenter.h"
#include "control/Modifiers.h"
#include "control/Registers.h"
#include "support/SessionDesk.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace control;
using A = ControlAction;
using V = ControlValue;

struct Change
{
    int number;
    V value;
};

class ModifierRecorder : public Modifiable
{
public:
    void modifierChanged (Modifiers*, Channel<Mod> channel, const V& value) override
    {
        changes.push_back ({channel.number, value});
    }

    std::vector<Change> changes;
};

class RegisterRecorder : public RegistersListener
{
public:
    void registerChanged (Registers*, Channel<Reg> channel, const V& value) override
    {
        changes.push_back ({channel.number, value});
    }

    std::vector<Change> changes;
};

class StateRecorder : public StateChangeListener
{
public:
    void controlStateChanged (const ControlState& state) override { states.push_back (state); }

    std::vector<ControlState> states;
};

bool act (Controllable& target, const ControlAddress& address, const A& action)
{
    const Modifiers noModifiers;
    return target.perform (ControlCommand (address, action), noModifiers);
}

struct ProgramModifiers : ::testing::Test
{
    ProgramModifiers()
    {
        zindo::test::defineSessionDeskModifiersAndRegisters (centre);
        centre.addModifiersListener (&modifierChanges);
        centre.addStateChangeListener (&states);
    }

    ~ProgramModifiers() override
    {
        centre.removeModifiersListener (&modifierChanges);
        centre.removeStateChangeListener (&states);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    ControlCenter centre;
    ModifierRecorder modifierChanges;
    StateRecorder states;
};

const auto selector = ControlAddress::makeModifier (10);

TEST_F (ProgramModifiers, TheDeskDefinesTenModifiersAndEightRegisters)
{
    ASSERT_EQ (centre.getNumControls(), 18);

    ControlDescription d;
    ASSERT_TRUE (centre.getControlDescription (0, d));
    EXPECT_EQ (d.address, ControlAddress::makeModifier (1));
    EXPECT_EQ (d.name, "ShiftLogic1");
    EXPECT_EQ (d.description, "Shift Logic 1");
    EXPECT_EQ (d.category, "Modifiers");
    EXPECT_EQ (d.valueType, V::logicType);

    ASSERT_TRUE (centre.getControlDescription (9, d));
    EXPECT_EQ (d.address, selector);
    EXPECT_EQ (d.name, "ShiftSelector");
    EXPECT_EQ (d.valueType, V::modifierType);

    ASSERT_TRUE (centre.getControlDescription (17, d));
    EXPECT_EQ (d.address, ControlAddress::makeRegister (8));
    EXPECT_EQ (d.name, "RegisterLogic8");
    EXPECT_EQ (d.description, "Register Logic 8");
    EXPECT_EQ (d.category, "Registers");

    EXPECT_FALSE (centre.getControlDescription (18, d));
    EXPECT_EQ (centre.listModifierAddresses().size(), 10u);
}

TEST_F (ProgramModifiers, TheSelectorWrapsAroundEightPositions)
{
    // No action kind adds to a Modifier value: a mapping steps the selector by setting the
    // position next to the one it reads.
    EXPECT_TRUE (act (centre, selector, A (A::setModifier, V::makeModifier (7))));
    EXPECT_TRUE (act (centre, selector, A (A::setModifier, V::makeModifier (7 + 1))));
    EXPECT_TRUE (act (centre, selector, A (A::setModifier, V::makeModifier (0 - 1))));

    ASSERT_EQ (modifierChanges.changes.size(), 3u);
    EXPECT_EQ (modifierChanges.changes[1].number, 10);
    EXPECT_TRUE (modifierChanges.changes[1].value.equals (V::makeModifier (0)));
    EXPECT_TRUE (modifierChanges.changes[2].value.equals (V::makeModifier (7)));

    // Each change is republished as the state of its address.
    ASSERT_EQ (states.states.size(), 3u);
    EXPECT_EQ (states.states[1].getAddress(), selector);
    EXPECT_TRUE (states.states[1].getValue().equals (V::makeModifier (0)));
}

TEST_F (ProgramModifiers, TogglingTwiceNotifiesTwiceAndSettingTheSameValueNotAtAll)
{
    const auto shift1 = ControlAddress::makeModifier (1);

    EXPECT_FALSE (act (centre, shift1, A (A::setLogic, V::makeLogic (false))));
    EXPECT_TRUE (modifierChanges.changes.empty());
    EXPECT_TRUE (states.states.empty());

    EXPECT_TRUE (act (centre, shift1, A::getToggleLogic()));
    EXPECT_TRUE (act (centre, shift1, A::getToggleLogic()));
    ASSERT_EQ (modifierChanges.changes.size(), 2u);

    V value;
    ASSERT_TRUE (centre.getValue (shift1, value));
    EXPECT_TRUE (value.equals (V::makeLogic (false)));

    centre.resetModifier (10);
    EXPECT_EQ (modifierChanges.changes.size(), 2u) << "the selector is at its default already";
    act (centre, selector, A (A::setModifier, V::makeModifier (3)));
    centre.resetModifier (10);
    ASSERT_TRUE (centre.getValue (selector, value));
    EXPECT_TRUE (value.equals (V::makeModifier (0)));
}

TEST_F (ProgramModifiers, AnUndefinedEntryBecomesAControlOnceAnActionTypesIt)
{
    const auto mod12 = ControlAddress::makeModifier (12);

    V value = V::makeInteger (3);
    ASSERT_TRUE (centre.getValue (mod12, value));
    EXPECT_TRUE (value.isEmpty());
    ControlDescription d;
    EXPECT_FALSE (centre.describe (mod12, d));

    EXPECT_TRUE (act (centre, mod12, A (A::setLogic, V::makeLogic (true))));
    EXPECT_EQ (centre.getNumControls(), 19);
    ASSERT_TRUE (centre.describe (mod12, d));
    EXPECT_TRUE (d.name.isEmpty() && d.description.isEmpty());
    EXPECT_EQ (d.valueType, V::logicType);

    ASSERT_EQ (states.states.size(), 1u);
    EXPECT_EQ (states.states[0].getAddress(), mod12);
}

TEST_F (ProgramModifiers, RegistersAreTheirOwnSpace)
{
    const auto reg3 = ControlAddress::makeRegister (3);

    EXPECT_TRUE (act (centre, reg3, A::getToggleLogic()));
    ASSERT_EQ (states.states.size(), 1u);
    EXPECT_EQ (states.states[0].getAddress(), reg3);
    EXPECT_TRUE (states.states[0].getValue().equals (V::makeLogic (true)));

    EXPECT_FALSE (act (centre, reg3, A (A::setLogic, V::makeLogic (true))));
    EXPECT_EQ (states.states.size(), 1u);

    // A register typed Integer by an action wraps; modifiers and registers refuse each other.
    const auto reg9 = ControlAddress::makeRegister (9);
    EXPECT_TRUE (act (centre, reg9, A (A::setInteger, V::makeInteger (7))));
    EXPECT_TRUE (act (centre, reg9, A::getStepUp()));
    V value;
    ASSERT_TRUE (centre.getValue (reg9, value));
    EXPECT_TRUE (value.equals (V::makeInteger (0)));
    EXPECT_EQ (centre.getNumControls(), 19);
}

TEST (ModifierSpaces, OnlyTheirOwnSpaceAndIndexesOneToFifteenAreServed)
{
    Modifiers modifiers;
    Registers registers;
    ModifierRecorder modifierChanges;
    RegisterRecorder registerChanges;
    modifiers.addListener (&modifierChanges);
    registers.addListener (&registerChanges);

    EXPECT_TRUE (modifiers.define (15, "Last", "Last", V::integerType));
    EXPECT_FALSE (modifiers.define (0, "None", "None", V::logicType));
    EXPECT_FALSE (modifiers.define (16, "Beyond", "Beyond", V::logicType));
    registers.define (1, "RegisterLogic1", "Register Logic 1", V::logicType);

    const auto toggle = A::getToggleLogic();
    ControlAddress beyond;
    ASSERT_TRUE (beyond.parse ("@mod[0x10]")); // limited to "[*]", which is entry 15

    struct Case
    {
        Controllable& target;
        ControlAddress address;
        bool performed;
    };
    const Case cases[] = {
        {modifiers, ControlAddress::makeRegister (1), false}, {modifiers, ControlAddress::makeModifier (0), false},
        {modifiers, ControlAddress (1, 1, 1), false},         {registers, ControlAddress::makeModifier (1), false},
        {registers, ControlAddress::makeRegister (0), false}, {modifiers, beyond, true},
        {registers, ControlAddress::makeRegister (1), true},
    };

    for (const auto& c : cases)
    {
        ControlDescription d;
        V value;
        EXPECT_EQ (act (c.target, c.address, toggle), c.performed) << c.address.toString();
        EXPECT_EQ (c.target.describe (c.address, d), c.performed) << c.address.toString();
        EXPECT_EQ (c.target.getValue (c.address, value), c.performed) << c.address.toString();
    }

    EXPECT_EQ (modifierChanges.changes.size(), 1u);
    EXPECT_EQ (modifierChanges.changes[0].number, 15);
    EXPECT_EQ (registerChanges.changes.size(), 1u);
    EXPECT_EQ (modifiers.getNextControllable(), nullptr);
}

} // namespace
