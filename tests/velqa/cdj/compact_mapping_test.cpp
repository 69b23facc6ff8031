// The CDJ-400 and CDJ-350 control mappings on their real drivers and the scripted HID backend,
// over recording decks in virtual time.

#include "MappingRig.h"

#include "velqa/ui/external_control/CDJ350HIDSoft.h"
#include "velqa/ui/external_control/CDJ400HIDSoft.h"

using namespace velqa::cdj2000nexus;
using namespace zindo::test;
using A = ControlAction;

namespace
{

/** The mapping fixture with one compact model's driver and its real mapping; player 1 takes
    deck A. */
template <typename Mapping, typename Device, std::uint16_t productId>
class CompactMapping : public MappingTest
{
protected:
    CompactMapping()
    {
        rig.reset();
        rig = std::make_unique<CdjRig> (
            [this] (velqa::CDJ2000Nexus_Device& d) { return std::make_unique<Mapping> (dynamic_cast<Device&> (d), centre); }, productId);
    }

    Mapping& connectPlayer (const juce::String& path = p1)
    {
        EXPECT_NE (rig->plug (path, 37), nullptr);
        rig->choose (path);
        taken();
        return dynamic_cast<Mapping&> (rig->findDevice (path)->getMapping());
    }

    Device& player (const juce::String& path = p1) { return dynamic_cast<Device&> (deviceOf (path)); }

    /** Presses and releases the field, and what reached the decks and the rack. */
    juce::StringArray click (const char* field)
    {
        input ({ { field, 1 } });
        input ({ { field, 0 } });
        return taken();
    }
};

using Cdj400Mapping = CompactMapping<velqa::CDJ400HIDSoft, velqa::CDJ400_Device, velqa::cdj400::productId>;
using Cdj350Mapping = CompactMapping<velqa::CDJ350HIDSoft, velqa::CDJ350_Device, velqa::cdj350::productId>;

juce::String prefixed (std::uint8_t prefix, const char* text)
{
    return juce::String::charToString (static_cast<juce::juce_wchar> (prefix)) + text;
}
} // namespace

// --- CDJ-400 ---------------------------------------------------------------------------------

TEST_F (Cdj400Mapping, LoopButtonsStartTheAutoLoopOrWorkOnThePlayingLoop)
{
    connectPlayer();

    EXPECT_EQ (click ("A10"), lines ({ line ("AutoLoopSelectAndTrigger", A::setInteger, integer (8)) })) << "halve without a loop";
    EXPECT_EQ (click ("A11"), lines ({ line ("AutoLoopSelectAndTrigger", A::setInteger, integer (8)) })) << "double without a loop";
    EXPECT_EQ (click ("A15"), lines ({ line ("LoopIn", A::trigger) }));

    publish ("LoopOnOff", logic (true));
    taken();
    EXPECT_EQ (click ("A10"), lines ({ line ("LoopHalve", A::trigger) }));
    EXPECT_EQ (click ("A11"), lines ({ line ("LoopDouble", A::trigger) }));
    EXPECT_EQ (click ("A15"), lines ({ line ("ReloopOnOff", A::setLogic, logic (true)) })) << "loop-in while a loop plays";
    EXPECT_EQ (click ("A13"), lines ({ line ("ReloopOnOff", A::toggleLogic) }));
    EXPECT_EQ (click ("A14"), lines ({ line ("LoopOut", A::trigger) }));
    EXPECT_EQ (click ("A23"), lines ({ line ("SlipMode", A::toggleLogic) }));
    EXPECT_EQ (click ("B24"), lines ({ line ("Reverse", A::toggleLogic) }));
}

TEST_F (Cdj400Mapping, TheChoiceHandsTheFaderOverDirectlyAndInverted)
{
    ASSERT_NE (rig->plug (p1, 37), nullptr);
    input ({ { "pitch", 1000 } }); // while the title shows
    deviceOf (p1).getInitStateMachine().timerCallback();
    rig->settle();
    EXPECT_TRUE (taken().isEmpty());

    input ({ { "A29", 1 } });
    const auto got = taken();
    EXPECT_TRUE (got.contains (line ("PitchValue", A::setNormal, normal (0)))) << got.joinIntoString (", ");
    EXPECT_FALSE (got.contains (line ("PitchValue", A::setNormalTakeOver, normal (0)))) << "no take-over at the choice";
}

TEST_F (Cdj400Mapping, ShiftMakesAHotCuePressClearItsLocator)
{
    auto& mapping = connectPlayer();

    input ({ { "B17", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("Locator2Control", A::setLogic, logic (true)) }));
    input ({ { "B17", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("Locator2Control", A::setLogic, logic (false)) })) << "the release sets it too";

    input ({ { "A22", 1 } });
    EXPECT_TRUE (mapping.isShiftHeld());
    EXPECT_TRUE (taken().isEmpty()) << "shift alone sends nothing";
    input ({ { "B16", 1 } });
    EXPECT_EQ (taken(), lines ({ line ("Locator1Clear", A::trigger) }));
    input ({ { "B16", 0 } });
    EXPECT_TRUE (taken().isEmpty()) << "the release under shift sends nothing";
    input ({ { "B19", 1 } });
    input ({ { "B19", 0 } });
    EXPECT_EQ (taken(), lines ({ line ("Locator4Clear", A::trigger) }));
    input ({ { "A22", 0 } });
    EXPECT_EQ (click ("B19"), lines ({ line ("Locator4Control", A::setLogic, logic (true)), line ("Locator4Control", A::setLogic, logic (false)) }));

    // The lamps of the first three hot cues are S0 to S2.
    publish ("Locator1Control", logic (true));
    publish ("Locator3Control", logic (true));
    EXPECT_EQ (std::vector<bool> ({ lamp (9, 0), lamp (9, 1), lamp (9, 2) }), std::vector<bool> ({ true, false, true }));
    publish ("Locator1Control", logic (false));
    EXPECT_FALSE (lamp (9, 0));
    publish ("Locator4Control", logic (true));
    EXPECT_FALSE (lamp (9, 3)) << "hot cue 4 has no lamp (S3 is the auto loop's)";
    publish ("AutoLoopSelectAndTrigger", integer (6));
    EXPECT_TRUE (lamp (9, 3));
}

TEST_F (Cdj400Mapping, LoopLampsBlinkWhileTheLoopOutIsAdjustedAndWhileALoopPlays)
{
    connectPlayer();
    const auto loopLamps = [this] { return std::make_pair (lamp (5, 5), lamp (5, 4)); }; // in, out

    publish ("LoopInSet", logic (true));
    publish ("LoopOutAdjustOnOff", logic (true));
    EXPECT_EQ (loopLamps(), std::make_pair (false, true)) << "loop-in off, loop-out lit";
    advance (150);
    EXPECT_EQ (loopLamps(), std::make_pair (false, false));
    advance (150);
    EXPECT_EQ (loopLamps(), std::make_pair (false, true)) << "150 ms";

    publish ("LoopOutAdjustOnOff", logic (false));
    publish ("LoopOnOff", logic (true));
    EXPECT_EQ (loopLamps(), std::make_pair (true, true));
    advance (150);
    EXPECT_EQ (loopLamps(), std::make_pair (true, true)) << "not yet";
    advance (100);
    EXPECT_EQ (loopLamps(), std::make_pair (false, false)) << "both at 250 ms";
    advance (250);
    EXPECT_EQ (loopLamps(), std::make_pair (true, true));

    publish ("LoopOnOff", logic (false));
    publish ("LoopOutSet", logic (true));
    EXPECT_EQ (loopLamps(), std::make_pair (true, true)) << "steady: both points set";
    EXPECT_TRUE (lamp (5, 3)) << "the reloop lamp";
}

TEST_F (Cdj400Mapping, ThePitchFaderIsInvertedAndTheFieldFollowsTheDeckAndBrowser)
{
    connectPlayer();

    input ({ { "pitch", 1000 } });
    input ({ { "pitch", 0xfc18 } });
    EXPECT_EQ (taken(), lines ({ line ("PitchValue", A::setNormalTakeOver, normal (0)), line ("PitchValue", A::setNormalTakeOver, normal (1)) }))
        << "the top of the fader (1.0 from the device) sends 0.0";

    page.setRows ({ { "Playlists", 0x200, 0 } }, 0);
    rack->publishSelectionChanged();
    rig->settle();
    EXPECT_EQ (player().getField(), prefixed (0x10, " Playlists"));

    auto& deck = access.decks[1];
    deck.texts = { { 2, "Name" }, { 3, "Artist" }, { 4, "Album" } };
    deck.trackLength = 3 * 60000 + 4000;
    publish ("TrackModified", ControlValue::makeTrigger());
    publish ("Loaded", logic (true));
    EXPECT_EQ (player().getField(), prefixed (0x11, " Name"));
    const auto& led = player().getLedState();
    EXPECT_EQ (std::vector<int> (led.begin() + 16, led.begin() + 19), (std::vector<int> { 3, 4, 0 })) << "the length on time B";
    input ({ { "A18", 1 } });
    input ({ { "A18", 0 } });
    EXPECT_EQ (player().getField(), prefixed (0x12, " Album"));
    input ({ { "A18", 1 } });
    input ({ { "A18", 0 } });
    EXPECT_EQ (player().getField(), prefixed (0x13, " Artist"));

    publish ("Loaded", logic (false));
    EXPECT_EQ (player().getField(), prefixed (0x10, " Playlists")) << "an emptied deck shows the browser row";

    page.setRows ({}, -1);
    rack->publishSelectionChanged();
    rig->settle();
    EXPECT_EQ (player().getField(), prefixed (0x10, " Playlists")) << "no row: the last text stays";
    taken();
    EXPECT_EQ (click ("A29"), lines ({ tracker ("PerformActionCOnActiveBrowsable", A::addInteger, integer (1)),
                                       tracker ("ChangeActiveBrowsable", A::addInteger, integer (0)),
                                       tracker ("BrowseActiveBrowsable", A::addInteger, integer (0)) }))
        << "loading onto deck A refreshes the row; with none the browser is nudged";
}

// --- CDJ-350 ---------------------------------------------------------------------------------

TEST_F (Cdj350Mapping, FaderMatchBpmAndTheAutoLoopLamp)
{
    connectPlayer();

    input ({ { "pitch", 1000 } });
    input ({ { "pitch", 0xfc18 } });
    EXPECT_EQ (taken(), lines ({ line ("PitchValue", A::setNormalTakeOver, normal (0)), line ("PitchValue", A::setNormalTakeOver, normal (1)) }));

    EXPECT_EQ (click ("B21"), lines ({ line ("MatchBPMWithMaster", A::trigger) }));
    publish ("MatchBPMWithMasterFeedback", logic (true));
    EXPECT_TRUE (lamp (9, 1));
    publish ("MatchBPMWithMasterFeedback", logic (false));
    EXPECT_FALSE (lamp (9, 1));

    publish ("AutoLoopSelectAndTrigger", integer (4));
    EXPECT_TRUE (lamp (9, 3));
    publish ("AutoLoopSelectAndTrigger", integer (0));
    EXPECT_FALSE (lamp (9, 3));

    EXPECT_EQ (click ("A10"), lines ({ line ("AutoLoopSelectAndTrigger", A::setInteger, integer (8)) }));
    publish ("LoopOnOff", logic (true));
    taken();
    EXPECT_EQ (click ("A15"), lines ({ line ("ReloopOnOff", A::setLogic, logic (true)) }));
    EXPECT_TRUE (click ("A22").isEmpty()) << "no shift on the CDJ-350";
    EXPECT_TRUE (click ("B16").isEmpty()) << "and no hot cues";
}

TEST_F (Cdj350Mapping, TheBrowserAndTheTrackPagesOnTheTwoLines)
{
    connectPlayer();
    const auto lineBytes = [this] (size_t from, size_t to) {
        const auto& t = player().getTextReport();
        return std::vector<std::uint8_t> (t.begin() + static_cast<long> (from), t.begin() + static_cast<long> (to));
    };
    const auto text = [] (const char* s, size_t length) {
        std::vector<std::uint8_t> b (s, s + std::strlen (s));
        b.resize (length, 0);
        return b;
    };

    page.setRows ({ { "Only row", 0x40, 0 } }, 0);
    rack->publishSelectionChanged();
    rig->settle();
    EXPECT_EQ (lineBytes (5, 18), text ("Only row", 13)) << "one visible row on line 1";
    EXPECT_EQ (lineBytes (22, 34), text (" ", 12)) << "line 2 empty (behind the entry marker)";

    page.setRows ({ { "Playlists", 0x200, 0 }, { "Track one", 0x40, 1 } }, 1);
    rack->publishSelectionChanged();
    rig->settle();
    EXPECT_EQ (lineBytes (5, 18), text ("Playlists", 13));
    EXPECT_EQ (lineBytes (21, 34), text ("\x2d\x11Track one", 13));

    access.decks[1].texts = { { 2, "Title" }, { 3, "Artist" }, { 4, "Album" } };
    publish ("TrackModified", ControlValue::makeTrigger());
    publish ("Loaded", logic (true));
    EXPECT_EQ (player().getDisplayPage(), 1);
    EXPECT_EQ (lineBytes (5, 18), text ("\x11Title", 13));
    EXPECT_EQ (lineBytes (21, 34), text ("\x13" "Artist", 13));
    publish ("Loaded", logic (false));
    EXPECT_EQ (player().getDisplayPage(), 0);
    EXPECT_EQ (lineBytes (5, 18), text ("Playlists", 13));
}

// --- both ------------------------------------------------------------------------------------

/** Reports of any content and length, as a faulty cable or firmware could send them, with long
    texts scrolling meanwhile: the players keep their report sizes and field widths. */
void garbleReports (CdjRig& rig, const juce::String& path, const std::function<void()>& check)
{
    juce::Random random (104);
    auto* d = rig.findDevice (path);
    ASSERT_NE (d, nullptr);

    for (int i = 0; i < 400; ++i)
    {
        std::vector<std::uint8_t> bytes (static_cast<size_t> (random.nextInt (30)));
        for (auto& b : bytes)
            b = static_cast<std::uint8_t> (random.nextInt (256));
        // Mostly the player's report id, so that the garbage reaches the mapping.
        if (! bytes.empty() && random.nextInt (4) != 0)
            bytes[0] = 0;
        const int before = d->getInputCount() + d->getDroppedReportCount();
        rig.fake.pushInput (path, bytes);
        if (! bytes.empty())
            ASSERT_TRUE (runMessageLoopUntil ([&] { return d->getInputCount() + d->getDroppedReportCount() > before; }, 10000));
        rig.settle();
        check();
    }

    for (const auto& w : rig.fake.writesTo (path))
        ASSERT_EQ (w.bytes.size(), 37u);
}

TEST_F (Cdj400Mapping, AnyReportKeepsTheFieldWithinTwelveCharacters)
{
    connectPlayer();
    access.decks[1].texts = { { 2, "A track name well beyond the field" }, { 3, "An artist of many words" }, { 4, "" } };
    publish ("TrackModified", ControlValue::makeTrigger());
    page.setRows ({ { "A browser row longer than twelve", 0x40, 0 } }, 0);
    rack->publishSelectionChanged();
    rig->settle();

    garbleReports (*rig, p1, [this] {
        player().getScroller().timerCallback();
        EXPECT_LE (player().getField().length(), 12);
        EXPECT_GE (player().getDisplayMode(), 0);
        EXPECT_LE (player().getDisplayMode(), 3);
    });
}

TEST_F (Cdj350Mapping, AnyReportKeepsTheLinesInTheirBytes)
{
    connectPlayer();
    access.decks[1].texts = { { 2, "A title well beyond the line" }, { 3, "" }, { 4, "An album of many words" } };
    publish ("TrackModified", ControlValue::makeTrigger());
    page.setRows ({ { "A browser row longer than the line", 0x40, 0 }, { "", 0x20000, 0 } }, 1);
    rack->publishSelectionChanged();
    rig->settle();

    garbleReports (*rig, p1, [this] {
        player().getScroller (0).timerCallback();
        player().getScroller (1).timerCallback();
        const auto& t = player().getTextReport();
        for (const size_t i : { 0u, 2u, 3u, 4u, 18u, 19u, 20u, 34u, 35u, 36u })
            EXPECT_EQ (t[i], 0) << i;
        EXPECT_EQ (t[1], velqa::cdj350::textReportKind);
        EXPECT_GE (player().getDisplayPage(), 0);
        EXPECT_LE (player().getDisplayPage(), 2);
    });
}
