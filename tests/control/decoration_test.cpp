#include "control/EventModifierDecorator.h"

#include <gtest/gtest.h>

namespace
{

using namespace control;

// A pad of a controller: pressed or released, carrying the state stamped on it.
struct PadEvent final : public Event
{
    PadEvent (int padNumber, bool pressed) : pad (padNumber), down (pressed) {}

    Event* clone() const override { return new PadEvent (*this); }
    std::int32_t getEventId() const override { return pad; }
    juce::String getShortDescription (bool) const override { return {}; }
    juce::String getDescription (bool) const override { return {}; }
    std::unique_ptr<juce::XmlElement> createXml() const override { return nullptr; }
    bool loadFromXml (const juce::XmlElement&) override { return false; }

    int pad;
    bool down;
    ModifierState stamped;
};

struct PadDecorator final : public EventModifierDecorator
{
    bool canDecorate (const Event&) const override { return true; }
    bool isPress (const Event& e) const override { return static_cast<const PadEvent&> (e).down; }
    bool isRelease (const Event& e) const override { return ! static_cast<const PadEvent&> (e).down; }
    void stamp (Event& e, const ModifierState& state) override { static_cast<PadEvent&> (e).stamped = state; }
};

class DecorationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int n = 1; n <= 9; ++n)
            ModifierState::defineModifierKind (n, ModifierState::logicKind);

        ModifierState::defineModifierKind (10, ModifierState::selectorKind);
    }

    void TearDown() override { ModifierState::clearLayout(); }

    PadDecorator decorator;
};

TEST_F (DecorationTest, AReleaseKeepsTheStateOfItsPress)
{
    decorator.setLogicModifier (1, true);
    PadEvent press (5, true);
    EXPECT_TRUE (decorator.decorate (press));

    decorator.setLogicModifier (1, false);
    PadEvent release (5, false);
    EXPECT_TRUE (decorator.decorate (release));

    EXPECT_TRUE (press.stamped.getLogic (1));
    EXPECT_TRUE (release.stamped.getLogic (1));
    EXPECT_EQ (decorator.getNumHeldPresses(), 0);
}

TEST_F (DecorationTest, WithoutModifierNothingIsStampedOrHeld)
{
    PadEvent press (5, true), release (5, false);
    EXPECT_FALSE (decorator.decorate (press));
    EXPECT_FALSE (decorator.decorate (release));
    EXPECT_TRUE (press.stamped.isEmpty());
    EXPECT_EQ (decorator.getNumHeldPresses(), 0);
}

TEST_F (DecorationTest, ExcludedEventsAndADisabledDecoratorStampNothing)
{
    decorator.setLogicModifier (2, true);

    EventMapping modifierPads;
    modifierPads.addEvent (PadEvent (9, true));
    decorator.setExcludedEvents (modifierPads);

    PadEvent shiftPad (9, true);
    EXPECT_FALSE (decorator.decorate (shiftPad));
    EXPECT_TRUE (shiftPad.stamped.isEmpty());

    EventMapping otherPads;
    otherPads.addEvent (PadEvent (8, true));
    decorator.setExcludedEvents (otherPads); // replaces the list
    PadEvent formerShiftPad (9, true);
    EXPECT_TRUE (decorator.decorate (formerShiftPad));
    PadEvent formerRelease (9, false);
    EXPECT_TRUE (decorator.decorate (formerRelease));

    decorator.setEnabled (false);
    PadEvent other (3, true);
    EXPECT_FALSE (decorator.decorate (other));
    EXPECT_TRUE (other.stamped.isEmpty());
    EXPECT_EQ (decorator.getNumHeldPresses(), 0);
}

TEST (EventMappings, OrderByCommandCountThenFirstCommand)
{
    const ControlCommand low (ControlAddress::makeApplication (1), ControlAction());
    const ControlCommand high (ControlAddress::makeApplication (2), ControlAction());

    EventMapping oneHigh, oneLow, twoLow, none, alsoNone;
    oneHigh.addEvent (PadEvent (1, true));
    oneHigh.addCommand (high);
    oneLow.addEvent (PadEvent (7, true));
    oneLow.addCommand (low);
    twoLow.addCommand (low);
    twoLow.addCommand (low);

    EXPECT_TRUE (oneLow < oneHigh);
    EXPECT_FALSE (oneHigh < oneLow);
    EXPECT_TRUE (oneHigh < twoLow);
    EXPECT_TRUE (none < oneLow);
    EXPECT_FALSE (none < alsoNone);
    EXPECT_FALSE (alsoNone < none);
}

TEST (EventMappings, ACopyOwnsItsEvents)
{
    auto first = std::make_unique<EventMapping>();
    first->addEvent (PadEvent (4, true));
    const EventMapping copy (*first);
    first.reset();

    ASSERT_EQ (copy.getNumEvents(), 1);
    EXPECT_EQ (copy.getFirstEvent().getEventId(), 4);
}

} // namespace
