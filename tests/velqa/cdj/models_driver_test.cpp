// The CDJ-2000 and CDJ-900nexus drivers on the scripted HID backend, with recording mappings:
// what each model reads of its input report, its waveform strip, its list symbols and its
// blanking, against the CDJ-2000nexus it shares its report layouts with.

#include "CdjTestRig.h"

#include <limits>

using namespace velqa::cdj2000nexus;
using zindo::test::CdjRig;
using zindo::test::kindsOf;

namespace
{
const juce::String p1 = "/dev/hidraw0", p2 = "/dev/hidraw1";

InputReport with (std::initializer_list<std::pair<const char*, std::uint32_t>> fields, InputReport r = {})
{
    for (const auto& [name, value] : fields)
        EXPECT_TRUE (applyInputField (r, name, value)) << name;
    return r;
}

struct Step
{
    std::vector<std::pair<const char*, std::uint32_t>> fields;
    juce::StringArray expected;
    const char* why;
};

/** Each step changes the report before it; the calls it makes are compared. */
void runSteps (CdjRig& rig, const juce::String& path, InputReport report, std::initializer_list<Step> steps)
{
    auto& calls = rig.calls[path];
    for (const auto& step : steps)
    {
        calls.clear();
        for (const auto& [name, value] : step.fields)
            applyInputField (report, name, value);
        rig.input (path, report);
        EXPECT_EQ (calls.joinIntoString (", "), step.expected.joinIntoString (", ")) << step.why;
    }
}

/** The last waveform payload written to the path, reassembled. */
std::vector<std::uint8_t> lastWaveform (CdjRig& rig, const juce::String& path)
{
    std::vector<std::uint8_t> payload;
    for (const auto& w : rig.fake.writesTo (path))
    {
        if (w.bytes[1] != waveformPayload)
            continue;
        if ((w.bytes[3] >> 4) == 1)
            payload.clear();
        payload.insert (payload.end(), w.bytes.begin() + 5, w.bytes.end());
    }
    return payload;
}

/** The last list payload written to the path, reassembled. */
std::vector<std::uint8_t> lastList (CdjRig& rig, const juce::String& path)
{
    std::vector<std::uint8_t> payload;
    for (const auto& w : rig.fake.writesTo (path))
    {
        if (w.bytes[1] != listPayload)
            continue;
        if (w.bytes[5] == 1)
            payload.clear();
        payload.insert (payload.end(), w.bytes.begin() + 7, w.bytes.end());
    }
    return payload;
}

class Cdj2000 : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    CdjRig rig { {}, velqa::cdj2000::productId };
};

class Cdj900Nexus : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    CdjRig rig { {}, velqa::cdj900nexus::productId };
};

std::array<std::uint8_t, 400> fullLevels()
{
    std::array<std::uint8_t, 400> levels;
    levels.fill (255);
    return levels;
}
} // namespace

// --- CDJ-2000 --------------------------------------------------------------------------------

TEST_F (Cdj2000, ReadsItsOwnButtonsAndFlags)
{
    auto* d = rig.plug (p1);
    ASSERT_NE (d, nullptr);
    EXPECT_NE (dynamic_cast<velqa::CDJ2000_Device*> (d), nullptr);
    rig.choose (p1);
    ASSERT_EQ (rig.calls[p1][0], "assign 0");

    runSteps (rig, p1, with ({ { "B23", 1 } }),
              {
                  { { { "B22", 1 } }, { "B22=1" }, "a handler that does nothing" },
                  { {}, {}, "the B22 report became the last interpreted one" },
                  { { { "B27", 1 }, { "B28", 1 } }, { "B27=1", "B28=1" }, "" },
                  { { { "B6", 1 }, { "B8", 1 } }, { "B6=1", "B8=1" }, "its loop and hot cue mode buttons" },
                  { { { "A1", 1 }, { "A8", 1 }, { "B17", 1 }, { "B21", 1 } }, {}, "bits the CDJ-2000 does not have" },
                  { { { "B23", 0 }, { "rotary", 0x0100 }, { "A29", 1 }, { "A30", 1 } }, {}, "no browse section" },
                  { { { "B23", 1 }, { "A29", 0 }, { "A30", 0 }, { "rotary", 0x0110 } }, { "A29=0", "A30=0", "rotary 16" },
                    "the browse section valid again" },
                  { { { "strip", 399 }, { "B26", 1 } }, { "strip 1 1.000" }, "the strip's end is 1" },
                  { { { "strip", 133 } }, { "strip 1 0.333" }, "moving on the strip" },
                  { { { "B26", 0 } }, {}, "lifting the finger hands over nothing" },
                  { { { "speed", 1000 } }, {}, "the speed alone calls nothing" },
                  { { { "B29", 1 } }, { "jog 0 touch=1 move=0 speed=-1.000" }, "a touch alone calls the jog" },
                  { { { "jog", 50 } }, { "jog 0 touch=1 move=0 speed=-1.000" }, "not moving: no difference" },
              });
}

TEST_F (Cdj2000, TheJogTouchEchoesOnlyInVinylMode)
{
    auto* d = rig.plug (p1);
    rig.choose (p1);

    d->setVinylMode (1);
    rig.input (p1, with ({ { "B29", 1 } }));
    EXPECT_TRUE (bitOf (d->getLedState().data(), 5, 21));
    rig.input (p1, with ({}));
    EXPECT_FALSE (bitOf (d->getLedState().data(), 5, 21));

    d->setVinylMode (0);
    rig.input (p1, with ({ { "B29", 1 } }));
    EXPECT_FALSE (bitOf (d->getLedState().data(), 5, 21));
}

TEST_F (Cdj2000, TheStripAlwaysShowsItsMarksAndEveryLoop)
{
    auto* d = rig.plug (p1);
    rig.settle();
    const auto levels = fullLevels();
    d->setTimeB (6, 39, 0); // 399 s: a column per second
    d->setWaveform (levels.data(), false, true); // the CDJ-2000 has neither flag: marks, normal colour
    d->setLoop (0, 0, false);
    rig.settle();
    auto strip = lastWaveform (rig, p1);
    ASSERT_GE (strip.size(), 401u);
    EXPECT_EQ (strip[1 + 0], 0xd0) << "no loop: column 0 in the inactive loop colour";
    EXPECT_EQ (strip[1 + 1], 0xd1) << "the normal colour";

    d->setCuePosition (0);
    rig.settle();
    strip = lastWaveform (rig, p1);
    EXPECT_EQ (strip[1 + 0], 0xfd);
    EXPECT_EQ (strip[1 + 1], 0xfd);
    EXPECT_EQ (strip[1 + 2], 0xd1);

    d->setCuePosition (-1);
    d->setLoop (100000, -5, true);
    rig.settle();
    strip = lastWaveform (rig, p1);
    EXPECT_EQ (d->getLoopLengthColumns(), 0) << "a negative length counts as 0";
    EXPECT_EQ (strip[1 + 99], 0xd1);
    EXPECT_EQ (strip[1 + 100], 0xd3) << "the start column alone";
    EXPECT_EQ (strip[1 + 101], 0xd1);

    d->setLoop (300000, 50000000, true); // a new start beyond the old region: the length comes next
    d->setLoop (300000, 50000000, true); // far beyond the track's end
    rig.settle();
    strip = lastWaveform (rig, p1);
    EXPECT_EQ (strip[1 + 299], 0xd1);
    EXPECT_TRUE (std::all_of (strip.begin() + 1 + 300, strip.begin() + 401, [] (auto v) { return v == 0xd3; })) << "up to the strip's end";
    EXPECT_EQ (d->getLoopLengthColumns(), 100) << "the region itself ends with the strip";

    d->setHotCue (0, 1, 40, 0, 1, true); // 100 s
    rig.settle();
    EXPECT_EQ (lastWaveform (rig, p1)[1 + 100], 0xd5) << "a hot cue with redraw always re-renders";
}

TEST_F (Cdj2000, InBasicModeOnlyLampsAndTextsAreSent)
{
    auto* d = rig.plug (p1, 37);
    rig.choose (p1);
    rig.fake.clearWrites();

    const auto levels = fullLevels();
    d->setTimeB (5, 0, 0);
    d->setWaveform (levels.data(), true, false);
    d->setCuePosition (1000);
    d->setLoop (1000, 1000, true);
    d->setHotCue (0, 0, 1, 0, 1, true);
    d->setMenuList ({ { "Row", 0, 0 } }, 0, 0);
    d->setArtwork (juce::Image (juce::Image::RGB, 10, 10, true));
    d->setTextLine (1, "Title");
    d->setPlayLamp (true);
    rig.settle();

    const auto kinds = kindsOf (rig.fake.writesTo (p1));
    EXPECT_FALSE (kinds.empty());
    for (const int kind : kinds)
        EXPECT_TRUE (kind == lamps || kind == text1) << kind;
    EXPECT_EQ (d->getCueColumn(), -1) << "the strip's setters do nothing";
    for (const auto& w : rig.fake.writesTo (p1))
        EXPECT_EQ (w.bytes.size(), 37u);
}

// --- CDJ-900nexus ----------------------------------------------------------------------------

TEST_F (Cdj900Nexus, ReadsOneKnobAnInvertedFaderAndNoStrip)
{
    auto* d = rig.plug (p1);
    ASSERT_NE (dynamic_cast<velqa::CDJ900Nexus_Device*> (d), nullptr);
    auto r = with ({ { "knob1", 51 }, { "pitch", 1000 }, { "knob2", 200 }, { "B24", 1 } });
    rig.input (p1, r);
    d->getInitStateMachine().timerCallback();
    rig.settle();
    applyInputField (r, "B23", 1);
    rig.input (p1, r);
    applyInputField (r, "A29", 1);
    rig.input (p1, r);
    EXPECT_EQ (rig.calls[p1], juce::StringArray ({ "assign 0", "push knob=0.200 fader=0.000 direct" }))
        << "only the knob and the pitch are handed over";

    runSteps (rig, p1, r,
              {
                  { { { "A29", 0 } }, { "A29=0" }, "" },
                  { { { "pitch", 0xfc18 } }, { "fader 1.000" }, "-1000 gives 1" },
                  { { { "pitch", 0 } }, { "fader 0.500" }, "" },
                  { { { "pitch", 1000 } }, { "fader 0.000" }, "+1000 gives 0" },
                  { { { "knob2", 7 } }, {}, "byte 10 is not read" },
                  { { { "strip", 200 }, { "B26", 1 } }, {}, "bytes 19-20 and the strip's touch are not read" },
                  { { { "A8", 1 }, { "A12", 1 }, { "A26", 1 }, { "B8", 1 }, { "B13", 1 } }, { "A8=1", "A12=1" },
                    "auto-loop buttons, but no tempo reset or hot cue buttons" },
                  { { { "B17", 1 }, { "B20", 1 }, { "B21", 1 } }, { "B17=1", "B20=1" }, "slip and quantize, no strip mode" },
                  { { { "B29", 1 }, { "speed", 2000 } }, { "jog 0 touch=1 move=0 speed=-2.000" }, "" },
              });

    d->setVinylMode (1);
    rig.input (p1, with ({}));
    rig.input (p1, with ({ { "B29", 1 } }));
    EXPECT_FALSE (bitOf (d->getLedState().data(), 5, 21)) << "no jog-touch echo";
}

TEST_F (Cdj900Nexus, ListRowsCarryItsOwnSymbolsAndAreCutToSixtyFour)
{
    using velqa::cdj900nexus::listSymbolCode;
    const struct
    {
        int flags, listKind, code;
    } cases[] = {
        { 1 | 2, 1, 17 },   { 2, 1, 15 },     { 16, -1, 15 },    { 16 | 1, -1, 15 }, { 1, -1, 17 },   { 8, 3, 15 },
        { 16, 0, 0x01 },    { 16, -666, 1 },  { 0x10000, 0, 0 }, { 0x4000, 0, 1 },   { 0x20, 0, 16 }, { 0x80, 0, 4 },
        { 0x400, 0, 7 },    { 0x800, 0, 8 },  { 0x200, 0, 2 },   { 0x1000, 0, 5 },   { 0x2000, 0, 3 }, { 0, 0, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (listSymbolCode (c.flags, c.listKind), c.code) << c.flags << " on list kind " << c.listKind;

    auto* d = rig.plug (p1);
    rig.settle();
    d->setMenuList ({ { "Header", 0x10000, 0 }, { juce::String::repeatedString ("x", 70), 1 | 2, 0 } }, 0, 1);
    rig.settle();
    const auto payload = lastList (rig, p1);
    ASSERT_GE (payload.size(), 2u + 12 + 2 + 2 + 128 + 2);
    EXPECT_EQ (payload[0], 0);
    EXPECT_EQ (payload[1], 0x80) << "a selected header";
    const size_t second = 2 + 12 + 2;
    EXPECT_EQ (payload[second], 1);
    EXPECT_EQ (payload[second + 1], 17) << "deck A's track on deck B's list";
    EXPECT_EQ (payload[second + 2 + 128], 0) << "64 characters, then the 16-bit zero";
    EXPECT_EQ (payload[second + 2 + 127], 0) << "the last character's high byte";
    EXPECT_EQ (payload[second + 2 + 126], 'x');
    EXPECT_TRUE (std::all_of (payload.begin() + static_cast<long> (second + 2 + 130), payload.end(), [] (auto v) { return v == 0; }));
}

TEST_F (Cdj900Nexus, UnpluggingBlanksWithoutArtwork)
{
    auto* d = rig.plug (p1);
    rig.choose (p1);
    d->setTextLine (1, "Title");
    d->setTempo (120);
    rig.settle();
    rig.fake.clearWrites();

    rig.unplug (p1);
    const auto writes = rig.fake.writesTo (p1);
    EXPECT_EQ (kindsOf (writes), (std::vector<int> { lamps, text1, text2, text3, text5, 0, listPayload, waveformPayload }));
    ASSERT_EQ (writes.size(), 8u);
    EXPECT_EQ (writes[0].bytes[12], 0xf8) << "S27 to S31";
    EXPECT_TRUE (std::all_of (writes[0].bytes.begin() + 13, writes[0].bytes.end(), [] (auto v) { return v == 0; }));
    EXPECT_EQ (writes[5].bytes, std::vector<std::uint8_t> (65, 0));
    EXPECT_EQ (writes[6].bytes[6], 1) << "one chunk";
    EXPECT_TRUE (std::all_of (writes[6].bytes.begin() + 7, writes[6].bytes.end(), [] (auto v) { return v == 0; }));
    EXPECT_EQ (writes[7].bytes[3], 0x11) << "one chunk";
    EXPECT_TRUE (std::all_of (writes[7].bytes.begin() + 5, writes[7].bytes.end(), [] (auto v) { return v == 0; }));
    EXPECT_FALSE (velqa::isCdjDeckSlotUsed (0));
}

TEST_F (Cdj900Nexus, TheStripScalesByFourHundred)
{
    auto* d = rig.plug (p1);
    rig.settle();

    d->setCuePosition (1000);
    d->setPlayheadPosition (1000);
    d->setLoop (1000, 1000, true);
    EXPECT_EQ (d->getCueColumn(), -1) << "no track length: no column";
    EXPECT_EQ (d->getPlayheadColumn(), -1);
    EXPECT_EQ (d->getLoopStartColumn(), -1);
    d->setWaveform (nullptr, true, false);
    rig.settle();
    const auto none = lastWaveform (rig, p1);
    ASSERT_FALSE (none.empty());
    EXPECT_TRUE (std::all_of (none.begin(), none.end(), [] (auto v) { return v == 0; })) << "no waveform: the single byte 0";

    d->setTimeB (0, 1, 0); // 1000 ms: 2.5 ms a column
    const struct
    {
        double ms;
        int column;
    } columns[] = { { 0, 0 }, { 1.24, 0 }, { 1.26, 1 }, { 501, 200 }, { 998.7, 399 }, { -1, -1 } };
    for (const auto& c : columns)
    {
        d->setPlayheadPosition (c.ms);
        EXPECT_EQ (d->getPlayheadColumn(), c.column) << c.ms;
    }
    d->setPlayheadPosition (-666);

    std::array<std::uint8_t, 400> levels {};
    levels[10] = 255;
    d->setWaveform (levels.data(), true, false);
    d->setCuePosition (1000);
    EXPECT_EQ (d->getCueColumn(), 398) << "the end of the track";
    d->setLoop (0, 0, false);
    rig.settle();
    const auto strip = lastWaveform (rig, p1);
    ASSERT_GE (strip.size(), 401u);
    EXPECT_EQ (strip[0], 0x80);
    EXPECT_EQ (strip[1 + 398], 0xfd);
    EXPECT_EQ (strip[1 + 399], 0xfd);
    EXPECT_EQ (strip[1 + 397], 0x09) << "level 0: height 1, the normal colour";
    EXPECT_EQ (strip[1 + 10], 0xd1) << "level 255: height 26";
    EXPECT_EQ (strip[1 + 0], 0x08) << "no loop: column 0 in the inactive loop colour";
}

// --- two models side by side -----------------------------------------------------------------

TEST (CdjModels, ACdj2000AndACdj900nexusDriveTheirOwnDecks)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CdjRig rig { {}, velqa::cdj2000::productId };
    rig.addModel (velqa::cdj900nexus::productId);

    ASSERT_NE (dynamic_cast<velqa::CDJ2000_Device*> (rig.plug (p1)), nullptr);
    rig.choose (p1);
    ASSERT_NE (dynamic_cast<velqa::CDJ900Nexus_Device*> (rig.plugModel (p2, velqa::cdj900nexus::productId)), nullptr);
    rig.choose (p2);
    EXPECT_EQ (rig.calls[p1][0], "assign 0");
    EXPECT_EQ (rig.calls[p2][0], "assign 1") << "the second player is offered the next free deck";

    rig.calls[p1].clear();
    rig.calls[p2].clear();
    rig.input (p1, with ({ { "A7", 1 }, { "B23", 1 } }));
    EXPECT_EQ (rig.calls[p1], juce::StringArray ({ "A7=1" }));
    EXPECT_TRUE (rig.calls[p2].isEmpty());

    rig.unplug (p1);
    EXPECT_FALSE (velqa::isCdjDeckSlotUsed (0));
    EXPECT_TRUE (velqa::isCdjDeckSlotUsed (1));
    EXPECT_EQ (rig.listener->getNumDevices(), 0);
    EXPECT_EQ (rig.others[0]->getNumDevices(), 1);
    rig.input (p2, with ({ { "A7", 1 }, { "B23", 1 } }));
    EXPECT_TRUE (rig.calls[p2].contains ("A7=1"));
}

TEST (CdjModels, EveryStripBoundsItsLoopLength)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CdjRig rig;
    const struct
    {
        const char* model;
        std::uint16_t productId;
        int longest; // columns from the loop's start to the strip's end
    } models[] = {
        { "CDJ-2000nexus", velqa::cdj2000nexus::productId, 380 },
        { "CDJ-2000", velqa::cdj2000::productId, 380 },
        { "CDJ-900nexus", velqa::cdj900nexus::productId, 380 },
        { "CDJ-900", velqa::cdj900::productId, 80 },
    };
    const auto nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double lengthMs;
        bool longest; // else none
        int columns;
    } lengths[] = {
        { 10000, false, 10 },     { 380000, true, 0 }, { 99999999, true, 0 }, { 100000000, true, 0 },
        { 100000001, false, 0 },  { 500000000, false, 0 }, { 1.0e300, false, 0 }, { -5, false, 0 },
        { nan, false, 0 },        { inf, false, 0 },
    };

    int n = 0;
    for (const auto& m : models)
    {
        if (m.productId != velqa::cdj2000nexus::productId)
            rig.addModel (m.productId);
        const auto path = "/dev/hidraw" + juce::String (n++);
        auto* d = rig.plugModel (path, m.productId);
        ASSERT_NE (d, nullptr) << m.model;
        rig.settle();
        d->setTimeB (6, 39, 0); // 399 s: a column per second
        d->setLoop (20000, 0, true);
        ASSERT_EQ (d->getLoopStartColumn(), 20) << m.model;

        for (const auto& l : lengths)
        {
            d->setLoop (20000, l.lengthMs, true);
            EXPECT_EQ (d->getLoopLengthColumns(), l.longest ? m.longest : l.columns) << m.model << ", " << l.lengthMs << " ms";
            EXPECT_EQ (d->getLoopStartColumn(), 20) << m.model << ", " << l.lengthMs << " ms";
        }
    }
}

// --- CDJ-900 ---------------------------------------------------------------------------------

namespace
{
class Cdj900 : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    CdjRig rig { {}, velqa::cdj900::productId };
};

struct ShownRow
{
    juce::String text;
    bool selected;
};

/** The rows of the last list payload: row number, symbol (bit 7 on the selected row), UTF-16LE
    text, a 16-bit 0; the zero padding after the last row ends it. */
std::vector<ShownRow> shownRows (CdjRig& rig, const juce::String& path)
{
    const auto p = lastList (rig, path);
    std::vector<ShownRow> rows;
    size_t i = 0;
    while (i + 2 <= p.size() && p[i] == rows.size() && (rows.empty() || p[i + 1] != 0 || p[i + 2] != 0))
    {
        ShownRow row { {}, (p[i + 1] & 0x80) != 0 };
        for (i += 2; i + 1 < p.size() && (p[i] | p[i + 1]) != 0; i += 2)
            row.text += juce::String::charToString (static_cast<juce::juce_wchar> (p[i] | (p[i + 1] << 8)));
        i += 2;
        rows.push_back (row);
    }
    return rows;
}

/** "B*" for the window A, B with B selected. */
juce::String windowShown (CdjRig& rig, const juce::String& path)
{
    const auto rows = shownRows (rig, path);
    juce::String shown;
    for (size_t r = 2; r < rows.size(); ++r)
        shown += rows[r].text.getLastCharacters (1) + (rows[r].selected ? "*" : "");
    return shown;
}
} // namespace

TEST_F (Cdj900, LampReportRoundsTiesToEvenAndPlacesItsOwnLamps)
{
    auto* d = dynamic_cast<velqa::CDJ900_Device*> (rig.plug (p1));
    ASSERT_NE (d, nullptr);
    const auto& led = d->getLedState();

    const struct
    {
        double bpm;
        int word;
    } tempos[] = { { 127.6, 128 }, { 120.5, 120 }, { 121.5, 122 }, { 127.4, 127 }, { 0.5, 0 } };
    for (const auto& t : tempos)
    {
        d->setTempo (t.bpm);
        EXPECT_EQ (wordAt (led.data(), 21), t.word) << t.bpm << ": whole beats, ties to even, bits 12-15 at 0";
    }
    EXPECT_TRUE (bitOf (led.data(), 9, 29));

    const struct
    {
        double percent;
        int field;
    } pitches[] = { { 150.0, 10000 }, { -8.25, -825 }, { 0.125, 12 }, { 0.135, 14 }, { -150.0, -10000 } };
    for (const auto& p : pitches)
    {
        d->setPitchDisplay (p.percent);
        EXPECT_EQ (static_cast<std::int16_t> (wordAt (led.data(), 23)), p.field) << p.percent;
    }

    const struct
    {
        std::function<void()> set;
        int bit;
    } lampsOn[] = {
        { [d] { d->setLoopModeLamp1 (true); }, 25 }, { [d] { d->setLoopModeLamp2 (true); }, 24 },
        { [d] { d->setAutoLoopLamp (1, true); }, 16 }, { [d] { d->setAutoLoopLamp (2, true); }, 17 },
        { [d] { d->setAutoLoopLamp (3, true); }, 18 }, { [d] { d->setAutoLoopLamp (4, true); }, 19 },
        { [d] { d->setSlipLamp (true); }, 9 },
    };
    for (const auto& l : lampsOn)
    {
        const auto before = dwordAt (led.data(), 5);
        l.set();
        EXPECT_EQ (dwordAt (led.data(), 5) ^ before, 1u << l.bit) << "L" << l.bit << " and nothing else";
    }
    const auto before = dwordAt (led.data(), 5);
    d->setAutoLoopLamp (5, true);
    EXPECT_EQ (dwordAt (led.data(), 5), before) << "there is no fifth auto-loop button";
}

TEST_F (Cdj900, WaveformHasAHundredMarklessColumns)
{
    auto* d = rig.plug (p1);
    rig.choose (p1);
    EXPECT_EQ (d->waveformWidth(), 100);

    std::array<std::uint8_t, 100> levels {};
    const std::pair<int, int> cases[] = { { 255, 0x78 }, { 0, 0x08 }, { 64, 0x28 }, { 192, 0x58 }, { 9, 0x08 }, { 10, 0x10 } };
    for (size_t c = 0; c < std::size (cases); ++c)
        levels[c] = static_cast<std::uint8_t> (cases[c].first);
    d->setCuePosition (0);
    d->setLoop (0, 1000, true);
    rig.fake.clearWrites();
    d->setWaveform (levels.data(), true, false);
    rig.settle();

    std::vector<zindo::test::FakeHidBackend::Write> reports;
    for (const auto& w : rig.fake.writesTo (p1))
        if (w.bytes[1] == waveformPayload)
            reports.push_back (w);
    ASSERT_EQ (reports.size(), 2u) << "101 bytes: 60 and 41";
    EXPECT_EQ (reports[0].bytes[3], 0x12);
    EXPECT_EQ (reports[1].bytes[3], 0x22);
    EXPECT_EQ (reports[0].bytes[2], 0x20);
    EXPECT_EQ (reports[0].bytes[5], 0x80);
    EXPECT_NE (reports[1].bytes[5 + 40], 0) << "the 101st byte";
    EXPECT_TRUE (std::all_of (reports[1].bytes.begin() + 46, reports[1].bytes.end(), [] (auto v) { return v == 0; }));

    const auto payload = lastWaveform (rig, p1);
    for (size_t c = 0; c < std::size (cases); ++c)
        EXPECT_EQ (payload[1 + c], cases[c].second) << "level " << cases[c].first << ", no cue or loop mark";
    EXPECT_TRUE (std::all_of (payload.begin() + 1 + static_cast<long> (std::size (cases)), payload.begin() + 101,
                              [] (auto v) { return v == 0x08; }));

    d->setWaveform (nullptr, true, false);
    rig.settle();
    const auto none = lastWaveform (rig, p1);
    EXPECT_EQ (none[0], 0x00);
    EXPECT_TRUE (std::all_of (none.begin(), none.end(), [] (auto v) { return v == 0; })) << "the one-byte payload";
}

TEST_F (Cdj900, DeckChoiceShowsTwoPlayerWindows)
{
    velqa::setCdjDeckSlot (0, this);
    auto* d = rig.plug (p1);
    auto r = with ({});
    rig.input (p1, r);
    EXPECT_EQ (shownRows (rig, p1).size(), 1u) << "the title alone";
    EXPECT_EQ (shownRows (rig, p1)[0].text.trim(), "Brelvox Zindo");
    d->getInitStateMachine().timerCallback();
    rig.settle();

    const auto rows = shownRows (rig, p1);
    ASSERT_EQ (rows.size(), 4u);
    EXPECT_EQ (rows[1].text, "Choose control channel:");
    EXPECT_EQ (windowShown (rig, p1), "AB*") << "Player B on row 3 of choiceMenuAB";

    const struct
    {
        int steps;
        const char* shown;
        const char* why;
    } turns[] = {
        { -1, "CD*", "back from B past the taken A lands on D, row 3 of choiceMenuCD" },
        { -1, "C*D", "back to C: row 2 of choiceMenuCD" },
        { 1, "CD*", "forward from C to D: row 3 of choiceMenuCD" },
        { 1, "B*C", "forward from D wraps past A to B, shown as a step back" },
        { 1, "BC*", "forward to C keeps the window B, C" },
    };
    applyInputField (r, "B23", 1);
    std::uint16_t rotary = 0;
    for (const auto& t : turns)
    {
        rotary = static_cast<std::uint16_t> (rotary + t.steps);
        applyInputField (r, "rotary", rotary);
        rig.input (p1, r);
        EXPECT_EQ (windowShown (rig, p1), t.shown) << t.why;
    }

    // A second CDJ-900 takes up the choice the first one remembered (C): its first choice, B,
    // counts as a step back.
    rig.plug (p2);
    rig.input (p2, with ({}));
    rig.findDevice (p2)->getInitStateMachine().timerCallback();
    rig.settle();
    EXPECT_EQ (windowShown (rig, p2), "B*C") << "the remembered choice is shared by every CDJ-900";
    velqa::setCdjDeckSlot (0, nullptr);
}

TEST_F (Cdj900, BasicModeShowsTwelveCharactersOfTheTitle)
{
    auto* d = rig.plug (p1, 37);
    ASSERT_FALSE (d->isExtended());
    rig.input (p1, with ({}));
    const auto& led = d->getLedState();
    EXPECT_EQ (juce::String (reinterpret_cast<const char*> (led.data() + 25), 12), "Brelvox Zind");
    d->getInitStateMachine().timerCallback();
    rig.settle();
    EXPECT_EQ (juce::String (reinterpret_cast<const char*> (led.data() + 25), 11), "> Player A?");
    for (const auto& w : rig.fake.writesTo (p1))
        EXPECT_NE (w.bytes[1], listPayload);
}

TEST_F (Cdj900, ReadsItsOwnButtonsAndAnInvertedFader)
{
    auto* d = rig.plug (p1);
    rig.choose (p1);
    ASSERT_EQ (d->getInitStateMachine().getState(), 3);
    runSteps (rig, p1, rig.lastInput[p1],
              {
                  { { { "pitch", 1000 } }, { "fader 0.000" }, "+1000 gives 0" },
                  { { { "A8", 1 }, { "A12", 1 }, { "A26", 1 }, { "A13", 1 } }, { "A13=1" }, "no auto-loop buttons in dword A" },
                  { { { "B3", 1 }, { "B4", 1 }, { "B7", 1 }, { "B18", 1 }, { "B20", 1 } }, { "B3=1", "B4=1", "B7=1" },
                    "loop mode and auto-loop buttons, no sync or quantize" },
                  { { { "B17", 1 }, { "B24", 1 } }, { "B17=1", "B24=1" }, "slip and reverse" },
                  { { { "knob2", 9 }, { "strip", 100 }, { "B26", 1 } }, {}, "no second knob, no strip" },
                  { { { "B23", 0 }, { "A29", 0 }, { "rotary", 5 } }, {}, "no browse flag: the browse section is not read" },
              });
}
