#pragma once

#include "lube/Scanner.h"

#include <cstdint>

namespace control
{

/** The tokeniser of the control texts: addresses, values, actions and commands. Keywords come
    out as their own kinds (an identifier only when the word is longer), and ".[", ".{" and
    ".=" as one token each: the scanner takes the longest match.

    The real-number rule also reads what the value writer produces for negative fractions and
    tiny or huge magnitudes ("-0.25", "1e-05", "1.5e+300"), so that every written number reads
    back. Integers stay plain ("12" is an integer, "12." and "12.5" reals).

    One shared instance, built on first use; nextToken may run on several threads at once. */
class ControlScanner : public lube::Scanner
{
public:
    enum Kind : std::int32_t
    {
        end = -1,
        error = -2,
        dot = 1,
        at = 2,
        star = 3,
        tilde = 4,
        quote = 5,
        openParenthesis = 6,
        closeParenthesis = 7,
        openBracket = 8,
        closeBracket = 9,
        openBrace = 10,
        closeBrace = 11,
        dotOpenBrace = 12,
        dotOpenBracket = 13,
        dotEquals = 14,
        equalEqual = 15,
        nilKeyword = 16,
        appKeyword = 17,
        catKeyword = 18,
        cmdKeyword = 19,
        modKeyword = 20,
        regKeyword = 21,
        famKeyword = 22,
        devKeyword = 23,
        grpKeyword = 24,
        ctlKeyword = 25,
        trueKeyword = 26,
        falseKeyword = 27,
        thKeyword = 28,
        integer = 30,
        hexadecimal = 31,
        real = 32,
        identifier = 33
    };

    static const ControlScanner& getInstance();

    ControlScanner();
};

} // namespace control
