#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/Value.h"
#include "tracks/CueLoop.h"
#include "tracks/CueLoops.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using tracks::CueLoop;
using tracks::CueLoops;
using Bytes = std::vector<std::uint8_t>;

Bytes packed (const CueLoops& set)
{
    juce::MemoryBlock block;
    set.pack (block);
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return Bytes (data, data + block.getSize());
}

bool unpackInto (CueLoops& set, const Bytes& bytes)
{
    return set.unpack (bytes.data(), bytes.size());
}

/** 0xcb and the eight bytes of the double, most significant first. */
Bytes float64 (double value)
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    Bytes bytes { 0xcb };

    for (int shift = 56; shift >= 0; shift -= 8)
        bytes.push_back (static_cast<std::uint8_t> (bits >> shift));

    return bytes;
}

Bytes join (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

// A cue at index 0 and a loop named "A" at index 3: the form the collection stores.
CueLoops cueAndNamedLoop()
{
    CueLoops set;
    set.setCue (0, 1000.0);
    set.set (3, 2000.0, 4000.0);
    set.setName (3, "A");
    return set;
}

TEST (CueLoopsPacking, ACueAndANamedLoopPackToTheCollectionsBytes)
{
    const Bytes expected { 0x92, 0x93, 0x00, 0xcb, 0x40, 0x8f, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0xcb, 0x40, 0x8f,
                           0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x94, 0x03, 0xcb, 0x40, 0x9f, 0x40, 0x00, 0x00, 0x00,
                           0x00, 0x00, 0xcb, 0x40, 0xaf, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x91, 0x41 };

    EXPECT_EQ (packed (cueAndNamedLoop()), expected);
}

TEST (CueLoopsPacking, UnpackingGivesBackEveryPointAndName)
{
    CueLoops set;
    ASSERT_TRUE (unpackInto (set, packed (cueAndNamedLoop())));

    CueLoops::Entry cue, loop;
    ASSERT_TRUE (set.get (0, cue));
    ASSERT_TRUE (set.get (3, loop));
    EXPECT_EQ (cue.inMs, 1000.0);
    EXPECT_EQ (cue.outMs, 1000.0);
    EXPECT_EQ (cue.name, "");
    EXPECT_EQ (loop.inMs, 2000.0);
    EXPECT_EQ (loop.outMs, 4000.0);
    EXPECT_EQ (loop.name, "A");
    EXPECT_EQ (set.getCount(), 2);
}

TEST (CueLoopsPacking, AnEmptySetIsZeroBytesAndZeroBytesAnEmptySet)
{
    EXPECT_TRUE (packed (CueLoops()).empty());

    CueLoops set;
    EXPECT_TRUE (set.unpack (nullptr, 0));
    EXPECT_EQ (set.getCount(), 0);
}

TEST (CueLoopsPacking, OnlyIndexesUpTo24ArePacked)
{
    CueLoops last;
    last.set (24, 10.0, 20.0);
    const auto bytes = packed (last);
    ASSERT_GE (bytes.size(), 3u);
    EXPECT_EQ (Bytes (bytes.begin(), bytes.begin() + 3), (Bytes { 0x91, 0x93, 0x18 }));

    CueLoops beyond;
    beyond.setCue (25, 10.0);
    EXPECT_TRUE (beyond.has (25));
    EXPECT_TRUE (packed (beyond).empty());
}

TEST (CueLoopsPacking, NamesPackAsTheirUtf8BytesWithHighBytesPrefixed)
{
    CueLoops set;
    set.setCue (1, 0.0);
    set.setName (1, juce::String::fromUTF8 ("\xc3\xa9")); // é

    const auto bytes = packed (set);
    EXPECT_EQ (Bytes (bytes.end() - 5, bytes.end()), (Bytes { 0x92, 0xcc, 0xc3, 0xcc, 0xa9 }));

    CueLoops back;
    ASSERT_TRUE (unpackInto (back, bytes));
    EXPECT_EQ (back.getName (1), set.getName (1));
}

TEST (CueLoopsPacking, AFormCutShortFailsAndKeepsThePointsReadBeforeTheCut)
{
    const auto whole = packed (cueAndNamedLoop());
    const auto firstEntryEnd = 1 + 1 + 1 + 9 + 9; // outer header, entry header, index, two times

    struct Cut
    {
        size_t length;
        int pointsKept;
    };

    for (const auto& cut : { Cut { 1, 0 }, Cut { 5, 0 }, Cut { static_cast<size_t> (firstEntryEnd), 1 },
                             Cut { static_cast<size_t> (firstEntryEnd) + 3, 1 }, Cut { whole.size() - 2, 1 } })
    {
        CueLoops set;
        EXPECT_FALSE (unpackInto (set, Bytes (whole.begin(), whole.begin() + static_cast<std::ptrdiff_t> (cut.length))))
            << cut.length;
        EXPECT_EQ (set.getCount(), cut.pointsKept) << cut.length;
    }
}

TEST (CueLoopsPacking, ANameCutShortStillNamesItsPoint)
{
    const auto whole = packed (cueAndNamedLoop());
    auto withLongerName = Bytes (whole.begin(), whole.end() - 2);
    withLongerName.insert (withLongerName.end(), { 0x92, 0x41 }); // two bytes announced, one present

    CueLoops set;
    EXPECT_FALSE (unpackInto (set, withLongerName));
    EXPECT_EQ (set.getName (3), "A");
}

TEST (CueLoopsPacking, WrongElementsFailWithoutThrowingAndKeepEarlierPoints)
{
    const auto good = join ({ { 0x93, 0x00 }, float64 (1.0), float64 (1.0) });

    const std::vector<std::pair<const char*, Bytes>> cases {
        { "not an array", { 0xc0 } },
        { "index above 24", join ({ { 0x92 }, good, { 0x93, 0x19 }, float64 (1.0), float64 (1.0) }) },
        { "index as text", join ({ { 0x92 }, good, { 0x93, 0xa1, 0x31 }, float64 (1.0), float64 (1.0) }) },
        { "negative index", join ({ { 0x92 }, good, { 0x93, 0xff }, float64 (1.0), float64 (1.0) }) },
        { "time as nil", join ({ { 0x92 }, good, { 0x93, 0x01, 0xc0 }, float64 (1.0) }) },
        { "entry of two", join ({ { 0x92 }, good, { 0x92, 0x01 }, float64 (1.0) }) },
        { "name as text", join ({ { 0x92 }, good, { 0x94, 0x01 }, float64 (1.0), float64 (1.0), { 0xa1, 0x41 } }) },
    };

    for (const auto& [what, bytes] : cases)
    {
        CueLoops set;
        bool result = true;
        EXPECT_NO_THROW (result = unpackInto (set, bytes)) << what;
        EXPECT_FALSE (result) << what;
        EXPECT_EQ (set.has (0), bytes.size() > good.size()) << what;
        EXPECT_FALSE (set.has (1)) << what;
    }
}

TEST (CueLoopsPacking, NamesLongerThanTheReadingBufferKeepTheirFirst127Bytes)
{
    Bytes bytes = join ({ { 0x91, 0x94, 0x02 }, float64 (5.0), float64 (5.0), { 0xdc, 0x00, 0xc8 } });
    for (int i = 0; i < 200; ++i)
        bytes.push_back ('a' + static_cast<std::uint8_t> (i % 26));
    bytes.push_back (0xc0); // whatever follows the set is not read

    CueLoops set;
    ASSERT_TRUE (unpackInto (set, bytes));
    EXPECT_EQ (set.getName (2).length(), 127);
    EXPECT_TRUE (set.getName (2).startsWith ("abcdefghijklmnopqrstuvwxyzabc"));
}

//==============================================================================
TEST (CueLoopsEditing, TimesWithinMachineEpsilonAreNoChange)
{
    CueLoops set;
    EXPECT_TRUE (set.set (2, 1.0, 2.0));
    EXPECT_FALSE (set.set (2, 1.0 + 0x1p-53, 2.0));
    EXPECT_TRUE (set.set (2, 1.0, 2.0 + 0x1p-50));
    EXPECT_TRUE (set.setCue (2, 1.0));
}

TEST (CueLoopsEditing, NamesKeepSixteenCharacters)
{
    CueLoops set;
    EXPECT_FALSE (set.setName (4, "free index"));
    set.setCue (4, 0.0);

    EXPECT_TRUE (set.setName (4, "abcdefghijklmnopqrst"));
    EXPECT_EQ (set.getName (4), "abcdefghijklmnop");
    EXPECT_FALSE (set.setName (4, "abcdefghijklmnopXYZ"));
}

TEST (CueLoopsEditing, RemovingFreesTheIndexAndForgetsItsPoint)
{
    auto set = cueAndNamedLoop();
    EXPECT_TRUE (set.remove (3));
    EXPECT_FALSE (set.remove (3));
    EXPECT_FALSE (set.has (3));
    EXPECT_EQ (set.getName (3), "");

    CueLoops::Entry entry;
    EXPECT_FALSE (set.get (3, entry));
    EXPECT_TRUE (set.set (3, 7.0, 8.0));
    ASSERT_TRUE (set.get (3, entry));
    EXPECT_EQ (entry.name, "");
}

TEST (CueLoopsEditing, AnIndexSharingAUsedIndexsBitReadsAsNoPoint)
{
    auto set = cueAndNamedLoop();
    ASSERT_TRUE (set.has (3 + 32));
    CueLoops::Entry entry;
    EXPECT_FALSE (set.get (3 + 32, entry));
    EXPECT_EQ (set.getName (3 + 32), "");
    ASSERT_TRUE (set.get (3, entry));
}

TEST (CueLoopsEditing, SetsNeverCompareEqual)
{
    const auto two = cueAndNamedLoop();
    CueLoops one;
    one.setCue (7, 1.0);
    const auto otherTwo = cueAndNamedLoop();

    EXPECT_TRUE (two.canCompareWith (one));
    EXPECT_EQ (one.compareTo (two), -1);
    EXPECT_EQ (two.compareTo (one), 1);
    EXPECT_EQ (two.compareTo (otherTwo), 1);
    EXPECT_EQ (otherTwo.compareTo (two), 1);
}

//==============================================================================
TEST (CueLoopPoint, CuesAndLoops)
{
    EXPECT_FALSE (CueLoop (1000.0, -1.0).isLoop());
    EXPECT_FALSE (CueLoop (1000.0, 1000.0).isLoop());
    EXPECT_TRUE (CueLoop (1000.0, 2000.0).isLoop());
}

TEST (CueLoopPoint, TimeTexts)
{
    EXPECT_EQ (CueLoop (-1.0, -1.0).getText(), "--:--:---");
    EXPECT_EQ (CueLoop (83450.4, 90000.0).getText(), "L 01:23:450");
    EXPECT_EQ (CueLoop (1000.5, -1.0).getText(), "00:01:000");
    EXPECT_EQ (CueLoop (1001.5, -1.0).getText(), "00:01:002");
    EXPECT_EQ (CueLoop (6000000.0, -1.0).getText(), "100:00:000");
}

TEST (CueLoopPoint, TextFormReadsBackAndOtherSeparatorsAreRefused)
{
    CueLoop point;
    {
        lube::StringTextSource source ("[1000,2000]");
        lube::TokenStream tokens (source, lube::ValueScanner::getInstance());
        ASSERT_TRUE (point.deserialize (tokens));
        EXPECT_EQ (point.getIn(), 1000.0);
        EXPECT_EQ (point.getOut(), 2000.0);
    }
    {
        lube::StringTextSource source ("[1000;2000]");
        lube::TokenStream tokens (source, lube::ValueScanner::getInstance());
        EXPECT_FALSE (point.deserialize (tokens));
        EXPECT_EQ (point.getIn(), 1000.0);
        EXPECT_EQ (tokens.peek(), lube::ValueScanner::openBracket);
    }
    {
        const CueLoop written (12.25, -1.0);
        lube::StringTextSource source (written.serialize());
        lube::TokenStream tokens (source, lube::ValueScanner::getInstance());
        ASSERT_TRUE (point.deserialize (tokens));
        EXPECT_EQ (point.compareTo (written), 0);
    }
}

TEST (CueLoopPoint, PropertiesAreTheTwoTimes)
{
    CueLoop point (1.0, 2.0);
    juce::StringArray names;
    point.getPropertyNames (names);
    EXPECT_EQ (names, juce::StringArray ({ "inMs", "outMs" }));

    lube::Value value;
    ASSERT_TRUE (point.getProperty ("outMs", value));
    EXPECT_EQ (value.getDouble(), 2.0);
    EXPECT_FALSE (point.getProperty ("name", value));

    EXPECT_TRUE (point.setProperty ("inMs", lube::Value (std::int32_t (500))));
    EXPECT_EQ (point.getIn(), 500.0);
    EXPECT_FALSE (point.setProperty ("inMs", lube::Value ("600")));
    EXPECT_FALSE (point.setProperty ("inMs", lube::Value (std::nan (""))));
    EXPECT_FALSE (point.setProperty ("other", lube::Value (1.0)));
    EXPECT_EQ (point.getIn(), 500.0);
}

TEST (CueLoopPoint, PointsWithinATenthOfAMillisecondAreTheSame)
{
    const CueLoop point (1000.0, 2000.0);
    EXPECT_EQ (point.compareTo (CueLoop (1000.05, 1999.95)), 0);
    EXPECT_EQ (point.compareTo (CueLoop (1000.2, 2000.0)), 1);
    EXPECT_EQ (std::unique_ptr<CueLoop> (point.clone())->compareTo (point), 0);
}

} // namespace

TEST (CueLoopsPacking, NonFiniteTimesAreRefusedLikeACutForm)
{
    struct Case
    {
        const char* title;
        double in;
        double out;
    };

    const Case cases[] = {
        { "NaN in", std::numeric_limits<double>::quiet_NaN(), 1.0 },
        { "infinite out", 1.0, std::numeric_limits<double>::infinity() },
        { "minus infinity in", -std::numeric_limits<double>::infinity(), 1.0 },
    };

    for (const auto& c : cases)
    {
        // A good point at index 0, then the damaged one at index 1.
        Bytes bytes { 0x92, 0x93, 0x00 };
        for (const auto time : { 5.0, 5.0 })
            for (const auto b : float64 (time))
                bytes.push_back (b);
        bytes.insert (bytes.end(), { 0x93, 0x01 });
        for (const auto time : { c.in, c.out })
            for (const auto b : float64 (time))
                bytes.push_back (b);

        CueLoops set;
        EXPECT_FALSE (unpackInto (set, bytes)) << c.title;
        EXPECT_TRUE (set.has (0)) << c.title;
        EXPECT_FALSE (set.has (1)) << c.title;
    }
}

TEST (CueLoopsPacking, ANameThatIsNotUtf8ReadsAsLatin1)
{
    Bytes bytes { 0x91, 0x94, 0x00 };
    for (const auto time : { 1000.0, 1000.0 })
        for (const auto b : float64 (time))
            bytes.push_back (b);
    bytes.insert (bytes.end(), { 0x91, 0xcc, 0xff });

    CueLoops set;
    ASSERT_TRUE (unpackInto (set, bytes));
    EXPECT_EQ (set.getName (0), juce::String::charToString ((juce::juce_wchar) 0xff));
    EXPECT_EQ (set.getName (0).toUpperCase().length(), 1);
}

TEST (CueLoopPoint, TimesPastSixteenMinutesAndFractionsReadBackFromTheText)
{
    for (const auto& [in, out] : { std::pair (1.0e6, 1.0e6), std::pair (3600000.5, 3700000.25), std::pair (0.1, 12.3456789) })
    {
        const CueLoop written (in, out);
        const auto text = written.serialize();
        lube::StringTextSource source (text);
        lube::TokenStream tokens (source, lube::ValueScanner::getInstance());
        CueLoop point;
        ASSERT_TRUE (point.deserialize (tokens)) << text;
        EXPECT_EQ (point.getIn(), in) << text;
        EXPECT_EQ (point.getOut(), out) << text;
    }
}
