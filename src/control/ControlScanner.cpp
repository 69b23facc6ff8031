#include "control/ControlScanner.h"

#include "lube/Automaton.h"

#include <memory>

namespace control
{

namespace
{
using lube::Automaton;
using RulePtr = Automaton::RulePtr;

RulePtr concatenate (RulePtr left, RulePtr right)
{
    return std::make_unique<Automaton::ConcatenationRule> (std::move (left), std::move (right));
}

RulePtr alternate (RulePtr left, RulePtr right)
{
    return std::make_unique<Automaton::AlternationRule> (std::move (left), std::move (right));
}

RulePtr anyDigits()
{
    return std::make_unique<Automaton::RepetitionRule> (Automaton::makeRange ('0', '9'));
}

// The value writer prints doubles as "%.9g": "-0.25" and "1e-05" are among its outputs, and
// neither fits the plain integer-point-digits shape, so the real rule takes an optional sign
// before any integer part and an optional exponent.
RulePtr realRule()
{
    auto integerPart = concatenate (
        Automaton::makeOptional (Automaton::makeSequence ("-")),
        alternate (Automaton::makeSequence ("0"), concatenate (Automaton::makeRange ('1', '9'), anyDigits())));

    auto exponent = concatenate (Automaton::makeOneOf ("eE"),
                                 concatenate (Automaton::makeOptional (Automaton::makeOneOf ("+-")),
                                              concatenate (Automaton::makeRange ('0', '9'), anyDigits())));

    auto fraction = concatenate (Automaton::makeSequence ("."), anyDigits());
    auto fractionWithExponent = concatenate (RulePtr (fraction->clone()), RulePtr (exponent->clone()));

    return concatenate (
        std::move (integerPart),
        alternate (std::move (fraction), alternate (std::move (fractionWithExponent), std::move (exponent))));
}
} // namespace

const ControlScanner& ControlScanner::getInstance()
{
    static const ControlScanner instance;
    return instance;
}

ControlScanner::ControlScanner() : lube::Scanner (end, error)
{
    addSkipCharacters (" \t\n");

    // clang-format off
    static constexpr struct
    {
        std::int32_t kind;
        const char* text;
    } symbols[] = {
        { dot, "." }, { at, "@" }, { star, "*" }, { tilde, "~" }, { quote, "\"" },
        { openParenthesis, "(" }, { closeParenthesis, ")" }, { openBracket, "[" }, { closeBracket, "]" },
        { openBrace, "{" }, { closeBrace, "}" }, { dotOpenBrace, ".{" }, { dotOpenBracket, ".[" },
        { dotEquals, ".=" }, { equalEqual, "==" },
        { nilKeyword, "nil" }, { appKeyword, "app" }, { catKeyword, "cat" }, { cmdKeyword, "cmd" },
        { modKeyword, "mod" }, { regKeyword, "reg" }, { famKeyword, "fam" }, { devKeyword, "dev" },
        { grpKeyword, "grp" }, { ctlKeyword, "ctl" }, { trueKeyword, "true" }, { falseKeyword, "false" },
        { thKeyword, "th" },
    };
    // clang-format on

    for (const auto& symbol : symbols)
        addSymbol (symbol.kind, symbol.text);

    addInteger (integer);
    addHexadecimal (hexadecimal);
    automaton.addToken (real, realRule());
    addIdentifier (identifier);
}

} // namespace control
