#include "stuff/QueryParser.h"

#include "core/OutsideText.h"

#include "lube/TextSearch.h"
#include "lube/TextSource.h"
#include "lube/Value.h"
#include "lube/types/IdSelection.h"
#include "lube/types/IndexSelection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace stuff
{

namespace
{

using VS = lube::ValueScanner;

juce::String unquote (const juce::String& token)
{
    // Byte by byte: a backslash is one byte in UTF-8 and never part of another character, and
    // the text is built once (appending to a juce::String measures it again each time).
    const auto utf8 = token.toStdString();
    std::string unquoted;
    unquoted.reserve (utf8.size());

    const auto end = utf8.size() > 0 ? utf8.size() - 1 : 0;
    for (std::size_t i = 1; i < end; ++i)
    {
        if (utf8[i] == '\\' && i + 1 < end)
            ++i;
        unquoted += utf8[i];
    }

    return juce::String::fromUTF8 (unquoted.data(), (int) unquoted.size());
}

/** "@{", ids (written "12" or "@12") separated by ",", "}". */
bool readIds (lube::TokenStream& tokens, lube::IdSelection& ids)
{
    if (! tokens.acceptToken (VS::atOpenBrace))
        return false;

    if (tokens.acceptToken (VS::closeBrace))
        return true;

    for (;;)
    {
        tokens.acceptToken (VS::at);
        juce::String number;

        if (tokens.next (number) != VS::integer || number.startsWithChar ('-'))
            return false;

        ids.add (lube::Id (static_cast<std::uint64_t> (core::largeIntFromText (number))));

        if (tokens.acceptToken (VS::closeBrace))
            return true;

        if (! tokens.acceptToken (VS::comma))
            return false;
    }
}

/** Position counts and ranges beyond this are no list a view can hold: rows are counted in
    32-bit ints. */
constexpr std::int64_t maxPositions = std::numeric_limits<std::int32_t>::max();

bool readInteger (lube::TokenStream& tokens, std::int64_t& value, juce::String& refusal)
{
    juce::String text;

    if (tokens.next (text) != VS::integer)
        return false;

    value = text.length() < 15 ? core::largeIntFromText (text) : -1;
    if (value >= 0 && value <= maxPositions)
        return true;

    if (! text.startsWithChar ('-'))
        refusal = "A selection of positions holds at most " + juce::String (maxPositions) + " positions";
    return false;
}

/** One value literal, its token deciding the type: a quoted text a string, a whole number a
    64-bit integer (a 32-bit one when it fits), a number with a point a real, true and false a
    bool. Any other token, or a number out of range, reads nothing. */
bool readLiteral (lube::TokenStream& tokens, lube::Value& literal)
{
    juce::String text;
    const auto kind = tokens.next (text);

    switch (kind)
    {
        case VS::quotedString: literal = lube::Value (unquote (text)); return true;
        case VS::trueKeyword: literal = lube::Value (true); return true;
        case VS::falseKeyword: literal = lube::Value (false); return true;
        case VS::real:
        {
            const auto number = text.getDoubleValue();
            if (! std::isfinite (number))
                return false;
            literal = lube::Value (number);
            return true;
        }
        case VS::integer:
        {
            // Eighteen digits always fit a signed 64-bit number; longer numbers are refused, not wrapped.
            const auto digits = text.trimCharactersAtStart ("-").length();
            if (digits == 0 || digits > 18)
                return false;
            const auto number = core::largeIntFromText (text);
            if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
                literal = lube::Value (static_cast<std::int32_t> (number));
            else
                literal = lube::Value (static_cast<std::int64_t> (number));
            return true;
        }
        default: return false;
    }
}

} // namespace

QueryScanner::QueryScanner()
{
    addSymbol (openParenthesis, "(");
    addSymbol (closeParenthesis, ")");
    addSymbol (openDoubleBrace, "{{");
    addSymbol (closeDoubleBrace, "}}");
    addSymbol (openDoubleBracket, "[[");
    addSymbol (closeDoubleBracket, "]]");
    addSymbol (exclamation, "!");
    addSymbol (ampersand, "&");
    addSymbol (bar, "|");
    addSymbol (colon, ":");
    addSymbol (caret, "^");
    addSymbol (tilde, "~");
    addSymbol (dollar, "$");
    addSymbol (inKeyword, "in");
    addSymbol (outKeyword, "out");
    addSymbol (allKeyword, "all");
    addSymbol (noneKeyword, "none");
}

bool QueryScanner::selfCheck() const
{
    const auto kindsOf = [this] (const juce::String& text)
    {
        lube::StringTextSource source (text);
        lube::TokenStream tokens (source, *this);
        std::vector<std::int32_t> kinds;

        for (int i = 0; i < 10; ++i)
        {
            kinds.push_back (tokens.skip());

            if (kinds.back() < 0)
                break;
        }

        return kinds;
    };

    return kindsOf ({}) == std::vector<std::int32_t> { VS::end } && kindsOf (" \t\n ") == std::vector<std::int32_t> { VS::end }
           && kindsOf ("&|<<=") == std::vector<std::int32_t> { ampersand, bar, VS::less, VS::lessOrEqual, VS::end };
}

const QueryScanner& getQueryScanner()
{
    static const QueryScanner scanner;
    return scanner;
}

//==============================================================================
std::unique_ptr<Query> QueryParser::parse (lube::TokenStream& tokens)
{
    depth = 0;
    refusal.clear();
    return readQuery (tokens);
}

bool QueryParser::deeper()
{
    // Each operator and parenthesis deepens the tree that every later walk recurses through.
    if (++depth <= maxDepth)
        return true;
    refusal = "The query has more than " + juce::String (maxDepth) + " levels of operators and parentheses";
    return false;
}

std::unique_ptr<Query> QueryParser::readQuery (lube::TokenStream& tokens)
{
    if (tokens.acceptToken (noneKeyword))
        return std::make_unique<NoneQuery>();

    if (tokens.acceptToken (allKeyword))
        return std::make_unique<AllQuery>();

    return readOr (tokens);
}

std::unique_ptr<Query> QueryParser::readOr (lube::TokenStream& tokens)
{
    auto result = readAnd (tokens);

    while (result != nullptr && tokens.acceptToken (bar))
    {
        if (! deeper())
            return nullptr;

        auto right = readAnd (tokens);

        if (right == nullptr)
            return nullptr;

        result = makeOrOperator (std::move (result), std::move (right));
    }

    return result;
}

std::unique_ptr<Query> QueryParser::readAnd (lube::TokenStream& tokens)
{
    auto result = readTerm (tokens);

    while (result != nullptr && tokens.acceptToken (ampersand))
    {
        if (! deeper())
            return nullptr;

        auto right = readTerm (tokens);

        if (right == nullptr)
            return nullptr;

        result = makeAndOperator (std::move (result), std::move (right));
    }

    return result;
}

std::unique_ptr<Query> QueryParser::readTerm (lube::TokenStream& tokens)
{
    switch (tokens.peek())
    {
        case VS::hash:
        {
            tokens.skip();
            lube::IndexSelection positions;

            if (! tokens.acceptToken (inKeyword) || ! tokens.acceptToken (VS::hashOpenBrace) || ! tokens.acceptToken (VS::n)
                || ! tokens.acceptToken (VS::equals))
                return nullptr;

            std::int64_t size = 0;

            if (! readInteger (tokens, size, refusal) || ! tokens.acceptToken (VS::semicolon) || ! tokens.acceptToken (VS::openBrace))
                return nullptr;

            positions.setSize (lube::Index (size));

            if (! tokens.acceptToken (VS::closeBrace))
            {
                for (;;)
                {
                    std::int64_t first = 0, last = 0;

                    if (! tokens.acceptToken (VS::openBracket) || ! readInteger (tokens, first, refusal) || ! tokens.acceptToken (VS::comma)
                        || ! readInteger (tokens, last, refusal) || ! tokens.acceptToken (VS::closeBracket))
                        return nullptr;

                    // Positions at or beyond the size are no positions of the selection.
                    if (first < size)
                        positions.selectRange (lube::Index (first), lube::Index (std::min (last, size - 1)));

                    if (tokens.acceptToken (VS::closeBrace))
                        break;

                    if (! tokens.acceptToken (VS::comma))
                        return nullptr;
                }
            }

            if (! tokens.acceptToken (VS::closeBrace))
                return nullptr;

            return std::make_unique<IndexSelectionQuery> (positions);
        }

        case VS::at:
        {
            tokens.skip();
            lube::IdSelection ids;

            if (! tokens.acceptToken (inKeyword) || ! readIds (tokens, ids))
                return nullptr;

            return std::make_unique<IdSelectionQuery> (ids);
        }

        case VS::identifier:
        {
            juce::String column;
            tokens.next (column);
            return readColumnTest (tokens, column);
        }

        case openParenthesis:
        {
            tokens.skip();

            if (! deeper())
                return nullptr;

            auto inner = readQuery (tokens);

            if (inner == nullptr || ! tokens.acceptToken (closeParenthesis))
                return nullptr;

            return inner;
        }

        default:
            return nullptr;
    }
}

std::unique_ptr<Query> QueryParser::readColumnTest (lube::TokenStream& tokens, const juce::String& column)
{
    std::int32_t mode = -1;

    switch (tokens.peek())
    {
        case VS::starEquals: mode = lube::TextSearch::equals; break;
        case VS::starCaret: mode = lube::TextSearch::beginsWith; break;
        case VS::starSlash: mode = lube::TextSearch::contains; break;
        case VS::starDollar: mode = lube::TextSearch::endsWith; break;
        case VS::equalEqual:
        {
            tokens.skip();
            lube::Value literal;

            if (! readLiteral (tokens, literal))
                return nullptr;

            return makeColumnEqualsQuery (column, literal);
        }
        default:
            return nullptr;
    }

    tokens.skip();
    bool caseSensitive = false, exactSpacing = false;

    // Each marker at most once, in either order, so that a search written with both switches
    // reads back with both.
    for (;;)
    {
        if (! caseSensitive && tokens.acceptToken (VS::underscore))
            caseSensitive = true;
        else if (! exactSpacing && tokens.acceptToken (VS::minus))
            exactSpacing = true;
        else
            break;
    }

    juce::String text;
    const auto kind = tokens.next (text);

    if (kind == VS::quotedString)
        text = unquote (text);
    else if (kind != VS::identifier)
        return nullptr;

    return makeColumnTextSearchQuery (column, lube::TextSearch (text, mode, caseSensitive, exactSpacing));
}

std::unique_ptr<Query> parseQueryText (const juce::String& text, juce::String* refusal)
{
    // The byte count bounds the character count from above and costs nothing to read.
    if (text.getNumBytesAsUTF8() > (size_t) QueryParser::maxTextLength && text.length() > QueryParser::maxTextLength)
    {
        if (refusal != nullptr)
            *refusal = "The query is longer than " + juce::String (QueryParser::maxTextLength) + " characters";
        return nullptr;
    }

    lube::StringTextSource source (text);
    lube::TokenStream tokens (source, getQueryScanner());
    QueryParser parser;
    auto query = parser.parse (tokens);
    if (refusal != nullptr)
        *refusal = parser.getRefusal();
    return query;
}

} // namespace stuff
