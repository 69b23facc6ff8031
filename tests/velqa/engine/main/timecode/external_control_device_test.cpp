#include "EngineSettings.h"

#include "control/ControlCenter.h"
#include "control/ControlDescription.h"
#include "control/ControlState.h"
#include "velqa/engine/main/ExternalControlDevice.h"

#include <gtest/gtest.h>

#include <bitset>

using velqa::ExternalControlDevice;
using V = control::ControlValue;
using A = control::ControlAction;

namespace
{
struct StateRecorder : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override { states.push_back (state); }
    std::vector<control::ControlState> states;
};

/** LA, LB, RA, RB as four bits, in that order from the left. */
using Assignment = std::bitset<4>;

constexpr int keys[4] = { ExternalControlDevice::leftControlsA, ExternalControlDevice::leftControlsB,
                          ExternalControlDevice::rightControlsA, ExternalControlDevice::rightControlsB };

struct ExternalControl : ::testing::Test
{
    ExternalControl() { centre.addStateChangeListener (&recorder); }
    ~ExternalControl() override { centre.removeStateChangeListener (&recorder); }

    void assign (Assignment a)
    {
        for (int i = 0; i < 4; ++i)
            settings.set (static_cast<unsigned int> (keys[i]), a[static_cast<size_t> (3 - i)]);
    }

    Assignment assignment()
    {
        Assignment a;
        for (int i = 0; i < 4; ++i)
            a[static_cast<size_t> (3 - i)] = settings.store.getProperty (keys[i]).getBool();
        return a;
    }

    bool perform (ExternalControlDevice& device, std::uint8_t control, const A& action)
    {
        return device.performAction ({ control::ControlAddress (ExternalControlDevice::family, 1, control), action }, modifiers);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    zindo::test::EngineStore settings;
    control::ControlCenter centre;
    control::Modifiers modifiers;
    StateRecorder recorder;
};
} // namespace

TEST_F (ExternalControl, DescribesItsThreeControls)
{
    ExternalControlDevice device (settings.store);
    ASSERT_EQ (device.getNumControls(), 3);
    const char* names[] = { "InvertControlDecks", "ControlPlayerA", "ControlPlayerB" };
    for (int i = 0; i < 3; ++i)
    {
        control::ControlDescription d;
        ASSERT_TRUE (device.getControlDescription (i, d));
        EXPECT_EQ (d.name, names[i]);
        EXPECT_EQ (d.category, "External Control");
        EXPECT_EQ (d.address, control::ControlAddress (5, 1, static_cast<std::uint8_t> (i + 1)));
        EXPECT_EQ (d.valueType, i == 0 ? V::triggerType : V::logicType);
    }
}

TEST_F (ExternalControl, ActionsOnTheAssignment)
{
    struct Case
    {
        const char* name;
        Assignment before;
        bool invertedBefore;     // for a start with nothing set
        std::uint8_t control;
        A action;
        Assignment after;
        bool invertedAfter;
    };
    const Case cases[] = {
        { "invert LA RB", Assignment ("1001"), false, 1, A (A::trigger), Assignment ("0110"), true },
        { "invert back", Assignment ("0110"), false, 1, A (A::trigger), Assignment ("1001"), false },
        { "invert LA only", Assignment ("1000"), false, 1, A (A::trigger), Assignment ("0100"), true },
        { "invert RA only", Assignment ("0010"), false, 1, A (A::trigger), Assignment ("0001"), false },
        { "invert none", Assignment ("0000"), false, 1, A (A::trigger), Assignment ("0000"), true },
        { "A on, left drives B", Assignment ("0100"), false, 2, A (A::setLogic, V::makeLogic (true)), Assignment ("0110"), true },
        { "A on, nothing set", Assignment ("0000"), false, 2, A (A::setLogic, V::makeLogic (true)), Assignment ("1000"), false },
        { "A on, inverted, nothing set", Assignment ("0000"), true, 2, A (A::setLogic, V::makeLogic (true)), Assignment ("0010"), true },
        { "B on, inverted, nothing set", Assignment ("0000"), true, 3, A (A::setLogic, V::makeLogic (true)), Assignment ("0100"), true },
        { "A off clears left first", Assignment ("1010"), false, 2, A (A::setLogic, V::makeLogic (false)), Assignment ("0010"), true },
        { "A toggled off on the right", Assignment ("0010"), false, 2, A (A::toggleLogic), Assignment ("0000"), true },
        { "B on, right drives A", Assignment ("0010"), false, 3, A (A::setLogic, V::makeLogic (true)), Assignment ("0110"), true },
        { "B on, nothing set", Assignment ("0000"), false, 3, A (A::setLogic, V::makeLogic (true)), Assignment ("0001"), false },
        { "B off clears left first", Assignment ("0101"), false, 3, A (A::setLogic, V::makeLogic (false)), Assignment ("0001"), false },
    };

    for (const auto& c : cases)
    {
        assign (Assignment ("0000"));
        ExternalControlDevice device (settings.store);
        centre.setHead (&device);
        centre.registerControls (device);
        if (c.invertedBefore)
            perform (device, 1, A (A::trigger));   // nothing set: only the flag turns
        ASSERT_EQ (device.isInverted(), c.invertedBefore) << c.name;
        assign (c.before);

        recorder.states.clear();
        EXPECT_TRUE (perform (device, c.control, c.action)) << c.name;
        EXPECT_EQ (assignment(), c.after) << c.name;
        EXPECT_EQ (device.isInverted(), c.invertedAfter) << c.name;

        // Every change of the assignment republished control 2 or 3 with the changed setting.
        const auto changed = (c.before ^ c.after).count();
        EXPECT_EQ (recorder.states.size(), changed) << c.name;
        for (const auto& state : recorder.states)
        {
            const auto control = state.getAddress().getControl();
            EXPECT_TRUE (control == 2 || control == 3) << c.name;
        }
        centre.setHead (nullptr);
    }
}

TEST_F (ExternalControl, ReadsTheAssignmentWhenMadeAndAnswersItsValues)
{
    assign (Assignment ("0110"));
    ExternalControlDevice device (settings.store);
    EXPECT_TRUE (device.isInverted());

    V value;
    ASSERT_TRUE (device.getValue (control::ControlAddress (5, 1, 2), value));
    EXPECT_TRUE (value.getLogic());
    assign (Assignment ("0010"));
    ASSERT_TRUE (device.getValue (control::ControlAddress (5, 1, 3), value));
    EXPECT_FALSE (value.getLogic());
    EXPECT_FALSE (perform (device, 4, A (A::trigger)));
}
