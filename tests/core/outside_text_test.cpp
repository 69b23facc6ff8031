#include "core/OutsideText.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
struct Utf8Case
{
    const char* title;
    std::string bytes;
    bool valid;
};

const Utf8Case utf8Cases[] = {
    { "plain ASCII", "Deep House", true },
    { "two-byte form", "caf\xc3\xa9", true },
    { "three-byte form", "\xe2\x82\xac", true },
    { "four-byte form at the top of Unicode", "\xf4\x8f\xbf\xbf", true },
    { "highest two-byte form", "\xdf\xbf", true },
    { "lowest three-byte form", "\xe0\xa0\x80", true },
    { "three-byte form below the surrogates", "\xec\x80\x80", true },
    { "lowest four-byte form", "\xf0\x90\x80\x80", true },
    { "overlong NUL", std::string ("\xc0\x80") + std::string (40, 'A'), false },
    { "overlong slash in three bytes", "\xe0\x80\xaf", false },
    { "overlong in four bytes", "\xf0\x80\x80\xaf", false },
    { "surrogate", "\xed\xa0\x80", false },
    { "above U+10FFFF", "\xf4\x90\x80\x80", false },
    { "five-byte lead", "\xf8", false },
    { "lone FF", "\xff", false },
    { "lone continuation", "\x80", false },
    { "cut sequence at the end", "ab\xe2\x82", false },
    { "continuation missing inside", "\xe2\x28\xa1", false },
    { "third byte no continuation", "\xe2\x82\x28", false },
    { "fourth byte no continuation", "\xf0\x90\x80\x28", false },
    { "NUL byte", std::string ("a\0b", 3), false },
};
} // namespace

TEST (OutsideText, StrictUtf8RefusesEveryIllFormedSequence)
{
    for (const auto& c : utf8Cases)
    {
        SCOPED_TRACE (c.title);
        EXPECT_EQ (core::isStrictUtf8 (c.bytes.data(), c.bytes.size()), c.valid);
        EXPECT_EQ (core::strictUtf8Text (c.bytes.data(), c.bytes.size()).has_value(), c.valid);
    }
}

TEST (OutsideText, ValidTextReadsAsItsCharactersAndDropsAByteOrderMark)
{
    EXPECT_EQ (core::strictUtf8Text ("\xef\xbb\xbf" "caf\xc3\xa9", 8),
               juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
    EXPECT_EQ (core::strictUtf8Text ("", 0), juce::String());
}

TEST (OutsideText, FileNamesAndArgumentsFallBackToLatin1)
{
    // A name from a volume that is not UTF-8: "café" in Latin-1 still names the same characters.
    EXPECT_EQ (core::utf8OrLatin1Text ("caf\xe9"), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));

    const std::string overlong = std::string ("\xc0\x80") + std::string (40, 'A');
    const auto text = core::utf8OrLatin1Text (overlong.c_str());
    EXPECT_EQ (text.length(), 42);
    EXPECT_EQ (text[0], (juce::juce_wchar) 0xc0);
    EXPECT_EQ (text.toUpperCase().length(), 42);

    EXPECT_EQ (core::utf8OrLatin1Text ("\xff").toUpperCase().substring (0, 5), juce::String::charToString ((juce::juce_wchar) 0xff));
    EXPECT_EQ (core::utf8OrLatin1Text (nullptr), juce::String());
    EXPECT_EQ (core::utf8OrLatin1Text ("a\0b", 3), "a");
}

TEST (OutsideText, EnvironmentIsCheckedAndFallsBackAsAsked)
{
    zindo::test::ScopedEnvironment environment;
    environment.set ("ZINDO_OUTSIDE_TEXT_TEST", "caf\xe9");
    environment.set ("ZINDO_OUTSIDE_TEXT_TEST_UNSET", nullptr);
    EXPECT_EQ (core::environmentText ("ZINDO_OUTSIDE_TEXT_TEST", core::TextFallback::refuse), juce::String());
    EXPECT_EQ (core::environmentText ("ZINDO_OUTSIDE_TEXT_TEST", core::TextFallback::latin1),
               juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
    EXPECT_EQ (core::environmentText ("ZINDO_OUTSIDE_TEXT_TEST_UNSET", core::TextFallback::latin1), juce::String());
}

TEST (OutsideText, FilesAreReadWithinTheirBound)
{
    juce::TemporaryFile temporary;
    const auto file = temporary.getFile();
    ASSERT_TRUE (file.replaceWithText ("0123456789"));

    EXPECT_EQ (core::readTextFile (file, 10), juce::String ("0123456789"));
    EXPECT_FALSE (core::readTextFile (file, 9).has_value());
    EXPECT_FALSE (core::readTextFile (file.getSiblingFile ("missing-file"), 100).has_value());
    EXPECT_FALSE (core::readTextFile (file.getParentDirectory(), 100).has_value());

    ASSERT_TRUE (file.replaceWithData ("\xff\xfe", 2));
    EXPECT_FALSE (core::readTextFile (file, 100).has_value());

    // Many chunks come back whole and in order; one byte over the bound is refused.
    juce::MemoryBlock pattern (100003);
    for (std::size_t i = 0; i < pattern.getSize(); ++i)
        pattern[i] = static_cast<char> ((i * 7) % 251);
    ASSERT_TRUE (file.replaceWithData (pattern.getData(), pattern.getSize()));
    const auto read = core::readFileBytes (file, pattern.getSize());
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (*read, pattern);
    EXPECT_FALSE (core::readFileBytes (file, pattern.getSize() - 1).has_value());

    // A file that reports no length (as the kernel's do) is still read up to its end.
    const auto status = core::readFileBytes (juce::File ("/proc/self/status"), 1 << 20);
    ASSERT_TRUE (status.has_value());
    EXPECT_TRUE (status->toString().startsWith ("Name:"));
}

TEST (OutsideText, NumbersReadLikeJuceButNeverOverflow)
{
    struct Case
    {
        const char* text;
        double number;
        int whole;
        std::int64_t large;
    };

    const Case cases[] = {
        { "12.5", 12.5, 12, 12 },
        { "  -3.25e2xyz", -325.0, -3, -3 },
        { "+7", 7.0, 7, 7 },
        { "abc", 0.0, 0, 0 },
        { "", 0.0, 0, 0 },
        { "0x10", 0.0, 0, 0 },
        { "-0X1f", 0.0, 0, 0 },
        { "0.75", 0.75, 0, 0 },
        { "\t\n 0", 0.0, 0, 0 },
        { "1e-99999999999999999999", 0.0, 1, 1 },
        { "99999999999999999999", 1e20, 2147483647, std::numeric_limits<std::int64_t>::max() },
        { "-99999999999999999999", -1e20, -2147483647 - 1, std::numeric_limits<std::int64_t>::min() },
        { "9223372036854775807", 9223372036854775807.0, 2147483647, std::numeric_limits<std::int64_t>::max() },
        { "-9223372036854775808", -9223372036854775808.0, -2147483647 - 1, std::numeric_limits<std::int64_t>::min() },
        { "9223372036854775808", 9223372036854775808.0, 2147483647, std::numeric_limits<std::int64_t>::max() },
        { "-4294967296", -4294967296.0, -2147483647 - 1, -4294967296 },
    };

    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ (core::doubleFromText (c.text), c.number) << c.text;
        EXPECT_EQ (core::intFromText (c.text), c.whole) << c.text;
        EXPECT_EQ (core::largeIntFromText (c.text), c.large) << c.text;
    }

    EXPECT_EQ (core::doubleFromText ("-1e99999999999999999999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ (core::doubleFromText ("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_TRUE (std::isnan (core::doubleFromText ("nan")));
}
