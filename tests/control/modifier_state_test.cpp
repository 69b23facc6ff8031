#include "control/ModifierState.h"

#include <gtest/gtest.h>

namespace
{

using control::ModifierState;

// The program's layout: nine logic shifts, then the selector.
class ModifierStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModifierState::clearLayout();

        for (int n = 1; n <= 9; ++n)
            ModifierState::defineModifierKind (n, ModifierState::logicKind);

        ModifierState::defineModifierKind (10, ModifierState::selectorKind);
    }

    void TearDown() override { ModifierState::clearLayout(); }
};

TEST_F (ModifierStateTest, TheEmptyStatePrintsNothingAndWritesNoAttribute)
{
    ModifierState state;
    juce::XmlElement element ("midi");
    state.writeXml (element);

    EXPECT_EQ (state.toText(), "");
    EXPECT_FALSE (element.hasAttribute ("modifiers"));
    EXPECT_TRUE (state.readXml (element));
    EXPECT_TRUE (state.isEmpty());
}

TEST_F (ModifierStateTest, TextRoundTripsThroughTheLayout)
{
    ModifierState state;
    ASSERT_TRUE (state.fromText ("ML1, MS10=3"));
    EXPECT_TRUE (state.getLogic (1));
    EXPECT_EQ (state.getSelector (10), 3);
    EXPECT_EQ (state.getBits(), 1u | (3u << 9));
    EXPECT_EQ (state.toText(), "ML1, MS10=3");

    juce::XmlElement element ("midi");
    state.writeXml (element);
    ModifierState read;
    EXPECT_TRUE (read.readXml (element));
    EXPECT_EQ (read, state);

    ModifierState shifts;
    shifts.setLogic (1, true);
    shifts.setLogic (4, true);
    shifts.setSelector (10, 2);
    EXPECT_EQ (shifts.toText(), "ML1, ML4, MS10=2");
    shifts.setLogic (4, false);
    shifts.setSelector (10, 0);
    EXPECT_EQ (shifts.toText(), "ML1");
}

TEST_F (ModifierStateTest, ParsingTokens)
{
    struct Case
    {
        const char* text;
        bool accepted;
        std::uint32_t bits;
    };

    const Case cases[] = {
        { "MS3=5", true, 5u << 9 },
        { "MS1=5", false, 0 },
        { "ML10", false, 0 },
        { "MX2", true, 0 },
        { "ML2, MX2 ,ML3", true, 0b110 },
        { "ML2, bogus", false, 0b10 }, // the tokens before the failure stay
        { "MS10=8", false, 0 },
        { "MS10x3", false, 0 },
        { "ML1, MS10=0", true, 1 },
        { "ML0", false, 0 },
        { "M", false, 0 },
        { "ML99999999999999999999", false, 0 },
        { "", true, 0 },
    };

    for (const auto& c : cases)
    {
        ModifierState state (4095); // a parse starts from the empty state
        EXPECT_EQ (state.fromText (c.text), c.accepted) << c.text;
        EXPECT_EQ (state.getBits(), c.bits) << c.text;
    }
}

TEST_F (ModifierStateTest, ATokenOfTheOtherKindThanTheLayoutGivesIsRefused)
{
    // Modifier 2 made a selector: a text that shifts it as a logic modifier, or that sets the
    // logic modifier 1 as a selector, cannot be written back and is refused.
    ModifierState::clearLayout();
    ModifierState::defineModifierKind (1, ModifierState::logicKind);
    ModifierState::defineModifierKind (2, ModifierState::selectorKind);
    ModifierState state;
    EXPECT_FALSE (state.fromText ("ML2"));
    EXPECT_TRUE (state.isEmpty());
    EXPECT_FALSE (state.fromText ("MS1=3"));
    ModifierState::defineModifierKind (2, ModifierState::logicKind);
    EXPECT_TRUE (state.fromText ("ML2"));
}

TEST_F (ModifierStateTest, ASelectorBelowTenIsWrittenInTheTwoDigitsItIsReadIn)
{
    // "MS3=" names the selector 10, so a selector of one digit is written with two.
    ModifierState::clearLayout();
    ModifierState::defineModifierKind (1, ModifierState::logicKind);
    ModifierState::defineModifierKind (2, ModifierState::selectorKind);
    ModifierState state;
    ASSERT_TRUE (state.fromText ("MS02=5"));
    EXPECT_EQ (state.getSelector (2), 5);
    EXPECT_EQ (state.toText(), "MS02=5");
    ModifierState again;
    ASSERT_TRUE (again.fromText (state.toText()));
    EXPECT_EQ (again.getBits(), state.getBits());
    EXPECT_FALSE (again.fromText ("MS2=5"));
}

TEST_F (ModifierStateTest, ALayoutBeyondTwelveBitsIsUndone)
{
    ModifierState::defineModifierKind (5, ModifierState::selectorKind);
    EXPECT_EQ (ModifierState::getModifierKind (5), ModifierState::logicKind);

    ModifierState::defineModifierKind (10, ModifierState::undefinedKind);
    ModifierState::defineModifierKind (9, ModifierState::selectorKind);
    EXPECT_EQ (ModifierState::getModifierKind (9), ModifierState::selectorKind);
}

} // namespace
