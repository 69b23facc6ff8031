#include "DeckControllerTesting.h"

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/Modifiers.h"
#include "program/AliasRegistry.h"
#include "settings/SettingsManager.h"
#include "support/TestPlayerDeck.h"
#include "velqa/core/audio/DeviceMapper.h"
#include "velqa/core/audio/Syncer.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/player/ControlDispatch.h"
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

struct GoldenRow
{
    int id;
    juce::String name, displayName, kind, direction;
    juce::StringArray flags;
};

std::vector<GoldenRow> readGolden()
{
    const auto file = juce::File (ZINDO_GOLDENS_DIR).getChildFile ("player_controls.golden");
    std::vector<GoldenRow> rows;

    for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
    {
        if (line.isEmpty() || line.startsWith ("#"))
            continue;

        const auto fields = juce::StringArray::fromTokens (line, "|", "");
        rows.push_back ({ fields[0].getIntValue(), fields[1], fields[2], fields[3], fields[4],
                          juce::StringArray::fromTokens (fields[5], ",", "") });
    }

    return rows;
}

juce::String kindName (std::int32_t kind)
{
    switch (kind)
    {
        case V::triggerType: return "Trigger";
        case V::logicType: return "Logic";
        case V::integerType: return "Integer";
        case V::normalType: return "Normal";
        case V::polarType: return "Polar";
        case V::realType: return "Real";
        case V::scratchType: return "Scratch";
        case V::stringType: return "String";
        default: return "none";
    }
}

juce::String directionName (std::int32_t direction)
{
    return direction == 1 ? "In" : direction == 2 ? "Out" : direction == 3 ? "InOut" : "none";
}

// Decks A and C following a store with the external-control mark, and deck B following one
// without it.
struct DeckDescriptions : ::testing::Test
{
    DeckDescriptions()
    {
        withExternal.setExternalControlSupported();
        deckA.followSettings (withExternal);
        deckC.followSettings (withExternal);
        deckB.followSettings (withoutExternal);
    }

    ~DeckDescriptions() override
    {
        deckA.stopFollowingSettings();
        deckB.stopFollowingSettings();
        deckC.stopFollowingSettings();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    settings::SettingsManager withExternal, withoutExternal;
    velqa::Player deckA { 0 }, deckB { 1 }, deckC { 2 };
    PlayerComponent viewA { deckA, 1 }, viewB { deckB, 2 }, viewC { deckC, 3 };
};

TEST_F (DeckDescriptions, EveryControlIsDescribedAsTheGoldenTableSays)
{
    const auto golden = readGolden();
    ASSERT_EQ (golden.size(), 165u);
    EXPECT_EQ (viewA.getNumControls(), 165);

    for (const auto& row : golden)
    {
        control::ControlDescription d;
        ASSERT_TRUE (viewA.getControlDescription (row.id - 1, d)) << row.id;
        EXPECT_EQ (d.address, control::ControlAddress (1, 1, static_cast<std::uint8_t> (row.id)));
        EXPECT_EQ (d.name, row.name) << row.id;
        EXPECT_EQ (d.description, row.displayName) << row.id;
        EXPECT_EQ (kindName (d.valueType), row.kind) << row.name;
        EXPECT_EQ (directionName (d.direction), row.direction) << row.name;
        EXPECT_EQ (d.family, 1);
        EXPECT_TRUE (d.group.isEmpty());
        EXPECT_TRUE (d.enabled);
        EXPECT_EQ (d.routed, row.flags.contains ("further")) << row.name;
        EXPECT_EQ (d.hint, row.kind == "Scratch" ? row.name : juce::String()) << row.name;

        // The hidden rules: the marked rows everywhere; the external-control modes on decks C
        // and D, and on every deck without an external control device.
        const bool hidden = row.flags.contains ("hidden");
        EXPECT_EQ (d.hidden, hidden) << row.name << " on deck A";
        EXPECT_EQ (describe (viewC, 3, row.id).description.hidden, hidden || row.flags.contains ("hiddenOnCD"))
            << row.name << " on deck C";
        EXPECT_EQ (describe (viewB, 2, row.id).description.hidden, hidden || row.flags.contains ("ext"))
            << row.name << " on deck B without external control";
    }

    EXPECT_FALSE (describe (viewA, 1, 0).known);
    EXPECT_FALSE (describe (viewA, 1, 166).known);
    EXPECT_FALSE (describe (viewA, 2, 1).known) << "deck B's address";
    control::ControlDescription none;
    EXPECT_FALSE (viewA.getControlDescription (165, none));
    EXPECT_FALSE (viewA.getControlDescription (-1, none));
}

TEST_F (DeckDescriptions, NamedRowsAndTheHiddenRulesOfTheExternalControlModes)
{
    const auto a = describe (viewA, 1, 1).description;
    EXPECT_EQ (a.name, "PlayPause");
    EXPECT_EQ (a.description, "Play / Pause");
    EXPECT_EQ (a.valueType, V::logicType);
    EXPECT_EQ (a.direction, 3);

    const auto last = describe (viewA, 1, 165).description;
    EXPECT_EQ (last.name, "TargetFxDepth");
    EXPECT_EQ (last.description, "Targeted FX Depth Control");
    EXPECT_TRUE (last.hidden);

    EXPECT_EQ (describe (viewA, 1, 60).description.description, "Locator 4 Control");
    EXPECT_EQ (describe (viewA, 1, 68).description.name, "Locator4Clear");
    EXPECT_EQ (describe (viewA, 1, 144).description.name, "Locator4KindControl");
    EXPECT_EQ (describe (viewA, 1, 56).description.direction, 1);

    // Deck C is code 4: its relative and flexible modes are hidden, deck A's are not.
    EXPECT_TRUE (describe (viewC, 3, 84).description.hidden);
    EXPECT_TRUE (describe (viewC, 3, 130).description.hidden);
    EXPECT_FALSE (describe (viewA, 1, 84).description.hidden);
    EXPECT_FALSE (describe (viewA, 1, 130).description.hidden);
    EXPECT_FALSE (describe (viewA, 1, 128).description.hidden);
    EXPECT_FALSE (describe (viewC, 3, 128).description.hidden);
    // Without the mark the absolute mode is hidden too.
    EXPECT_TRUE (describe (viewB, 2, 128).description.hidden);
}

//==============================================================================
struct StateRecorder : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override { states.push_back (state); }
    std::vector<control::ControlState> states;
};

// Decks A and B registered as the session desk does: in the device mapper, the mapper as the
// control centre's chain, their controls in the centre's registry.
struct DeckPublishing : DeckDescriptions
{
    DeckPublishing()
    {
        mapper.addDevice (&viewA, 1, 1);
        mapper.addDevice (&viewB, 1, 2);
        centre.setHead (&mapper);
        centre.registerControls (viewA);
        centre.registerControls (viewB);
        centre.addStateChangeListener (&recorder);

        auto& state = velqa::getSessionState();
        state.players = { &deckA, &deckB, &deckC };
        state.deckViews = { &viewA, &viewB, &viewC };
    }

    ~DeckPublishing() override
    {
        centre.removeStateChangeListener (&recorder);
        velqa::getSessionState() = velqa::SessionState();
    }

    control::ControlCenter centre;
    velqa::DeviceMapper mapper;
    StateRecorder recorder;
};

TEST_F (DeckPublishing, AValueAlsoForTheCurrentDeckIsPublishedTwiceTheSecondTimeUnderTheCurrentInstance)
{
    velqa::dispatchControlValue (control::ControlAddress (1, 2, 1), V::makeLogic (true), true);

    ASSERT_EQ (recorder.states.size(), 2u);
    EXPECT_EQ (recorder.states[0].getAddress(), control::ControlAddress (1, 2, 1));
    EXPECT_EQ (recorder.states[1].getAddress(), control::ControlAddress (1, 0xfe, 1));
    EXPECT_TRUE (recorder.states[1].getValue().getLogic());

    // The current-deck address is the one the pattern alias names.
    brelvox::AliasRegistry aliases;
    aliases.expandInstanceAliases (centre);
    control::ControlAddress named;
    ASSERT_TRUE (aliases.getAddressForAlias ("fam(Player)[@].PlayPause", named));
    EXPECT_EQ (named, recorder.states[1].getAddress());

    recorder.states.clear();
    velqa::dispatchControlValue (control::ControlAddress (1, 2, 1), V::makeLogic (false), false);
    EXPECT_EQ (recorder.states.size(), 1u);
}

TEST_F (DeckPublishing, ADeckPublishesForTheCurrentDeckExactlyWhileItIsTheActiveDeck)
{
    const struct
    {
        int activeDeck;
        std::size_t statesOfB;
        bool bIsActive;
    } cases[] = { { -1, 1, false }, { 0, 1, false }, { 1, 2, true }, { 2, 1, false } };

    for (const auto& c : cases)
    {
        velqa::getSessionState().activeDeck = c.activeDeck;
        mapper.setCurrentPlayer (static_cast<std::uint8_t> (c.activeDeck < 0 ? 1 : c.activeDeck + 1));
        recorder.states.clear();
        viewB.publishControl (PlayerComponent::loaded, V::makeLogic (true));
        EXPECT_EQ (recorder.states.size(), c.statesOfB) << c.activeDeck;
        EXPECT_EQ (viewB.isActiveDeck(), c.bIsActive) << c.activeDeck;

        V value;
        ASSERT_TRUE (viewB.getValue (control::ControlAddress (1, 2, PlayerComponent::isActivePlayer), value));
        EXPECT_EQ (value.getLogic(), c.bIsActive);
    }
}

//==============================================================================
struct RecordingSink : velqa::SyncRequestSink
{
    bool postSyncRequest (const velqa::SyncRequest& request) override
    {
        requests.push_back (request);
        return true;
    }
    std::vector<velqa::SyncRequest> requests;
};

TEST (DeckSync, MasterSyncAndMatchGoThroughTheBeatDevicesAndTheSyncer)
{
    juce::ScopedJuceInitialiser_GUI gui;
    zindo::test::TestPlayerDeck engineA (0), engineB (1);
    velqa::Player deckA (0), deckB (1);
    deckA.setAudioProcessor (&engineA);
    deckB.setAudioProcessor (&engineB);
    PlayerComponent viewA (deckA, 1), viewB (deckB, 2);
    RecordingSink sink;
    velqa::Syncer::getInstance()->setRequestSink (&sink);
    control::Modifiers modifiers;
    const auto act = [&] (PlayerComponent& view, std::uint8_t instance, int id, const A& action)
    { return view.performAction (control::ControlCommand (control::ControlAddress (1, instance, static_cast<std::uint8_t> (id)), action), modifiers); };
    const auto isMaster = [] (PlayerComponent& view, std::uint8_t instance)
    {
        V value;
        EXPECT_TRUE (view.getValue (control::ControlAddress (1, instance, PlayerComponent::isMaster), value));
        return value.getLogic();
    };

    EXPECT_TRUE (act (viewB, 2, PlayerComponent::setMaster, A::getTrigger()));
    EXPECT_TRUE (isMaster (viewB, 2));
    EXPECT_FALSE (isMaster (viewA, 1));

    EXPECT_TRUE (act (viewA, 1, PlayerComponent::matchBpmWithMaster, A::getTrigger()));
    ASSERT_EQ (sink.requests.size(), 1u);
    EXPECT_EQ (sink.requests[0].target, engineA.getBeatClock());
    EXPECT_TRUE (sink.requests[0].tempoOnly);

    // Without "Sync Link", in two-deck mode, the sync switch of deck A also syncs it once to deck B.
    EXPECT_TRUE (act (viewA, 1, PlayerComponent::syncWithMaster, A (A::setLogic, V::makeLogic (true))));
    ASSERT_EQ (sink.requests.size(), 3u);
    for (std::size_t i : { 1u, 2u })
    {
        EXPECT_EQ (sink.requests[i].target, engineA.getBeatClock());
        EXPECT_FALSE (sink.requests[i].tempoOnly) << "sync aligns the beats too";
    }
    EXPECT_EQ (sink.requests[2].reference, engineB.getBeatClock());

    velqa::Syncer::getInstance()->setRequestSink (nullptr);
    deckA.setAudioProcessor (nullptr);
    deckB.setAudioProcessor (nullptr);
}

//==============================================================================
TEST (DeckJogs, TheJogActionsPostToTheirMailboxesAndTheEngineTakesThemInMailboxOrder)
{
    juce::ScopedJuceInitialiser_GUI gui;
    velqa::Player deck (0);
    PlayerComponent view (deck, 1);
    EXPECT_EQ (deck.getJogSource(), &view);

    control::Modifiers modifiers;
    auto jog = [&] (int id, double speed, bool pitchBend)
    {
        V::Scratch scratch;
        scratch.touch = true;
        scratch.move = true;
        scratch.speed = speed;
        scratch.position = 250.0;
        scratch.timeStamp = 1000.0;
        scratch.shouldPitchBend = pitchBend;
        return view.performAction (control::ControlCommand (control::ControlAddress (1, 1, static_cast<std::uint8_t> (id)),
                                                            A (A::setScratch, V::makeScratch (scratch))),
                                   modifiers);
    };

    EXPECT_TRUE (jog (PlayerComponent::cdJog, 0.5, false));
    EXPECT_TRUE (jog (PlayerComponent::scratchJog, 1.5, false));
    EXPECT_TRUE (jog (PlayerComponent::comboJog, 2.0, true));
    EXPECT_FALSE (view.performAction (control::ControlCommand (control::ControlAddress (1, 1, PlayerComponent::scratchJog),
                                                               A::getTrigger()),
                                      modifiers));

    using Record = velqa::PlayerAudioProcessor::JogRecord;
    Record record;
    ASSERT_TRUE (view.pullJogRecord (record));
    EXPECT_EQ (record.mode, Record::scratchMode);
    EXPECT_DOUBLE_EQ (record.velocity, 1.5);
    EXPECT_DOUBLE_EQ (record.timeMs, 250.0);
    EXPECT_TRUE (record.touched && record.moving);
    ASSERT_TRUE (view.pullJogRecord (record));
    EXPECT_EQ (record.mode, Record::bendMode) << "the CD jog bends";
    ASSERT_TRUE (view.pullJogRecord (record));
    EXPECT_EQ (record.mode, Record::bendMode) << "a combo jog asked to pitch-bend";
    EXPECT_FALSE (view.pullJogRecord (record));
}

TEST (DeckJogs, ADeletedViewIsNoLongerTheDecksJogSource)
{
    juce::ScopedJuceInitialiser_GUI gui;
    velqa::Player deck (0);

    {
        PlayerComponent view (deck, 1);
        EXPECT_EQ (deck.getJogSource(), &view);
    }

    EXPECT_EQ (deck.getJogSource(), nullptr);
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
