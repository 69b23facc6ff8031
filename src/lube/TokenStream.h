#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"
#include "lube/Scanner.h"
#include "lube/TextSource.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <deque>
#include <utility>

namespace lube
{

/** The shared position of a token stream: the scanner and source it reads (neither owned; the
    source must outlive the stream) and the tokens scanned ahead but not yet taken. */
class TokenStreamInternals : public core::RefCounted
{
public:
    TokenStreamInternals (TextSource& textSource, const Scanner& tokenScanner) noexcept
        : scanner (&tokenScanner), source (&textSource)
    {
    }

    const Scanner* scanner;
    TextSource* source;
    std::deque<std::pair<std::int32_t, juce::String>> lookAhead;
};

/** The tokens of a text with look-ahead, as value parsers read them: peek to decide, next to
    take a token's text, acceptToken to consume punctuation. Kind -1 is the end of the text and
    -2 an unreadable rest (a syntax error). Copies share one position.

    Single-threaded: a stream belongs to the parse that created it. */
class TokenStream
{
public:
    TokenStream (TextSource& source, const Scanner& scanner);

    /** Kind of the n-th token ahead (1 is the next one); scans as far as needed, consumes
        nothing. */
    std::int32_t peek (int n = 1);

    /** Takes the next token. */
    std::int32_t next (juce::String& text);

    /** Takes the next token and drops its text. */
    std::int32_t skip();

    /** Takes the next token only when it has the given kind. */
    bool acceptToken (std::int32_t kind);

private:
    core::Ref<TokenStreamInternals> internals;
};

} // namespace lube
