// The text utilities of the deck widgets: zero-padded numbers, UTF-8 data, ASCII texts for the
// hardware decks' displays and the line-break index of the rendered text.

#include "support/AllocationCounter.h"
#include "velqa/ui/widgets/TextUtilities.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using velqa::LineBreakIndex;

TEST (TextUtilities, ZeroPaddedNumbersGetLeadingZerosUpToTheMinimumButNeverMoreThanSixteen)
{
    const struct
    {
        int value, minimum;
        const char* expected;
    } cases[] = {
        { 7, 2, "07" },   { 5, 3, "005" }, { 0, 2, "00" },  { 123, 2, "123" }, { 10, 2, "10" },
        { 99, 3, "099" }, { 7, 0, "7" },   { 7, -4, "7" },  { 7, 17, "00000000000000007" },
        { 1, 40, "00000000000000001" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (velqa::zeroPaddedNumber (c.value, c.minimum), c.expected) << c.value << " " << c.minimum;
}

TEST (TextUtilities, UTF8DataLosesItsByteOrderMark)
{
    const unsigned char bomOnly[] { 0xef, 0xbb, 0xbf };
    const unsigned char withBom[] { 0xef, 0xbb, 0xbf, 'D', 0xc3, 0xa9, 'j', 0xc3, 0xa0 };
    const unsigned char shortData[] { 0xef, 0xbb };
    const unsigned char plain[] { 'a', 'b' };

    EXPECT_EQ (velqa::stringFromUTF8Data (bomOnly, sizeof (bomOnly)), "");
    EXPECT_EQ (velqa::stringFromUTF8Data (withBom, sizeof (withBom)), juce::CharPointer_UTF8 ("D\xc3\xa9j\xc3\xa0"));
    EXPECT_EQ (velqa::stringFromUTF8Data (plain, sizeof (plain)), "ab");
    EXPECT_EQ (velqa::stringFromUTF8Data (plain, 0), "");
    // Fewer than three bytes are never a mark; they are read as they are.
    EXPECT_EQ (velqa::stringFromUTF8Data (shortData, sizeof (shortData)).length(), 2);
    EXPECT_EQ (velqa::stringFromUTF8Data (nullptr, 4), "");

    // Only the whole mark is dropped; anything like it stays (read as Latin-1, not UTF-8).
    const unsigned char notMarks[][3] { { 0xef, 0xbb, 'A' }, { 'x', 0xbb, 0xbf }, { 0xef, 'y', 0xbf } };
    for (const auto& bytes : notMarks)
        EXPECT_EQ (velqa::stringFromUTF8Data (bytes, 3).length(), 3);
}

TEST (TextUtilities, FixedDigitReadoutsRoundToTheirDecimalsAndKeepTheirIntegerDigits)
{
    const struct
    {
        double value;
        int digits, decimals;
        const char* text;
        float rounded;
    } cases[] = {
        { 97.456, 3, 2, "97.46", 97.46f }, { 174.96, 3, 1, "175.0", 175.0f }, { 1024.0, 3, 2, "24.00", 1024.0f },
        { 128.4, 3, 0, " 128 ", 128.0f },  { 128.0, 0, 2, ".00", 128.0f },    { -7.654, 3, 2, "7.65", -7.65f },
        { 3.49, 3, 1, "3.5", 3.5f },       { 0.004, 3, 2, "0.00", 0.0f },     { 12.5, 1, 1, "2.5", 12.5f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (velqa::fixedDigitsText (c.value, c.digits, c.decimals), c.text) << c.value;
        EXPECT_FLOAT_EQ (velqa::roundedToDecimals (c.value, c.decimals), c.rounded) << c.value;
    }
}

TEST (TextUtilities, AsciiTextsKeepTheirAsciiAndSubstituteTheRest)
{
    EXPECT_EQ (velqa::convertToAscii ("Track 01 - Intro"), "Track 01 - Intro");
    EXPECT_EQ (velqa::convertToAscii (""), "");

    const auto converted = velqa::convertToAscii (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xf0\x9f\x8e\xb5!"));
    ASSERT_TRUE (converted.startsWith ("Caf"));
    EXPECT_TRUE (converted.endsWith ("!"));
    for (auto c : converted)
        EXPECT_LT (static_cast<int> (c), 128);
    EXPECT_NE (converted, "Caf !") << "an unconvertible character is substituted, not dropped";
}

TEST (TextUtilities, AsciiTextsUpTo1024UTF16BytesAllocateOnlyTheResult)
{
    // 511 characters take 1022 bytes as UTF-16, 1024 with the terminator: the per-thread
    // buffers. One more character needs buffers of its own.
    const juce::String fits = juce::String::repeatedString ("x", 511);
    const juce::String longer = fits + "y";
    velqa::convertToAscii ("warm"); // the thread's converter opens once

    std::size_t fitsAllocations = 0, longerAllocations = 0;
    juce::String a, b;
    {
        const zindo::test::ScopedAllocationCounter allocations;
        a = velqa::convertToAscii (fits);
        fitsAllocations = allocations.count();
    }
    {
        const zindo::test::ScopedAllocationCounter allocations;
        b = velqa::convertToAscii (longer);
        longerAllocations = allocations.count();
    }

    EXPECT_EQ (a, fits);
    EXPECT_EQ (b, longer);

    if (zindo::test::allocationCounterSeesMalloc)
    {
        EXPECT_LE (fitsAllocations, 2u) << "the result's text only";
        EXPECT_GT (longerAllocations, fitsAllocations) << "heap buffers beyond 1024 bytes";
    }
}

TEST (TextUtilities, AsciiTextsOfTwoThreadsNeverMix)
{
    // The CDJ drivers convert on their own threads while the message thread does.
    std::atomic<int> wrong { 0 };
    const auto convert = [&wrong] (const juce::String& text)
    {
        for (int i = 0; i < 2000; ++i)
            if (velqa::convertToAscii (text) != text)
                ++wrong;
    };

    std::thread first (convert, juce::String::repeatedString ("A", 300));
    std::thread second (convert, juce::String::repeatedString ("b", 200));
    first.join();
    second.join();
    EXPECT_EQ (wrong.load(), 0);
}

std::vector<juce::String> linesOf (const LineBreakIndex& index)
{
    std::vector<juce::String> lines;
    LineBreakIndex::LineIterator line (index);
    while (! line.isFinished())
        lines.push_back (line.nextLine());
    return lines;
}

TEST (TextUtilities, EveryBreakCharacterEndsALineOfItsOwn)
{
    const struct
    {
        const char* text;
        std::vector<int> breaks;
        std::vector<juce::String> lines;
    } cases[] = {
        { "", {}, { "" } },
        { "a\r\nb", { 1, 2 }, { "a", "", "b" } },
        { "one\n", { 3 }, { "one", "" } },
        { "\n", { 0 }, { "", "" } },
        { "no break", {}, { "no break" } },
        { "x\ry\nz", { 1, 3 }, { "x", "y", "z" } },
    };

    for (const auto& c : cases)
    {
        const LineBreakIndex index (c.text, "\n\r");
        EXPECT_EQ (std::vector<int> (index.getBreakPositions().begin(), index.getBreakPositions().end()), c.breaks) << c.text;
        EXPECT_EQ (index.getNumLines(), static_cast<int> (c.breaks.size()) + 1);
        EXPECT_EQ (linesOf (index), c.lines) << c.text;
    }
}

TEST (TextUtilities, TheIndexIsRebuiltOnlyForADifferentText)
{
    LineBreakIndex index ("a\nb", "\n");
    const auto* positionsBefore = index.getBreakPositions().begin();
    EXPECT_FALSE (index.textDiffers ("a\nb"));
    index.setText ("a\nb");
    EXPECT_EQ (index.getBreakPositions().begin(), positionsBefore) << "kept untouched";

    EXPECT_TRUE (index.textDiffers ("a\nb\nc"));
    index.setText ("a\nb\nc");
    EXPECT_EQ (index.getNumLines(), 3);
    index.setText ("plain");
    EXPECT_EQ (index.getNumLines(), 1);
    EXPECT_EQ (linesOf (index), std::vector<juce::String> { "plain" });
}

} // namespace
