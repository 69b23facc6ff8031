#include "CdjTestRig.h"

#include <juce_graphics/juce_graphics.h>

#include "trace/Traces.h"

#include <mutex>

using namespace velqa::cdj2000nexus;
using zindo::test::CdjRig;
using zindo::test::kindsOf;

namespace
{
const juce::String p1 = "/dev/hidraw0", p2 = "/dev/hidraw1";

class Cdj : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    CdjRig rig;
};

InputReport with (std::initializer_list<std::pair<const char*, std::uint32_t>> fields, InputReport r = {})
{
    for (const auto& [name, value] : fields)
        EXPECT_TRUE (applyInputField (r, name, value)) << name;
    return r;
}
} // namespace

TEST (CdjReports, CountersWrapAndFieldsScale)
{
    EXPECT_EQ (wrappedDifference (0x0010, 0xfff0), 32);
    EXPECT_EQ (wrappedDifference (0xfff0, 0x0010), -32);
    EXPECT_EQ (wrappedDifference (0x1000, 0x0ff0), 16);

    const auto r = with ({ { "pitch", 0xfc18 /* -1000 */ }, { "strip", 399 } });
    EXPECT_DOUBLE_EQ (pitchFaderValue (r.data()), 0.0);
    EXPECT_DOUBLE_EQ (stripPosition (r.data()), 1.0);
    EXPECT_DOUBLE_EQ (pitchFaderValue (with ({ { "pitch", 1000 } }).data()), 1.0);

    const struct { double ms; int m, s, h; } times[] = { { 0, 0, 0, 0 }, { 83456, 1, 23, 45 }, { 59999, 0, 59, 99 }, { 3600000, 60, 0, 0 }, { -5, 0, 0, 0 }, { -61000, 0, 0, 0 } };
    for (const auto& t : times)
    {
        const auto f = splitTime (t.ms);
        EXPECT_EQ (f.minutes, t.m) << t.ms;
        EXPECT_EQ (f.seconds, t.s) << t.ms;
        EXPECT_EQ (f.hundredths, t.h) << t.ms;
    }

    InputReport unknown {};
    EXPECT_FALSE (applyInputField (unknown, "A32", 1));
    EXPECT_FALSE (applyInputField (unknown, "knob3", 1));
    EXPECT_EQ (unknown, InputReport {});

    EXPECT_EQ (tempoField (127.64), 0x607f);
    EXPECT_EQ (tempoField (99.96), 100);
    EXPECT_EQ (pitchField (150.0), 10000);
    EXPECT_EQ (pitchField (-3.456), -346);
}

TEST (CdjReports, TextsGoOutInChunksOfSixteenUpToSixtyFour)
{
    const auto seventy = juce::String::repeatedString ("abcdefghij", 7);
    const auto chunks = textReports (2, seventy);
    ASSERT_EQ (chunks.size(), 4u);
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ (chunks[(size_t) c][1], 2);
        EXPECT_EQ (chunks[(size_t) c][2], 0x60);
        EXPECT_EQ (chunks[(size_t) c][3], 0x14 + 0x10 * c);
    }
    EXPECT_EQ (chunks[3][5 + 2 * 15], 'd') << "the 64th character is the last one sent";
    EXPECT_EQ (chunks[0][5], 'a');
    EXPECT_EQ (chunks[0][6], 0);

    const auto empty = textReports (6, {});
    ASSERT_EQ (empty.size(), 1u);
    EXPECT_EQ (empty[0][2], 0x40);
    EXPECT_EQ (empty[0][3], 0);
    EXPECT_TRUE (std::all_of (empty[0].begin() + 4, empty[0].end(), [] (auto v) { return v == 0; }));
}

TEST (CdjReports, ListSymbolsFollowTheListKind)
{
    // A row flagged 2^k shows 15 in a list of deck k; the deck choice's rows show 17 to 20.
    const struct { int kind, flags, code; } cases[] = {
        { -1, 16, 15 }, { -1, 1, 17 }, { -1, 2, 18 }, { -1, 0x4000, 32 }, { -1, 0x10000, 0 }, { -1, 0, 1 },
        { 0, 1, 15 }, { 0, 2, 18 }, { 0, 0x4000, 32 }, { 0, 0x10000, 0 },
        { 1, 2, 15 }, { 1, 1, 17 }, { 1, 4, 19 }, { 1, 0x4000, 32 },
        { 2, 4, 15 }, { 2, 2, 18 }, { 2, 8, 20 }, { 2, 0x4000, 32 },
        { 3, 8, 15 }, { 3, 4, 19 }, { 3, 0x4000, 32 }, { 3, 0x10000, 0 },
        { -666, 1, 17 }, { -666, 2, 18 }, { -666, 4, 19 }, { -666, 8, 20 }, { -666, 16, 1 }, { -666, 0x4000, 32 }, { -666, 0x10000, 0 },
        { -666, 32, 16 }, { -666, 256, 28 }, { -666, 128, 4 }, { -666, 64, 24 }, { -666, 1024, 7 }, { -666, 2048, 8 },
        { -666, 512, 2 }, { -666, 4096, 5 }, { -666, 8192, 3 }, { -666, 0, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (listSymbolCode (c.flags, c.kind), c.code) << "kind " << c.kind << " flags " << c.flags;

    const auto bytes = listPayloadBytes ({ { "ab", 1, 0 }, { "x\ny", 0x4000, 2 }, { juce::String::repeatedString ("z", 200), 0, 0 } }, 1, -666);
    const std::vector<std::uint8_t> firstRows { 0, 17, 'a', 0, 'b', 0, 0, 0,
                                                1, 32 + 0x80, ' ', 0, ' ', 0, 'x', 0, '\r', 0, '\n', 0, 'y', 0, 0, 0 };
    ASSERT_GE (bytes.size(), firstRows.size());
    EXPECT_EQ (std::vector<std::uint8_t> (bytes.begin(), bytes.begin() + (long) firstRows.size()), firstRows);
    EXPECT_EQ (bytes.size(), firstRows.size() + 2 + 128 * 2 + 2) << "a 200-character row is cut to 128";
}

TEST (CdjReports, PayloadsAreCutIntoNumberedReports)
{
    std::vector<std::uint8_t> payload (401);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t> (i);

    const auto wave = payloadReports (waveformPayload, payload);
    ASSERT_EQ (wave.size(), 7u);
    EXPECT_EQ (wave[0][2], 0x20);
    EXPECT_EQ (wave[0][3], 0x17);
    EXPECT_EQ (wave[6][3], 0x77);
    EXPECT_EQ (wave[1][5], 60);
    EXPECT_EQ (wave[6][5], 360 & 0xff);
    EXPECT_EQ (wave[6][5 + 40], 400 & 0xff);
    EXPECT_EQ (wave[6][5 + 41], 0) << "zero padded after the last byte";

    const auto list = payloadReports (listPayload, payload);
    ASSERT_EQ (list.size(), 7u);
    EXPECT_EQ (list[0][2], 0x50);
    EXPECT_EQ (list[2][5], 3);
    EXPECT_EQ (list[2][6], 7);
    EXPECT_EQ (list[2][7], 116);
    EXPECT_EQ (payloadReports (artworkPayload, { 0 })[0][2], 0x10);
}

TEST (CdjReports, TheTitleIsCutAtACharacterBoundary)
{
    EXPECT_EQ (utf8Prefix ("Fourteen chars", 12).size(), 12u);
    EXPECT_EQ (utf8Prefix (juce::String::fromUTF8 ("abcdefghijk\xc3\xa9"), 12).size(), 11u);
}

TEST_F (Cdj, TheLampReportCarriesTempoPitchTimesAndTitle)
{
    auto* d = rig.plug (p1);
    ASSERT_NE (d, nullptr);
    rig.settle();
    rig.fake.clearWrites();

    d->setTempo (127.64);
    d->setPitchDisplay (150.0);
    d->setTimeA (1, 23, 45);
    d->setTitle ("Fourteen chars");
    d->setPitchRangeLamps (2);
    d->setPitchRangeLamps (4);
    d->setHotCueLamp (0, 3);
    d->setPlayLamp (true);
    rig.settle();

    const auto writes = rig.fake.writesTo (p1);
    ASSERT_EQ (writes.size(), 1u) << "setters are committed together";
    const auto& r = writes[0].bytes;
    ASSERT_EQ (r.size(), 65u);
    EXPECT_EQ (r[1], 1);
    EXPECT_EQ (r[21], 0x7f);
    EXPECT_EQ (r[22], 0x60);
    EXPECT_EQ (r[23], 0x10); // 10000
    EXPECT_EQ (r[24], 0x27);
    EXPECT_EQ (std::vector<int> (r.begin() + 13, r.begin() + 16), (std::vector<int> { 1, 23, 45 }));
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) r.data() + 25, 12), "Fourteen cha");
    EXPECT_EQ (r[36], 'a');
    EXPECT_EQ (dwordAt (r.data(), 9) & 0xb9000000u, 0xb9000000u) << "bits 24, 27, 28, 29 and 31";
    EXPECT_EQ (dwordAt (r.data(), 5) & (0xfu << 11), 0u) << "pitch range 4 clears bits 11-14";
    EXPECT_EQ (dwordAt (r.data(), 5) >> 30, 3u);
    EXPECT_TRUE (bitOf (r.data(), 5, 7));
}

TEST_F (Cdj, ArtworkIsAnEightyPixelJpegBehindItsLength)
{
    auto* d = rig.plug (p1);
    rig.settle();
    rig.fake.clearWrites();

    juce::Image picture (juce::Image::ARGB, 160, 40, true);
    juce::Graphics (picture).fillAll (juce::Colours::red);
    d->setArtwork (picture);
    rig.settle();

    std::vector<std::uint8_t> payload;
    int count = 0;
    for (const auto& w : rig.fake.writesTo (p1))
    {
        if (w.bytes[1] != artworkPayload)
            continue;
        EXPECT_EQ (w.bytes[5], ++count);
        payload.insert (payload.end(), w.bytes.begin() + 7, w.bytes.end());
    }
    ASSERT_GT (payload.size(), 2u);
    const size_t length = payload[0] | (payload[1] << 8);
    ASSERT_LE (length + 2, payload.size());
    const auto image = juce::ImageFileFormat::loadFrom (payload.data() + 2, length);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 80);
    EXPECT_EQ (image.getHeight(), 80);
    EXPECT_GT (image.getPixelAt (40, 40).getRed(), 200) << "drawn into the middle";
    EXPECT_LT (image.getPixelAt (40, 5).getRed(), 40) << "black around it";
}

TEST_F (Cdj, TheWaveformStripHasLevelsAndMarks)
{
    auto* d = rig.plug (p1);
    rig.settle();

    std::array<std::uint8_t, 400> levels;
    levels.fill (255);
    d->setCuePosition (1000);
    EXPECT_EQ (d->getCueColumn(), -1) << "no track length: no column";
    d->setWaveform (levels.data(), true, false);
    const auto& noTrack = d->getWaveformPayload();
    ASSERT_EQ (noTrack.size(), 401u);
    EXPECT_EQ (noTrack[0], 0x80);
    EXPECT_TRUE (std::all_of (noTrack.begin() + 1, noTrack.end(), [] (auto v) { return v == 0xd1; }));

    d->setTimeB (6, 39, 0); // 399 s: a column per second
    d->setCuePosition (100000);
    d->setPlayheadPosition (200500);
    const auto& marked = d->getWaveformPayload();
    EXPECT_EQ (marked[1 + 99], 0xfd);
    EXPECT_EQ (marked[1 + 100], 0xfd);
    EXPECT_EQ (marked[1 + 101], 0xd1);
    EXPECT_EQ (marked[1 + 200], 0xfc);

    d->setCuePosition (0);
    const auto& atStart = d->getWaveformPayload();
    EXPECT_EQ (atStart[1 + 0], 0xfd);
    EXPECT_EQ (atStart[1 + 1], 0xfd);
    EXPECT_EQ (atStart[1 + 2], 0xd1);

    d->setWaveform (nullptr, true, false);
    EXPECT_EQ (d->getWaveformPayload(), std::vector<std::uint8_t> { 0 });
}

/** The rows of the last list payload written to the path: (symbol code, text). */
std::vector<std::pair<int, juce::String>> lastList (CdjRig& rig, const juce::String& path)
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

    std::vector<std::pair<int, juce::String>> rows;
    size_t i = 0;
    while (i + 4 <= payload.size() && (rows.empty() || payload[i] == rows.size()))
    {
        const int code = payload[i + 1];
        i += 2;
        juce::String text;
        while (i + 1 < payload.size() && (payload[i] | payload[i + 1]) != 0)
        {
            text += juce::String::charToString ((juce::juce_wchar) (payload[i] | (payload[i + 1] << 8)));
            i += 2;
        }
        i += 2;
        rows.push_back ({ code, text });
    }
    return rows;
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

TEST_F (Cdj, HotCuesAndLoopsReachTheTrackReportAndTheStrip)
{
    auto* d = rig.plug (p1);
    rig.settle();
    rig.fake.clearWrites();

    std::array<std::uint8_t, 400> levels;
    levels.fill (255);
    d->setTimeB (6, 39, 0); // 399 s: a column per second
    d->setWaveform (levels.data(), true, false);
    d->setHotCue (0, 0, 50, 0, 2, false);
    d->setHotCue (1, 1, 40, 0, 2, true); // 100 s
    d->setLoop (200000, 10000, true);    // the start first: no length yet
    rig.settle();
    auto strip = lastWaveform (rig, p1);
    ASSERT_GE (strip.size(), 401u);
    EXPECT_EQ (strip[1 + 50], 0xd5);
    EXPECT_EQ (strip[1 + 100], 0xd5);
    EXPECT_EQ (strip[1 + 200], 0xd3);
    EXPECT_EQ (strip[1 + 201], 0xd1);

    d->setLoop (200000, 10000, true);
    rig.settle();
    strip = lastWaveform (rig, p1);
    EXPECT_EQ (strip[1 + 210], 0xd3) << "10 s are 10 columns of 400";
    EXPECT_EQ (strip[1 + 211], 0xd1);
    d->setLoop (200000, 10000, false);
    rig.settle();
    EXPECT_EQ (lastWaveform (rig, p1)[1 + 205], 0xd0);

    const auto writes = rig.fake.writesTo (p1);
    const auto track = std::find_if (writes.rbegin(), writes.rend(), [] (const auto& w) { return w.bytes[1] == trackReport; });
    ASSERT_NE (track, writes.rend());
    const std::vector<std::uint8_t> head { 0, 20, 0, 0x11, 0, 0x82, 6, 39, 0, 0, 50, 0, 1, 40, 0, 0 };
    EXPECT_EQ (std::vector<std::uint8_t> (track->bytes.begin(), track->bytes.begin() + 16), head);
}

TEST_F (Cdj, UnregisteringBlanksThePlayersAndClosesTheirDevices)
{
    rig.plug (p1);
    rig.choose (p1);
    rig.plug (p2);
    rig.settle();
    rig.fake.clearWrites();

    rig.listener.reset();
    EXPECT_EQ (hid_control::HIDListenerRegistry::getInstance().getNumOpenDevices(), 0);
    EXPECT_EQ (rig.fake.openHandles(), 0);
    for (const auto& path : { p1, p2 })
    {
        const auto writes = rig.fake.writesTo (path);
        EXPECT_EQ (kindsOf (writes), (std::vector<int> { lamps, text1, text2, text3, text5, 0, artworkPayload, listPayload, waveformPayload }));
        EXPECT_TRUE (std::all_of (writes.begin(), writes.end(), [] (const auto& w) { return w.delivered; }));
    }
    EXPECT_FALSE (velqa::isCdjDeckSlotUsed (0));
}

TEST_F (Cdj, TheDeckChoiceShowsTheTitleThenTheMenuAndAssignsAFreePlayer)
{
    auto* d = rig.plug (p1);
    ASSERT_NE (d, nullptr);
    rig.settle();
    auto& machine = d->getInitStateMachine();
    EXPECT_EQ (machine.getState(), -1);

    InputReport r = with ({ { "knob1", 51 }, { "pitch", 500 }, { "B24", 1 } });
    rig.input (p1, r);
    EXPECT_EQ (machine.getState(), 0);
    EXPECT_TRUE (machine.isTimerRunning());
    EXPECT_EQ (machine.getTimerInterval(), 1000);
    const auto title = juce::String::repeatedString (" ", 9) + "Brelvox Zindo";
    EXPECT_EQ (lastList (rig, p1), (std::vector<std::pair<int, juce::String>> { { 1, title } }));
    EXPECT_EQ (kindsOf (rig.fake.writesTo (p1)).front(), listPayload);

    machine.timerCallback(); // 1000 ms on
    rig.settle();
    EXPECT_EQ (machine.getState(), 1);
    EXPECT_EQ (lastList (rig, p1), (std::vector<std::pair<int, juce::String>> {
                                       { 1, title }, { 0, "Choose control channel:" }, { 17 + 0x80, "Player A" }, { 18, "Player B" }, { 19, "Player C" }, { 20, "Player D" } }));

    // Back from Player A, with B, C and D free: Player D.
    rig.input (p1, with ({ { "B23", 1 } }, r));
    rig.input (p1, with ({ { "B23", 1 }, { "rotary", 0xffff } }, r));
    EXPECT_EQ (machine.getChoice(), 3);
    EXPECT_EQ (lastList (rig, p1)[5].first, 20 + 0x80);

    EXPECT_TRUE (rig.calls[p1].isEmpty());
    rig.input (p1, with ({ { "B23", 1 }, { "rotary", 0xffff }, { "A29", 1 } }, r));
    EXPECT_EQ (machine.getState(), 3);
    EXPECT_EQ (rig.calls[p1], juce::StringArray ({ "assign 3", "push reverse=1 knobs=0.200,0.000 fader=0.750 direct" }));
    EXPECT_TRUE (velqa::isCdjDeckSlotUsed (3));
}

TEST_F (Cdj, TakenPlayersAreShownAsUnavailableAndSkipped)
{
    int other = 0;
    velqa::setCdjDeckSlot (0, &other);
    auto* d = rig.plug (p2);
    rig.input (p2, {});
    d->getInitStateMachine().timerCallback();
    rig.settle();
    auto& machine = d->getInitStateMachine();
    EXPECT_EQ (machine.getChoice(), 1) << "the first free player";
    const auto menu = lastList (rig, p2);
    ASSERT_EQ (menu.size(), 6u);
    EXPECT_EQ (menu[2].first, 32);
    EXPECT_EQ (menu[3].first, 18 + 0x80);

    const auto browse = with ({ { "B23", 1 } });
    rig.input (p2, browse);
    rig.input (p2, with ({ { "rotary", 0xffff } }, browse));
    EXPECT_EQ (machine.getChoice(), 3) << "Player A is skipped";

    // Player D taken just before the push: the choice moves on instead of assigning.
    velqa::setCdjDeckSlot (3, &other);
    rig.input (p2, with ({ { "rotary", 0xffff }, { "A29", 1 } }, browse));
    EXPECT_EQ (machine.getState(), 1);
    EXPECT_EQ (machine.getChoice(), 1);

    // All four taken: nothing is assigned.
    velqa::setCdjDeckSlot (1, &other);
    velqa::setCdjDeckSlot (2, &other);
    rig.input (p2, with ({ { "rotary", 0xffff } }, browse));
    rig.input (p2, with ({ { "rotary", 0xffff }, { "A29", 1 } }, browse));
    EXPECT_EQ (machine.getState(), 1);
    EXPECT_TRUE (rig.calls[p2].isEmpty());

    velqa::setCdjDeckSlot (2, nullptr);
    rig.input (p2, with ({ { "rotary", 0xffff } }, browse));
    rig.input (p2, with ({ { "rotary", 0xffff }, { "A29", 1 } }, browse));
    EXPECT_EQ (rig.calls[p2][0], "assign 2");
}

TEST_F (Cdj, InputChangesBecomeMappingCalls)
{
    rig.plug (p1);
    rig.choose (p1);
    auto& calls = rig.calls[p1];
    ASSERT_EQ (calls[0], "assign 0");
    auto* d = rig.listener->findDevice (p1);

    // Each step changes the report before it.
    const struct
    {
        std::vector<std::pair<const char*, std::uint32_t>> fields;
        juce::StringArray expected;
    } steps[] = {
        { { { "rotary", 0xfff0 } }, { "rotary -16" } },
        { { { "rotary", 0x0010 } }, { "rotary 32" } },
        { { { "rotary", 0xfff0 } }, { "rotary -32" } },
        { {}, {} }, // the same report again
        { { { "B23", 0 }, { "rotary", 0x0100 }, { "A29", 1 }, { "A30", 1 } }, {} }, // browse section not valid
        { { { "A7", 1 }, { "B17", 1 } }, { "A7=1", "B17=1" } },
        { { { "pitch", 500 }, { "knob1", 255 }, { "knob2", 51 } }, { "knob1 1.000", "knob2 0.200", "fader 0.750" } },
        { { { "jog", 100 }, { "speed", 1500 } }, { "jog 0 touch=0 move=0 speed=-1.500" } },
        { { { "jog", 90 }, { "B31", 1 }, { "B30", 1 } }, { "jog -10 touch=0 move=1 speed=1.500" } },
        { { { "strip", 133 }, { "B26", 1 } }, { "strip 1 0.333" } },
    };

    InputReport report = with ({ { "B23", 1 } });
    for (const auto& step : steps)
    {
        calls.clear();
        for (const auto& [name, value] : step.fields)
            applyInputField (report, name, value);
        rig.input (p1, report);
        EXPECT_EQ (calls.joinIntoString (", "), step.expected.joinIntoString (", "));
    }

    // The jog-touch echo follows B29 only while the vinyl mode is on.
    rig.input (p1, with ({ { "B29", 1 } }));
    EXPECT_FALSE (bitOf (d->getLedState().data(), 5, 21));
    d->setVinylMode (1);
    rig.input (p1, with ({ { "B29", 1 }, { "jog", 1 } }));
    EXPECT_TRUE (bitOf (d->getLedState().data(), 5, 21));
    rig.input (p1, with ({ { "jog", 1 } }));
    EXPECT_FALSE (bitOf (d->getLedState().data(), 5, 21));
}

namespace
{
/** Hands the player reports without running the message loop meanwhile, so that all of them
    reach one interpretation, as in a heavy frame. */
void pushInOneFrame (CdjRig& rig, const juce::String& path, const std::vector<std::vector<std::uint8_t>>& reports)
{
    auto* d = rig.findDevice (path);
    ASSERT_NE (d, nullptr);
    const auto seen = [d] { return d->getInputCount() + d->getDroppedReportCount(); };
    const int target = seen() + static_cast<int> (reports.size());
    for (const auto& r : reports)
        rig.fake.pushInput (path, r);
    for (int waited = 0; seen() < target && waited < 10000; ++waited)
        juce::Thread::sleep (1);
    ASSERT_EQ (seen(), target);
    rig.settle();
}

std::vector<std::uint8_t> bytesOf (const InputReport& r, size_t length = inputLength)
{
    std::vector<std::uint8_t> b (r.begin(), r.end());
    b.resize (length, 0xa5);
    return b;
}

class TraceRecorder final : public trace::Trace
{
public:
    TraceRecorder() { trace::addTrace (this); }
    ~TraceRecorder() override { trace::removeTrace (this); }
    void write (const trace::TraceEntry& entry) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        messages.add (entry.message);
    }
    int count (const juce::String& part)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        int n = 0;
        for (const auto& m : messages)
            n += m.contains (part) ? 1 : 0;
        return n;
    }

private:
    std::mutex mutex;
    juce::StringArray messages;
};
} // namespace

TEST_F (Cdj, ShortOrForeignReportsAreDroppedAndTheLastGoodStateStays)
{
    TraceRecorder traces;
    auto* d = rig.plug (p1);
    rig.choose (p1);
    auto& calls = rig.calls[p1];

    const auto good = with ({ { "B23", 1 }, { "pitch", 300 }, { "knob1", 200 }, { "knob2", 100 }, { "A6", 1 }, { "strip", 50 } });
    rig.input (p1, good);
    auto released = good;
    applyInputField (released, "A6", 0);
    auto foreign = released;
    foreign[0] = 7;

    const struct
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool dropped;
        juce::StringArray expected;
    } cases[] = {
        { "five bytes, all else zero", bytesOf (released, 5), true, {} },
        { "twenty bytes", bytesOf (released, 20), true, {} },
        { "another report id", bytesOf (foreign), true, {} },
        { "garbage past the layout", bytesOf (good, 64), false, {} },
        { "the good one again, released", bytesOf (released), false, { "A6=0" } },
        { "garbage in what no control reads alone (B30, the jog's speed)", bytesOf (with ({ { "B30", 1 }, { "speed", 0xa5a5 } }, released)),
          false, {} },
        { "the fader past its top", bytesOf (with ({ { "pitch", 3000 } }, released)), false, { "fader 1.000" } },
        { "the fader past its bottom", bytesOf (with ({ { "pitch", 0xf448 /* -3000 */ } }, released)), false, { "fader 0.000" } },
    };

    for (const auto& c : cases)
    {
        calls.clear();
        const int dropped = d->getDroppedReportCount();
        pushInOneFrame (rig, p1, { c.bytes });
        EXPECT_EQ (d->getDroppedReportCount() - dropped, c.dropped ? 1 : 0) << c.what;
        EXPECT_EQ (calls.joinIntoString (", "), c.expected.joinIntoString (", ")) << c.what;
    }

    EXPECT_EQ (traces.count (p1), 1) << "one trace line per device, however many reports are dropped";
}

TEST_F (Cdj, EveryTapBetweenTwoInterpretationsReachesTheMappingInOrder)
{
    rig.plug (p1);
    rig.choose (p1);
    auto& calls = rig.calls[p1];
    const auto up = with ({ { "B23", 1 } });
    const auto down = with ({ { "A7", 1 } }, up);
    rig.input (p1, up);

    calls.clear();
    pushInOneFrame (rig, p1, { bytesOf (down), bytesOf (up) });
    EXPECT_EQ (calls, juce::StringArray ({ "A7=1", "A7=0" })) << "a press and its release in one frame";

    calls.clear();
    std::vector<std::vector<std::uint8_t>> taps;
    juce::StringArray expected;
    for (int t = 0; t < 20; ++t)
    {
        taps.push_back (bytesOf (down));
        taps.push_back (bytesOf (up));
        expected.add ("A7=1");
        expected.add ("A7=0");
    }
    pushInOneFrame (rig, p1, taps);
    EXPECT_EQ (calls, expected) << "20 taps in one frame";

    // More edges than the queue holds: the mapping still alternates and ends on the last state.
    calls.clear();
    taps.clear();
    for (int t = 0; t < velqa::CDJ2000Nexus_Device::edgeQueueSize; ++t)
    {
        taps.push_back (bytesOf (down));
        taps.push_back (bytesOf (up));
    }
    taps.push_back (bytesOf (down));
    pushInOneFrame (rig, p1, taps);
    ASSERT_FALSE (calls.isEmpty());
    for (int i = 0; i < calls.size(); ++i)
        EXPECT_EQ (calls[i], i % 2 == 0 ? "A7=1" : "A7=0") << i;
    EXPECT_EQ (calls[calls.size() - 1], "A7=1");
}

TEST_F (Cdj, CommitsInOrderAndNeverRepeatsAReport)
{
    auto* d = rig.plug (p1);
    rig.settle();
    rig.fake.clearWrites();

    const auto setAll = [d] {
        std::array<std::uint8_t, 400> levels {};
        d->setMenuList ({ { "row", 0, 0 } }, 0, -1);
        d->setArtwork (juce::Image (juce::Image::RGB, 8, 8, true));
        d->setWaveform (levels.data(), true, false);
        d->setPlayLamp (true);
        d->setTextLine (1, "Title");
        d->setTextLine (2, "Artist");
        d->setTextLine (3, "Album");
        d->setTextLine (4, "Genre");
        d->setTextLine (5, 128.0);
        d->setHotCue (0, 0, 1, 0, 1, false);
    };

    setAll();
    rig.settle();
    auto kinds = kindsOf (rig.fake.writesTo (p1));
    kinds.erase (std::unique (kinds.begin(), kinds.end()), kinds.end());
    EXPECT_EQ (kinds, (std::vector<int> { listPayload, artworkPayload, waveformPayload, lamps, text1, text2, text3, text5, trackReport }));

    const auto writes = rig.fake.writesTo (p1);
    const auto tempo = std::find_if (writes.begin(), writes.end(), [] (const auto& w) { return w.bytes[1] == text5; });
    ASSERT_NE (tempo, writes.end());
    juce::String tempoText;
    for (int i = 5; i < 37 && tempo->bytes[(size_t) i] != 0; i += 2)
        tempoText += juce::String::charToString ((juce::juce_wchar) tempo->bytes[(size_t) i]);
    EXPECT_EQ (tempoText, "128.0");

    // A report equal to the last one of its own kind is not sent again, whatever went between.
    const struct
    {
        const char* what;
        std::function<void()> change;
        std::vector<int> expected;
    } cases[] = {
        { "the lamps and a text as they were", [d] { d->setPlayLamp (true); d->setTextLine (1, "Title"); }, {} },
        { "a text changed, the lamps not", [d] { d->setTextLine (1, "Other"); d->setPlayLamp (true); }, { text1 } },
        { "the same text again", [d] { d->setTextLine (1, "Other"); }, {} },
        { "a lamp changed", [d] { d->setPlayLamp (false); }, { lamps } },
        { "a text back to an earlier one", [d] { d->setTextLine (1, "Title"); }, { text1 } },
    };
    for (const auto& c : cases)
    {
        rig.fake.clearWrites();
        c.change();
        rig.settle();
        EXPECT_EQ (kindsOf (rig.fake.writesTo (p1)), c.expected) << c.what;
    }
}

TEST_F (Cdj, UnpluggingBlanksThePlayerAndFreesItsDeck)
{
    auto* d = rig.plug (p1);
    rig.choose (p1);
    EXPECT_TRUE (velqa::isCdjDeckSlotUsed (0));
    d->setTextLine (1, "Title");
    d->setTempo (120);
    rig.settle();
    rig.fake.clearWrites();

    rig.unplug (p1);
    EXPECT_EQ (rig.listener->getNumDevices(), 0);
    EXPECT_EQ (hid_control::HIDListenerRegistry::getInstance().findDevice (p1), nullptr);

    const auto writes = rig.fake.writesTo (p1);
    auto kinds = kindsOf (writes);
    // The track report goes out zeroed whole, its kind byte too.
    EXPECT_EQ (kinds, (std::vector<int> { lamps, text1, text2, text3, text5, 0, artworkPayload, listPayload, waveformPayload }));
    ASSERT_FALSE (writes.empty());
    EXPECT_EQ (writes[0].bytes[12], 0xf8);
    EXPECT_TRUE (std::all_of (writes[0].bytes.begin() + 13, writes[0].bytes.end(), [] (auto v) { return v == 0; }));
    EXPECT_EQ (writes[5].bytes, std::vector<std::uint8_t> (65, 0));
    EXPECT_EQ (writes[6].bytes[6], 1) << "one chunk";
    EXPECT_EQ (writes[6].bytes[7], 0);
    EXPECT_EQ (rig.calls[p1].strings.getLast(), "detach");
    EXPECT_FALSE (velqa::isCdjDeckSlotUsed (0));

    // Another player may take the deck now.
    rig.plug (p2);
    rig.choose (p2);
    EXPECT_EQ (rig.calls[p2][0], "assign 0");
}

TEST_F (Cdj, ARecordedSessionReplaysToItsGoldenReports)
{
    // Basic mode (37-byte output reports): the title field carries the deck choice.
    const auto faults = rig.replay (R"(
plug /dev/hidraw2 08e4:0162 in=21 out=37
in /dev/hidraw2 000000000000000000000000000000000000000000
expect /dev/hidraw2 kind=1 00 01 00 00 00 00 00 00 00 00 00 00 08 00 00 00 00 00 00 00 00 00 00 00 00 42 72 65 6C 76 6F 78 20 5A 69 6E 64
wait 1000
expect /dev/hidraw2 kind=1 00 01 00 00 00 00 00 00 00 00 00 00 08 00 00 00 00 00 00 00 00 00 00 00 00 3E 20 50 6C 61 79 65 72 20 41 3F
in /dev/hidraw2 B23=1
in /dev/hidraw2 B23=1 rotary=1
expect /dev/hidraw2 kind=1 00 01 00 00 00 00 00 00 00 00 00 00 08 00 00 00 00 00 00 00 00 00 00 00 00 3E 20 50 6C 61 79 65 72 20 42 3F
in /dev/hidraw2 A29=1 pitch=1000
unplug /dev/hidraw2
expect /dev/hidraw2 kind=1 00 01
expect /dev/hidraw2 kind=2 00 02
expect /dev/hidraw2 kind=3 00 03
expect /dev/hidraw2 kind=4 00 04
expect /dev/hidraw2 kind=5 00 05
expect /dev/hidraw2 kind=6 00 06
)");
    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
    EXPECT_EQ (rig.calls["/dev/hidraw2"], juce::StringArray ({ "assign 1", "push reverse=0 knobs=0.000,0.000 fader=1.000 direct", "detach" }));
    for (const auto& w : rig.fake.writesTo ("/dev/hidraw2"))
        EXPECT_EQ (w.bytes.size(), 37u);
}
