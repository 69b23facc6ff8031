#pragma once

#include <juce_core/juce_core.h>

#include <compare>

namespace stuff
{

/** The head of an address: the scheme, which names the kind of repository ("database-tracks"),
    and the authority, which names one repository of that kind (a collection file's path).
    Repositories are registered under it. Ordered by scheme, then authority. */
struct RepositoryRoot
{
    juce::String scheme;
    juce::String authority;

    bool operator== (const RepositoryRoot& other) const { return scheme == other.scheme && authority == other.authority; }

    std::strong_ordering operator<=> (const RepositoryRoot& other) const
    {
        if (const auto bySchemes = scheme.compare (other.scheme); bySchemes != 0)
            return bySchemes < 0 ? std::strong_ordering::less : std::strong_ordering::greater;

        const auto byAuthorities = authority.compare (other.authority);
        return byAuthorities == 0 ? std::strong_ordering::equal
                                  : (byAuthorities < 0 ? std::strong_ordering::less : std::strong_ordering::greater);
    }
};

} // namespace stuff
