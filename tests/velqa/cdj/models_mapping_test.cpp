// The CDJ-2000 and CDJ-900nexus control mappings on their real drivers and the scripted HID
// backend, over recording decks in virtual time.

#include "MappingRig.h"

#include "control/CDJ2000HotCues.h"
#include "velqa/ui/external_control/CDJ2000HIDSoft.h"
#include "velqa/ui/external_control/CDJ900NexusHIDSoft.h"
#include "velqa/ui/external_control/CDJ900HIDSoft.h"
#include "velqa/ui/external_control/CDJ850HIDSoft.h"

using namespace velqa::cdj2000nexus;
using namespace zindo::test;
using A = ControlAction;

namespace
{
juce::String onDeckB (const juce::String& name, std::int32_t kind, const ControlValue& operand = {})
{
    return "B:" + line (name, kind, operand);
}

struct InputRow
{
    const char* field;
    std::uint32_t value;
    juce::StringArray onPress, onRelease;
};

/** The mapping fixture with the drivers of one model and its real mapping. */
template <typename Mapping, typename Device>
class ModelMapping : public MappingTest
{
protected:
    explicit ModelMapping (std::uint16_t productId)
    {
        rig.reset();
        rig = std::make_unique<CdjRig> (
            [this] (velqa::CDJ2000Nexus_Device& d) { return std::make_unique<Mapping> (dynamic_cast<Device&> (d), centre); }, productId);
    }

    Mapping& connectPlayer (const juce::String& path)
    {
        EXPECT_NE (rig->plug (path), nullptr);
        rig->choose (path);
        return dynamic_cast<Mapping&> (rig->findDevice (path)->getMapping());
    }

    bool lit (int dwordByte, int bit, const juce::String& path = p1) { return lamp (dwordByte, bit, path); }

    /** Presses and releases each row's field in turn on player 1. */
    void pressEach (std::initializer_list<InputRow> rows)
    {
        for (const auto& row : rows)
        {
            input ({ { row.field, row.value } });
            EXPECT_EQ (taken(), row.onPress) << row.field << " pressed";
            input ({ { row.field, 0 } });
            EXPECT_EQ (taken(), row.onRelease) << row.field << " released";
        }
    }
};

class Cdj2000Mapping : public ModelMapping<velqa::CDJ2000HIDSoft, velqa::CDJ2000_Device>
{
protected:
    Cdj2000Mapping() : ModelMapping (velqa::cdj2000::productId) {}
};

class Cdj900NexusMapping : public ModelMapping<velqa::CDJ900NexusHIDSoft, velqa::CDJ900Nexus_Device>
{
protected:
    Cdj900NexusMapping() : ModelMapping (velqa::cdj900nexus::productId) {}

    /** The auto-loop lamps L16, L17, L18, L19 and L10, lit or not. */
    std::vector<bool> autoLoopLamps()
    {
        std::vector<bool> on;
        for (const int bit : { 16, 17, 18, 19, 10 })
            on.push_back (lit (5, bit));
        return on;
    }
};
class Cdj900Mapping : public ModelMapping<velqa::CDJ900HIDSoft, velqa::CDJ900_Device>
{
protected:
    Cdj900Mapping() : ModelMapping (velqa::cdj900::productId) {}

    /** The auto-loop lamps L16 to L19, as "1111" with 0 for a dark lamp. */
    juce::String autoLoopLamps()
    {
        juce::String on;
        for (const int bit : { 16, 17, 18, 19 })
            on += lit (5, bit) ? "1" : "0";
        return on;
    }
    /** The page the loop mode lamps show: L25 for page 1, L24 for page 2. */
    int shownPage() { return lit (5, 25) ? (lit (5, 24) ? -1 : 1) : (lit (5, 24) ? 2 : 0); }
};
} // namespace

// --- CDJ-2000 --------------------------------------------------------------------------------

TEST_F (Cdj2000Mapping, TheLoopButtonMakesFourBeatsEightWhenHeldOrHalvesARunningLoop)
{
    connectPlayer (p1);
    EXPECT_EQ (taken()[1], line ("Reverse", A::setLogic, logic (false))) << "the deck choice hands over the reverse switch";

    input ({ { "B6", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("AutoLoopSelectAndTrigger", A::setInteger, integer (8)) }));
    advance (999);
    EXPECT_TRUE (taken().isEmpty());
    advance (1);
    EXPECT_EQ (taken(), lines ({ line ("AutoLoopSelectAndTriggerFromInPoint", A::setInteger, integer (9)) }));
    advance (2000);
    input ({ { "B6", 0 } });
    EXPECT_TRUE (taken().isEmpty()) << "once";

    input ({ { "B6", 1 } });
    advance (500);
    input ({ { "B6", 0 } });
    advance (1000);
    EXPECT_EQ (taken(), lines ({ line ("AutoLoopSelectAndTrigger", A::setInteger, integer (8)) })) << "released early: only the first";

    publish ("LoopOnOff", logic (true));
    taken();
    input ({ { "B6", 1 } });
    advance (1500);
    input ({ { "B6", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("LoopHalve", A::trigger) }));

    // The loop in button is a plain trigger, held or not; B22, B27 and B28 do nothing.
    input ({ { "A15", 1 } });
    advance (1500);
    input ({ { "A15", 0 }, { "B22", 1 }, { "B27", 1 }, { "B28", 1 } });
    input ({ { "A0", 1 }, { "A3", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("LoopIn", A::trigger) }));
}

TEST_F (Cdj2000Mapping, TheHotCueArrowsAlwaysMoveBetweenHotCues)
{
    auto& m = connectPlayer (p1);
    auto& deck = access.decks[1];
    deck.locators[0] = 10000;
    deck.locators[1] = 20000;
    publish ("Locator1KindControl", integer (1));
    publish ("Locator2KindControl", integer (1));
    publish ("LoopOnOff", logic (true)); // a running loop changes nothing here

    const struct
    {
        double position;
        int previous, next;
    } cases[] = { { 15000, 0, 1 }, { 5000, 0, 0 }, { 25000, 1, -1 }, { 10000, 0, 1 } };
    for (const auto& c : cases)
    {
        deck.position = c.position;
        advance (10);
        EXPECT_EQ (m.getPreviousHotCue(), c.previous) << c.position;
        EXPECT_EQ (m.getNextHotCue(), c.next) << c.position;
        taken();
        input ({ { "A21", 1 } });
        input ({ { "A21", 0 }, { "A22", 1 } });
        input ({ { "A22", 0 } });
        auto expected = lines ({ line ("ActiveLocatorSelectAndSeekControl", A::setInteger, integer (c.previous)) });
        if (c.next >= 0)
            expected.add (line ("ActiveLocatorSelectAndSeekControl", A::setInteger, integer (c.next)));
        EXPECT_EQ (taken(), expected) << c.position;
    }

    // Memory takes the first free locator: 1, 2 and 4 set, 3 is free.
    deck.locators[3] = 40000;
    publish ("Locator4KindControl", integer (1));
    taken();
    input ({ { "A23", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("ActiveLocatorSelect", A::setInteger, integer (2)),
                                 line ("ActiveLocatorControl", A::setLogic, logic (true)),
                                 line ("ActiveLocatorControl", A::setLogic, logic (false)) }));
}

TEST_F (Cdj2000Mapping, TempoResetGivesBackTheFaderOnlyWhenReleased)
{
    connectPlayer (p1);
    taken();
    input ({ { "pitch", 0xfc18 } }); // -1000: x = 0, the deck's pitch at its top
    EXPECT_EQ (taken(), lines ({ line ("PitchValue", A::setNormalTakeOver, normal (1.0)) }));

    input ({ { "A26", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("PitchValue", A::setNormal, normal (0.5), false) }));
    EXPECT_TRUE (lit (5, 10));
    input ({ { "A26", 0 } });
    input ({ { "A26", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("PitchValue", A::setNormal, normal (0.5), false), line ("PitchValue", A::setNormal, normal (1.0)) }));
    EXPECT_FALSE (lit (5, 10));
}

TEST_F (Cdj2000Mapping, HotCueButtonsWithTheHeldModeButtonOrThePlayersOwnBehaviour)
{
    const bool saved = velqa::cdj2000PioneerHotCues.load();
    velqa::cdj2000PioneerHotCues = false;
    connectPlayer (p1);
    publish ("Locator1KindControl", integer (2));
    EXPECT_EQ ((lit (5, 30) ? 1 : 0) | (lit (5, 31) ? 2 : 0), 3) << "a loop hot cue";
    taken();

    input ({ { "B8", 1 } });
    EXPECT_EQ ((lit (5, 30) ? 1 : 0) | (lit (5, 31) ? 2 : 0), 2);
    EXPECT_EQ ((lit (5, 28) ? 1 : 0) | (lit (5, 29) ? 2 : 0), 0) << "an empty hot cue stays dark";
    input ({ { "B15", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("Locator1Clear", A::trigger) }));
    input ({ { "B15", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("Locator1Control", A::setLogic, logic (false)) })) << "released while B8 is held";
    input ({ { "B8", 0 } });

    // The player's own behaviour: an empty hot cue does nothing until released.
    velqa::cdj2000PioneerHotCues = true;
    input ({ { "B14", 1 } });
    EXPECT_TRUE (taken().isEmpty());
    input ({ { "B14", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("Locator2Control", A::setLogic, logic (false)) }));
    input ({ { "B8", 1 } });
    input ({ { "B8", 0 }, { "B14", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("Locator2Clear", A::trigger), line ("Locator2Control", A::setLogic, logic (true)) }))
        << "recording armed by B8";
    velqa::cdj2000PioneerHotCues = saved;
}

TEST_F (Cdj2000Mapping, HotCueTimesReachTheTrackReportAndTheStripSearches)
{
    connectPlayer (p1);
    auto& deck = access.decks[1];
    deck.trackLength = 80 * 60000;
    publish ("TrackModified", ControlValue::makeTrigger());
    deck.locators[0] = 75 * 60000 + 3250;
    publish ("Locator1KindControl", integer (1));
    const auto report = lastReport (trackReport);
    ASSERT_EQ (report.size(), 65u);
    EXPECT_EQ (report[5], 0x81);
    EXPECT_EQ (std::vector<std::uint8_t> (report.begin() + 9, report.begin() + 12), (std::vector<std::uint8_t> { 75, 3, 25 }));
    publish ("SafelyBreakable", logic (true));
    taken();

    input ({ { "strip", 399 }, { "B26", 1 } });
    input ({ { "B26", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("NeedleSearch", A::setNormal, normal (1.0)) })) << "lifting the finger sends nothing";
    publish ("SafelyBreakable", logic (false));
    input ({ { "strip", 100 }, { "B26", 1 } });
    EXPECT_TRUE (taken().isEmpty()) << "the deck may not be broken";

    // No slip, sync or master lamp on this model.
    publish ("SlipState", integer (1));
    publish ("IsMaster", logic (true));
    publish ("SyncWithMaster", logic (true));
    EXPECT_FALSE (lit (5, 9));
    EXPECT_FALSE (lit (9, 0));
    EXPECT_FALSE (lit (9, 1));
}

// --- CDJ-900nexus ----------------------------------------------------------------------------

TEST_F (Cdj900NexusMapping, AutoLoopButtonsAreMomentaryFractionsUnderSlipAndSizesOtherwise)
{
    connectPlayer (p1);
    EXPECT_EQ (log, lines ({ line ("PioneerRestrictions", A::setLogic, logic (true)), line ("StartBrakeTime", A::setNormal, normal (0)),
                             line ("PitchValue", A::setNormal, normal (0.5)) }))
        << "the knob and the pitch only";
    taken();

    publish ("SlipState", integer (1));
    input ({ { "A8", 1 } });
    input ({ { "A8", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("AutoLoop1/8thBeatControl", A::setLogic, logic (true)),
                                 line ("AutoLoop1/8thBeatControl", A::setLogic, logic (false)) }));

    publish ("SlipState", integer (0));
    const struct
    {
        const char* button;
        int size;
    } buttons[] = { { "A8", 3 }, { "A9", 4 }, { "A10", 5 }, { "A11", 12 }, { "A12", 13 } };
    for (const auto& b : buttons)
    {
        input ({ { b.button, 1 } });
        input ({ { b.button, 0 } });
        EXPECT_EQ (taken(), lines ({ line ("AutoLoopSelectAndTrigger", A::setInteger, integer (b.size)) })) << b.button;
    }
}

TEST_F (Cdj900NexusMapping, TheAutoLoopSizeLightsItsButton)
{
    connectPlayer (p1);
    const struct
    {
        int value;
        std::vector<bool> lamps;
    } cases[] = {
        { 12, { false, false, false, true, false } }, { 3, { true, false, false, false, false } },
        { 13, { false, false, false, false, true } }, { 7, { false, false, false, false, false } },
    };
    for (const auto& c : cases)
    {
        publish ("AutoLoopSelectAndTrigger", integer (c.value));
        EXPECT_EQ (autoLoopLamps(), c.lamps) << c.value;
    }

    // A running loop blinks its auto-loop button with the loop lamps.
    publish ("AutoLoopSelectAndTrigger", integer (4));
    publish ("LoopOnOff", logic (true));
    EXPECT_TRUE (lit (5, 17));
    advance (250);
    EXPECT_EQ (autoLoopLamps(), (std::vector<bool> { false, false, false, false, false }));
    EXPECT_FALSE (lit (5, 5)) << "with the loop in lamp";
    advance (250);
    EXPECT_EQ (autoLoopLamps(), (std::vector<bool> { false, true, false, false, false }));
    EXPECT_TRUE (lit (5, 5));

    const struct
    {
        int value, position;
    } ranges[] = { { 1, 0 }, { 9, 0 }, { 6, 3 }, { 5, 4 } };
    for (const auto& r : ranges)
    {
        publish ("PitchRange", integer (r.value));
        int position = 4;
        for (int p = 0; p < 4; ++p)
            if (lit (5, 14 - p))
                position = p;
        EXPECT_EQ (position, r.position) << "PitchRange " << r.value;
    }
}

TEST_F (Cdj900NexusMapping, SlipSyncMasterQuantizeReverseAndTheFader)
{
    connectPlayer (p1);
    taken();

    input ({ { "B17", 1 } });
    input ({ { "B17", 0 }, { "B18", 1 } });
    input ({ { "B18", 0 }, { "B19", 1 } });
    input ({ { "B19", 0 }, { "B20", 1 } });
    input ({ { "B20", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("SlipMode", A::toggleLogic), line ("SyncWithMaster", A::toggleLogic), line ("SetMaster", A::trigger),
                                 "Quantize on" }));

    input ({ { "B24", 1 } });
    input ({ { "B24", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("Reverse", A::toggleLogic) })) << "without slip the lever toggles";
    publish ("SlipState", integer (2));
    input ({ { "B24", 1 } });
    input ({ { "B24", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("Reverse", A::setLogic, logic (true)), line ("Reverse", A::setLogic, logic (false)) }));

    input ({ { "pitch", 1000 } });
    input ({ { "pitch", 0xfc18 } });
    EXPECT_EQ (taken(), lines ({ line ("PitchValue", A::setNormalTakeOver, normal (0)), line ("PitchValue", A::setNormalTakeOver, normal (1)) }))
        << "the driver's inversion is not inverted again";
    input ({ { "knob1", 255 } });
    EXPECT_EQ (taken(), lines ({ line ("StartBrakeTime", A::setNormal, normal (1)) }));
}

TEST_F (Cdj900NexusMapping, ThePlayerOnDeckBLoadsOntoDeckB)
{
    connectPlayer (p1);
    connectPlayer (p2);
    taken();
    input ({ { "A29", 1 } }, p2);
    const auto got = taken();
    EXPECT_TRUE (got.contains (tracker ("PerformActionCOnActiveBrowsable", A::addInteger, integer (2)))) << got.joinIntoString (", ");
    input ({ { "A29", 0 } }, p2);
    input ({ { "A7", 1 } }, p2);
    EXPECT_EQ (taken(), lines ({ onDeckB ("PlayPause", A::toggleLogic) }));
}

TEST_F (Cdj900NexusMapping, LocatorsReachTheTrackReportAndTheirMarks)
{
    connectPlayer (p1);
    auto& deck = access.decks[1];
    auto& device = deviceOf (p1);
    deck.trackLength = 80 * 60000; // 12 s a column
    publish ("TrackModified", ControlValue::makeTrigger());
    deck.locators[0] = 1000;
    deck.locators[1] = 120000;
    deck.locators[2] = 65 * 60000;
    for (int i = 1; i <= 3; ++i)
        publish ("Locator" + juce::String (i) + "KindControl", integer (1));

    auto report = lastReport (trackReport);
    ASSERT_EQ (report.size(), 65u);
    EXPECT_EQ (report[5], 0x83);
    EXPECT_EQ (std::vector<std::uint8_t> (report.begin() + 9, report.begin() + 18),
               (std::vector<std::uint8_t> { 0, 1, 0, 2, 0, 0, 65, 0, 0 }));
    EXPECT_EQ (device.getHotCueColumns()[1], 10);
    EXPECT_EQ (device.getHotCueColumns()[2], 325);

    // A moved locator keeps its old mark until the list changes.
    deck.locators[1] = 240000;
    publish ("Locator2KindControl", integer (2));
    EXPECT_EQ (device.getHotCueColumns()[1], 10);
    publish ("Locator3KindControl", integer (0));
    EXPECT_EQ (device.getHotCueColumns()[1], 20);
    EXPECT_EQ (device.getHotCueColumns()[2], -1);

    publish ("Locator2KindControl", integer (0));
    publish ("Locator1KindControl", integer (0));
    report = lastReport (trackReport);
    EXPECT_EQ (report[5], 0x80) << "count 0";
    for (const int column : device.getHotCueColumns())
        EXPECT_EQ (column, -1);
}

// --- every input of each model ---------------------------------------------------------------

TEST_F (Cdj2000Mapping, EveryInputPerformsItsActionOnTheDeck)
{
    connectPlayer (p1);
    page.setRows ({ { "One" } }, 0);
    taken();
    pressEach ({
                          { "A0", 1, {}, {} },
                          { "A2", 1, { line ("NeedleSearch", A::setNormal, normal (0)) }, {} },
                          { "A3", 1, {}, {} },
                          { "A4", 1, { line ("SmartSeek", A::setInteger, integer (-1)) }, {} },
                          { "A5", 1, { line ("SmartSeek", A::setInteger, integer (1)) }, {} },
                          { "A6", 1, { line ("Cue", A::setLogic, logic (true)) }, { line ("Cue", A::setLogic, logic (false)) } },
                          { "A7", 1, { line ("PlayPause", A::toggleLogic) }, {} },
                          { "A13", 1, { line ("ReloopOnOff", A::toggleLogic) }, {} },
                          { "A14", 1, { line ("LoopOut", A::trigger) }, {} },
                          { "A19", 1, { line ("TimeDisplayMode", A::toggleLogic) }, {} },
                          { "A20", 1, { line ("ActiveLocatorClear", A::trigger) }, {} },
                          { "A21", 1, {}, {} }, // no hot cue
                          { "A22", 1, {}, {} },
                          { "A23", 1,
                            { line ("ActiveLocatorSelect", A::setInteger, integer (0)), line ("ActiveLocatorControl", A::setLogic, logic (true)),
                              line ("ActiveLocatorControl", A::setLogic, logic (false)) },
                            {} },
                          { "A25", 1, { line ("VinylMode", A::toggleLogic) }, {} },
                          { "A27", 1, { line ("PitchMode", A::addInteger, integer (1)) }, {} },
                          { "A28", 1, { line ("PitchRange", A::addInteger, integer (1)) }, {} },
                          { "A29", 1, { tracker ("PerformActionCOnActiveBrowsable", A::addInteger, integer (1)) }, {} },
                          { "A30", 1, { tracker ("ChangeActiveBrowsable", A::addInteger, integer (-1)) }, {} },
                          { "B16", 1, { tracker ("AddToPrepare", A::trigger) }, {} },
                          { "B24", 1, { line ("Reverse", A::setLogic, logic (true)) }, { line ("Reverse", A::setLogic, logic (false)) } },
                          { "knob1", 255, { line ("BrakeTime", A::setNormal, normal (1)) }, { line ("BrakeTime", A::setNormal, normal (0)) } },
                          { "knob2", 51, { line ("StartTime", A::setNormal, normal (0.2)) }, { line ("StartTime", A::setNormal, normal (0)) } },
                          { "rotary", 3, { tracker ("BrowseActiveBrowsable", A::addInteger, integer (3)) },
                            { tracker ("BrowseActiveBrowsable", A::addInteger, integer (-3)) } },
                      });

    input ({ { "pitch", 500 } });
    EXPECT_EQ (taken(), lines ({ line ("PitchValue", A::setNormalTakeOver, normal (0.25)) })) << "the mapping turns the fader round";
}

TEST_F (Cdj900NexusMapping, EveryInputPerformsItsActionOnTheDeck)
{
    connectPlayer (p1);
    page.setRows ({ { "One" } }, 0);
    taken();
    pressEach ({
                          { "A0", 1, {}, {} },
                          { "A2", 1, { line ("NeedleSearch", A::setNormal, normal (0)) }, {} },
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
                          { "A23", 1,
                            { line ("ActiveLocatorSelect", A::setInteger, integer (0)), line ("ActiveLocatorControl", A::setLogic, logic (true)),
                              line ("ActiveLocatorControl", A::setLogic, logic (false)) },
                            {} },
                          { "A25", 1, { line ("VinylMode", A::toggleLogic) }, {} },
                          { "A27", 1, { line ("PitchMode", A::addInteger, integer (1)) }, {} },
                          { "A28", 1, { line ("PitchRange", A::addInteger, integer (1)) }, {} },
                          { "A30", 1, { tracker ("ChangeActiveBrowsable", A::addInteger, integer (-1)) }, {} },
                          { "B6", 1, { line ("AutoLoopSelectAndTrigger", A::setInteger, integer (8)) }, {} },
                          { "B16", 1, { tracker ("AddToPrepare", A::trigger) }, {} },
                          { "B27", 1, {}, {} },
                          { "B28", 1, {}, {} },
                          { "rotary", 0xfffe, { tracker ("BrowseActiveBrowsable", A::addInteger, integer (-2)) },
                            { tracker ("BrowseActiveBrowsable", A::addInteger, integer (2)) } },
                      });

    // A hot cue ahead and behind, then a running loop: the arrows jump, then halve and double.
    auto& deck = access.decks[1];
    deck.locators[0] = 10000;
    deck.position = 5000;
    publish ("Locator1KindControl", integer (1));
    advance (10);
    taken();
    pressEach ({ { "A22", 1, { line ("ActiveLocatorSelectAndSeekControl", A::setInteger, integer (0)) }, {} } });
    publish ("LoopOnOff", logic (true));
    taken();
    pressEach ({ { "A21", 1, { line ("LoopHalve", A::trigger) }, {} },
                        { "A22", 1, { line ("LoopDouble", A::trigger) }, {} },
                        { "B6", 1, { line ("LoopHalve", A::trigger) }, {} } });
}

TEST_F (Cdj900NexusMapping, TheDeckFillsTimesMarksLoopAndCueLamp)
{
    connectPlayer (p1);
    auto& deck = access.decks[1];
    auto& device = deviceOf (p1);
    deck.trackLength = 400000; // a column per second
    deck.position = 83456;
    publish ("TrackModified", ControlValue::makeTrigger());
    advance (10);
    const auto& led = device.getLedState();
    EXPECT_EQ (std::vector<int> (led.begin() + 13, led.begin() + 19), (std::vector<int> { 1, 23, 45, 6, 40, 0 }));
    EXPECT_EQ (device.getPlayheadColumn(), -1) << "not slipping: no playhead";

    deck.slip = 100000;
    publish ("SlipState", integer (2));
    advance (10);
    EXPECT_EQ (device.getPlayheadColumn(), 100);
    publish ("SlipState", integer (0));
    advance (10);
    EXPECT_EQ (device.getPlayheadColumn(), -1);

    deck.loop = { 200000, 10000 };
    publish ("LoopInSet", logic (true));
    EXPECT_EQ (device.getLoopStartColumn(), 0) << "one point is no loop";
    publish ("LoopOutSet", logic (true));
    EXPECT_TRUE (lit (5, 3)) << "reloop";
    EXPECT_EQ (device.getLoopStartColumn(), 200);
    EXPECT_EQ (device.getLoopLengthColumns(), 10);
    publish ("LoopOutSet", logic (false));
    EXPECT_FALSE (lit (5, 3));
    EXPECT_EQ (device.getLoopStartColumn(), 0);
    EXPECT_EQ (device.getLoopLengthColumns(), 0);

    deck.cue = 50000;
    publish ("SetCue", ControlValue::makeTrigger());
    EXPECT_TRUE (lit (5, 6));
    EXPECT_EQ (device.getCueColumn(), 50);
    publish ("CueStateOutput", integer (2));
    advance (200);
    EXPECT_FALSE (lit (5, 6)) << "blinking";
    publish ("CueStateOutput", integer (0));
    EXPECT_TRUE (lit (5, 6)) << "steady: the deck has a cue point";

    // The locators' strip marks go when the last one does.
    std::vector<std::uint8_t> levels (400, 255);
    deck.overview = levels;
    publish ("PeakChanged", ControlValue::makeTrigger());
    deck.locators[0] = 30000;
    publish ("Locator1KindControl", integer (1));
    rig->settle();
    EXPECT_EQ (device.getWaveformPayload().size(), 0u) << "sent";
    const auto marked = countReports (waveformPayload);
    publish ("Locator1KindControl", integer (0));
    EXPECT_GT (countReports (waveformPayload), marked) << "the strip is drawn again without the mark";

    // The list's symbols are those of the player's own deck.
    page.setRows ({ { "Mine", 1, 0 }, { "B's", 2, 0 } }, 0);
    rack->publishSelectionChanged();
    rig->settle();
    std::vector<std::uint8_t> payload;
    for (const auto& w : rig->fake.writesTo (p1))
        if (w.bytes[1] == listPayload)
            payload.assign (w.bytes.begin() + 7, w.bytes.end());
    ASSERT_GT (payload.size(), 14u);
    EXPECT_EQ (payload[1], 0x80 | 15) << "a track of its own deck, selected";
    EXPECT_EQ (payload[2 + 8 + 2 + 1], 18) << "a track of deck B";
}

TEST_F (Cdj2000Mapping, TheDeckFillsLampsTextsAndTheStrip)
{
    connectPlayer (p1);
    EXPECT_EQ (taken()[4], line ("PitchValue", A::setNormal, normal (0.5))) << "the fader's position, set directly";
    auto& deck = access.decks[1];
    auto& device = deviceOf (p1);

    publish ("PlayPause", logic (false));
    EXPECT_FALSE (lit (5, 7));
    EXPECT_EQ (device.getLedState()[11], 2);
    advance (500);
    EXPECT_TRUE (lit (5, 7)) << "paused: the play lamp blinks";
    publish ("PlayPause", logic (true));
    advance (500);
    EXPECT_TRUE (lit (5, 7));
    EXPECT_EQ (device.getLedState()[11], 1);

    publish ("CueStateOutput", integer (2));
    EXPECT_TRUE (lit (5, 6));
    EXPECT_EQ (device.getLedState()[11], 3);
    advance (200);
    EXPECT_FALSE (lit (5, 6));

    deck.trackLength = 399000;
    deck.tempo = 128;
    deck.texts = { { 2, "Name" }, { 3, "Artist" }, { 4, "Album" }, { 5, "Genre" } };
    publish ("TrackModified", ControlValue::makeTrigger());
    const auto report = [] (int kind, const juce::String& text) {
        const auto first = textReports (kind, text)[0];
        return std::vector<std::uint8_t> (first.begin(), first.end());
    };
    EXPECT_EQ (lastReport (text1), report (text1, "Name"));
    EXPECT_EQ (lastReport (text3), report (text3, "Album"));
    EXPECT_EQ (lastReport (text5), report (text5, "128.0")) << "the tempo with one decimal";

    deck.loop = { 100000, 10000 };
    publish ("LoopInSet", logic (true));
    EXPECT_EQ (device.getLoopStartColumn(), 0);
    publish ("LoopOutSet", logic (true));
    publish ("LoopOnOff", logic (true)); // a new start: the length comes with the next change
    EXPECT_TRUE (lit (5, 3)) << "reloop";
    EXPECT_EQ (device.getLoopStartColumn(), 100);
    EXPECT_EQ (device.getLoopLengthColumns(), 10);
}

// --- CDJ-900 ---------------------------------------------------------------------------------

TEST_F (Cdj900Mapping, TheLoopModeButtonTurnsThreeAutoLoopPages)
{
    auto& mapping = connectPlayer (p1);
    taken();

    const auto buttonValues = [this] {
        juce::StringArray values;
        for (const char* b : { "B4", "B5", "B6", "B7" })
        {
            input ({ { b, 1 } });
            input ({ { b, 0 } });
            for (const auto& l : taken())
                values.add (l.fromFirstOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (")", false, false));
        }
        return values.joinIntoString (",");
    };

    const struct
    {
        double holdMs;
        int pageWhileHeld, pageAfter;
        const char* values;
        const char* why;
    } presses[] = {
        { 0, -1, 0, "6,7,8,9", "page 0 at the start" },
        { 100, 0, 1, "2,3,4,5", "a short press goes to page 1 on release" },
        { 100, 0, 0, "6,7,8,9", "a press on page 1 goes to page 0 at once, and the release keeps it" },
        { 500, 2, 2, "4,12,5,13", "held 500 ms on page 0: page 2, and the release keeps it" },
        { 100, 2, 0, "6,7,8,9", "the next short press returns to page 0" },
        { 100, 0, 1, "2,3,4,5", "" },
        { 500, 2, 2, "4,12,5,13", "held from page 1: page 0 at once, then page 2" },
    };
    for (const auto& p : presses)
    {
        if (p.pageWhileHeld >= 0)
        {
            input ({ { "B3", 1 } });
            advance (p.holdMs);
            EXPECT_EQ (mapping.getAutoLoopPage(), p.pageWhileHeld) << p.why;
            input ({ { "B3", 0 } });
        }
        EXPECT_EQ (mapping.getAutoLoopPage(), p.pageAfter) << p.why;
        EXPECT_EQ (shownPage(), p.pageAfter) << p.why;
        EXPECT_EQ (buttonValues(), p.values) << p.why;
    }
    EXPECT_TRUE (taken().isEmpty()) << "the loop mode button itself performs nothing";
}

TEST_F (Cdj900Mapping, TheRunningLoopsButtonBlinksWhenItBelongsToAnotherPage)
{
    auto& mapping = connectPlayer (p1);
    const auto toPage = [&] (int page) {
        while (mapping.getAutoLoopPage() != page)
        {
            input ({ { "B3", 1 } });
            advance (page == 2 ? 500 : 10);
            input ({ { "B3", 0 } });
        }
    };
    const auto pressOn = [&] (int page) {
        toPage (page);
        input ({ { "B4", 1 } });
        input ({ { "B4", 0 } });
    };

    const struct
    {
        int lastPageUsed, shown, value;
        const char* lamps;
        int blinking;
        const char* why;
    } cases[] = {
        { 0, 0, 7, "1111", -1, "page 0 lights every button, steadily" },
        { 0, 1, 3, "0100", -1, "the running loop's own button, steadily" },
        { 0, 1, 8, "0010", 2, "a page-0 value on page 1 blinks button 3" },
        { 1, 0, 4, "1111", 2, "4 after a press on page 1: its page-1 button 3" },
        { 1, 0, 5, "1111", 3, "5 after a press on page 1: button 4" },
        { 2, 0, 4, "1111", 0, "4 after a press on page 2: its page-2 button 1" },
        { 2, 1, 5, "0001", -1, "5 shown on page 1 is steady on button 4, whatever page was used" },
        { 1, 2, 2, "1000", 0, "2 shown on page 2 blinks its page-1 button 1" },
    };
    for (const auto& c : cases)
    {
        pressOn (c.lastPageUsed);
        toPage (c.shown);
        publish ("AutoLoopSelectAndTrigger", integer (velqa::CdjPagedMapping::autoLoopValueOf (c.shown, 3))); // a steady one first, so a blink starts anew
        publish ("AutoLoopSelectAndTrigger", integer (c.value));
        EXPECT_EQ (autoLoopLamps(), c.lamps) << c.why;
        EXPECT_EQ (mapping.getBlinkingAutoLoopButton(), c.blinking) << c.why;
        EXPECT_EQ (mapping.isTimerRunning (velqa::CDJ900HIDSoft::autoLoopBlinkTimer), c.blinking >= 0) << c.why;

        if (c.blinking >= 0)
        {
            const int bit = 16 + c.blinking;
            const bool before = lit (5, bit);
            advance (89);
            EXPECT_EQ (lit (5, bit), before) << c.why;
            advance (1);
            EXPECT_NE (lit (5, bit), before) << "90 ms: " << c.why;
            advance (90);
            EXPECT_EQ (lit (5, bit), before) << c.why;
        }
    }

    // A running loop blinks the steady button with the loop lamps.
    toPage (1);
    publish ("AutoLoopSelectAndTrigger", integer (4));
    publish ("LoopOnOff", logic (true));
    advance (250);
    EXPECT_EQ (autoLoopLamps(), "0000");
    advance (250);
    EXPECT_EQ (autoLoopLamps(), "0010");
}

TEST_F (Cdj900Mapping, CueButtonsFollowTheLocatorsAroundThePosition)
{
    auto& mapping = connectPlayer (p1);
    auto& deck = access.decks[1];

    deck.locators[0] = 1000;
    deck.locators[2] = 3000;
    publish ("Locator1KindControl", integer (1));
    publish ("Locator3KindControl", integer (1));
    taken();
    input ({ { "A23", 1 } });
    input ({ { "A23", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("ActiveLocatorSelect", A::setInteger, integer (1)), line ("ActiveLocatorControl", A::setLogic, logic (true)),
                                 line ("ActiveLocatorControl", A::setLogic, logic (false)) }))
        << "memory takes the first unused locator";

    deck.locators[2] = 5000;
    publish ("Locator3KindControl", integer (1));
    const struct
    {
        double position;
        int previous, next;
    } positions[] = { { 3000, 0, 2 }, { 5000, 0, -1 }, { 500, 0, 0 }, { 7000, 2, -1 } };
    for (const auto& p : positions)
    {
        deck.position = p.position;
        advance (10);
        EXPECT_EQ (mapping.getPreviousHotCue(), p.previous) << p.position;
        EXPECT_EQ (mapping.getNextHotCue(), p.next) << p.position;

        taken();
        input ({ { "A21", 1 } });
        input ({ { "A21", 0 }, { "A22", 1 } });
        input ({ { "A22", 0 } });
        juce::StringArray expected { line ("ActiveLocatorSelectAndSeekControl", A::setInteger, integer (p.previous)) };
        if (p.next >= 0)
            expected.add (line ("ActiveLocatorSelectAndSeekControl", A::setInteger, integer (p.next)));
        EXPECT_EQ (taken(), expected) << p.position;
    }

    publish ("LoopOnOff", logic (true));
    taken();
    input ({ { "A21", 1 } });
    input ({ { "A21", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("ActiveLocatorSelectAndSeekControl", A::setInteger, integer (2)) })) << "a running loop changes nothing";
}

TEST_F (Cdj900Mapping, InBasicModeLocatorsFourToEightOnlyFillTheMemory)
{
    ASSERT_FALSE (rig->plug (p1, 37)->isExtended());
    rig->choose (p1);
    auto& mapping = dynamic_cast<velqa::CDJ900HIDSoft&> (rig->findDevice (p1)->getMapping());
    auto& deck = access.decks[1];

    for (int i = 0; i < 8; ++i)
    {
        deck.locators[static_cast<size_t> (i)] = 1000.0 * (i + 1);
        if (i != 2)
            publish ("Locator" + juce::String (i + 1) + "KindControl", integer (1));
    }
    deck.position = 20000;
    advance (10);
    EXPECT_EQ (mapping.getPreviousHotCue(), 1) << "the last of locators 1 to 3 in the list";
    deck.position = 2500;
    advance (10);
    EXPECT_EQ (mapping.getNextHotCue(), -1) << "locators 4 to 8 never join the list";

    taken();
    input ({ { "A23", 1 } });
    input ({ { "A23", 0 } });
    EXPECT_EQ (taken()[0], line ("ActiveLocatorSelect", A::setInteger, integer (2))) << "but they count as used";
    publish ("Locator3KindControl", integer (1));
    input ({ { "A23", 1 } });
    input ({ { "A23", 0 } });
    EXPECT_TRUE (taken().isEmpty()) << "all eight used";

    publish ("PeakChanged", ControlValue::makeTrigger());
    for (const auto& w : rig->fake.writesTo (p1))
        EXPECT_NE (w.bytes[1], waveformPayload) << "no waveform in the basic mode";
}

TEST_F (Cdj900Mapping, TheDeckFillsTimesTempoAndTheWaveform)
{
    connectPlayer (p1);
    auto& deck = access.decks[1];
    auto& device = deviceOf (p1);

    deck.overview.clear();
    rig->fake.clearWrites();
    publish ("PeakChanged", ControlValue::makeTrigger());
    auto payload = lastReport (waveformPayload);
    ASSERT_FALSE (payload.empty());
    EXPECT_EQ (payload[3], 0x11);
    EXPECT_TRUE (std::all_of (payload.begin() + 5, payload.end(), [] (auto v) { return v == 0; }))
        << "a track without analysis: the one-byte payload";

    deck.overview.assign (100, 192);
    publish ("PeakChanged", ControlValue::makeTrigger());
    EXPECT_EQ (countReports (waveformPayload), 3);
    EXPECT_EQ (device.getWaveformPayload().size(), 0u) << "sent";
    EXPECT_EQ (lastReport (waveformPayload)[5], 0x58);

    publish ("PlayerBPM", ControlValue::makeReal (120.5));
    EXPECT_EQ (wordAt (device.getLedState().data(), 21), 120);
    publish ("PlayerPitch", ControlValue::makeReal (-8.25));
    EXPECT_EQ (static_cast<std::int16_t> (wordAt (device.getLedState().data(), 23)), -825);

    deck.trackLength = 3 * 60000 + 25 * 1000 + 340;
    publish ("TrackModified", ControlValue::makeTrigger());
    const auto& led = device.getLedState();
    EXPECT_EQ (std::vector<int> (led.begin() + 16, led.begin() + 19), (std::vector<int> { 3, 25, 34 }));
    deck.position = 61000;
    advance (10);
    EXPECT_EQ (std::vector<int> (led.begin() + 13, led.begin() + 16), (std::vector<int> { 1, 1, 0 }));

    publish ("PlayPause", logic (false));
    EXPECT_EQ (led[11], 2);
    publish ("CueStateOutput", integer (2));
    EXPECT_EQ (led[11], 3);
    publish ("PlayPause", logic (true));
    EXPECT_EQ (led[11], 1);

    publish ("SlipState", integer (2));
    EXPECT_TRUE (lit (5, 9));
    advance (200);
    EXPECT_FALSE (lit (5, 9));
    publish ("SlipState", integer (1));
    advance (400);
    EXPECT_TRUE (lit (5, 9)) << "steady";
}

// --- CDJ-850 ---------------------------------------------------------------------------------

namespace
{
class Cdj850Mapping : public ModelMapping<velqa::CDJ850HIDSoft, velqa::CDJ850_Device>
{
protected:
    Cdj850Mapping() : ModelMapping (velqa::cdj850::productId) {}

    velqa::CDJ850HIDSoft& connect850 (const juce::String& path = p1)
    {
        EXPECT_NE (rig->plug (path, 37), nullptr);
        rig->choose (path);
        return dynamic_cast<velqa::CDJ850HIDSoft&> (rig->findDevice (path)->getMapping());
    }

    juce::String autoLoopLamps()
    {
        juce::String on;
        for (const int bit : { 16, 17, 18, 19 })
            on += lit (5, bit) ? "1" : "0";
        return on;
    }
};
} // namespace

TEST_F (Cdj850Mapping, TwoAutoLoopPagesToggledOnEachPress)
{
    auto& mapping = connect850();
    EXPECT_EQ (mapping.getMappedAddresses().size(), 26u) << "26 states are listened to";
    taken();

    const struct
    {
        int page;
        std::vector<int> values;
    } pages[] = { { 0, { 6, 7, 8, 9 } }, { 1, { 2, 3, 4, 5 } }, { 0, { 6, 7, 8, 9 } } };
    for (size_t i = 0; i < std::size (pages); ++i)
    {
        if (i > 0)
        {
            input ({ { "B3", 1 } });
            EXPECT_EQ (mapping.getAutoLoopPage(), pages[i].page) << "on the press";
            advance (600);
            input ({ { "B3", 0 } });
            EXPECT_EQ (mapping.getAutoLoopPage(), pages[i].page) << "a long press is no other page";
        }
        const char* buttons[] = { "B4", "B5", "B6", "B7" };
        for (int b = 0; b < 4; ++b)
        {
            input ({ { buttons[b], 1 } });
            input ({ { buttons[b], 0 } });
            EXPECT_EQ (taken(), lines ({ line ("AutoLoopSelectAndTrigger", A::setInteger, integer (pages[i].values[static_cast<size_t> (b)])) }))
                << "page " << pages[i].page << " button " << b + 1;
        }
    }
    EXPECT_FALSE (lit (5, 25)) << "no loop mode lamps";
    EXPECT_FALSE (lit (5, 24));
}

TEST_F (Cdj850Mapping, TheAutoLoopLampsShowThePageAndTheRunningLength)
{
    auto& mapping = connect850();

    publish ("AutoLoopSelectAndTrigger", integer (3));
    EXPECT_EQ (autoLoopLamps(), "1111") << "page 0: 1, 3 and 4 lit, 2 blinking from lit";
    EXPECT_EQ (mapping.getBlinkingAutoLoopButton(), 1);
    advance (90);
    EXPECT_EQ (autoLoopLamps(), "1011");
    advance (90);
    EXPECT_EQ (autoLoopLamps(), "1111");

    input ({ { "B3", 1 } });
    input ({ { "B3", 0 } });
    publish ("AutoLoopSelectAndTrigger", integer (4));
    EXPECT_EQ (autoLoopLamps(), "0010") << "page 1 with 4: button 3 lit, the others dark";
    EXPECT_FALSE (mapping.isTimerRunning (velqa::CdjPagedMapping::autoLoopBlinkTimer));
    advance (500);
    EXPECT_EQ (autoLoopLamps(), "0010") << "steady";

    publish ("LoopOnOff", logic (true));
    EXPECT_TRUE (lit (5, 5));
    advance (249);
    EXPECT_EQ (autoLoopLamps(), "0010");
    advance (1);
    EXPECT_EQ (autoLoopLamps(), "0000") << "with the loop lamps at 250 ms";
    EXPECT_FALSE (lit (5, 5));
    EXPECT_FALSE (lit (5, 4));
    advance (250);
    EXPECT_EQ (autoLoopLamps(), "0010");
    EXPECT_TRUE (lit (5, 5));
}

TEST_F (Cdj850Mapping, CueButtonsAndTheTrackLength)
{
    auto& mapping = connect850();
    auto& deck = access.decks[1];
    for (int i = 0; i < 8; ++i)
        deck.locators[static_cast<size_t> (i)] = 2000.0 * (i + 1);
    for (const int n : { 2, 6 })
        publish ("Locator" + juce::String (n) + "KindControl", integer (1));

    deck.position = 1000;
    advance (10);
    taken();
    input ({ { "A21", 1 } });
    input ({ { "A21", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("ActiveLocatorSelectAndSeekControl", A::setInteger, integer (1)) }))
        << "previous before the first hot cue seeks to the first";

    deck.position = 13000;
    advance (10);
    EXPECT_EQ (mapping.getNextHotCue(), -1);
    taken();
    input ({ { "A22", 1 } });
    input ({ { "A22", 0 } });
    EXPECT_TRUE (taken().isEmpty()) << "next after the last does nothing";

    deck.trackLength = 4 * 60000 + 2000;
    deck.texts[2] = "Title";
    publish ("TrackModified", ControlValue::makeTrigger());
    const auto& led = deviceOf (p1).getLedState();
    EXPECT_EQ (std::vector<int> (led.begin() + 16, led.begin() + 19), (std::vector<int> { 4, 2, 0 }));
}

TEST_F (Cdj850Mapping, ALoadedTrackShowsItsTextsOnTheLinesUntilTheBrowserMoves)
{
    connect850();
    page.setRows ({ { "Playlists", 0x200, 0 }, { "Track one", 0x40, 1 }, { "Track two", 0x40, 1 } }, 1);
    rack->publishSelectionChanged();
    rig->settle();

    // The last message of each line, from the text reports sent since the last clear.
    const auto shownLines = [this] {
        std::map<int, std::vector<std::uint8_t>> shown;
        for (const auto& w : rig->fake.writesTo (p1))
            if (w.bytes[1] == velqa::cdj850::textReportKind)
            {
                // A message with a prefix and attribute, or an empty one, up to its 0.
                const std::vector<std::uint8_t> m (w.bytes.begin() + 7, w.bytes.begin() + 37);
                const bool prefixed = m[1] == velqa::cdj850::plainAttribute || m[1] == velqa::cdj850::highlightedAttribute;
                shown[w.bytes[5]] = std::vector<std::uint8_t> (m.begin(), std::find (m.begin() + (prefixed ? 2 : 0), m.end(), 0) + 1);
            }
        return shown;
    };
    const auto message = [] (const char* text, std::uint8_t prefix, bool highlighted, int indent = 0) {
        return velqa::cdj850::lineMessage (text, prefix, indent, highlighted, false);
    };
    const std::map<int, std::vector<std::uint8_t>> browserLines {
        { 0, message ("Playlists", 0x10, false) }, { 1, message ("Track one", 0x11, true, 1) }, { 2, message ("Track two", 0x11, false, 1) }
    };
    EXPECT_EQ (shownLines(), browserLines);

    auto& deck = access.decks[1];
    const auto trackArrives = [&] (std::map<int, juce::String> texts, double length) {
        deck.texts = std::move (texts);
        deck.trackLength = length;
        rig->fake.clearWrites();
        publish ("TrackModified", ControlValue::makeTrigger());
        rig->settle();
        return shownLines();
    };
    const std::map<int, std::vector<std::uint8_t>> trackLines {
        { 0, message ("Title", 0x11, true) }, { 1, message ("Artist", 0x13, false) }, { 2, message ("Album", 0x12, false) }
    };
    const std::map<int, std::vector<std::uint8_t>> none;

    // Each step follows the one before it.
    const struct
    {
        const char* what;
        std::map<int, juce::String> texts;
        double length;
        std::map<int, std::vector<std::uint8_t>> lines;
    } steps[] = {
        { "title, artist and album", { { 2, "Title" }, { 3, "Artist" }, { 4, "Album" } }, 60000.0, trackLines },
        { "the same track again sends nothing", { { 2, "Title" }, { 3, "Artist" }, { 4, "Album" } }, 60000.0, none },
        { "a title alone empties the other lines", { { 2, "Other" } }, 60000.0,
          { { 0, message ("Other", 0x11, true) }, { 1, { 0 } }, { 2, { 0 } } } },
        { "a track without texts leaves the lines empty", {}, 1000.0, { { 0, { 0 } } } },
        { "an emptied deck gives the lines back to the browser", {}, 0.0, browserLines },
        { "an empty deck keeps the browser", {}, 0.0, none },
    };
    for (const auto& s : steps)
        EXPECT_EQ (trackArrives (s.texts, s.length), s.lines) << s.what;

    // The browser moving shows the browser again.
    EXPECT_EQ (trackArrives ({ { 2, "Title" }, { 3, "Artist" }, { 4, "Album" } }, 60000.0), trackLines);
    rig->fake.clearWrites();
    rack->publishSelectionChanged();
    rig->settle();
    EXPECT_EQ (shownLines(), browserLines) << "the browser again";

    // A title longer than the line scrolls.
    const juce::String longTitle ("A title far longer than the line");
    EXPECT_EQ (trackArrives ({ { 2, longTitle } }, 60000.0),
               (std::map<int, std::vector<std::uint8_t>> { { 0, message ("A title far lo", 0x11, true) }, { 1, { 0 } }, { 2, { 0 } } }));
    auto& scroller = dynamic_cast<velqa::CDJ850_Device&> (deviceOf (p1)).getScroller (0);
    EXPECT_EQ (scroller.getPosition(), 0);
    scroller.timerCallback();
    EXPECT_EQ (scroller.getPosition(), 1) << "and then moves";
}

TEST_F (Cdj850Mapping, TheBrowserShowsThreeRowsOnTheLines)
{
    connect850();
    page.setRows ({ { "Playlists", 0x200, 0 }, { "Track one", 0x40, 1 }, { "Track two", 0x40, 1 }, { "Track three", 0x40, 1 } }, 1);
    taken();
    rig->fake.clearWrites();
    rack->publishSelectionChanged();
    rig->settle();

    std::map<int, std::vector<std::uint8_t>> shown;
    for (const auto& w : rig->fake.writesTo (p1))
        if (w.bytes[1] == velqa::cdj850::textReportKind)
            shown[w.bytes[5]] = std::vector<std::uint8_t> (w.bytes.begin() + 7, w.bytes.begin() + 7 + 13);
    ASSERT_EQ (shown.size(), 3u) << "three rows of four";
    auto playlists = velqa::cdj850::lineMessage ("Playlists", 0x10, 0, false, false);
    playlists.push_back (0); // the zero fill
    EXPECT_EQ (shown[0], playlists) << "0x200 gives the prefix 0x10";
    EXPECT_EQ (shown[1][0], 0x11);
    EXPECT_EQ (shown[1][1], 0xbb) << "the selected row";
    EXPECT_EQ (shown[2][1], 0x05);
    EXPECT_EQ (shown[2][2], ' ') << "indented";
    EXPECT_TRUE (taken().isEmpty()) << "a selected row: no nudge";

    page.setRows ({}, -1);
    rack->publishSelectionChanged();
    rig->settle();
    EXPECT_EQ (taken(), lines ({ tracker ("ChangeActiveBrowsable", ControlAction::addInteger, integer (0)),
                                 tracker ("BrowseActiveBrowsable", ControlAction::addInteger, integer (0)) }));
}
