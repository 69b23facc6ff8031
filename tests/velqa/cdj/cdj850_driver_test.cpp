// The CDJ-850 driver on the scripted HID backend, with a recording mapping: its line messages
// and their text reports, the scrollers, its input and its deck choice on three text lines.

#include "CdjTestRig.h"

using namespace velqa::cdj2000nexus;
namespace cdj850 = velqa::cdj850;
using zindo::test::CdjRig;
using zindo::test::kindsOf;

namespace
{
const juce::String p1 = "/dev/hidraw0", p2 = "/dev/hidraw1";
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf (const char* text)
{
    return Bytes (text, text + std::strlen (text));
}
Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

class Cdj850 : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    CdjRig rig { {}, cdj850::productId };

    velqa::CDJ850_Device& plug (const juce::String& path = p1)
    {
        auto* d = dynamic_cast<velqa::CDJ850_Device*> (rig.plug (path, 37));
        EXPECT_NE (d, nullptr);
        return *d;
    }

    /** The message of the line's last text report(s), up to its terminating 0. */
    Bytes lastLine (int line, const juce::String& path = p1)
    {
        Bytes message;
        for (const auto& w : rig.fake.writesTo (path))
        {
            if (w.bytes[1] != cdj850::textReportKind || w.bytes[5] != line)
                continue;
            if (w.bytes[3] != 0x22)
                message.clear();
            message.insert (message.end(), w.bytes.begin() + 7, w.bytes.end());
        }
        // A message with a prefix and attribute, or a raw (or empty) one, up to its 0.
        const bool prefixed = message.size() > 1 && (message[1] == cdj850::plainAttribute || message[1] == cdj850::highlightedAttribute);
        const auto end = std::find (message.begin() + (prefixed ? 2 : 0), message.end(), 0);
        return Bytes (message.begin(), end == message.end() ? end : end + 1);
    }
};
} // namespace

TEST (Cdj850Reports, LineMessagesFromPrefixHighlightIndentAndLength)
{
    const auto fourteen = juce::String ("ABCDEFGHIJKLMN");
    const struct
    {
        juce::String text;
        std::uint8_t prefix;
        int indent;
        bool highlighted, raw;
        Bytes message;
        const char* why;
    } cases[] = {
        { fourteen, 0x11, 0, false, false, Bytes { 0x11, 0x05 } + bytesOf ("ABCDEFGHIJKLMN") + Bytes { 0 }, "14 characters whole" },
        { fourteen + "O", 0x11, 0, false, false, Bytes { 0x11, 0x05 } + bytesOf ("ABCDEFGHIJKLM") + Bytes { 0x0e, 0 }, "15: 13 and the cut mark" },
        { "ABCDEFGHIJKL", 0x15, 2, true, false, Bytes { 0x15, 0xbb, ' ', ' ' } + bytesOf ("ABCDEFGHIJKL") + Bytes { 0 },
          "14 - indent whole, highlighted" },
        { "ABCDEFGHIJKLM", 0x10, 2, false, false, Bytes { 0x10, 0x05, ' ', ' ' } + bytesOf ("ABCDEFGHIJK") + Bytes { 0x0e, 0 },
          "one more: 13 - indent" },
        { "Track", 0x00, 0, false, false, Bytes { 0x01, 0x05 } + bytesOf ("Track") + Bytes { 0 }, "prefix 0 is sent as 0x01" },
        { "Track", 0x20, 0, false, false, Bytes { 0x00, 0x05 } + bytesOf ("Track") + Bytes { 0 }, "prefix 0x20 is sent as 0x00" },
        { "", 0x11, 3, true, false, Bytes { 0 }, "an empty text is one 0x00" },
        { "Control channel:", 0x00, 4, true, true, bytesOf ("Control channel:") + Bytes { 0 }, "raw: no prefix, attribute or limit" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (cdj850::lineMessage (c.text, c.prefix, c.indent, c.highlighted, c.raw), c.message) << c.why;

    const std::pair<int, std::uint8_t> prefixes[] = { { 0x80, 0x11 }, { 0x40, 0x11 }, { 0x400, 0x15 }, { 0x200, 0x10 }, { 0x10000, 0x00 },
                                                      { 0, 0x20 },    { 0x4000, 0x20 }, { 0x40 | 0x400, 0x11 }, { 0x200 | 0x10000, 0x10 } };
    for (const auto& [flags, prefix] : prefixes)
        EXPECT_EQ (cdj850::prefixOf (flags), prefix) << std::hex << flags;
}

TEST (Cdj850Reports, TextReportsCarryThirtyBytesEachAndAtMostSixty)
{
    const struct
    {
        size_t length;
        std::vector<std::uint8_t> thirdBytes;
        size_t sentBytes;
    } cases[] = { { 1, { 0 }, 1 }, { 30, { 0 }, 30 }, { 31, { 0x12, 0x22 }, 31 }, { 60, { 0x12, 0x22 }, 60 }, { 75, { 0x12, 0x22 }, 60 } };
    for (const auto& c : cases)
    {
        Bytes message (c.length);
        for (size_t i = 0; i < c.length; ++i)
            message[i] = static_cast<std::uint8_t> (i + 1);
        const auto reports = cdj850::lineReports (2, message);
        ASSERT_EQ (reports.size(), c.thirdBytes.size()) << c.length;

        Bytes sent;
        for (size_t r = 0; r < reports.size(); ++r)
        {
            EXPECT_EQ (reports[r][1], 8);
            EXPECT_EQ (reports[r][2], reports.size() > 1 ? 0x20 : 0x00);
            EXPECT_EQ (reports[r][3], c.thirdBytes[r]) << c.length;
            EXPECT_EQ (reports[r][5], 2) << "the line";
            sent.insert (sent.end(), reports[r].begin() + 7, reports[r].begin() + 37);
            EXPECT_TRUE (std::all_of (reports[r].begin() + 37, reports[r].end(), [] (auto v) { return v == 0; })) << "37 bytes";
        }
        const auto zeros = std::find (sent.begin(), sent.end(), 0);
        EXPECT_EQ (static_cast<size_t> (zeros - sent.begin()), c.sentBytes) << c.length << ": then zero-filled";
    }
}

TEST_F (Cdj850, RowsGoToTheLinesInAsciiAndMissingLinesAreCleared)
{
    auto& d = plug();
    rig.settle();
    d.showLines ({ { "Playlists", 0x200, 1 }, { juce::String::fromUTF8 ("Caf\xc3\xa9"), 0x40, 0 }, { "Gone", 0, 0 } }, 1);
    rig.settle();
    d.showLines ({ { "Playlists", 0x200, 1 }, { juce::String::fromUTF8 ("Caf\xc3\xa9"), 0x40, 0 } }, 1);
    rig.settle();
    EXPECT_EQ (lastLine (0), Bytes ({ 0x10, 0x05, ' ' }) + bytesOf ("Playlists") + Bytes { 0 });
    EXPECT_EQ (lastLine (1), Bytes ({ 0x11, 0xbb }) + bytesOf ("Caf\x1a") + Bytes { 0 }) << "ASCII with the substitute, highlighted";
    EXPECT_EQ (lastLine (2), Bytes { 0 }) << "two rows: line 2 cleared with the single byte 0x00";
    for (const auto& w : rig.fake.writesTo (p1))
        EXPECT_EQ (w.bytes.size(), 37u);

    // Unchanged lines are not sent again.
    const auto before = rig.fake.writesTo (p1).size();
    d.showLines ({ { "Playlists", 0x200, 1 }, { juce::String::fromUTF8 ("Caf\xc3\xa9"), 0x40, 0 } }, 1);
    rig.settle();
    EXPECT_EQ (rig.fake.writesTo (p1).size(), before);
}

TEST_F (Cdj850, TextsOfOneCommitTravelInOneBatchAndTheStateReportInItsOwn)
{
    auto& d = plug();
    rig.settle();
    rig.fake.clearWrites();

    // With the writer held, a second batch keyed like a waiting one would replace it: all three
    // lines arriving shows they went as one batch.
    rig.fake.holdWrites (true);
    d.showLines ({ { "One", 0, 0 }, { "Two", 0, 0 }, { "Three", 0, 0 } }, -1);
    d.setPlayLamp (true);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! d.getCommitter().isUpdatePending(); }, 10000));
    rig.fake.holdWrites (false);
    rig.settle();
    const auto writes = rig.fake.writesTo (p1);
    EXPECT_EQ (kindsOf (writes), (std::vector<int> { 8, 8, 8, lamps }));
    EXPECT_TRUE (bitOf (writes.back().bytes.data(), 5, 7));
    EXPECT_TRUE (bitOf (writes.back().bytes.data(), 9, 0)) << "S0 stays set";
}

TEST_F (Cdj850, AHighlightedLongTextScrollsFiveLoopsWithRests)
{
    auto& d = plug();
    rig.settle();
    auto& scroller = d.getScroller (1);
    const juce::String text = "ABCDEFGHIJKLMNOPQRST"; // 20 characters, 25 positions a loop
    EXPECT_TRUE (scroller.setText (text, 0x20, 0, true, false));
    EXPECT_EQ (scroller.getPosition(), 0);
    EXPECT_EQ (scroller.getTimerInterval(), 1000) << "the start rests";
    rig.settle();
    EXPECT_EQ (lastLine (1), Bytes ({ 0x00, 0xbb }) + bytesOf ("ABCDEFGHIJKLMN") + Bytes { 0 });

    for (int loop = 1; loop <= 5; ++loop)
    {
        for (int p = 1; p <= 25; ++p)
        {
            scroller.timerCallback();
            EXPECT_EQ (scroller.getPosition(), p % 25);
            const int expectedInterval = p == 25 ? (loop < 5 ? 1000 : 0) : 200;
            EXPECT_EQ (scroller.isTimerRunning() ? scroller.getTimerInterval() : 0, expectedInterval) << loop << ":" << p;
            if (loop == 1 && p == 18)
            {
                // Sent without running the message loop, where the scroller's own timer would
                // step it too.
                d.getCommitter().handleUpdateNowIfNeeded();
                auto* transport = hid_control::HIDListenerRegistry::getInstance().findDevice (p1);
                for (int wait = 0; transport->getUnwrittenBatchCount() > 0 && wait < 5000; ++wait)
                    juce::Thread::sleep (1);
                EXPECT_EQ (lastLine (1), Bytes ({ 0x00, 0xbb }) + bytesOf ("ST     ABCDEFG") + Bytes { 0 })
                    << "the text's end, the five spaces and its start again";
            }
        }
        EXPECT_EQ (scroller.getLoopCount(), loop);
    }
    EXPECT_FALSE (scroller.isTimerRunning()) << "stopped after five loops";
    EXPECT_EQ (scroller.getPosition(), 0) << "at the start";

    // A long line that is not highlighted is cut and does not move.
    EXPECT_TRUE (d.getScroller (2).setText (text, 0x11, 0, false, false));
    EXPECT_FALSE (d.getScroller (2).isTimerRunning());
    rig.settle();
    EXPECT_EQ (lastLine (2), Bytes ({ 0x11, 0x05 }) + bytesOf ("ABCDEFGHIJKLM") + Bytes ({ 0x0e, 0 }));
}

TEST_F (Cdj850, ReadsTheBrowseSectionAlwaysAndEchoesTheJogTouchInVinylMode)
{
    auto& d = plug();
    rig.choose (p1);
    ASSERT_EQ (d.getInitStateMachine().getState(), 3);
    auto r = rig.lastInput[p1];
    applyInputField (r, "B23", 0);
    rig.input (p1, r);
    auto& calls = rig.calls[p1];

    const struct
    {
        std::vector<std::pair<const char*, std::uint32_t>> fields;
        juce::StringArray expected;
        const char* why;
    } steps[] = {
        { { { "rotary", 3 } }, { "rotary 3" }, "without B23" },
        { { { "A29", 1 } }, { "A29=1" }, "load without B23" },
        { { { "A29", 0 }, { "A30", 1 } }, { "A29=0", "A30=1" }, "back without B23" },
        { { { "pitch", 1000 } }, { "fader 0.000" }, "+1000 gives 0" },
        { { { "B3", 1 }, { "B7", 1 }, { "B16", 1 }, { "B24", 1 }, { "B17", 1 }, { "B27", 1 } }, { "B3=1", "B7=1", "B16=1", "B24=1" },
          "no slip, no B27" },
        { { { "knob2", 5 } }, {}, "one knob" },
    };
    for (const auto& s : steps)
    {
        calls.clear();
        for (const auto& [name, value] : s.fields)
            applyInputField (r, name, value);
        rig.input (p1, r);
        EXPECT_EQ (calls, s.expected) << s.why;
    }

    const struct
    {
        int vinyl;
        bool touched, lamp;
    } echoes[] = { { 0, true, false }, { 1, true, true }, { 1, false, false }, { 2, true, true } };
    for (const auto& e : echoes)
    {
        d.setVinylMode (e.vinyl);
        applyInputField (r, "B29", e.touched ? 1 : 0);
        applyInputField (r, "speed", static_cast<std::uint32_t> (e.vinyl * 10 + e.touched)); // always a new report
        rig.input (p1, r);
        EXPECT_EQ (bitOf (d.getLedState().data(), 5, 21), e.lamp) << "vinyl " << e.vinyl << " touched " << e.touched;
    }
}

TEST_F (Cdj850, DeckChoiceOnThreeLines)
{
    velqa::setCdjDeckSlot (0, this);
    auto& d = plug();
    rig.input (p1, {});
    EXPECT_EQ (lastLine (0), bytesOf ("    Brelvox") + Bytes { 0 }) << "centred in 16, raw";
    EXPECT_EQ (lastLine (1), bytesOf ("     Zindo") + Bytes { 0 });
    EXPECT_EQ (lastLine (2), Bytes { 0 });
    d.getInitStateMachine().timerCallback();
    rig.settle();
    EXPECT_EQ (lastLine (0), bytesOf ("Control channel:") + Bytes { 0 });
    EXPECT_EQ (lastLine (1), Bytes ({ 0x00, 0x05 }) + bytesOf ("Player A") + Bytes { 0 });
    EXPECT_EQ (lastLine (2), Bytes ({ 0x00, 0xbb }) + bytesOf ("Player B") + Bytes { 0 }) << "B highlighted on row 2 of choiceMenuAB";

    InputReport r {};
    applyInputField (r, "rotary", 0xffff);
    rig.input (p1, r);
    EXPECT_EQ (lastLine (1), Bytes ({ 0x00, 0x05 }) + bytesOf ("Player C") + Bytes { 0 }) << "back from B lands on D";
    EXPECT_EQ (lastLine (2), Bytes ({ 0x00, 0xbb }) + bytesOf ("Player D") + Bytes { 0 });
    applyInputField (r, "A29", 1);
    rig.input (p1, r);
    EXPECT_EQ (rig.calls[p1][0], "assign 3") << "a push without B23";
    velqa::setCdjDeckSlot (0, nullptr);
}

TEST_F (Cdj850, UnpluggingSendsTheBlankStateAndThreeEmptyLines)
{
    plug();
    rig.choose (p1);
    ASSERT_TRUE (velqa::isCdjDeckSlotUsed (0));
    rig.fake.clearWrites();
    rig.unplug (p1);

    const auto writes = rig.fake.writesTo (p1);
    ASSERT_EQ (kindsOf (writes), (std::vector<int> { lamps, 8, 8, 8 }));
    EXPECT_EQ (writes[0].bytes[12], 0xf8) << "S27 to S31";
    EXPECT_TRUE (std::all_of (writes[0].bytes.begin() + 13, writes[0].bytes.end(), [] (auto v) { return v == 0; }));
    for (int line = 0; line < 3; ++line)
    {
        EXPECT_EQ (writes[static_cast<size_t> (1 + line)].bytes[5], line);
        EXPECT_TRUE (std::all_of (writes[static_cast<size_t> (1 + line)].bytes.begin() + 6, writes[static_cast<size_t> (1 + line)].bytes.end(),
                                  [] (auto v) { return v == 0; }));
    }
    EXPECT_FALSE (velqa::isCdjDeckSlotUsed (0));
}
