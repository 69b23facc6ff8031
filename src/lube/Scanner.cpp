#include "lube/Scanner.h"

#include <stdexcept>

namespace lube
{

namespace
{
using RulePtr = Automaton::RulePtr;

RulePtr integerRule()
{
    // An optional minus before 0 or a number without leading zeros: "-0" too, so that a
    // negative fraction ("-0.5") and negative zero read back.
    auto magnitude = std::make_unique<Automaton::AlternationRule> (
        std::make_unique<Automaton::SymbolMatchingRule> ('0'),
        std::make_unique<Automaton::ConcatenationRule> (
            Automaton::makeRange ('1', '9'),
            std::make_unique<Automaton::RepetitionRule> (Automaton::makeRange ('0', '9'))));

    return std::make_unique<Automaton::ConcatenationRule> (
        Automaton::makeOptional (std::make_unique<Automaton::SymbolMatchingRule> ('-')), std::move (magnitude));
}

RulePtr symbolRule (const juce::String& text)
{
    if (text.length() == 1)
        return std::make_unique<Automaton::SymbolMatchingRule> (static_cast<Automaton::CodePoint> (text[0]));

    return Automaton::makeSequence (text);
}

// Keeps the token text valid for juce::String, which cannot hold a NUL, a surrogate or a value
// past U+10FFFF that a source over raw code points may deliver.
juce::juce_wchar toStringCharacter (Automaton::CodePoint c)
{
    const bool valid = c != 0 && c <= 0x10ffff && (c < 0xd800 || c > 0xdfff);
    return static_cast<juce::juce_wchar> (valid ? c : 0xfffd);
}

juce::String toString (const std::vector<Automaton::CodePoint>& codePoints)
{
    constexpr size_t stackSize = 128;
    juce::juce_wchar onStack[stackSize];
    std::vector<juce::juce_wchar> onHeap;

    auto* buffer = onStack;
    if (codePoints.size() >= stackSize)
    {
        onHeap.resize (codePoints.size() + 1);
        buffer = onHeap.data();
    }

    for (size_t i = 0; i < codePoints.size(); ++i)
        buffer[i] = toStringCharacter (codePoints[i]);
    buffer[codePoints.size()] = 0;

    return juce::String (juce::CharPointer_UTF32 (buffer), codePoints.size());
}
} // namespace

Scanner::Scanner (std::int32_t endKind, std::int32_t errorKind) : automaton (endKind, errorKind) {}

Scanner::~Scanner() = default;

void Scanner::addSkipCharacters (const juce::String& characters)
{
    automaton.addSkip (std::make_unique<Automaton::RepetitionRule> (Automaton::makeOneOf (characters)));
}

void Scanner::addSymbol (std::int32_t kind, const juce::String& text)
{
    automaton.addToken (kind, symbolRule (text));
}

void Scanner::addCharacter (std::int32_t kind, Automaton::CodePoint character)
{
    automaton.addToken (kind, std::make_unique<Automaton::SymbolMatchingRule> (character));
}

void Scanner::addAlternatives (std::int32_t kind, const juce::StringArray& words)
{
    if (words.isEmpty())
        throw std::invalid_argument ("a token of alternative words needs at least one word");

    RulePtr rule = Automaton::makeSequence (words[words.size() - 1]);
    for (int i = words.size() - 1; --i >= 0;)
        rule = std::make_unique<Automaton::AlternationRule> (Automaton::makeSequence (words[i]), std::move (rule));

    automaton.addToken (kind, std::move (rule));
}

void Scanner::addInteger (std::int32_t kind)
{
    automaton.addToken (kind, integerRule());
}

void Scanner::addHexadecimal (std::int32_t kind)
{
    auto digit = std::make_unique<Automaton::AlternationRule> (
        Automaton::makeRange ('0', '9'), std::make_unique<Automaton::AlternationRule> (
                                             Automaton::makeRange ('a', 'f'), Automaton::makeRange ('A', 'F')));

    automaton.addToken (
        kind, std::make_unique<Automaton::ConcatenationRule> (
                  Automaton::makeSequence ("0x"), std::make_unique<Automaton::RepetitionRule> (std::move (digit))));
}

void Scanner::addReal (std::int32_t kind)
{
    auto fraction = std::make_unique<Automaton::ConcatenationRule> (
        std::make_unique<Automaton::SymbolMatchingRule> ('.'),
        std::make_unique<Automaton::RepetitionRule> (Automaton::makeRange ('0', '9')));

    automaton.addToken (kind, std::make_unique<Automaton::ConcatenationRule> (integerRule(), std::move (fraction)));
}

void Scanner::addQuotedString (std::int32_t kind, Automaton::CodePoint quote, Automaton::CodePoint escape)
{
    automaton.addLowPriorityToken (kind, Automaton::makeQuoted (quote, escape));
}

void Scanner::addIdentifier (std::int32_t kind)
{
    automaton.addLowPriorityToken (kind, std::make_unique<Automaton::ConcatenationRule> (
                                             Automaton::makeLetter(), std::make_unique<Automaton::RepetitionRule> (
                                                                          Automaton::makeLetterOrDigit())));
}

std::int32_t Scanner::nextToken (Automaton::CharacterSource& source, juce::String& text) const
{
    std::vector<Automaton::CodePoint> matched;
    const auto kind = automaton.run (source, matched);
    text = toString (matched);
    return kind;
}

//==================================================================================================
ValueScanner& ValueScanner::getInstance()
{
    static ValueScanner instance;
    return instance;
}

ValueScanner::ValueScanner() : Scanner (end, error)
{
    addSkipCharacters (" \t\n");

    // Kinds 19 to 26 are declared out of numeric order; the order of declaration is the order
    // of priority, and the numbers are what the parsers know.
    // clang-format off
    static constexpr struct
    {
        std::int32_t kind;
        const char* text;
    } symbols[] = {
        { comma, "," }, { backQuote, "`" }, { hash, "#" }, { at, "@" }, { semicolon, ";" }, { equals, "=" },
        { openBracket, "[" }, { closeBracket, "]" }, { openBrace, "{" }, { closeBrace, "}" },
        { dotOpenBracket, ".[" }, { dotCloseBracket, ".]" }, { dotOpenBrace, ".{" }, { dotCloseBrace, ".}" },
        { atOpenBracket, "@[" }, { atCloseBracket, "@]" }, { atOpenBrace, "@{" }, { atCloseBrace, "@}" },
        { hashOpenBracket, "#[" }, { hashCloseBracket, "#]" }, { hashOpenBrace, "#{" }, { hashCloseBrace, "#}" },
        { percentOpenBracket, "%[" }, { percentCloseBracket, "%]" },
        { percentOpenBrace, "%{" }, { percentCloseBrace, "%}" },
        { notEqual, "!=" }, { equalEqual, "==" }, { greater, ">" }, { greaterOrEqual, ">=" },
        { less, "<" }, { lessOrEqual, "<=" },
        { starEquals, "*=" }, { starCaret, "*^" }, { starSlash, "*/" }, { starDollar, "*$" }, { starStar, "**" },
        { starDot, "*." }, { starTilde, "*~" }, { underscore, "_" }, { minus, "-" },
        { n, "n" }, { past, "past" }, { now, "now" }, { nextKeyword, "next" },
    };
    // clang-format on

    for (const auto& symbol : symbols)
        addSymbol (symbol.kind, symbol.text);

    // Abbreviation, plural, singular. Case matters: "M" is months, "m" minutes.
    addAlternatives (years, {"Y", "years", "year"});
    addAlternatives (months, {"M", "months", "month"});
    addAlternatives (weeks, {"W", "weeks", "week"});
    addAlternatives (days, {"D", "days", "day"});
    addAlternatives (hours, {"h", "hours", "hour"});
    addAlternatives (minutes, {"m", "minutes", "minute"});
    addAlternatives (seconds, {"s", "seconds", "second"});
    addAlternatives (milliseconds, {"ms", "milliseconds", "millisecond"});

    addSymbol (trueKeyword, "true");
    addSymbol (falseKeyword, "false");
    addInteger (integer);
    addHexadecimal (hexadecimal);
    addReal (real);
    addQuotedString (quotedString, '"', '\\');
    addIdentifier (identifier);
}

} // namespace lube
