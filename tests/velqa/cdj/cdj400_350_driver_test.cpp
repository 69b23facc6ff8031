// The CDJ-400 and CDJ-350 drivers on the scripted HID backend, with a recording mapping: the
// deck choice that starts with the device, the CDJ-400's text field and display modes, the
// CDJ-350's two-line text report, its scrollers and display pages, the 0xffff wraps and the
// blanking at unplugging.

#include "CdjTestRig.h"

namespace juce
{
inline void PrintTo (const StringArray& lines, std::ostream* out)
{
    *out << "{ \"" << lines.joinIntoString ("\", \"") << "\" }";
}
} // namespace juce

using namespace velqa::cdj2000nexus;
namespace cdj400 = velqa::cdj400;
namespace cdj350 = velqa::cdj350;
using zindo::test::CdjRig;

namespace
{
const juce::String p1 = "/dev/hidraw0";
using Bytes = std::vector<std::uint8_t>;

/** Steps a scroller by hand. Between the steps its own timer is held far off (a slow message
    loop would otherwise step it once more), and each step sees the interval it left. */
template <typename Scroller>
struct ByHand
{
    explicit ByHand (Scroller& s) : scroller (s), interval (s.getTimerInterval()) { hold(); }
    ~ByHand()
    {
        if (interval > 0)
            scroller.startTimer (interval);
        else
            scroller.stopTimer();
    }

    /** One step; gives the interval the scroller chose next. */
    int step()
    {
        scroller.startTimer (interval);
        scroller.timerCallback();
        interval = scroller.getTimerInterval();
        hold();
        return interval;
    }

    void hold() { scroller.startTimer (3600 * 1000); }

    Scroller& scroller;
    int interval;
};

Bytes bytesOf (const char* text)
{
    return Bytes (text, text + std::strlen (text));
}

/** The last report of a kind written to the player, empty when none. */
Bytes lastReport (const CdjRig& rig, int kind, const juce::String& path = p1)
{
    const auto writes = rig.fake.writesTo (path);
    for (auto it = writes.rbegin(); it != writes.rend(); ++it)
        if (it->bytes.size() > 1 && it->bytes[1] == kind)
            return it->bytes;
    return {};
}

/** The 12-character field (bytes 25-36) of the last state report, up to its zero fill. */
juce::String fieldOf (const CdjRig& rig)
{
    const auto r = lastReport (rig, lamps);
    juce::String text;
    for (size_t i = 25; i < 37 && i < r.size() && r[i] != 0; ++i)
        text += juce::String::charToString (static_cast<juce::juce_wchar> (r[i]));
    return text;
}

juce::String prefixed (std::uint8_t prefix, const char* text)
{
    return juce::String::charToString (static_cast<juce::juce_wchar> (prefix)) + text;
}

void claimOthers (std::initializer_list<int> slots)
{
    static int owner;
    for (const int s : slots)
        velqa::setCdjDeckSlot (s, &owner);
}

/** A driver of one model with recording mappings, and the last input report of player 1. */
template <std::uint16_t productId>
class CompactDriver : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    CdjRig rig { {}, productId };

    void send (std::initializer_list<std::pair<const char*, std::uint32_t>> fields)
    {
        auto& r = rig.lastInput[p1];
        for (const auto& [name, value] : fields)
            EXPECT_TRUE (applyInputField (r, name, value)) << name;
        rig.input (p1, r);
    }

    juce::StringArray taken()
    {
        auto calls = rig.calls[p1];
        rig.calls[p1].clear();
        return calls;
    }

    template <typename Device>
    Device& plugAs()
    {
        auto* d = dynamic_cast<Device*> (rig.plug (p1, 37));
        EXPECT_NE (d, nullptr);
        rig.settle();
        return *d;
    }
};

class Cdj400 : public CompactDriver<cdj400::productId>
{
protected:
    velqa::CDJ400_Device& plug() { return plugAs<velqa::CDJ400_Device>(); }
};

class Cdj350 : public CompactDriver<cdj350::productId>
{
protected:
    velqa::CDJ350_Device& plug350() { return plugAs<velqa::CDJ350_Device>(); }

    /** Line 1 (bytes 5-17) and line 2 (bytes 21-33) of the last text report. */
    Bytes line1() { return slice (5, 18); }
    Bytes line2() { return slice (21, 34); }
    Bytes slice (size_t from, size_t to)
    {
        const auto r = lastReport (rig, cdj350::textReportKind);
        return r.size() >= to ? Bytes (r.begin() + static_cast<long> (from), r.begin() + static_cast<long> (to)) : Bytes {};
    }
};

Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

Bytes padded (Bytes b, size_t length)
{
    b.resize (length, 0);
    return b;
}
} // namespace

TEST (CdjCompactWraps, RotaryAndJogDifferencesWrapWith0xFFFF)
{
    const struct
    {
        std::uint16_t from, to;
        int rotary, jog;
    } cases[] = {
        { 0xffff, 0x0000, 0, 0 },             // 0xffff counts as a whole turn, not 0x10000
        { 0xfff5, 0x0005, 15, 15 },
        { 0xfff8, 0x0003, 10, 10 },
        { 0x0003, 0xfff8, -10, -10 },
        { 0xfff0, 0x0010, 31, 31 },           // the rotary goes the shorter way round
        { 0x0010, 0xfff0, -31, -31 },
        { 0xff00, 0x0100, 0x1ff, 0x1ff },
        { 0x8000, 0x0000, 0x7fff, -0x8000 },  // half a turn: the rotary reads it forwards
        { 0xd000, 0x1000, 16383, 16383 },     // the jog wraps across 0xcf00 and 0x4fff
        { 0x0100, 0x0180, 0x80, 0x80 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (rotaryDifferenceFFFF (c.to, c.from), c.rotary) << std::hex << c.from << " -> " << c.to;
        EXPECT_EQ (jogDifferenceFFFF (c.to, c.from), c.jog) << std::hex << c.from << " -> " << c.to;
    }
}

// --- CDJ-400 ---------------------------------------------------------------------------------

TEST_F (Cdj400, TheDeckChoiceStartsWithTheDeviceOnPlayerAFreeOrNot)
{
    claimOthers ({ 0, 2 });
    auto& d = plug();

    EXPECT_EQ (d.getInitStateMachine().getState(), 0) << "no first report needed";
    EXPECT_EQ (fieldOf (rig), "  Brelvox") << "the company centred in 12";
    EXPECT_TRUE (d.getInitStateMachine().isTimerRunning());

    d.getInitStateMachine().timerCallback();
    rig.settle();
    EXPECT_EQ (fieldOf (rig), "> Player A? ") << "Player A first, though taken";
    EXPECT_EQ (fieldOf (rig).length(), 12);

    // The rotary goes to free players only: B, then over C to D, and back to B.
    send ({ { "rotary", 1 } });
    EXPECT_EQ (fieldOf (rig), "> Player B? ");
    send ({ { "rotary", 2 } });
    EXPECT_EQ (fieldOf (rig), "> Player D? ") << "C is taken";
    send ({ { "rotary", 1 } });
    EXPECT_EQ (fieldOf (rig), "> Player B? ") << "back over C";
    EXPECT_TRUE (taken().isEmpty()) << "nothing reaches the mapping while choosing";

    send ({ { "A29", 1 } });
    send ({ { "A29", 0 } });
    EXPECT_EQ (d.getInitStateMachine().getState(), 3);
    EXPECT_EQ (taken(), (juce::StringArray { "assign 1", "push knob=0.000 fader=0.500 direct", "A29=0" }))
        << "the release after the choice is the mapping's";
}

TEST_F (Cdj400, APushOnATakenPlayerMovesOnAndWithAllTakenNothingIsAssigned)
{
    claimOthers ({ 0 });
    auto& d = plug();
    d.getInitStateMachine().timerCallback();
    rig.settle();

    send ({ { "A29", 1 } });
    EXPECT_EQ (fieldOf (rig), "> Player B? ") << "the push on taken A moves to the next free";
    EXPECT_EQ (d.getInitStateMachine().getState(), 1);
    send ({ { "A29", 0 } });

    claimOthers ({ 1, 2, 3 });
    send ({ { "rotary", 1 } });
    EXPECT_EQ (d.getInitStateMachine().getChoice(), velqa::noFreeCdjDeckSlot);
    EXPECT_EQ (fieldOf (rig), "> Player B? ") << "the field keeps what it showed";
    send ({ { "A29", 1 } });
    send ({ { "A29", 0 } });
    EXPECT_EQ (d.getInitStateMachine().getChoice(), 5);
    EXPECT_EQ (d.getInitStateMachine().getState(), 1);
    EXPECT_TRUE (taken().isEmpty()) << "nothing assigned";
}

TEST_F (Cdj400, TheFieldShowsTwelveOrPrefixAndTenAndScrollsLongerTexts)
{
    auto& d = plug();
    rig.choose (p1);

    const auto row = [] (const char* text, int flags) { return ListRow { text, flags, 0 }; };

    d.setBrowseItem (row ("ABCDEFGHIJKL", 0x10000));
    rig.settle();
    EXPECT_EQ (fieldOf (rig), "ABCDEFGHIJKL") << "prefix 0: twelve whole";
    EXPECT_FALSE (d.getScroller().isTimerRunning());
    EXPECT_TRUE (bitOf (lastReport (rig, lamps).data(), 9, 27)) << "the field's flag";

    d.setBrowseItem (row ("ABCDEFGHIJ", 0x200));
    rig.settle();
    EXPECT_EQ (fieldOf (rig), prefixed (0x10, " ABCDEFGHIJ")) << "prefix code, space, ten";
    EXPECT_FALSE (d.getScroller().isTimerRunning());

    d.setBrowseItem (row ("ABCDEFGHIJKLM", 0x40));
    rig.settle();
    auto& s = d.getScroller();
    ASSERT_TRUE (s.isTimerRunning()) << "13 characters with a prefix scroll";
    EXPECT_EQ (s.getTimerInterval(), 2000);
    EXPECT_EQ (fieldOf (rig), prefixed (0x11, " ABCDEFGHIJ"));

    {
        ByHand hand (s);

        for (int start = 1; start <= 12; ++start)
        {
            EXPECT_EQ (hand.step(), 400) << start;
            rig.settle();
            EXPECT_EQ (fieldOf (rig), prefixed (0x11, " ") + juce::String ("ABCDEFGHIJKLM").substring (start, start + 10)) << start;
        }

        EXPECT_EQ (hand.step(), 2000) << "the start rests again";
        rig.settle();
        EXPECT_EQ (fieldOf (rig), prefixed (0x11, " ABCDEFGHIJ"));
        EXPECT_EQ (hand.step(), 400);
    }

    d.setBrowseItem (row ("", 0x10000));
    rig.settle();
    EXPECT_FALSE (s.isTimerRunning()) << "a fitting text stops the scroll";
    EXPECT_EQ (s.getPosition(), -1);
    s.step(); // nothing to scroll: no modulo of an empty text
    EXPECT_EQ (fieldOf (rig), "");
}

TEST_F (Cdj400, BrowsePrefixesFromTheRowFlags)
{
    const std::pair<int, std::uint8_t> cases[] = { { 0x10000, 0x00 }, { 0x10040, 0x11 }, { 0x80, 0x11 }, { 0x40, 0x11 },
                                                   { 0x400, 0x15 },   { 0x600, 0x15 },   { 0x200, 0x10 }, { 0, 0x20 },
                                                   { 0x8000, 0x20 },  { 0x30000, 0x20 } };
    for (const auto& [flags, prefix] : cases)
        EXPECT_EQ (cdj400::browsePrefixOf (flags), prefix) << std::hex << flags;
}

TEST_F (Cdj400, DisplayModesFollowTheButtonsTheRotaryAndTheLoadedState)
{
    auto& d = plug();
    rig.choose (p1);
    taken();
    d.setBrowseItem ({ "Playlists", 0x200, 0 });
    d.setTrackTexts ("Name", "Album", "Artist");
    rig.settle();
    EXPECT_EQ (d.getDisplayMode(), 0);
    EXPECT_EQ (fieldOf (rig), prefixed (0x10, " Playlists"));

    send ({ { "A6", 1 } });
    EXPECT_EQ (d.getDisplayMode(), 1) << "cue on the browser row shows the track name";
    EXPECT_EQ (fieldOf (rig), prefixed (0x11, " Name"));
    send ({ { "A6", 0 } });
    EXPECT_EQ (taken(), (juce::StringArray { "A6=1", "A6=0" }));

    const std::pair<int, const char*> cycle[] = { { 2, "\x12 Album" }, { 3, "\x13 Artist" }, { 1, "\x11 Name" }, { 2, "\x12 Album" } };
    for (const auto& [mode, shown] : cycle)
    {
        send ({ { "A18", 1 } });
        send ({ { "A18", 0 } });
        EXPECT_EQ (d.getDisplayMode(), mode);
        EXPECT_EQ (fieldOf (rig), shown);
    }
    EXPECT_TRUE (taken().isEmpty()) << "the display button stays with the device";

    send ({ { "rotary", 0xfff8 } });
    send ({ { "rotary", 0x0003 } });
    EXPECT_EQ (taken(), (juce::StringArray { "rotary -7", "rotary 10" })) << "wrapped with 0xffff";
    EXPECT_EQ (d.getDisplayMode(), 0) << "browsing goes back to the browser row";

    send ({ { "A18", 1 } });
    send ({ { "A18", 0 } });
    EXPECT_EQ (d.getDisplayMode(), 1) << "mode 0 to 1";

    d.setLoaded (false);
    rig.settle();
    EXPECT_EQ (d.getDisplayMode(), 0);
    EXPECT_EQ (fieldOf (rig), prefixed (0x10, " Playlists")) << "an emptied deck shows the browser row";
    d.setLoaded (true);
    rig.settle();
    EXPECT_EQ (fieldOf (rig), prefixed (0x11, " Name"));

    send ({ { "pitch", 1000 } });
    send ({ { "knob1", 200 }, { "knob2", 100 }, { "strip", 300 } });
    EXPECT_EQ (taken(), (juce::StringArray { "fader 1.000" })) << "the fader's top as 1; bytes 9, 10 and 19-20 unread";

    send ({ { "A19", 1 } });
    send ({ { "rotary", 0x0004 } });
    EXPECT_EQ (d.getDisplayMode(), 0);
    send ({ { "A19", 0 } });
    EXPECT_EQ (d.getDisplayMode(), 0) << "the time mode button is no track button";

    // One text in three modes: each shows with its own prefix.
    d.setTrackTexts ("Same", "Same", "Same");
    for (const auto* shown : { "\x11 Same", "\x12 Same", "\x13 Same" })
    {
        send ({ { "A18", 1 } });
        send ({ { "A18", 0 } });
        EXPECT_EQ (fieldOf (rig), shown);
    }
}

TEST_F (Cdj400, OnlyTheBitsOfItsInputTableReachTheMapping)
{
    plug();
    rig.choose (p1);
    taken();
    for (const char* field : { "A1", "A8", "A9", "A12", "A16", "A17", "A20", "A21", "A24", "A26", "A31", "B0", "B15", "B20", "B21", "B25" })
    {
        send ({ { field, 1 } });
        send ({ { field, 0 } });
    }
    EXPECT_TRUE (taken().isEmpty());

    send ({ { "A22", 1 }, { "A23", 1 }, { "B16", 1 }, { "B19", 1 }, { "B24", 1 } });
    EXPECT_EQ (taken(), (juce::StringArray { "A22=1", "A23=1", "B16=1", "B19=1", "B24=1" }));
}

TEST_F (Cdj400, LampsTempoAndUnpluggingSendsOneZeroStateReport)
{
    auto& d = plug();
    rig.choose (p1);
    d.setHotCueLamp (1, true);
    d.setHotCueLamp (3, true);
    d.setAutoLoopActiveLamp (true);
    d.setVinylModeLamp (true);
    d.setTempo (127.5);
    d.setPitchDisplay (0.125);
    rig.settle();
    auto r = lastReport (rig, lamps);
    ASSERT_EQ (r.size(), 37u);
    EXPECT_EQ (dwordAt (r.data(), 9) & 0xf, 0xdu) << "S0, S2 and S3";
    EXPECT_EQ (dwordAt (r.data(), 5) >> 22 & 3, 1u);
    EXPECT_EQ (wordAt (r.data(), 21), 128) << "whole tempo, halves up";
    EXPECT_EQ (static_cast<std::int16_t> (wordAt (r.data(), 23)), 13) << "12.5 hundredths, halves up";

    rig.fake.clearWrites();
    rig.unplug (p1);
    const auto writes = rig.fake.writesTo (p1);
    ASSERT_EQ (writes.size(), 1u);
    Bytes zero (37, 0);
    zero[1] = lamps;
    EXPECT_EQ (writes[0].bytes, zero);
}

// --- CDJ-350 ---------------------------------------------------------------------------------

TEST_F (Cdj350, TheDeckChoiceShowsOnTheTwoLines)
{
    auto& d = plug350();
    EXPECT_EQ (d.getInitStateMachine().getState(), 0);
    EXPECT_EQ (line1(), padded (bytesOf ("   Brelvox"), 13)) << "the company centred in 13";
    EXPECT_EQ (line2(), padded (bytesOf ("   Zindo"), 13)) << "the program centred in 12, no marker or symbol";

    d.getInitStateMachine().timerCallback();
    rig.settle();
    EXPECT_EQ (line1(), padded (bytesOf ("Ctrl channel:"), 13));
    const auto state = lastReport (rig, lamps);
    EXPECT_EQ (Bytes (state.begin() + 25, state.end()), Bytes (12, 0)) << "no title field on the CDJ-350";
    EXPECT_FALSE (bitOf (state.data(), 9, 27));
    EXPECT_EQ (line2(), padded (Bytes { cdj350::markerEntry } + bytesOf ("Player A"), 13));

    send ({ { "rotary", 0xffff } });
    EXPECT_EQ (line2(), padded (Bytes { cdj350::markerLast } + bytesOf ("Player D"), 13)) << "D's row has the last marker";
    send ({ { "A29", 1 } });
    send ({ { "A29", 0 } });
    EXPECT_EQ (taken(), (juce::StringArray { "assign 3", "push knob=0.000 fader=0.500 direct", "A29=0" }));
}

TEST_F (Cdj350, LinesOfTheTextReport)
{
    auto& d = plug350();
    using velqa::cdj2000nexus::ListRow;

    // Line 1: a 13-character text with symbol 0 fills byte 5 and bytes 6-17 exactly.
    d.setBrowserLines ({ "ABCDEFGHIJKLM", 0x10000, 0 }, { "ABCDEFGHIJKLM", 0x30000, 0 });
    rig.settle();
    EXPECT_EQ (line1(), bytesOf ("ABCDEFGHIJKLM"));
    EXPECT_FALSE (d.getScroller (0).isTimerRunning());
    EXPECT_EQ (line2(), bytesOf ("ABCDEFGHIJKLM")) << "neither marker nor symbol: two characters in bytes 21-22, 11 from 23";

    // Line 2 with marker 0x2d and symbol 0x11: the marker, the symbol and 11 characters.
    d.setBrowserLines ({ "Row", 0x10000, 0 }, { "ABCDEFGHIJK", 0x80, 0 });
    rig.settle();
    EXPECT_EQ (line2(), (Bytes { 0x2d, 0x11 } + bytesOf ("ABCDEFGHIJK")));
    EXPECT_EQ (line1(), padded (bytesOf ("Row"), 13));

    const struct
    {
        int flags;
        std::uint8_t byte21;
        const char* why;
    } markers[] = { { 0x8000, 0x5c, "the last row's marker" }, { 0x20000, 0x11, "no marker: the kept symbol leads" }, { 0, 0x2d, "an entry" } };
    for (const auto& m : markers)
    {
        d.setBrowserLines ({ "Row", 0x10000, 0 }, { "Entry", m.flags, 0 });
        rig.settle();
        EXPECT_EQ (line2()[0], m.byte21) << m.why;
    }

    // A long second row scrolls 11 wide behind its marker and symbol.
    d.setBrowserLines ({ "Row", 0x10000, 0 }, { "ABCDEFGHIJKLMN", 0x400, 0 });
    rig.settle();
    EXPECT_EQ (line2(), (Bytes { 0x2d, 0x15 } + bytesOf ("ABCDEFGHIJK")));
    ByHand (d.getScroller (1)).step();
    rig.settle();
    EXPECT_EQ (line2(), (Bytes { 0x2d, 0x15 } + bytesOf ("BCDEFGHIJKL"))) << "the marker and symbol stay";

    // The same 13 characters on page 1 with the symbol 0x11 scroll: the line is 12 wide.
    d.setTrackTexts ("ABCDEFGHIJKLM", "Artist", "Album");
    d.setDisplayPageForLoaded (true);
    rig.settle();
    EXPECT_TRUE (d.getScroller (0).isTimerRunning());
    EXPECT_EQ (d.getScroller (0).getWidth(), 12);
    EXPECT_EQ (line1(), Bytes { 0x11 } + bytesOf ("ABCDEFGHIJKL"));
    EXPECT_EQ (line2(), padded (Bytes { 0x13 } + bytesOf ("Artist"), 13));

    const auto report = lastReport (rig, cdj350::textReportKind);
    ASSERT_EQ (report.size(), 37u);
    EXPECT_EQ (report[0], 0);
    for (const size_t i : { 2u, 3u, 4u, 18u, 19u, 20u, 34u, 35u, 36u })
        EXPECT_EQ (report[i], 0) << i;
}

TEST_F (Cdj350, ALongTitleScrollsTwoSecondsNineteenStepsThenThirtySeconds)
{
    auto& d = plug350();
    const juce::String title = "ABCDEFGHIJKLMNOPQRST";
    d.setTrackTexts (title, "Artist", "Album");
    d.setDisplayPageForLoaded (true);
    rig.settle();

    auto& s = d.getScroller (0);
    EXPECT_EQ (s.getTimerInterval(), 2000);
    ByHand hand (s);
    EXPECT_EQ (line1(), Bytes { 0x11 } + bytesOf ("ABCDEFGHIJKL"));

    for (int round = 0; round < 2; ++round)
    {
        for (int start = 1; start <= 19; ++start)
        {
            EXPECT_EQ (hand.step(), 200) << round << ":" << start;
            rig.settle();
            EXPECT_EQ (line1(), padded (Bytes { 0x11 } + bytesOf (title.substring (start, start + 12).toRawUTF8()), 13)) << start;
        }
        EXPECT_EQ (hand.step(), 30000) << "the start rests 30 s";
        rig.settle();
        EXPECT_EQ (line1(), Bytes { 0x11 } + bytesOf ("ABCDEFGHIJKL"));
    }
}

TEST_F (Cdj350, PagesFollowTheButtonTheRotaryAndTheLoadedState)
{
    auto& d = plug350();
    rig.choose (p1);
    taken();
    const auto pageBits = [&] {
        const auto s = dwordAt (lastReport (rig, lamps).data(), 9);
        return std::pair<bool, bool> ((s & 1) != 0, (s & 4) != 0);
    };
    EXPECT_EQ (pageBits(), std::make_pair (true, false)) << "page 0 at creation";

    send ({ { "A18", 1 } });
    EXPECT_EQ (d.getDisplayPage(), 1) << "0 to 1";
    EXPECT_EQ (pageBits(), std::make_pair (false, true));
    send ({ { "A18", 0 } });

    send ({ { "rotary", 2 } });
    EXPECT_EQ (d.getDisplayPage(), 1) << "+2 stays on page 1";
    send ({ { "rotary", 3 } });
    EXPECT_EQ (d.getDisplayPage(), 2) << "+1 goes to page 2";
    EXPECT_TRUE (taken().isEmpty()) << "the track pages keep the rotary and the page button";

    send ({ { "A18", 1 } });
    send ({ { "A18", 0 } });
    EXPECT_EQ (d.getDisplayPage(), 0) << "2 to 0";
    EXPECT_EQ (pageBits(), std::make_pair (true, false));

    send ({ { "rotary", 0xffff } });
    send ({ { "rotary", 0x0000 } });
    send ({ { "rotary", 0xfff5 } });
    send ({ { "rotary", 0x0005 } });
    EXPECT_EQ (taken(), (juce::StringArray { "rotary -3", "rotary 0", "rotary -10", "rotary 15" })) << "page 0: to the mapping";

    send ({ { "pitch", 1000 } });
    send ({ { "knob1", 200 }, { "knob2", 100 }, { "strip", 300 } });
    EXPECT_EQ (taken(), (juce::StringArray { "fader 1.000" })) << "the fader's top as 1; bytes 9, 10 and 19-20 unread";

    send ({ { "jog", 0xfff0 }, { "speed", 500 } });
    send ({ { "B31", 1 }, { "B30", 1 }, { "jog", 0x0010 } });
    EXPECT_EQ (taken(), (juce::StringArray { "jog 0 touch=0 move=0 speed=-0.500", "jog 31 touch=0 move=1 speed=0.500" }));

    d.setDisplayPageForLoaded (true);
    rig.settle();
    EXPECT_EQ (d.getDisplayPage(), 1) << "a loaded track shows page 1";
    d.setDisplayPageForLoaded (false);
    EXPECT_EQ (d.getDisplayPage(), 0);
}

TEST_F (Cdj350, OnlyTheBitsOfItsInputTableReachTheMapping)
{
    plug350();
    rig.choose (p1);
    taken();
    for (const char* field : { "A1", "A8", "A12", "A20", "A21", "A22", "A23", "A24", "A26", "B16", "B17", "B19", "B20", "B24" })
    {
        send ({ { field, 1 } });
        send ({ { field, 0 } });
    }
    EXPECT_TRUE (taken().isEmpty());

    send ({ { "A2", 1 }, { "A30", 1 }, { "B21", 1 } });
    EXPECT_EQ (taken(), (juce::StringArray { "A2=1", "A30=1", "B21=1" }));
}

TEST_F (Cdj350, LampsTempoAndUnpluggingSendsZeroStateAndTextReports)
{
    auto& d = plug350();
    rig.choose (p1);
    d.setMatchBpmLamp (true);
    d.setAutoLoopActiveLamp (true);
    d.setTempo (120.25);
    d.setPitchDisplay (0.125);
    rig.settle();
    const auto r = lastReport (rig, lamps);
    EXPECT_EQ (dwordAt (r.data(), 9) & 0xf, 0xbu) << "S0 (page 0), S1 match BPM, S3 auto loop";
    EXPECT_EQ (wordAt (r.data(), 21) & 0xfff, 120);
    EXPECT_EQ (wordAt (r.data(), 21) >> 12, 2) << "1202.5 tenths, ties to even";
    EXPECT_EQ (static_cast<std::int16_t> (wordAt (r.data(), 23)), 12) << "12.5 hundredths, ties to even";

    rig.fake.clearWrites();
    rig.unplug (p1);
    const auto writes = rig.fake.writesTo (p1);
    ASSERT_EQ (writes.size(), 2u);
    Bytes zero1 (37, 0), zero7 (37, 0);
    zero1[1] = lamps;
    zero7[1] = cdj350::textReportKind;
    EXPECT_EQ (writes[0].bytes, zero1);
    EXPECT_EQ (writes[1].bytes, zero7);
}

// --- recorded sessions -----------------------------------------------------------------------

TEST_F (Cdj400, ARecordedSessionReplaysToItsGoldenReports)
{
    // The title is there before the player sends anything.
    const auto faults = rig.replay (R"(
plug /dev/hidraw2 08e4:0143 in=21 out=37
expect /dev/hidraw2 kind=1 00 01 00 00 00 00 00 00 00 00 00 00 08 00 00 00 00 00 00 00 00 00 00 00 00 20 20 42 72 65 6C 76 6F 78
in /dev/hidraw2 000000000000000000000000000000000000000000
wait 1000
expect /dev/hidraw2 kind=1 00 01 00 00 00 00 00 00 00 00 00 00 08 00 00 00 00 00 00 00 00 00 00 00 00 3E 20 50 6C 61 79 65 72 20 41 3F 20
in /dev/hidraw2 rotary=1
expect /dev/hidraw2 kind=1 00 01 00 00 00 00 00 00 00 00 00 00 08 00 00 00 00 00 00 00 00 00 00 00 00 3E 20 50 6C 61 79 65 72 20 42 3F 20
in /dev/hidraw2 A29=1 pitch=1000
unplug /dev/hidraw2
expect /dev/hidraw2 kind=1 00 01
)");
    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
    EXPECT_EQ (rig.calls["/dev/hidraw2"], juce::StringArray ({ "assign 1", "push knob=0.000 fader=1.000 direct", "detach" }));
    for (const auto& w : rig.fake.writesTo ("/dev/hidraw2"))
        EXPECT_EQ (w.bytes.size(), 37u);
}

TEST_F (Cdj350, ARecordedSessionReplaysToItsGoldenReports)
{
    const auto faults = rig.replay (R"(
plug /dev/hidraw2 08e4:0156 in=21 out=37
expect /dev/hidraw2 kind=1 00 01 00 00 00 00 00 00 00 01
expect /dev/hidraw2 kind=7 00 07 00 00 00 20 20 20 42 72 65 6C 76 6F 78 00 00 00 00 00 00 20 20 20 5A 69 6E 64 6F
in /dev/hidraw2 000000000000000000000000000000000000000000
wait 1000
expect /dev/hidraw2 kind=7 00 07 00 00 00 43 74 72 6C 20 63 68 61 6E 6E 65 6C 3A 00 00 00 2D 50 6C 61 79 65 72 20 41
in /dev/hidraw2 rotary=0xffff
expect /dev/hidraw2 kind=7 00 07 00 00 00 43 74 72 6C 20 63 68 61 6E 6E 65 6C 3A 00 00 00 5C 50 6C 61 79 65 72 20 44
in /dev/hidraw2 A29=1 pitch=0xfc18
unplug /dev/hidraw2
expect /dev/hidraw2 kind=1 00 01
expect /dev/hidraw2 kind=7 00 07
)");
    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
    EXPECT_EQ (rig.calls["/dev/hidraw2"], juce::StringArray ({ "assign 3", "push knob=0.000 fader=0.000 direct", "detach" }));
}
