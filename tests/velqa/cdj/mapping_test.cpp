#include "MappingRig.h"

#include "control/CDJ2000HotCues.h"

using namespace velqa::cdj2000nexus;
using namespace zindo::test;

namespace
{

// Lamps (dword byte, bit) of the lamp report.
constexpr std::pair<int, int> playLamp { 5, 7 }, cueLamp { 5, 6 }, loadedLamp { 5, 2 }, slipLamp { 5, 9 }, tempoResetLamp { 5, 10 },
                              stripLamp { 9, 3 }, quantizeLamp { 9, 2 };

class CdjMapping : public MappingTest
{
protected:
    bool lit (std::pair<int, int> l, const juce::String& path = p1) { return lamp (l.first, l.second, path); }
    int hotCueCode (int hotCue)
    {
        const int low = 30 - 2 * hotCue;
        return (lamp (5, low) ? 1 : 0) | (lamp (5, low + 1) ? 2 : 0);
    }
    int pitchRangePosition()
    {
        for (int p = 0; p < 4; ++p)
            if (lamp (5, 14 - p))
                return p;
        return 4;
    }
};
} // namespace

// --- assignment ------------------------------------------------------------------------------

TEST_F (CdjMapping, AssignmentClaimsTheSlotListensToItsOwnDeckAndDetachReleasesIt)
{
    // The deck plays before the player comes: the lamps show it as soon as the deck is chosen.
    deckA.values[1] = logic (true);
    auto* device = rig->plug (p1);
    auto& first = dynamic_cast<velqa::CDJ2000NexusHIDSoft&> (device->getMapping());

    // Before the deck choice every handler is inert and nothing listens.
    first.buttonChanged ('A', 7, true);
    first.knobChanged (1, 0.5);
    first.jogMoved (10, true, true, 1.0);
    first.touchStripChanged (true, 0.5);
    EXPECT_TRUE (taken().isEmpty());
    EXPECT_FALSE (first.isListening());
    EXPECT_EQ (centre.getNumListeners(), 0u);

    rig->choose (p1);
    EXPECT_EQ (first.getPlayerIndex(), 0);
    EXPECT_EQ (first.getDeckAddress().getInstance(), 1);
    EXPECT_TRUE (lit (playLamp)) << "refreshOutputs shows the deck's present state";
    EXPECT_TRUE (deckA.values[112].getLogic()) << "PioneerRestrictions";

    auto& second = connect (p2);
    EXPECT_EQ (second.getPlayerIndex(), 1);
    EXPECT_EQ (second.getDeckAddress().getInstance(), 2);
    EXPECT_TRUE (velqa::isCdjDeckSlotUsed (1));
    EXPECT_TRUE (deckB.values[112].getLogic());
    EXPECT_TRUE (second.getSourceId() == p2.hashCode());

    // Each map holds its own deck's states only.
    const auto ownOnly = [] (const velqa::CDJ2000NexusHIDSoft& m, const RecordingPlayerDeck& own, const RecordingPlayerDeck& other) {
        const auto keys = m.getMappedAddresses();
        EXPECT_NE (std::find (keys.begin(), keys.end(), own.address (1).toString()), keys.end());
        for (const auto& e : playerControls())
            EXPECT_EQ (std::find (keys.begin(), keys.end(), other.address (e.id).toString()), keys.end()) << e.name;
    };
    ownOnly (first, deckA, deckB);
    ownOnly (second, deckB, deckA);

    publish (deckB, "PlayPause", logic (true));
    EXPECT_TRUE (lit (playLamp, p2));
    EXPECT_TRUE (lit (playLamp, p1));
    publish (deckA, "IsMaster", logic (true));
    EXPECT_TRUE (lamp (9, 1, p1));
    EXPECT_FALSE (lamp (9, 1, p2));
    publish (deckC, "IsMaster", logic (true));
    publish (deckC, "SyncWithMaster", logic (true));
    EXPECT_FALSE (lamp (9, 1, p2));
    EXPECT_FALSE (lamp (9, 0, p1));
    EXPECT_FALSE (lamp (9, 0, p2));

    // The player leaves: restrictions off, slot free, no listener left.
    EXPECT_EQ (centre.getNumListeners(), 2u);
    rig->unplug (p2);
    EXPECT_FALSE (deckB.values[112].getLogic());
    EXPECT_FALSE (velqa::isCdjDeckSlotUsed (1));
    EXPECT_TRUE (velqa::isCdjDeckSlotUsed (0));
    EXPECT_EQ (centre.getNumListeners(), 1u);
    publish (deckB, "PlayPause", logic (false)); // reaches nobody
}

TEST_F (CdjMapping, AMappingDeletedWithoutDetachLeavesTheListenersWhileStatesArePublished)
{
    auto& kept = connect (p1);
    {
        auto extra = std::make_unique<velqa::CDJ2000NexusHIDSoft> (deviceOf (p1), centre);
        extra->assignPlayer (2);
        EXPECT_EQ (centre.getNumListeners(), 2u);
    }
    EXPECT_EQ (centre.getNumListeners(), 1u);
    EXPECT_FALSE (velqa::isCdjDeckSlotUsed (2));
    EXPECT_FALSE (deckC.values[112].getLogic());

    // Unplugging while the decks keep publishing.
    for (int i = 0; i < 20; ++i)
    {
        centre.publishState (control::ControlState (deckA.address (1), logic ((i & 1) != 0)));
        if (i == 10)
            rig->unplug (p1);
    }
    EXPECT_EQ (centre.getNumListeners(), 0u);
    juce::ignoreUnused (kept);
}

// --- the model's own values ------------------------------------------------------------------

// The CDJ-2000nexus's choices within the shared mapping machinery: its loop sizes of the strip
// zones and the timer each behaviour runs on.
TEST_F (CdjMapping, TheCdj2000nexusKeepsItsStripTablesAndTimerIds)
{
    EXPECT_EQ (std::vector<int> (std::begin (velqa::CDJ2000NexusHIDSoft::table1), std::end (velqa::CDJ2000NexusHIDSoft::table1)),
               (std::vector<int> { 2, 3, 4, 12, 5, 13, 6, 7 }));
    EXPECT_EQ (std::vector<int> (std::begin (velqa::CDJ2000NexusHIDSoft::table2), std::end (velqa::CDJ2000NexusHIDSoft::table2)),
               (std::vector<int> { 3, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_EQ (velqa::CDJ2000NexusHIDSoft::numTimers, 14);

    struct Case
    {
        const char* what;
        std::function<void()> start;
        int timer;
    };
    const Case cases[] = {
        { "play time", [] {}, 0 },
        { "browser artwork", [this] { rack->publishSelectionChanged(); }, 1 },
        { "cue blink", [this] { publish ("CueStateOutput", integer (2)); }, 2 },
        { "play blink", [this] { publish ("PlayPause", logic (false)); }, 3 },
        { "loaded blink", [this] { publish ("Loading", logic (true)); }, 4 },
        { "shortest loading", [this] { publish ("Loading", logic (true)); }, 5 },
        { "first search step", [this] { input ({ { "A5", 1 } }); }, 7 },
        { "search repeat", [this] { input ({ { "A5", 1 } }); advance (250); }, 6 },
        { "loop in adjust blink", [this] { publish ("LoopInAdjustOnOff", logic (true)); }, 8 },
        { "loop out adjust blink", [this] { publish ("LoopOutAdjustOnOff", logic (true)); }, 9 },
        { "loop blink", [this] { publish ("LoopOnOff", logic (true)); }, 10 },
        { "loop in held", [this] { input ({ { "A15", 1 } }); }, 11 },
        { "refused strip search", [this] { publish ("SafelyBreakable", logic (false)); input ({ { "B26", 1 }, { "strip", 200 } }); }, 12 },
        { "slip blink", [this] { publish ("SlipState", integer (2)); }, 13 },
    };

    deckA.values[1] = logic (true); // playing: the play lamp does not blink
    const auto deckValues = deckA.values;

    for (const auto& c : cases)
    {
        auto& m = connect (p1);
        advance (300); // the artwork asked for by the first list refresh
        EXPECT_EQ (m.isTimerRunning (c.timer), c.timer == 0) << c.what << " before";
        c.start();
        EXPECT_TRUE (m.isTimerRunning (c.timer)) << c.what;
        rig->unplug (p1);
        deckA.values = deckValues;
    }
}

// --- the input table -------------------------------------------------------------------------

TEST_F (CdjMapping, EveryInputPerformsItsActionOnTheDeck)
{
    connect (p1);
    EXPECT_EQ (log,
               lines ({ line ("PioneerRestrictions", ControlAction::setLogic, logic (true)),
                                    line ("Reverse", ControlAction::setLogic, logic (false)),
                                    line ("BrakeTime", ControlAction::setNormal, normal (0)),
                                    line ("StartTime", ControlAction::setNormal, normal (0)),
                                    line ("PitchValue", ControlAction::setNormal, normal (0.5)) }))
        << "the analog controls' positions, set directly";
    taken(); // and the browser nudged by the refreshed "Loaded" and "SelectionChanged"

    input ({ { "B23", 0 } }); // the deck choice left the browse flag set
    using A = ControlAction;
    struct Row
    {
        const char* field;
        std::uint32_t value;
        juce::StringArray onPress, onRelease;
    };
    const Row rows[] = {
        { "A0", 1, {}, {} },
        { "A2", 1, { line ("NeedleSearch", A::setNormal, normal (0)) }, {} },
        { "A3", 1, {}, {} },
        { "A4", 1, { line ("SmartSeek", A::setInteger, integer (-1)) }, {} },
        { "A5", 1, { line ("SmartSeek", A::setInteger, integer (1)) }, {} },
        { "A6", 1, { line ("Cue", A::setLogic, logic (true)) }, { line ("Cue", A::setLogic, logic (false)) } },
        { "A7", 1, { line ("PlayPause", A::toggleLogic) }, {} },
        { "A13", 1, { line ("ReloopOnOff", A::toggleLogic) }, {} },
        { "A14", 1, { line ("LoopOut", A::trigger) }, {} },
        { "A15", 1, { line ("LoopIn", A::trigger) }, {} },
        { "A19", 1, { line ("TimeDisplayMode", A::toggleLogic) }, {} },
        { "A20", 1, { line ("ActiveLocatorClear", A::trigger) }, {} },
        { "A21", 1, {}, {} }, // no loop, no hot cue
        { "A22", 1, {}, {} },
        { "A25", 1, { line ("VinylMode", A::toggleLogic) }, {} },
        { "A27", 1, { line ("PitchMode", A::addInteger, integer (1)) }, {} },
        { "A28", 1, { line ("PitchRange", A::addInteger, integer (1)) }, {} },
        { "A29", 1, {}, {} }, // browse buttons need B23
        { "A30", 1, {}, {} },
        { "B16", 1, { tracker ("AddToPrepare", A::trigger) }, {} },
        { "B17", 1, { line ("SlipMode", A::toggleLogic) }, {} },
        { "B18", 1, { line ("SyncWithMaster", A::toggleLogic) }, {} },
        { "B19", 1, { line ("SetMaster", A::trigger) }, {} },
        { "B20", 1, { "Quantize on" }, {} },
        { "B24", 1, { line ("Reverse", A::setLogic, logic (true)) }, { line ("Reverse", A::setLogic, logic (false)) } },
        { "B27", 1, {}, {} },
        { "B28", 1, {}, {} },
        { "knob1", 255, { line ("BrakeTime", A::setNormal, normal (1)) }, { line ("BrakeTime", A::setNormal, normal (0)) } },
        { "knob2", 51, { line ("StartTime", A::setNormal, normal (0.2)) }, { line ("StartTime", A::setNormal, normal (0)) } },
        { "rotary", 3, {}, {} }, // needs B23
    };

    for (const auto& row : rows)
    {
        input ({ { row.field, row.value } });
        EXPECT_EQ (taken(), row.onPress) << row.field << " pressed";
        input ({ { row.field, 0 } });
        EXPECT_EQ (taken(), row.onRelease) << row.field << " released";
    }

    // With B23 the browse controls reach the tracks rack.
    input ({ { "B23", 1 } });
    input ({ { "A29", 1 } });
    EXPECT_EQ (taken(), lines ({ tracker ("PerformActionCOnActiveBrowsable", A::addInteger, integer (1)),
                                             tracker ("ChangeActiveBrowsable", A::addInteger, integer (0)),
                                             tracker ("BrowseActiveBrowsable", A::addInteger, integer (0)) }))
        << "the action, then the list refresh (no row selected: the browser is nudged)";
    page.setRows ({ { "One" }, { "Two" } }, 0);
    const int lists = countReports (listPayload);
    input ({ { "A29", 0 } });
    input ({ { "A29", 1 } });
    EXPECT_EQ (taken(), lines ({ tracker ("PerformActionCOnActiveBrowsable", A::addInteger, integer (1)) }));
    EXPECT_GT (countReports (listPayload), lists) << "the list is refreshed";
    input ({ { "A30", 1 } });
    EXPECT_EQ (taken(), lines ({ tracker ("ChangeActiveBrowsable", A::addInteger, integer (-1)) }));
    input ({ { "rotary", 0xfffe } });
    EXPECT_EQ (taken(), lines ({ tracker ("BrowseActiveBrowsable", A::addInteger, integer (-2)) }));
    input ({ { "A29", 0 }, { "A30", 0 }, { "B23", 0 } });
    taken();

    // The pitch fader: 1 - x, with take-over.
    input ({ { "pitch", 500 } });
    EXPECT_EQ (taken(), lines ({ line ("PitchValue", A::setNormalTakeOver, normal (0.25)) }));
}

TEST_F (CdjMapping, LoopInHeldASecondStartsAFourBeatLoopUnlessAdjustingOrLooping)
{
    connect (p1);
    taken();
    input ({ { "A15", 1 } });
    advance (999);
    EXPECT_EQ (taken(), lines ({ line ("LoopIn", ControlAction::trigger) }));
    advance (1);
    EXPECT_EQ (taken(), lines ({ line ("AutoLoopSelectAndTriggerFromInPoint", ControlAction::setInteger, integer (8)) }));
    advance (3000);
    input ({ { "A15", 0 } });
    EXPECT_TRUE (taken().isEmpty()) << "once";

    // Released early: nothing more.
    input ({ { "A15", 1 } });
    advance (500);
    input ({ { "A15", 0 } });
    advance (1000);
    EXPECT_EQ (taken().size(), 1);

    // Adjusting the in point, or a loop while playing: no auto-loop.
    publish ("LoopInAdjustOnOff", logic (true));
    input ({ { "A15", 1 } });
    advance (1500);
    input ({ { "A15", 0 } });
    EXPECT_EQ (taken().size(), 1);
    publish ("LoopInAdjustOnOff", logic (false));
    publish ("LoopOnOff", logic (true));
    publish ("PlayPause", logic (true));
    input ({ { "A15", 1 } });
    advance (1500);
    input ({ { "A15", 0 } });
    EXPECT_EQ (taken().size(), 1);
}

TEST_F (CdjMapping, MemoryStoresTheFirstEmptyHotCueAndTheLoopButtonsHalveOrJump)
{
    connect (p1);
    auto& deck = access.decks[1];
    deck.locators = { 10000, 20000, 0, 40000 };
    deck.position = 25000;
    publish ("Locator1KindControl", integer (1));
    publish ("Locator2KindControl", integer (1));
    publish ("Locator4KindControl", integer (1));
    taken();

    input ({ { "A23", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("ActiveLocatorSelect", ControlAction::setInteger, integer (2)),
                                             line ("ActiveLocatorControl", ControlAction::setLogic, logic (true)),
                                             line ("ActiveLocatorControl", ControlAction::setLogic, logic (false)) }));
    input ({ { "A23", 0 } });

    // Without a loop: previous and next hot cue around the play position.
    advance (10);
    input ({ { "A21", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("ActiveLocatorSelectAndSeekControl", ControlAction::setInteger, integer (1)) }));
    input ({ { "A21", 0 }, { "A22", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("ActiveLocatorSelectAndSeekControl", ControlAction::setInteger, integer (3)) }));
    input ({ { "A22", 0 } });

    // With a loop on: halve and double.
    publish ("LoopOnOff", logic (true));
    input ({ { "A21", 1 } });
    input ({ { "A21", 0 }, { "A22", 1 } });
    input ({ { "A22", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("LoopHalve", ControlAction::trigger), line ("LoopDouble", ControlAction::trigger) }));

    // All eight present: memory does nothing.
    for (int i = 1; i <= 8; ++i)
        publish ("Locator" + juce::String (i) + "KindControl", integer (1));
    taken();
    input ({ { "A23", 1 } });
    EXPECT_TRUE (taken().isEmpty());
}

TEST_F (CdjMapping, PreviousAndNextHotCueFollowThePlayPosition)
{
    auto& m = connect (p1);
    auto& deck = access.decks[1];
    advance (10);
    EXPECT_EQ (m.getPreviousHotCue(), -1);
    EXPECT_EQ (m.getNextHotCue(), -1);

    deck.locators[5] = 60000;
    deck.position = 10000;
    publish ("Locator6KindControl", integer (1));
    advance (10);
    EXPECT_EQ (m.getPreviousHotCue(), 5);
    EXPECT_EQ (m.getNextHotCue(), 5);

    deck.locators[0] = 5000;
    deck.locators[2] = 8000;
    publish ("Locator1KindControl", integer (1));
    publish ("Locator3KindControl", integer (1));
    advance (10);
    EXPECT_EQ (m.getPreviousHotCue(), 2);
    EXPECT_EQ (m.getNextHotCue(), 5);
    deck.position = 6000;
    advance (10);
    EXPECT_EQ (m.getPreviousHotCue(), 0) << "the first of the list";
    EXPECT_EQ (m.getNextHotCue(), 2);
    deck.position = 70000;
    advance (10);
    EXPECT_EQ (m.getPreviousHotCue(), 5);
    EXPECT_EQ (m.getNextHotCue(), -1);
    // Hot cue 6 moves past the play position.
    deck.locators[5] = 80000;
    publish ("Locator6KindControl", integer (1));
    advance (10);
    EXPECT_EQ (m.getPreviousHotCue(), 2);
    EXPECT_EQ (m.getNextHotCue(), 5);
    // The play time follows the deck.
    EXPECT_EQ (deviceOf (p1).getLedState()[13], 1);
    EXPECT_EQ (deviceOf (p1).getLedState()[14], 10);
}

// --- search, pitch, jog ----------------------------------------------------------------------

TEST_F (CdjMapping, AHeldSearchStepsAtThePressAfter250MsAndThenAtEveryTick)
{
    connect (p1);
    taken();
    input ({ { "A5", 1 } });
    EXPECT_EQ (taken().size(), 1);
    advance (249);
    EXPECT_TRUE (taken().isEmpty());
    advance (1);
    EXPECT_EQ (taken(), lines ({ line ("SmartSeek", ControlAction::setInteger, integer (1)) }));
    advance (1750); // held two seconds in all
    EXPECT_EQ (taken().size(), 1750);
    input ({ { "A5", 0 } });
    advance (500);
    EXPECT_TRUE (taken().isEmpty()) << "the release sends nothing";

    input ({ { "A4", 1 } });
    advance (260);
    const auto steps = taken();
    ASSERT_EQ (steps.size(), 12);
    EXPECT_EQ (steps[11], line ("SmartSeek", ControlAction::setInteger, integer (-1)));
    input ({ { "A4", 0 } });

    // A message loop that reaches the timer only every 16 ms: still a step per millisecond.
    clock.loopPace = 16;
    input ({ { "A5", 1 } });
    advance (250 + 16 * 100);
    EXPECT_EQ (taken().size(), 2 + 16 * 100);
    input ({ { "A5", 0 } });

    // A loop stalled for 300 ms catches up a bounded number of steps, not all of them.
    clock.loopPace = 300;
    input ({ { "A5", 1 } });
    advance (300 + 300);
    EXPECT_EQ (taken().size(), 2 + velqa::CdjMappingBase::maximumSearchCatchUp);
    input ({ { "A5", 0 } });
    clock.loopPace = 1;
}

TEST_F (CdjMapping, TempoResetHoldsThePitchAtZeroAndGivesTheFaderBack)
{
    auto& m = connect (p1);
    input ({ { "pitch", 0xfe0c } }); // -500: x = 0.25, sent 0.75
    taken();
    input ({ { "A26", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("PitchValue", ControlAction::setNormal, normal (0.5), false) }));
    EXPECT_TRUE (m.isTempoResetActive());
    EXPECT_TRUE (lit (tempoResetLamp));
    EXPECT_DOUBLE_EQ (deckA.values[37].getDouble(), 0.5);

    input ({ { "A26", 0 }, { "pitch", 0xff38 } }); // -200: fader at 0.6
    input ({ { "pitch", 0 } });
    EXPECT_TRUE (taken().isEmpty()) << "the fader moves nothing while the reset holds";

    // The deck's pitch leaves zero: the lamp goes out; it comes back at zero while requested.
    publish ("PitchZeroOutput", logic (false));
    EXPECT_FALSE (lit (tempoResetLamp));
    EXPECT_FALSE (m.isTempoResetActive());
    publish ("PitchZeroOutput", logic (true));
    EXPECT_TRUE (lit (tempoResetLamp));

    input ({ { "A26", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("PitchValue", ControlAction::setNormal, normal (0.5), false),
                                             line ("PitchValue", ControlAction::setNormal, normal (0.5)) }));
    EXPECT_FALSE (lit (tempoResetLamp));
    publish ("PitchZeroOutput", logic (true));
    EXPECT_FALSE (lit (tempoResetLamp)) << "no reset requested: zero alone lights nothing";
    input ({ { "A26", 0 }, { "pitch", 1000 } });
    EXPECT_EQ (taken(), lines ({ line ("PitchValue", ControlAction::setNormalTakeOver, normal (0)) }));
    EXPECT_DOUBLE_EQ (deckA.values[37].getDouble(), 0.0);
}

TEST_F (CdjMapping, TheJogBendsOnItsSideAndScratchesLatchedFromTheTop)
{
    auto& m = connect (p1);
    taken();
    struct Step
    {
        std::uint32_t counter;
        bool touched, moving;
        bool expectBend, expectTouch;
        double expectPosition;
    };
    const Step steps[] = {
        { 54, false, true, true, true, 10.0 },   // turned on its side: pitch bend
        { 81, true, true, false, true, 15.0 },   // top touched: scratch, latched
        { 108, false, true, false, false, 20.0 }, // released but still turning: still latched
        { 108, false, false, false, false, 20.0 }, // released and still: unlatched
        { 81, false, true, true, true, 15.0 },   // free again: pitch bend
    };

    for (const auto& s : steps)
    {
        clock.now += 7;
        input ({ { "jog", s.counter }, { "B29", s.touched ? 1u : 0u }, { "B31", s.moving ? 1u : 0u }, { "B30", 1 }, { "speed", 1500 } });
        const auto sent = taken();
        ASSERT_EQ (sent.size(), 1) << s.counter;
        EXPECT_TRUE (sent[0].startsWith ("ComboJog SetScratch")) << sent[0];
        const auto value = deckA.values[77].getScratch();
        EXPECT_EQ (value.shouldPitchBend, s.expectBend) << s.counter;
        EXPECT_EQ (value.touch, s.expectTouch) << s.counter;
        EXPECT_EQ (value.move, s.moving);
        EXPECT_TRUE (value.usePosition);
        EXPECT_NEAR (value.position, s.expectPosition, 1e-9);
        EXPECT_DOUBLE_EQ (value.speed, 1.5);
        EXPECT_DOUBLE_EQ (value.timeStamp, clock.now);
        EXPECT_NEAR (m.getScratch().position, s.expectPosition, 1e-9);
    }
}

TEST_F (CdjMapping, LoopLampsShowSetPointsAndBlinkWhileLoopingOrAdjusting)
{
    connect (p1);
    constexpr std::pair<int, int> loopIn { 5, 5 }, loopOut { 5, 4 }, reloop { 5, 3 };
    const auto sample = [this, loopIn, loopOut] (double step) {
        std::vector<std::pair<bool, bool>> seen { { lit (loopIn), lit (loopOut) } };
        for (int i = 0; i < 3; ++i)
        {
            advance (step);
            seen.push_back ({ lit (loopIn), lit (loopOut) });
        }
        return seen;
    };
    using Seen = std::vector<std::pair<bool, bool>>;

    publish ("LoopInSet", logic (true));
    EXPECT_EQ (sample (100), (Seen { { true, false }, { true, false }, { true, false }, { true, false } }));
    EXPECT_FALSE (lit (reloop));
    publish ("LoopOutSet", logic (true));
    EXPECT_TRUE (lit (reloop)) << "both points set";
    publish ("LoopOnOff", logic (true));
    EXPECT_EQ (sample (250), (Seen { { true, true }, { false, false }, { true, true }, { false, false } })) << "looping";
    publish ("LoopOutAdjustOnOff", logic (true));
    EXPECT_EQ (sample (150), (Seen { { false, true }, { false, false }, { false, true }, { false, false } })) << "adjusting the out point";
    publish ("LoopOutAdjustOnOff", logic (false));
    publish ("LoopInAdjustOnOff", logic (true));
    EXPECT_EQ (sample (150), (Seen { { true, false }, { false, false }, { true, false }, { false, false } })) << "adjusting the in point";
    publish ("LoopInAdjustOnOff", logic (false));
    publish ("LoopOnOff", logic (false));
    EXPECT_EQ (sample (250), (Seen { { true, true }, { true, true }, { true, true }, { true, true } }));
    publish ("LoopInSet", logic (false));
    EXPECT_EQ (sample (250), (Seen { { false, true }, { false, true }, { false, true }, { false, true } }));
    EXPECT_FALSE (lit (reloop));
}

TEST_F (CdjMapping, TheSlipMarkFollowsTheReturnPositionOnlyWhileSlipping)
{
    connect (p1);
    auto& deck = access.decks[1];
    deck.trackLength = 300000;
    deck.slip = 150000;
    publish ("TrackModified", ControlValue::makeTrigger());
    publish ("SlipState", integer (2));
    advance (10);
    EXPECT_EQ (deviceOf (p1).getPlayheadColumn(), 199);
    publish ("SlipState", integer (1));
    advance (10);
    EXPECT_EQ (deviceOf (p1).getPlayheadColumn(), -1) << "slip on but not slipping: no mark";
}

// --- touch strip -----------------------------------------------------------------------------

TEST_F (CdjMapping, TheTouchStripSearchesOrIsRefusedWithFiveBlinks)
{
    connect (p1);
    publish ("SafelyBreakable", logic (false));
    taken();
    input ({ { "B26", 1 }, { "strip", 200 } });
    EXPECT_TRUE (taken().isEmpty()) << "a playing deck is not moved";
    std::vector<bool> seen { lit (stripLamp) };
    for (int i = 0; i < 7; ++i)
    {
        advance (100);
        seen.push_back (lit (stripLamp));
    }
    EXPECT_EQ (seen, (std::vector<bool> { true, false, true, false, true, false, false, false }));
    input ({ { "B26", 0 } });

    // Strip mode switched on during a refusal blink: its lamp stays lit.
    input ({ { "B26", 1 } });
    advance (100);
    input ({ { "B21", 1 } });
    input ({ { "B21", 0 }, { "B26", 0 } });
    taken();
    for (int i = 0; i < 6; ++i)
    {
        advance (100);
        EXPECT_TRUE (lit (stripLamp));
    }
    input ({ { "B21", 1 } });
    input ({ { "B21", 0 } });

    publish ("SafelyBreakable", logic (true));
    input ({ { "B26", 1 }, { "strip", 399 } });
    input ({ { "strip", 133 } });
    EXPECT_EQ (taken(), lines ({ line ("NeedleSearch", ControlAction::setNormal, normal (1.0)),
                                             line ("NeedleSearch", ControlAction::setNormal, normal (133 / 399.0)) }));
    input ({ { "B26", 0 } });
    EXPECT_TRUE (taken().isEmpty());
}

TEST_F (CdjMapping, InLoopLengthModeTheStripPicksLoopSizesAndSlipEndsTheLoopOnRelease)
{
    auto& m = connect (p1);
    input ({ { "B21", 1 } });
    input ({ { "B21", 0 } });
    EXPECT_TRUE (m.isStripMode());
    EXPECT_TRUE (lit (stripLamp));
    taken();

    const auto zone = [this] (int z) { input ({ { "B26", 1 }, { "strip", static_cast<std::uint32_t> (z * 50 + 20) } }); };
    for (int z = 0; z < 8; ++z)
    {
        zone (z);
        input ({ { "B26", 0 } });
        EXPECT_EQ (taken(), lines ({ line ("AutoLoopSelectAndTrigger", ControlAction::setInteger,
                                                       integer (velqa::CDJ2000NexusHIDSoft::table2[z])) }))
            << "slip off, zone " << z << ": the loop stays";
    }

    // A finger sliding along: one size per zone it enters.
    input ({ { "B26", 1 }, { "strip", 60 } });
    input ({ { "strip", 80 } });
    input ({ { "strip", 110 } });
    input ({ { "B26", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("AutoLoopSelectAndTrigger", ControlAction::setInteger, integer (velqa::CDJ2000NexusHIDSoft::table2[1])),
                                 line ("AutoLoopSelectAndTrigger", ControlAction::setInteger, integer (velqa::CDJ2000NexusHIDSoft::table2[2])) }));

    publish ("SlipState", integer (1));
    publish ("AutoLoopSelectAndTrigger", integer (5));
    for (int z = 0; z < 8; ++z)
    {
        zone (z);
        input ({ { "B26", 0 } });
        EXPECT_EQ (taken(), lines ({ line ("AutoLoopSelect", ControlAction::setInteger, integer (velqa::CDJ2000NexusHIDSoft::table1[z])),
                                                 line ("ReloopOnOff", ControlAction::setLogic, logic (false)) }))
            << "slip on, zone " << z;
    }

    // Switched off by its button: the strip searches again.
    input ({ { "B21", 1 } });
    EXPECT_FALSE (m.isStripMode());
    EXPECT_FALSE (lit (stripLamp));
}

TEST_F (CdjMapping, TheStripPicturesMarkEighthsAndFillTheChosenSize)
{
    auto& m = connect (p1);
    const auto& zero = m.getStripImage (0);
    for (int c = 0; c < 400; ++c)
        EXPECT_EQ (zero[static_cast<size_t> (c)], c % 50 == 0 && c > 0 && c < 400 ? 255 : 0) << c;
    for (int k = 1; k <= 8; ++k)
        for (int c = 0; c < 400; ++c)
        {
            const bool filled = c >= 50 * (k - 1) && c < 50 * k;
            EXPECT_EQ (m.getStripImage (k)[static_cast<size_t> (c)], filled || zero[static_cast<size_t> (c)] == 255 ? 255 : 0) << k << " " << c;
        }

    // Strip mode shows the picture of the auto-loop size, drawn without marks: size 5 (1/2 beat)
    // is picture 3 with slip off (normal colour), picture 5 with slip on (alternative colour).
    const auto showsPicture = [&] (int k, bool alternative, const std::function<void()>& change) {
        const auto before = rig->fake.writesTo (p1).size();
        change();
        std::vector<std::uint8_t> payload { 0x80 };
        for (const auto level : m.getStripImage (k))
            payload.push_back (static_cast<std::uint8_t> ((static_cast<int> (std::round (level * 25.0 / 256.0)) + 1) * 8 + (alternative ? 5 : 1)));
        const auto expected = payloadReports (waveformPayload, payload);
        std::vector<std::vector<std::uint8_t>> sent;
        const auto writes = rig->fake.writesTo (p1);
        for (size_t i = before; i < writes.size(); ++i)
            if (writes[i].bytes[1] == waveformPayload)
                sent.push_back (writes[i].bytes);
        ASSERT_GE (sent.size(), expected.size());
        sent.erase (sent.begin(), sent.end() - static_cast<std::ptrdiff_t> (expected.size())); // the last picture sent
        for (size_t i = 0; i < sent.size(); ++i)
            EXPECT_TRUE (std::equal (sent[i].begin(), sent[i].end(), expected[i].begin())) << "picture " << k << " report " << i;
    };
    publish ("AutoLoopSelectAndTrigger", integer (5));
    showsPicture (3, false, [&] { input ({ { "B21", 1 } }); });
    showsPicture (5, true, [&] { publish ("SlipState", integer (1)); });
    showsPicture (4, true, [&] { publish ("AutoLoopSelectAndTrigger", integer (12)); });
}

// --- hot cue buttons -------------------------------------------------------------------------

TEST_F (CdjMapping, HotCueButtonsWithThePlayersOwnHotCueBehaviour)
{
    const bool saved = velqa::cdj2000NexusPioneerHotCues.load();
    velqa::cdj2000NexusPioneerHotCues = true;
    connect (p1);
    taken();

    input ({ { "B15", 1 } });
    EXPECT_TRUE (taken().isEmpty()) << "an empty hot cue without record mode";
    input ({ { "B15", 0 } });
    taken();

    input ({ { "B8", 1 } });
    input ({ { "B8", 0 } });
    EXPECT_EQ (hotCueCode (0), 2);
    EXPECT_EQ (hotCueCode (1), 2);
    EXPECT_EQ (hotCueCode (2), 2);
    input ({ { "B15", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("Locator1Clear", ControlAction::trigger),
                                             line ("Locator1Control", ControlAction::setLogic, logic (true)) }));
    input ({ { "B15", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("Locator1Control", ControlAction::setLogic, logic (false)) }));

    input ({ { "B8", 1 } });
    input ({ { "B8", 0 } });
    publish ("Locator2KindControl", integer (2));
    publish ("Locator3KindControl", integer (1));
    EXPECT_EQ (hotCueCode (0), 0);
    EXPECT_EQ (hotCueCode (1), 3);
    EXPECT_EQ (hotCueCode (2), 1);
    input ({ { "B13", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("Locator3Control", ControlAction::setLogic, logic (true)) }));
    velqa::cdj2000NexusPioneerHotCues = saved;
}

TEST_F (CdjMapping, HotCueButtonsWithTheHeldDeleteButton)
{
    const bool saved = velqa::cdj2000NexusPioneerHotCues.load();
    velqa::cdj2000NexusPioneerHotCues = false;
    connect (p1);
    publish ("Locator2KindControl", integer (1));
    taken();

    input ({ { "B8", 1 } });
    EXPECT_EQ (hotCueCode (0), 0) << "only existing hot cues show code 2";
    EXPECT_EQ (hotCueCode (1), 2);
    input ({ { "B14", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("Locator2Clear", ControlAction::trigger) }));
    input ({ { "B14", 0 } });
    input ({ { "B8", 0 } });
    EXPECT_EQ (hotCueCode (1), 1);
    taken();

    input ({ { "B15", 1 } });
    input ({ { "B15", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("Locator1Control", ControlAction::setLogic, logic (true)),
                                             line ("Locator1Control", ControlAction::setLogic, logic (false)) }));
    velqa::cdj2000NexusPioneerHotCues = saved;
}

TEST_F (CdjMapping, HotCuesReachTheTrackReportInTimeOrder)
{
    connect (p1);
    auto& deck = access.decks[1];
    deck.trackLength = 300000;
    publish ("TrackModified", ControlValue::makeTrigger());
    deck.locators = { 120000, 30000, 60000 };
    for (int i = 1; i <= 3; ++i)
        publish ("Locator" + juce::String (i) + "KindControl", integer (1));

    const auto report = lastReport (trackReport);
    ASSERT_EQ (report.size(), 65u);
    EXPECT_EQ (report[5], 0x83);
    const std::vector<std::uint8_t> times (report.begin() + 9, report.begin() + 18);
    EXPECT_EQ (times, (std::vector<std::uint8_t> { 0, 30, 0, 1, 0, 0, 2, 0, 0 }));

    for (int i = 1; i <= 3; ++i)
        publish ("Locator" + juce::String (i) + "KindControl", integer (0));
    EXPECT_EQ (lastReport (trackReport)[5], 0x80) << "count 0";
}

// --- states ----------------------------------------------------------------------------------

TEST_F (CdjMapping, PitchRangeLightsItsLamp)
{
    connect (p1);
    const std::pair<int, int> cases[] = { { 1, 0 }, { 3, 1 }, { 4, 2 }, { 6, 3 }, { 0, 4 }, { 2, 4 }, { 5, 4 } };
    for (const auto& [value, position] : cases)
    {
        publish ("PitchRange", integer (value));
        EXPECT_EQ (pitchRangePosition(), position) << value;
    }
    publish ("PitchRange", integer (3));
    publish ("PitchRange", integer (7));
    EXPECT_EQ (pitchRangePosition(), 1) << "above 6 changes nothing";
}

TEST_F (CdjMapping, PauseCueAndSlipBlinkTheirLamps)
{
    auto& m = connect (p1);
    publish ("PlayPause", logic (true));
    EXPECT_TRUE (lit (playLamp));
    EXPECT_EQ (deviceOf (p1).getLedState()[11], 1);
    publish ("PlayPause", logic (false));
    EXPECT_EQ (deviceOf (p1).getLedState()[11], 2);
    std::vector<bool> play;
    for (int i = 0; i < 3; ++i)
    {
        play.push_back (lit (playLamp));
        advance (250);
        play.push_back (lit (playLamp));
        advance (250);
    }
    EXPECT_EQ (play, (std::vector<bool> { false, false, true, true, false, false }));
    publish ("PlayPause", logic (true));
    for (int i = 0; i < 4; ++i)
    {
        advance (250);
        EXPECT_TRUE (lit (playLamp)) << "playing: steady";
    }

    publish ("CueStateOutput", integer (2));
    EXPECT_EQ (deviceOf (p1).getLedState()[11], 3);
    std::vector<bool> cue { lit (cueLamp) };
    for (int i = 0; i < 3; ++i)
    {
        advance (200);
        cue.push_back (lit (cueLamp));
    }
    EXPECT_EQ (cue, (std::vector<bool> { true, false, true, false }));
    access.decks[1].cue = 1234;
    publish ("SetCue", ControlValue::makeTrigger());
    publish ("CueStateOutput", integer (0));
    advance (400);
    EXPECT_TRUE (lit (cueLamp)) << "steady: the cue point is set";

    publish ("SlipState", integer (2));
    EXPECT_TRUE (m.isStripMode());
    std::vector<bool> slip { lit (slipLamp) };
    for (int i = 0; i < 2; ++i)
    {
        advance (200);
        slip.push_back (lit (slipLamp));
    }
    EXPECT_EQ (slip, (std::vector<bool> { true, false, true }));
    publish ("SlipState", integer (0));
    advance (400);
    EXPECT_FALSE (lit (slipLamp));
}

TEST_F (CdjMapping, AQuickLoadStillBlinksTheLoadedLampForASecond)
{
    connect (p1);
    for (const bool result : { true, false })
    {
        publish ("Loading", logic (true));
        publish ("Loaded", logic (result));
        publish ("Loading", logic (false));
        int changes = 0;
        bool last = lit (loadedLamp);
        for (int t = 0; t < 990; t += 10)
        {
            advance (10);
            changes += lit (loadedLamp) != last ? 1 : 0;
            last = lit (loadedLamp);
        }
        EXPECT_GE (changes, 18) << "blinking at 50 ms for the whole second";
        advance (10);
        EXPECT_EQ (lit (loadedLamp), result) << "ends with the last value";
        advance (500);
        EXPECT_EQ (lit (loadedLamp), result);
        EXPECT_EQ (lamp (5, 24), result) << "track present";
    }
}

TEST_F (CdjMapping, ATrackChangeFillsTheTextsTempoAndLength)
{
    connect (p1);
    auto& deck = access.decks[1];
    deck.texts = { { 2, "Name" }, { 3, "Artist" }, { 4, "Album" }, { 5, "Genre" } };
    deck.tempo = 128.04;
    deck.trackLength = 185000;
    publish ("TrackModified", ControlValue::makeTrigger());

    const std::pair<int, juce::String> texts[] = { { text1, "Name" }, { text2, "Artist" }, { text3, "Album" }, { text5, "128.0" } };
    for (const auto& [kind, text] : texts)
    {
        const auto expected = textReports (kind, text);
        const auto sent = lastReport (kind);
        ASSERT_FALSE (sent.empty()) << kind;
        EXPECT_TRUE (std::equal (sent.begin(), sent.end(), expected.back().begin())) << text;
    }
    const auto& led = deviceOf (p1).getLedState();
    EXPECT_EQ (led[16], 3);
    EXPECT_EQ (led[17], 5);
    EXPECT_EQ (led[18], 0);

    publish ("PlayerBPM", ControlValue::makeReal (126.5));
    EXPECT_EQ (led[21] | (led[22] << 8), tempoField (126.5));

    // The quantize lamp follows the sync tools' switch.
    centre.publishState (control::ControlState (quantize.address, logic (true)));
    rig->settle();
    EXPECT_TRUE (lit (quantizeLamp));
}

// --- the browser -----------------------------------------------------------------------------

TEST_F (CdjMapping, ASelectionChangeSendsSixRowsThenTheArtwork)
{
    connect (p1);
    std::vector<vmod::TracksRackBrowsableContainer::Row> rows;
    std::vector<ListRow> expected;
    for (int i = 0; i < 8; ++i)
    {
        rows.push_back ({ "Row " + juce::String (i), i == 1 ? 0x10 : 0, i % 2 });
        if (i < 6)
            expected.push_back ({ rows.back().text, rows.back().flags, rows.back().indent });
    }
    page.setRows (rows, 2);
    taken();

    const auto writesBefore = rig->fake.writesTo (p1).size();
    const int artworks = countReports (artworkPayload);
    rack->publishSelectionChanged();
    rig->settle();
    const auto reports = payloadReports (listPayload, listPayloadBytes (expected, 2, 0));
    std::vector<std::vector<std::uint8_t>> sent;
    const auto writes = rig->fake.writesTo (p1);
    for (size_t i = writesBefore; i < writes.size(); ++i)
        if (writes[i].bytes[1] == listPayload)
            sent.push_back (writes[i].bytes);
    ASSERT_EQ (sent.size(), reports.size());
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_TRUE (std::equal (sent[i].begin(), sent[i].end(), reports[i].begin())) << i;
    EXPECT_TRUE (taken().isEmpty()) << "a selected row: no nudge";

    advance (249);
    EXPECT_EQ (countReports (artworkPayload), artworks);
    advance (1);
    EXPECT_GT (countReports (artworkPayload), artworks) << "the artwork after 250 ms";

    // No selection: the browser is nudged once per change.
    page.setRows ({}, -1);
    rack->publishSelectionChanged();
    rig->settle();
    advance (1000);
    EXPECT_EQ (taken(), lines ({ tracker ("ChangeActiveBrowsable", ControlAction::addInteger, integer (0)),
                                             tracker ("BrowseActiveBrowsable", ControlAction::addInteger, integer (0)) }));
}

TEST_F (CdjMapping, WithoutArtworkThePlaceholderCoverIsSent)
{
    connect (p1);
    const auto artworkSent = [this] (const juce::Image& image) {
        page.setRows ({ { "Row" } }, 0);
        page.setArtwork (image);
        rig->fake.clearWrites();
        rack->publishSelectionChanged();
        rig->settle();
        advance (250);
        std::vector<std::uint8_t> bytes;
        for (const auto& w : rig->fake.writesTo (p1))
            if (w.bytes[1] == artworkPayload)
                bytes.insert (bytes.end(), w.bytes.begin(), w.bytes.end());
        return bytes;
    };
    const auto placeholder = artworkSent (vmod::getPlaceholderCover());
    EXPECT_EQ (vmod::getPlaceholderCover().getWidth(), 100);
    EXPECT_EQ (vmod::getPlaceholderCover().getHeight(), 100);
    ASSERT_FALSE (placeholder.empty());
    EXPECT_EQ (artworkSent ({}), placeholder);
    juce::Image red (juce::Image::RGB, 50, 50, true);
    red.clear (red.getBounds(), juce::Colours::red);
    EXPECT_NE (artworkSent (red), placeholder);
}

TEST_F (CdjMapping, ALoadingWithoutResultStopsBlinkingWithTheLampOff)
{
    connect (p1);
    publish ("Loading", logic (true));
    publish ("Loaded", logic (true));
    advance (1500);
    EXPECT_TRUE (lit (loadedLamp));

    // The next loading fails: no "Loaded" comes; the old result is not replayed.
    publish ("Loading", logic (true));
    advance (300);
    publish ("Loading", logic (false));
    advance (700);
    EXPECT_FALSE (lit (loadedLamp));
    advance (500);
    EXPECT_FALSE (lit (loadedLamp)) << "no blinking left";
}

TEST_F (CdjMapping, TheWaveformStripShowsTheDecksOverviewOutsideStripMode)
{
    auto& m = connect (p1);
    auto& deck = access.decks[1];
    deck.overview.assign (400, 0);
    for (size_t c = 0; c < 400; ++c)
        deck.overview[c] = static_cast<std::uint8_t> (c * 255 / 399);

    rig->fake.clearWrites();
    publish ("PeakChanged", ControlValue::makeTrigger());
    EXPECT_GT (countReports (waveformPayload), 0) << "the deck's overview";

    input ({ { "B21", 1 } });
    input ({ { "B21", 0 } });
    ASSERT_TRUE (m.isStripMode());
    rig->fake.clearWrites();
    publish ("PeakChanged", ControlValue::makeTrigger());
    EXPECT_EQ (countReports (waveformPayload), 0) << "strip mode keeps its picture";

    input ({ { "B21", 1 } });
    EXPECT_GT (countReports (waveformPayload), 0) << "switched off: the overview again";
    EXPECT_FALSE (m.isStripMode());
}

TEST_F (CdjMapping, ABasicModePlayerHasNoBrowserWaveformOrExtraHotCues)
{
    rig->plug (p1, 37);
    rig->choose (p1);
    auto& m = mappingOf (p1);
    ASSERT_FALSE (deviceOf (p1).isExtended());
    const auto keys = m.getMappedAddresses();
    EXPECT_EQ (std::find (keys.begin(), keys.end(), deckA.address (160).toString()), keys.end()) << "PeakChanged";
    EXPECT_EQ (std::find (keys.begin(), keys.end(), ControlAddress (ControlAddress::tracker, 1, 0, 61).toString()), keys.end());
    EXPECT_NE (std::find (keys.begin(), keys.end(), deckA.address (1).toString()), keys.end());

    // Hot cue 5 exists (the memory button skips it) but does not join the list.
    access.decks[1].position = 1000;
    access.decks[1].locators[4] = 50000;
    publish ("Locator5KindControl", integer (1));
    advance (10);
    EXPECT_EQ (m.getNextHotCue(), -1);
    for (int i = 1; i <= 4; ++i)
        publish ("Locator" + juce::String (i) + "KindControl", integer (1));
    taken();
    input ({ { "A23", 1 } });
    EXPECT_EQ (taken()[0], line ("ActiveLocatorSelect", ControlAction::setInteger, integer (5)));
}
