#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

namespace
{

using lube::ValueScanner;

struct Token
{
    std::int32_t kind;
    juce::String text;

    bool operator== (const Token&) const = default;
    friend std::ostream& operator<< (std::ostream& os, const Token& t)
    {
        return os << "(" << t.kind << ", \"" << t.text << "\")";
    }
};

// Every token of the text up to and including the end or the first error.
std::vector<Token> scan (const juce::String& text, const lube::Scanner& scanner = ValueScanner::getInstance())
{
    lube::StringTextSource source (text);
    std::vector<Token> tokens;
    do
    {
        juce::String tokenText;
        const auto kind = scanner.nextToken (source, tokenText);
        tokens.push_back ({kind, tokenText});
    } while (tokens.back().kind != -1 && tokens.back().kind != -2 && tokens.size() < 1000);
    return tokens;
}

std::vector<unsigned int> readAll (core::Source<unsigned int>& source)
{
    std::vector<unsigned int> read;
    while (source.hasCharacter())
        read.push_back (source.read());
    return read;
}

// Counts what it hands out, so a test sees whether text was scanned more than once.
class CountingSource : public lube::StringTextSource
{
public:
    using StringTextSource::StringTextSource;
    int reads = 0;

protected:
    unsigned int next() override
    {
        ++reads;
        return StringTextSource::next();
    }
};

// The value scanner working out every step afresh, as a reference for the remembered steps of
// the shared instance.
struct UnrememberingValueScanner : ValueScanner
{
    explicit UnrememberingValueScanner (size_t stateSetLimit) { automaton.setStateSetLimit (stateSetLimit); }
};

//==================================================================================================
TEST (CharacterSource, PushedBackCharactersComeBackLastPushedFirst)
{
    lube::StringTextSource source ("ab");
    EXPECT_EQ (source.read(), 'a');
    source.unread ('a');
    EXPECT_EQ (readAll (source), (std::vector<unsigned int>{'a', 'b'}));
    EXPECT_FALSE (source.hasCharacter());

    source.unread ('x');
    source.unread ('y');
    EXPECT_TRUE (source.hasCharacter());
    EXPECT_EQ (readAll (source), (std::vector<unsigned int>{'y', 'x'}));
}

TEST (CharacterSource, StringSourceReadsCodePointsBetweenItsLimits)
{
    lube::StringTextSource empty ("", 0, -1);
    EXPECT_FALSE (empty.hasCharacter());

    const auto mixed = juce::String (juce::CharPointer_UTF8 ("a\xc3\xa9\xe6\x9d\xb1\xf0\x9f\x98\x80z"));
    lube::StringTextSource whole (mixed);
    EXPECT_EQ (readAll (whole), (std::vector<unsigned int>{'a', 0xe9, 0x6771, 0x1f600, 'z'}));

    lube::StringTextSource middle (mixed, 2, 4);
    EXPECT_EQ (readAll (middle), (std::vector<unsigned int>{0x6771, 0x1f600}));

    lube::StringTextSource pastTheEnd (mixed, 3, 99);
    EXPECT_EQ (readAll (pastTheEnd), (std::vector<unsigned int>{0x1f600, 'z'}));

    std::array<unsigned int, 3> codePoints{1, 2, 3};
    core::IteratorRangeSource<unsigned int*> range (codePoints.data(), codePoints.data() + codePoints.size());
    EXPECT_EQ (range.read(), 1u);
    range.unread (9);
    EXPECT_EQ (readAll (range), (std::vector<unsigned int>{9, 2, 3}));
}

//==================================================================================================
TEST (ValueScanner, ReadsTheValueTextKinds)
{
    const auto cyrillicTitle =
        juce::String (juce::CharPointer_UTF8 ("\"\xd0\x9d\xd0\xbe\xd1\x87\xd1\x8c \\\"\xce\xb1\xce\xb2\\\\\""));
    const auto cjkTitle = juce::String (juce::CharPointer_UTF8 ("\"\xe6\x9d\xb1\xe4\xba\xac\xf0\x9f\x8e\xb5\""));

    // clang-format off
    const struct
    {
        juce::String text;
        std::vector<Token> tokens;
    } cases[] = {
        { "", { { -1, "" } } },
        { " \t\n  ", { { -1, " \t\n  " } } },
        { "now-3 days", { { 44, "now" }, { 56, "-3" }, { 49, "days" }, { -1, "" } } },
        { "[1000.05, 2000.5]", { { 7, "[" }, { 58, "1000.05" }, { 1, "," }, { 58, "2000.5" }, { 8, "]" }, { -1, "" } } },
        { "007", { { 56, "0" }, { 56, "0" }, { 56, "7" }, { -1, "" } } },
        { "-", { { 41, "-" }, { -1, "" } } },
        { "-x", { { 41, "-" }, { 59, "x" }, { -1, "" } } },
        { "-0 -0.5", { { 56, "-0" }, { 58, "-0.5" }, { -1, "" } } },  // negative zero and fractions read back
        { "0x 0x1fA", { { 57, "0x" }, { 57, "0x1fA" }, { -1, "" } } },
        { "1. 0.5 1e5", { { 58, "1." }, { 58, "0.5" }, { 56, "1" }, { 59, "e5" }, { -1, "" } } },
        { "M m ms months minute", { { 47, "M" }, { 51, "m" }, { 53, "ms" }, { 47, "months" }, { 51, "minute" }, { -1, "" } } },
        { "Y W D h s years weeks day hour seconds milliseconds",
          { { 46, "Y" }, { 48, "W" }, { 49, "D" }, { 50, "h" }, { 52, "s" }, { 46, "years" }, { 48, "weeks" },
            { 49, "day" }, { 50, "hour" }, { 52, "seconds" }, { 53, "milliseconds" }, { -1, "" } } },
        { "n past now next true false",
          { { 42, "n" }, { 43, "past" }, { 44, "now" }, { 45, "next" }, { 54, "true" }, { 55, "false" }, { -1, "" } } },
        { "nowhere trueish n1 days2 Ms",
          { { 59, "nowhere" }, { 59, "trueish" }, { 59, "n1" }, { 59, "days2" }, { 59, "Ms" }, { -1, "" } } },
        { ",`#@;=[]{}", { { 1, "," }, { 2, "`" }, { 3, "#" }, { 4, "@" }, { 5, ";" }, { 6, "=" },
                          { 7, "[" }, { 8, "]" }, { 9, "{" }, { 10, "}" }, { -1, "" } } },
        { ".[.].{.}@[@]@{@}", { { 11, ".[" }, { 12, ".]" }, { 13, ".{" }, { 14, ".}" },
                                { 15, "@[" }, { 16, "@]" }, { 17, "@{" }, { 18, "@}" }, { -1, "" } } },
        { "#{#}#[#]%{%}%[%]", { { 19, "#{" }, { 20, "#}" }, { 21, "#[" }, { 22, "#]" },
                                { 23, "%{" }, { 24, "%}" }, { 25, "%[" }, { 26, "%]" }, { -1, "" } } },
        { "!= == > >= < <= *= *^ */ *$ ** *. *~ _",
          { { 27, "!=" }, { 28, "==" }, { 29, ">" }, { 30, ">=" }, { 31, "<" }, { 32, "<=" }, { 33, "*=" }, { 34, "*^" },
            { 35, "*/" }, { 36, "*$" }, { 37, "**" }, { 38, "*." }, { 39, "*~" }, { 40, "_" }, { -1, "" } } },
        { "@12 #3", { { 4, "@" }, { 56, "12" }, { 3, "#" }, { 56, "3" }, { -1, "" } } },
        { cyrillicTitle + " " + cjkTitle, { { 60, cyrillicTitle }, { 60, cjkTitle }, { -1, "" } } },
        { "a\r\nb c", { { 59, "a" }, { -2, "\r\nb c" } } },
        { "1 $x 2", { { 56, "1" }, { -2, "$x 2" } } },
        { "! x", { { -2, "! x" } } },
        { "\"open", { { -2, "\"open" } } },
        { "under_score", { { 59, "under" }, { 40, "_" }, { 59, "score" }, { -1, "" } } },
        { "12.5e 0x1fg", { { 58, "12.5" }, { 59, "e" }, { 57, "0x1f" }, { 59, "g" }, { -1, "" } } },
    };
    // clang-format on

    const UnrememberingValueScanner unremembering (0);
    for (const auto& c : cases)
    {
        EXPECT_EQ (scan (c.text), c.tokens) << c.text;
        EXPECT_EQ (scan (c.text, unremembering), c.tokens) << c.text;
    }
}

TEST (ValueScanner, ParallelScansGiveTheSameTokensAsOneThread)
{
    const juce::StringArray texts{"[1000.05, 2000.5] now-3 days \"\\\"quoted\\\\\" nowhere",
                                  "#{1, 2, 3} @[0x1f, -7] past 2 W ms *= \"x\"",
                                  "%[true, false] .{a1, b2} next 12 months 0.25 1e5 \r tail"};

    std::vector<std::vector<Token>> expected;
    for (const auto& text : texts)
        expected.push_back (scan (text, UnrememberingValueScanner (0)));

    // The shared instance, and a scanner that runs out of room for remembered steps while the
    // threads race to add them.
    const UnrememberingValueScanner fewSets (12);
    for (const lube::Scanner* scanner : {static_cast<const lube::Scanner*> (&ValueScanner::getInstance()),
                                         static_cast<const lube::Scanner*> (&fewSets)})
    {
        std::vector<std::thread> threads;
        std::array<int, 4> mismatches{};
        for (size_t t = 0; t < mismatches.size(); ++t)
            threads.emplace_back (
                [&, t]
                {
                    for (size_t i = 0; i < 3000; ++i)
                    {
                        const auto which = (i + t) % expected.size();
                        if (scan (texts[static_cast<int> (which)], *scanner) != expected[which])
                            ++mismatches[t];
                    }
                });
        for (auto& thread : threads)
            thread.join();

        EXPECT_EQ (mismatches, (std::array<int, 4>{}));
    }
}

//==================================================================================================
TEST (TokenStream, PeekScansAheadOnceAndNextReturnsThoseTokensInOrder)
{
    CountingSource source ("[12, x]");
    lube::TokenStream tokens (source, ValueScanner::getInstance());

    EXPECT_EQ (tokens.peek (3), 1);
    EXPECT_EQ (tokens.peek (1), 7);
    const auto readsAfterPeek = source.reads;

    std::vector<Token> taken;
    for (int i = 0; i < 3; ++i)
    {
        juce::String text;
        const auto kind = tokens.next (text);
        taken.push_back ({kind, text});
    }
    EXPECT_EQ (taken, (std::vector<Token>{{7, "["}, {56, "12"}, {1, ","}}));
    EXPECT_EQ (source.reads, readsAfterPeek);

    juce::String text;
    EXPECT_EQ (tokens.next (text), 59);
    EXPECT_EQ (text, "x");
    EXPECT_EQ (tokens.skip(), 8);
    EXPECT_EQ (tokens.peek (2), -1);
    EXPECT_EQ (tokens.skip(), -1);
}

TEST (TokenStream, AcceptTokenConsumesOnlyAMatchingTokenAndCopiesShareThePosition)
{
    lube::StringTextSource source ("{ 5 }");
    lube::TokenStream tokens (source, ValueScanner::getInstance());
    auto copy = tokens;

    EXPECT_FALSE (tokens.acceptToken (7));
    EXPECT_EQ (tokens.peek (1), 9);
    EXPECT_TRUE (tokens.acceptToken (9));
    EXPECT_EQ (copy.peek (1), 56);

    juce::String text;
    EXPECT_EQ (copy.next (text), 56);
    EXPECT_EQ (text, "5");
    EXPECT_FALSE (tokens.acceptToken (56));
    EXPECT_TRUE (tokens.acceptToken (10));
    EXPECT_TRUE (copy.acceptToken (-1));
}

} // namespace
