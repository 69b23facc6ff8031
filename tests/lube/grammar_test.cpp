#include "lube/Automaton.h"
#include "lube/TextSource.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace
{

using lube::Automaton;
using Rule = Automaton::RulePtr;

constexpr std::int32_t endKind = -1;
constexpr std::int32_t errorKind = -2;

Rule symbol (Automaton::CodePoint c)
{
    return std::make_unique<Automaton::SymbolMatchingRule> (c);
}
Rule repeat (Rule r)
{
    return std::make_unique<Automaton::RepetitionRule> (std::move (r));
}
Rule either (Rule a, Rule b)
{
    return std::make_unique<Automaton::AlternationRule> (std::move (a), std::move (b));
}
Rule then (Rule a, Rule b)
{
    return std::make_unique<Automaton::ConcatenationRule> (std::move (a), std::move (b));
}

Rule identifier()
{
    return then (Automaton::makeLetter(), repeat (Automaton::makeLetterOrDigit()));
}

juce::String toText (const std::vector<Automaton::CodePoint>& codePoints)
{
    juce::String text;
    for (auto c : codePoints)
        text << juce::String::charToString (static_cast<juce::juce_wchar> (c));
    return text;
}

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

Token runOnce (const Automaton& automaton, lube::TextSource& source)
{
    std::vector<Automaton::CodePoint> matched;
    const auto kind = automaton.run (source, matched);
    return {kind, toText (matched)};
}

// Every token up to and including the end or the first error.
std::vector<Token> tokenise (const Automaton& automaton, const juce::String& text)
{
    lube::StringTextSource source (text);
    std::vector<Token> tokens;
    do
        tokens.push_back (runOnce (automaton, source));
    while (tokens.back().kind != endKind && tokens.back().kind != errorKind && tokens.size() < 100);
    return tokens;
}

TEST (Automaton, DeadEndOneCharacterAfterAPartialSymbolMakesTheWholeInputAnError)
{
    Automaton automaton (endKind, errorKind);
    automaton.addToken (11, Automaton::makeSequence (".["));
    automaton.addToken (12, Automaton::makeSequence (".]"));

    lube::StringTextSource source (".a");
    EXPECT_EQ (runOnce (automaton, source), (Token{errorKind, ".a"}));
    EXPECT_FALSE (source.hasCharacter());

    EXPECT_EQ (tokenise (automaton, ".[.]"), (std::vector<Token>{{11, ".["}, {12, ".]"}, {endKind, ""}}));
}

TEST (Automaton, ShorterTokenIsReturnedAndTheCharacterAfterItStaysInTheSource)
{
    Automaton automaton (endKind, errorKind);
    automaton.addToken (4, symbol ('@'));
    automaton.addToken (15, Automaton::makeSequence ("@["));

    lube::StringTextSource source ("@x");
    EXPECT_EQ (runOnce (automaton, source), (Token{4, "@"}));
    ASSERT_TRUE (source.hasCharacter());
    EXPECT_EQ (source.read(), static_cast<unsigned int> ('x'));
}

TEST (Automaton, LongestMatchWinsAndTiesGoToTheEarliestHighPriorityRule)
{
    Automaton automaton (endKind, errorKind);
    automaton.addSkip (repeat (symbol (' ')));
    automaton.addLowPriorityToken (59, identifier());
    automaton.addToken (44, Automaton::makeSequence ("now"));
    automaton.addToken (45, Automaton::makeSequence ("now"));

    // clang-format off
    const struct
    {
        const char* text;
        std::vector<Token> tokens;
    } cases[] = {
        { "now", { { 44, "now" }, { endKind, "" } } },
        { "nowhere", { { 59, "nowhere" }, { endKind, "" } } },
        { "no", { { 59, "no" }, { endKind, "" } } },
        { "now nowx  ", { { 44, "now" }, { 59, "nowx" }, { endKind, "  " } } },
        { "   ", { { endKind, "   " } } },
        { "", { { endKind, "" } } },
        { "now ?x", { { 44, "now" }, { errorKind, "?x" } } },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (tokenise (automaton, c.text), c.tokens) << c.text;
}

TEST (Automaton, BacksUpToTheLongestAcceptedTokenWhenTheLiveSetDies)
{
    Automaton automaton (endKind, errorKind);
    automaton.addToken (1, symbol ('a'));
    automaton.addToken (2, Automaton::makeSequence ("abc"));

    EXPECT_EQ (tokenise (automaton, "abca"), (std::vector<Token>{{2, "abc"}, {1, "a"}, {endKind, ""}}));
    // After "ab" the only live state waits for "c": the run goes back two characters to "a".
    EXPECT_EQ (tokenise (automaton, "abd"), (std::vector<Token>{{1, "a"}, {errorKind, "bd"}}));
    EXPECT_EQ (tokenise (automaton, "ab"), (std::vector<Token>{{1, "a"}, {errorKind, "b"}}));
}

TEST (Automaton, WithoutRulesEveryRunIsAnError)
{
    Automaton automaton (endKind, errorKind);
    EXPECT_EQ (tokenise (automaton, "x"), (std::vector<Token>{{errorKind, ""}}));
    EXPECT_EQ (tokenise (automaton, ""), (std::vector<Token>{{errorKind, ""}}));
}

TEST (Automaton, RulesAddedAfterARunTakePartInTheNext)
{
    Automaton automaton (endKind, errorKind);
    automaton.addToken (1, symbol ('a'));
    EXPECT_EQ (tokenise (automaton, "b"), (std::vector<Token>{{errorKind, "b"}}));

    automaton.addToken (2, symbol ('b'));
    EXPECT_EQ (tokenise (automaton, "ab"), (std::vector<Token>{{1, "a"}, {2, "b"}, {endKind, ""}}));
}

TEST (Automaton, QuotedTextAcceptsEveryScriptAndOnlyEscapedQuotesAndEscapes)
{
    Automaton automaton (endKind, errorKind);
    automaton.addLowPriorityToken (60, Automaton::makeQuoted ('"', '\\'));

    const juce::String cyrillic = juce::CharPointer_UTF8 ("\"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\"");
    const juce::String cjkAndEmoji = juce::CharPointer_UTF8 ("\"\xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x98\x80\"");
    const juce::String latin1Edge = juce::String::charToString (0xff) + juce::String::charToString (0x100);

    // clang-format off
    const struct
    {
        juce::String text;
        std::vector<Token> tokens;
    } cases[] = {
        { cyrillic, { { 60, cyrillic }, { endKind, "" } } },
        { cjkAndEmoji, { { 60, cjkAndEmoji }, { endKind, "" } } },
        { "\"" + latin1Edge + "\"", { { 60, "\"" + latin1Edge + "\"" }, { endKind, "" } } },
        { R"("" "")", { { 60, R"("")" }, { errorKind, R"( "")" } } },
        { R"("a\"b\\")", { { 60, R"("a\"b\\")" }, { endKind, "" } } },
        { R"("a\b")", { { errorKind, R"("a\b")" } } },
        { R"("open)", { { errorKind, R"("open)" } } },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (tokenise (automaton, c.text), c.tokens) << c.text;
}

TEST (Automaton, RepetitionsThatLoopThroughForksAloneAreRefusedWhenBuilt)
{
    const auto refused = [] (auto makeOperand)
    { return [=] { (void)std::make_unique<Automaton::RepetitionRule> (makeOperand()); }; };

    EXPECT_THROW (refused ([] { return repeat (symbol ('a')); })(), std::invalid_argument);
    EXPECT_THROW (refused ([] { return either (repeat (symbol ('a')), symbol ('b')); })(), std::invalid_argument);
    EXPECT_THROW (refused ([] { return either (symbol ('b'), repeat (symbol ('a'))); })(), std::invalid_argument);
    EXPECT_THROW (refused ([] { return then (repeat (symbol ('a')), repeat (symbol ('b'))); })(),
                  std::invalid_argument);
    EXPECT_THROW (refused ([] { return Automaton::makeOptional (repeat (symbol ('a'))); })(), std::invalid_argument);

    // Operands that can match nothing only through an empty rule, or must consume a character
    // on every path, stay valid and run.
    Automaton automaton (endKind, errorKind);
    automaton.addToken (1, repeat (then (repeat (symbol ('a')), symbol ('b'))));
    automaton.addToken (2, then (symbol ('c'), repeat (Automaton::makeOptional (symbol ('d')))));
    automaton.addToken (3, then (symbol ('e'), repeat (std::make_unique<Automaton::EmptyRule>())));
    EXPECT_EQ (tokenise (automaton, "aababcdde"),
               (std::vector<Token>{{1, "aabab"}, {2, "cdd"}, {3, "e"}, {endKind, ""}}));
}

TEST (Automaton, ClonedRulesAreIndependentOfTheirOriginal)
{
    auto original =
        std::make_unique<Automaton::TokenRule> (7, then (Automaton::makeOneOf ("xy"), repeat (symbol ('z'))));
    std::unique_ptr<Automaton::Rule> copy (original->clone());
    auto assigned = Automaton::TokenRule (0, nullptr);
    assigned = *original;
    original.reset();

    for (const Automaton::Rule* rule :
         {static_cast<const Automaton::Rule*> (copy.get()), static_cast<const Automaton::Rule*> (&assigned)})
    {
        const auto& token = dynamic_cast<const Automaton::TokenRule&> (*rule);
        Automaton automaton (endKind, errorKind);
        automaton.addToken (token.getKind(), std::unique_ptr<Automaton::Rule> (token.getRule()->clone()));
        EXPECT_EQ (tokenise (automaton, "yzzx"), (std::vector<Token>{{7, "yzz"}, {7, "x"}, {endKind, ""}}));
    }
}

TEST (Automaton, BuildersRefuseEmptyTextsAndReversedRanges)
{
    EXPECT_THROW (Automaton::makeSequence (""), std::invalid_argument);
    EXPECT_THROW (Automaton::makeOneOf (""), std::invalid_argument);
    EXPECT_THROW (Automaton::makeRange ('b', 'a'), std::invalid_argument);
    EXPECT_THROW (Automaton (endKind, errorKind).addToken (1, nullptr), std::invalid_argument);

    Automaton automaton (endKind, errorKind);
    automaton.addToken (1, Automaton::makeRange ('q', 'q'));
    automaton.addToken (2, Automaton::makeRange ('0', '2'));
    EXPECT_EQ (tokenise (automaton, "q20"), (std::vector<Token>{{1, "q"}, {2, "2"}, {2, "0"}, {endKind, ""}}));
    EXPECT_EQ (tokenise (automaton, "3"), (std::vector<Token>{{errorKind, "3"}}));
}

TEST (Automaton, PrintsRulesByClassName)
{
    const auto printed = [] (const Automaton::Rule& rule)
    {
        Automaton::PrintOutput output;
        rule.print (output);
        return output.getText();
    };

    EXPECT_EQ (printed (*Automaton::makeSequence ("ab")),
               "ConcatenationRule(SymbolMatchingRule(a),SymbolMatchingRule(b))");
    EXPECT_EQ (printed (Automaton::TokenRule (5, repeat (Automaton::makeOptional (symbol ('x'))))),
               "TokenRule(5,RepetitionRule(AlternationRule(SymbolMatchingRule(x),EmptyRule)))");
    EXPECT_EQ (printed (Automaton::TokenRule (5, nullptr)), "");
}

} // namespace
