#include "vice/TextUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace vice;

juce::String fromBytes (std::initializer_list<int> bytes)
{
    std::vector<juce::uint8> data;
    for (auto b : bytes)
        data.push_back ((juce::uint8) b);
    return textFromUtf8 (data.data(), data.size());
}

juce::String readBytes (std::initializer_list<int> bytes)
{
    juce::MemoryBlock block;
    for (auto b : bytes)
        block.append (&b, 1);
    juce::MemoryInputStream stream (block, false);
    return readUtf8Text (stream);
}

TEST (TextUtilities, OneLineAndQuotedForms)
{
    struct Case
    {
        const char* what;
        juce::String actual;
        juce::String expected;
    };

    const auto quoted = quoteText ("a\"b", '"', '\\');

    const Case cases[] = {
        { "collapse", collapseWhitespace ("  a \t b "), " a b " },
        { "collapse nothing", collapseWhitespace ("ab"), "ab" },
        { "single line", toSingleLine ("a\r\nb"), "a  b" },
        { "quote", quoted, "\"a\\\"b\"" },
        { "unquote", unquoteText (quoted, '"', '\\'), "a\"b" },
        { "escape twice", quoteText ("a\\\"", '"', '\\'), "\"a\\\\\\\"\"" },
        { "unescape twice", unquoteText ("\"a\\\\\\\"\"", '"', '\\'), "a\\\"" },
        { "unquote one", unquoteText ("x", '"', '\\'), "" },
        { "unquote empty", unquoteText ("", '"', '\\'), "" },
        { "unquote two", unquoteText ("\"\"", '"', '\\'), "" },
        { "append", [] { juce::String b ("a"); return appendCharacter (appendCharacter (b, 'b'), 0x20ac); }(),
          juce::String::fromUTF8 ("ab\xe2\x82\xac") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.what;

    EXPECT_EQ (quoted.length(), 6);
}

TEST (TextUtilities, Utf8TextSkipsTheMarkAndReplacesBadSequences)
{
    struct Case
    {
        const char* what;
        juce::String actual;
        juce::String expected;
    };

    const juce::String replacement = juce::String::charToString (0xfffd);

    const Case cases[] = {
        { "mark only", readBytes ({ 0xef, 0xbb, 0xbf }), "" },
        { "mark and text", readBytes ({ 0xef, 0xbb, 0xbf, 'h', 'i' }), "hi" },
        { "no mark", fromBytes ({ 'h', 0xc3, 0xa9, 'l', 'o' }), juce::String::fromUTF8 ("h\xc3\xa9lo") },
        { "lead before plain text", fromBytes ({ 0xc3, 'a' }), replacement + "a" },
        { "last surrogate", fromBytes ({ 0xed, 0xbf, 0xbf }), replacement + replacement + replacement },
        { "last code point", fromBytes ({ 0xf4, 0x8f, 0xbf, 0xbf, '!' }), juce::String::charToString (0x10ffff) + "!" },
        { "four bytes", fromBytes ({ 0xf0, 0x9f, 0x8e, 0xb5 }), juce::String::charToString (0x1f3b5) },
        { "truncated at the end", fromBytes ({ 'a', 0xe2, 0x82 }), "a" + replacement + replacement },
        { "stray continuation", fromBytes ({ 0x80, 'b' }), replacement + "b" },
        { "overlong slash", fromBytes ({ 0xc0, 0xaf }), replacement + replacement },
        { "surrogate", fromBytes ({ 0xed, 0xa0, 0x80 }), replacement + replacement + replacement },
        { "past U+10FFFF", fromBytes ({ 0xf4, 0x90, 0x80, 0x80 }), replacement + replacement + replacement + replacement },
        { "NUL does not end the text", fromBytes ({ 'a', 0, 'b' }), "a" + replacement + "b" },
        { "short mark is text", fromBytes ({ 0xef, 0xbb }), replacement + replacement },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.what;

    juce::MemoryInputStream big ("abcdef", 6, false);
    EXPECT_EQ (readUtf8Text (big, 4), "abcd");
    EXPECT_EQ (textFromUtf8 (nullptr, 0), "");
}

TEST (TextUtilities, IdentifiersAndLines)
{
    EXPECT_FALSE (isIdentifier ("1x"));
    EXPECT_FALSE (isIdentifier (""));
    EXPECT_FALSE (isIdentifier ("a b"));
    EXPECT_TRUE (isIdentifier ("a1_b-c"));
    EXPECT_TRUE (isIdentifier ("x"));

    struct Case
    {
        const char* what;
        juce::String text;
        bool trim, keepEmpty;
        juce::StringArray expected;
    };

    const Case cases[] = {
        { "crlf, trimmed, no empties", "a\r\n\r\nb", true, false, { "a", "b" } },
        { "kept empties", "a\r\nb", false, true, { "a", "", "b" } },
        { "untrimmed", " a \n", false, true, { " a ", "" } },
        { "blank lines dropped", " a \n  \nb", false, false, { " a ", "b" } },
        { "trimmed", " a \n  \nb", true, true, { "a", "", "b" } },
    };

    for (const auto& c : cases)
    {
        juce::StringArray lines;
        splitLines (c.text, lines, c.trim, c.keepEmpty);
        EXPECT_EQ (lines, c.expected) << c.what;
    }

    // Filtering covers what the array held before.
    juce::StringArray lines { "", "kept" };
    splitText ("x,,y", lines, ",", false);
    EXPECT_EQ (lines, juce::StringArray ({ "kept", "x", "y" }));

    juce::StringArray utf8Lines;
    const char bytes[] = "\xef\xbb\xbf one \r\n\r\ntwo";
    splitUtf8Lines (bytes, sizeof (bytes) - 1, utf8Lines);
    EXPECT_EQ (utf8Lines, juce::StringArray ({ "one", "two" }));
}

TEST (TextUtilities, RandomWordsAreLowerCaseOf10To29LettersOnEveryThread)
{
    auto check = []
    {
        int shortest = 100, longest = 0;

        for (int i = 0; i < 2000; ++i)
        {
            const auto word = makeRandomWord();
            shortest = juce::jmin (shortest, word.length());
            longest = juce::jmax (longest, word.length());
            EXPECT_TRUE (word.containsOnly ("abcdefghijklmnopqrstuvwxyz")) << word;
        }

        EXPECT_GE (shortest, 10);
        EXPECT_LE (longest, 29);
        EXPECT_LT (shortest, 13);
        EXPECT_GT (longest, 26);
    };

    std::thread other (check);
    check();
    other.join();

    EXPECT_NE (makeRandomWord(), makeRandomWord());
}

} // namespace
