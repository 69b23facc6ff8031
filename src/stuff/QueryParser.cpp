#include "stuff/QueryParser.h"

#include "core/OutsideText.h"

#include "lube/TextSearch.h"
#include "lube/TextSource.h"
#include "lube/types/IdSelection.h"
#include "lube/types/IndexSelection.h"

#include <algorithm>

namespace stuff
{

namespace
{

using VS = lube::ValueScanner;

juce::String unquote (const juce::String& token)
{
    const auto content = token.substring (1, token.length() - 1);
    juce::String unquoted;

    for (auto p = content.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();

        if (c == '\\' && ! p.isEmpty())
            c = p.getAndAdvance();

        unquoted += c;
    }

    return unquoted;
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

/** Position counts and ranges beyond this are no list a view can hold. */
constexpr std::int64_t maxPositions = std::int64_t (1) << 40;

bool readInteger (lube::TokenStream& tokens, std::int64_t& value)
{
    juce::String text;

    if (tokens.next (text) != VS::integer)
        return false;

    value = core::largeIntFromText (text);
    return value >= 0 && value < maxPositions && text.length() < 15;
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
    return readQuery (tokens);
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
        // Each operator deepens the tree that every later walk recurses through.
        if (++depth > maxDepth)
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
        if (++depth > maxDepth)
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

            if (! readInteger (tokens, size) || ! tokens.acceptToken (VS::semicolon) || ! tokens.acceptToken (VS::openBrace))
                return nullptr;

            positions.setSize (lube::Index (size));

            if (! tokens.acceptToken (VS::closeBrace))
            {
                for (;;)
                {
                    std::int64_t first = 0, last = 0;

                    if (! tokens.acceptToken (VS::openBracket) || ! readInteger (tokens, first) || ! tokens.acceptToken (VS::comma)
                        || ! readInteger (tokens, last) || ! tokens.acceptToken (VS::closeBracket))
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

            if (++depth > maxDepth)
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
        default:
            // "==" would need a value read without a type, which no text is; a test that
            // cannot be read is refused rather than guessed.
            return nullptr;
    }

    tokens.skip();
    bool caseSensitive = false, exactSpacing = false;

    if (tokens.acceptToken (VS::underscore))
        caseSensitive = true;
    else if (tokens.acceptToken (VS::minus))
        exactSpacing = true;

    juce::String text;
    const auto kind = tokens.next (text);

    if (kind == VS::quotedString)
        text = unquote (text);
    else if (kind != VS::identifier)
        return nullptr;

    return makeColumnTextSearchQuery (column, lube::TextSearch (text, mode, caseSensitive, exactSpacing));
}

std::unique_ptr<Query> parseQueryText (const juce::String& text)
{
    lube::StringTextSource source (text);
    lube::TokenStream tokens (source, getQueryScanner());
    QueryParser parser;
    return parser.parse (tokens);
}

} // namespace stuff
