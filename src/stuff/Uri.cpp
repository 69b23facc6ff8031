#include "stuff/Uri.h"

namespace stuff
{

namespace
{

bool isAccepted (juce::juce_wchar c) noexcept
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;

    return c < 128 && c != 0 && std::strchr ("_-.!*'();:@&=+$,/?%#[]~\"", static_cast<int> (c)) != nullptr;
}

bool isAsciiLetter (juce::juce_wchar c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

bool isValidScheme (const juce::String& scheme)
{
    if (scheme.isEmpty() || ! isAsciiLetter (scheme[0]))
        return false;

    for (auto p = scheme.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (! (isAsciiLetter (c) || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    }

    return true;
}

//==============================================================================
Uri::Uri() = default;

Uri::Uri (const juce::String& text)
{
    parse (text);
}

Uri::Uri (const Uri& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), lube::Serializable(),
      lube::ClonableObject()
{
    if (other.isNotEmpty())
    {
        root = other.root;
        path = other.path;
        copyValidQueryOf (other);
    }
}

Uri::Uri (const Uri& other, const Query& newQuery)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), lube::Serializable(),
      lube::ClonableObject(), root (other.root), path (other.path), query (newQuery.clone())
{
}

Uri::Uri (const RepositoryRoot& repositoryRoot) : root (repositoryRoot)
{
}

Uri::Uri (const RepositoryRoot& repositoryRoot, const Path& nodePath) : root (repositoryRoot), path (nodePath)
{
}

Uri::Uri (const RepositoryRoot& repositoryRoot, const Path& nodePath, const Query& newQuery)
    : root (repositoryRoot), path (nodePath), query (newQuery.clone())
{
}

Uri& Uri::operator= (const Uri& other)
{
    if (this == &other)
        return *this;

    if (other.isNotEmpty())
    {
        root = other.root;
        path = other.path;
    }
    else
    {
        root = {};
        path = Path();
    }

    query.reset();
    copyValidQueryOf (other);
    return *this;
}

Uri::~Uri() = default;

void Uri::copyValidQueryOf (const Uri& other)
{
    if (other.query != nullptr && other.query->isValid())
        query.reset (other.query->clone());
}

const juce::String& Uri::getClassName() const
{
    static const juce::String name ("Uri");
    return name;
}

void Uri::parse (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (! isAccepted (p.getAndAdvance()))
            return;

    const auto length = text.length();
    const auto colon = text.indexOfChar (':');

    if (colon <= 0 || text.substring (colon + 1, colon + 3) != "//")
        return;

    juce::String scheme, authority;

    if (! decodeStrictly (text.substring (0, colon), scheme))
        return;

    auto position = colon + 3;

    if (position < length)
    {
        auto end = text.indexOfChar (position, '/');

        if (end < 0)
            end = text.indexOfChar (position, '?');

        if (end < 0)
            end = length;

        const auto candidate = text.substring (position, end);

        // A lone "~" is no authority: it starts a path from the home node. So does a raw "~"
        // that ends the authority: a home path follows an authority directly, and printing
        // writes every "~" of an authority escaped, so that the two read apart again.
        if (candidate == "~")
        {
        }
        else if (candidate.endsWithChar ('~'))
        {
            if (! decodeStrictly (candidate.dropLastCharacters (1), authority))
                return;

            position = end - 1;
        }
        else
        {
            if (! decodeStrictly (candidate, authority))
                return;

            position = end;
        }
    }

    if (! isValidScheme (scheme))
        return;

    root = { scheme, authority };

    if (position < length)
    {
        const auto questionMark = text.indexOfChar (position, '?');
        const auto pathEnd = questionMark >= 0 ? questionMark : length;

        if (! path.parse (text.substring (position, pathEnd)))
            return;

        position = questionMark >= 0 ? questionMark + 1 : length;
    }

    juce::String queryText;

    if (position < length && decodeStrictly (text.substring (position), queryText) && queryText.isNotEmpty())
        query = std::make_unique<ParsedQuery> (queryText);
}

bool Uri::isValid() const { return isNotEmpty() && path.isValid(); }

bool Uri::hasQuery() const { return query != nullptr && query->isValid(); }

juce::String Uri::toString() const
{
    if (isEmpty())
        return "null://";

    juce::String text;
    text << root.scheme << "://" << encode (root.authority).replace ("~", "%7E") << path.toString();

    if (hasQuery())
        text << "?" << encode (query->serialize());

    return text;
}

bool Uri::operator== (const Uri& other) const
{
    return root == other.root && path == other.path;
}

bool Uri::isWithin (const Uri& other, bool compareAuthority) const
{
    if (root.scheme != other.root.scheme)
        return false;

    if (compareAuthority && root.authority != other.root.authority)
        return false;

    return other.path.isEmptyRelative() || path.startsWith (other.path);
}

Uri Uri::withAuthority (const juce::String& authority) const
{
    if (authority == root.authority)
        return *this;

    Uri moved (RepositoryRoot { root.scheme, authority }, path);
    moved.copyValidQueryOf (*this);
    return moved;
}

} // namespace stuff
