#include "lube/types/IdentifierTypes.h"

#include "lube/Scanner.h"
#include "lube/TokenStream.h"

#include <charconv>
#include <string>
#include <type_traits>

namespace lube
{

namespace
{
// An integer token's text as a number of type N; false when it does not fit (a negative text
// never fits an unsigned N).
template <class N>
bool parseInteger (const juce::String& text, N& number)
{
    const auto utf8 = text.toStdString();
    const auto* first = utf8.data();
    const auto* last = first + utf8.size();

    if constexpr (std::is_unsigned_v<N>)
        if (first != last && *first == '-')
            return false;

    N parsed {};
    const auto [end, error] = std::from_chars (first, last, parsed);

    if (error != std::errc() || end != last)
        return false;

    number = parsed;
    return true;
}

// The marker token, then an integer token that fits N. The marker is consumed once seen, the
// integer token once seen, also when its number does not fit.
template <class N>
bool readMarkedInteger (TokenStream& tokens, std::int32_t marker, N& number)
{
    if (! tokens.acceptToken (marker) || tokens.peek() != ValueScanner::integer)
        return false;

    juce::String text;
    tokens.next (text);
    return parseInteger (text, number);
}
} // namespace

const IndexType& IndexType::getInstance()
{
    static const IndexType instance;
    return instance;
}

juce::String IndexType::serialize (const ValueData& data) const
{
    return "#" + juce::String (data.get<std::int64_t>());
}

bool IndexType::deserialize (ValueData& data, TokenStream& tokens) const
{
    std::int64_t number = 0;

    if (! readMarkedInteger (tokens, ValueScanner::hash, number))
        return false;

    data.set<std::int64_t> (number);
    return true;
}

//==============================================================================
const IdType& IdType::getInstance()
{
    static const IdType instance;
    return instance;
}

juce::String IdType::serialize (const ValueData& data) const
{
    return "@" + juce::String (data.get<std::uint64_t>());
}

bool IdType::deserialize (ValueData& data, TokenStream& tokens) const
{
    Id id;

    if (! readId (tokens, id))
        return false;

    data.set<std::uint64_t> (id.getValue());
    return true;
}

bool IdType::readId (TokenStream& tokens, Id& id)
{
    std::uint64_t number = 0;

    if (! readMarkedInteger (tokens, ValueScanner::at, number))
        return false;

    id = Id (number);
    return true;
}

} // namespace lube
