#pragma once

#include "stuff/Query.h"

#include "lube/Scanner.h"
#include "lube/TokenStream.h"

#include <memory>

namespace stuff
{

/** The query language's own tokens, numbered on from the value scanner's. */
enum QueryTokens : std::int32_t
{
    openParenthesis = 61,
    closeParenthesis = 62,
    openDoubleBrace = 63,
    closeDoubleBrace = 64,
    openDoubleBracket = 65,
    closeDoubleBracket = 66,
    exclamation = 67,
    ampersand = 68,
    bar = 69,
    colon = 70,
    caret = 71,
    tilde = 72,
    dollar = 73,
    inKeyword = 74,
    outKeyword = 75,
    allKeyword = 76,
    noneKeyword = 77
};

/** The value scanner with the query's tokens added. Keeps no state per parse, so parses on
    any threads share it. */
class QueryScanner : public lube::ValueScanner
{
public:
    QueryScanner();

    /** Tokenises three fixed samples and compares them with what they must give. */
    bool selfCheck() const;
};

/** The program's query scanner, made on first use (thread-safe). */
const QueryScanner& getQueryScanner();

/** Reads one query from the tokens: "none", "all", or "|" of "&" of terms, where a term is
    "# in" an index selection, "@ in" an id selection, a column name with a text search, or a
    parenthesised query. Tokens after the first complete query are ignored. Null when the text
    forms no query, or nests deeper than maxDepth parentheses and operators. */
class QueryParser
{
public:
    static constexpr int maxDepth = 256;
    /** The longest query text read, in characters: the address of every row of a large
        collection fits (about 7 characters per id), a text that would only cost memory does not. */
    static constexpr int maxTextLength = 16 * 1024 * 1024;

    std::unique_ptr<Query> parse (lube::TokenStream& tokens);

    /** Why the last parse was refused beyond the grammar (nesting, sizes); empty otherwise. */
    const juce::String& getRefusal() const noexcept { return refusal; }

private:
    std::unique_ptr<Query> readQuery (lube::TokenStream& tokens);
    std::unique_ptr<Query> readOr (lube::TokenStream& tokens);
    std::unique_ptr<Query> readAnd (lube::TokenStream& tokens);
    std::unique_ptr<Query> readTerm (lube::TokenStream& tokens);
    std::unique_ptr<Query> readColumnTest (lube::TokenStream& tokens, const juce::String& column);

    bool deeper();

    int depth = 0;
    juce::String refusal;
};

/** Reads a query text (the part of an address after "?", decoded); null when it forms none.
    The text comes from outside (settings, drags, the tablet): it is read in time linear in its
    length, with bounded length and depth; a text refused for either gets the reason in
    refusal, when given. */
std::unique_ptr<Query> parseQueryText (const juce::String& text, juce::String* refusal = nullptr);

} // namespace stuff
