#include "DeckControllerTesting.h"

#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/Modifiers.h"
#include "velqa/ui/player/PlayerComponent.h"

#include <gtest/gtest.h>

namespace
{

using velqa::PlayerComponent;
using A = control::ControlAction;
using V = control::ControlValue;

struct Described
{
    bool known = false;
    control::ControlDescription description;
};

Described describe (const PlayerComponent& view, std::uint8_t instance, int id)
{
    Described d;
    d.known = view.describe (control::ControlAddress (1, instance, static_cast<std::uint8_t> (id)), d.description);
    return d;
}

TEST (DeckView, DescribesItsHundredAndSixtyFiveControls)
{
    juce::ScopedJuceInitialiser_GUI gui;
    velqa::Player deckA (0), deckC (2);
    PlayerComponent viewA (deckA, 1), viewC (deckC, 3);

    EXPECT_EQ (viewA.getNumControls(), 165);

    const struct
    {
        int id;
        const char* name;
        const char* displayName;
        std::int32_t kind;
        std::int32_t direction;
        bool hiddenOnA, hiddenOnC;
    } rows[] = {
        { 1, "PlayPause", "Play / Pause", V::logicType, 3, false, false },
        { 2, "PlayPauseNoTorque", "Play / Pause No Torque", V::logicType, 1, true, true },
        { 37, "PitchValue", "Pitch Value", V::normalType, 3, false, false },
        { 56, "ActiveLocatorSelectAndSeekControl", "Active Locator Select & Seek", V::integerType, 1, true, true },
        { 60, "Locator4Control", "Locator 4 Control", V::logicType, 3, false, false },
        { 68, "Locator4Clear", "Locator 4 Clear", V::triggerType, 1, false, false },
        { 75, "ScratchJog", "Scratch Jog", V::scratchType, 1, false, false },
        { 84, "RelativeModeTrigger", "Relative Mode Trigger", V::triggerType, 1, false, true },
        { 123, "CueStateOutput", "Cue State", V::integerType, 2, false, false },
        { 128, "AbsoluteMode", "Absolute Mode", V::logicType, 2, false, false },
        { 130, "FlexibleMode", "Flexible Mode", V::logicType, 2, false, true },
        { 144, "Locator4KindControl", "Locator 4 Kind Control", V::integerType, 2, false, false },
        { 165, "TargetFxDepth", "Targeted FX Depth Control", V::normalType, 3, true, true },
    };

    for (const auto& row : rows)
    {
        const auto a = describe (viewA, 1, row.id);
        ASSERT_TRUE (a.known) << row.id;
        EXPECT_EQ (a.description.name, row.name);
        EXPECT_EQ (a.description.description, row.displayName);
        EXPECT_EQ (a.description.valueType, row.kind) << row.name;
        EXPECT_EQ (a.description.direction, row.direction) << row.name;
        EXPECT_EQ (a.description.hidden, row.hiddenOnA) << row.name;
        EXPECT_EQ (describe (viewC, 3, row.id).description.hidden, row.hiddenOnC) << row.name << " on deck C";
    }

    control::ControlDescription first;
    ASSERT_TRUE (viewA.getControlDescription (0, first));
    EXPECT_EQ (first.name, "PlayPause");
    EXPECT_EQ (first.address, control::ControlAddress (1, 1, 1));
    EXPECT_FALSE (describe (viewA, 1, 0).known);
    EXPECT_FALSE (describe (viewA, 1, 166).known);
    EXPECT_FALSE (describe (viewA, 2, 1).known) << "deck B's address";
    EXPECT_FALSE (viewA.getControlDescription (165, first));
}

struct DeckViewActions : decktest::DeckFixture
{
    bool act (int id, const A& action)
    {
        return view.performAction (control::ControlCommand (control::ControlAddress (1, 1, static_cast<std::uint8_t> (id)), action), modifiers);
    }

    control::Modifiers modifiers;
    PlayerComponent view { *deck, 1 };
};

TEST_F (DeckViewActions, TransportAndPitchControlsDriveTheDeck)
{
    ASSERT_TRUE (loadThroughPort (track ("tone.wav")));
    startDevice();

    // A set of PlayPause to true starts the paused deck, a second one changes nothing, a toggle
    // pauses it.
    EXPECT_TRUE (act (PlayerComponent::playPause, A (A::setLogic, V::makeLogic (true))));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->isPlaying(); }, 2000));
    EXPECT_TRUE (act (PlayerComponent::playPause, A (A::setLogic, V::makeLogic (true))));
    EXPECT_TRUE (deck->isPlaying());
    EXPECT_TRUE (act (PlayerComponent::playPause, A::getToggleLogic()));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! deck->isPlaying(); }, 2000));

    // Pitch: the fader value, the range by index (wrapping), the mode (1 and 2 key lock, else 0).
    EXPECT_TRUE (act (PlayerComponent::pitchValue, A (A::setNormal, V::makeNormal (0.25))));
    EXPECT_DOUBLE_EQ (engine.getPitchValue(), 0.25);
    EXPECT_TRUE (act (PlayerComponent::pitchRange, A (A::setInteger, V::makeInteger (9))));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->getPitchRange() == 2; }, 2000)) << deck->getPitchRange();
    EXPECT_TRUE (act (PlayerComponent::pitchMode, A (A::setInteger, V::makeInteger (1))));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->getPitchMode() == 1; }, 2000));
    EXPECT_TRUE (act (PlayerComponent::pitchMode, A (A::setInteger, V::makeInteger (5))));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->getPitchMode() == 2; }, 2000));

    // Outputs take no action; the deck empties on EmptyPlayer.
    EXPECT_FALSE (act (PlayerComponent::keyLockOutput, A (A::setLogic, V::makeLogic (true))));
    EXPECT_FALSE (act (0, A::getTrigger()));
    EXPECT_TRUE (act (PlayerComponent::emptyPlayer, A::getTrigger()));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! deck->isLoaded(); }, 2000));
}

} // namespace
