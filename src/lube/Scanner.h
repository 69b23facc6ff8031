#pragma once

#include "lube/Automaton.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace lube
{

/** A table-driven tokeniser: a grammar automaton configured with one builder call per token
    rule. Every scanner of the system reports the end of the text as -1 and an unreadable rest
    as -2.

    Threads: configure a scanner right after construction, on one thread. Once configured,
    nextToken may run on several threads at once, each over its own source. */
class Scanner
{
public:
    Scanner (std::int32_t endKind, std::int32_t errorKind);
    virtual ~Scanner();

    /** Any run of the text's characters is skipped between tokens. */
    void addSkipCharacters (const juce::String& characters);
    /** The exact text (a single character or a longer symbol such as ".["). */
    void addSymbol (std::int32_t kind, const juce::String& text);
    void addCharacter (std::int32_t kind, Automaton::CodePoint character);
    /** Any of the words, all giving the same kind. Needs at least one word. */
    void addAlternatives (std::int32_t kind, const juce::StringArray& words);
    /** "0", or an optional "-", a digit 1 to 9 and any digits. */
    void addInteger (std::int32_t kind);
    /** "0x" followed by any number of hexadecimal digits (none included). */
    void addHexadecimal (std::int32_t kind);
    /** An integer as above, ".", then any digits. No exponent. */
    void addReal (std::int32_t kind);
    /** A text between two quotes, where escape + quote and escape + escape stand for those
        characters; any other character, of any script, stands for itself. Low priority. */
    void addQuotedString (std::int32_t kind, Automaton::CodePoint quote, Automaton::CodePoint escape);
    /** An ASCII letter followed by ASCII letters and digits. Low priority, so keywords win. */
    void addIdentifier (std::int32_t kind);

    /** Reads one token from the source. The text is the token's raw characters (quotes and
        escapes included); for the end kind it is the skipped text before the end, for the
        error kind the whole rest of the input. */
    std::int32_t nextToken (Automaton::CharacterSource& source, juce::String& text) const;

    std::int32_t getEndKind() const noexcept { return automaton.getEndKind(); }
    std::int32_t getErrorKind() const noexcept { return automaton.getErrorKind(); }

protected:
    Automaton automaton;

private:
    JUCE_DECLARE_NON_COPYABLE (Scanner)
};

/** The tokeniser of the text forms of values: every value type's parser reads these kinds. */
class ValueScanner : public Scanner
{
public:
    enum Kind : std::int32_t
    {
        end = -1,
        error = -2,
        comma = 1,
        backQuote = 2,
        hash = 3,
        at = 4,
        semicolon = 5,
        equals = 6,
        openBracket = 7,
        closeBracket = 8,
        openBrace = 9,
        closeBrace = 10,
        dotOpenBracket = 11,
        dotCloseBracket = 12,
        dotOpenBrace = 13,
        dotCloseBrace = 14,
        atOpenBracket = 15,
        atCloseBracket = 16,
        atOpenBrace = 17,
        atCloseBrace = 18,
        hashOpenBrace = 19,
        hashCloseBrace = 20,
        hashOpenBracket = 21,
        hashCloseBracket = 22,
        percentOpenBrace = 23,
        percentCloseBrace = 24,
        percentOpenBracket = 25,
        percentCloseBracket = 26,
        notEqual = 27,
        equalEqual = 28,
        greater = 29,
        greaterOrEqual = 30,
        less = 31,
        lessOrEqual = 32,
        starEquals = 33,
        starCaret = 34,
        starSlash = 35,
        starDollar = 36,
        starStar = 37,
        starDot = 38,
        starTilde = 39,
        underscore = 40,
        minus = 41,
        n = 42,
        past = 43,
        now = 44,
        nextKeyword = 45,
        years = 46,
        months = 47,
        weeks = 48,
        days = 49,
        hours = 50,
        minutes = 51,
        seconds = 52,
        milliseconds = 53,
        trueKeyword = 54,
        falseKeyword = 55,
        integer = 56,
        hexadecimal = 57,
        real = 58,
        identifier = 59,
        quotedString = 60
    };

    /** The shared instance, built on first use (thread-safe) and destroyed at exit. */
    static ValueScanner& getInstance();

    /** For scanners that extend the value text with tokens of their own. */
    ValueScanner();
};

} // namespace lube
