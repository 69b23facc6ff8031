#include "lube/TokenStream.h"

namespace lube
{

TokenStream::TokenStream (TextSource& source, const Scanner& scanner)
    : internals (new TokenStreamInternals (source, scanner))
{
}

std::int32_t TokenStream::peek (int n)
{
    jassert (n >= 1);
    n = juce::jmax (n, 1);
    auto& lookAhead = internals->lookAhead;

    while (static_cast<int> (lookAhead.size()) < n)
    {
        juce::String text;
        const auto kind = internals->scanner->nextToken (*internals->source, text);
        lookAhead.emplace_back (kind, std::move (text));
    }

    return lookAhead[static_cast<size_t> (n - 1)].first;
}

std::int32_t TokenStream::next (juce::String& text)
{
    auto& lookAhead = internals->lookAhead;

    if (lookAhead.empty())
        return internals->scanner->nextToken (*internals->source, text);

    auto [kind, tokenText] = std::move (lookAhead.front());
    lookAhead.pop_front();
    text = std::move (tokenText);
    return kind;
}

std::int32_t TokenStream::skip()
{
    juce::String ignored;
    return next (ignored);
}

bool TokenStream::acceptToken (std::int32_t kind)
{
    if (peek (1) != kind)
        return false;

    skip();
    return true;
}

} // namespace lube
