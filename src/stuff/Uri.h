#pragma once

#include "stuff/Path.h"
#include "stuff/PercentEncoding.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRoot.h"

#include "lube/Interfaces.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace stuff
{

/** The address of something that can be browsed: a node of a repository tree and, through an
    optional query, a selection of its rows. Views, commands, drags and loaders pass addresses
    instead of object pointers and resolve them only when they act.

    Text form: scheme "://" authority path ["?" query], for example "database-tracks:///Music".
    The authority and the path segments are percent-encoded; the collection's authority is a
    file path, so its slashes travel as "%2F". Build an address from a RepositoryRoot and a
    Path rather than by joining texts.

    Address texts arrive from outside (settings, column profiles, drags, the tablet), so the
    text constructor checks strictly: a character outside the accepted ASCII set gives the empty
    address, a bad path an address whose path is invalid, a query the language rejects an
    address whose query is neither printed nor copied.

    A value: each copy owns its strings and its own clone of the query. Values hold it through
    lube::ObjectValType. One thread at a time. */
class Uri : public lube::Serializable, public lube::ClonableObject
{
public:
    /** The empty address: no scheme, the empty relative path, no query. */
    Uri();
    /** Parsed from the text; parts after a failing step keep their defaults. */
    explicit Uri (const juce::String& text);
    /** A copy of an empty address is empty; a query is copied only when it is valid. */
    Uri (const Uri& other);
    /** The other's root and path (even when it is empty) with a clone of the query. */
    Uri (const Uri& other, const Query& query);
    explicit Uri (const RepositoryRoot& root);
    Uri (const RepositoryRoot& root, const Path& path);
    Uri (const RepositoryRoot& root, const Path& path, const Query& query);
    Uri& operator= (const Uri& other);
    ~Uri() override;

    bool isEmpty() const noexcept { return root.scheme.isEmpty(); }
    bool isNotEmpty() const noexcept { return root.scheme.isNotEmpty(); }

    const juce::String& getScheme() const noexcept { return root.scheme; }
    const juce::String& getAuthority() const noexcept { return root.authority; }
    const RepositoryRoot& getRoot() const noexcept { return root; }
    const Path& getPath() const noexcept { return path; }
    /** The query, valid or not, or null. */
    const Query* getQuery() const noexcept { return query.get(); }

    /** A scheme and a valid path. */
    bool isValid() const;
    /** A valid query is present. */
    bool hasQuery() const;
    /** isValid and hasQuery: the address names a selection of rows. */
    bool isValidWithQuery() const { return isValid() && hasQuery(); }

    /** "null://" for the empty address. */
    juce::String toString() const;

    /** Scheme, authority and path are equal (case-sensitive); queries are not compared. */
    bool operator== (const Uri& other) const;
    bool operator!= (const Uri& other) const { return ! operator== (other); }

    /** Same scheme, the same authority when compareAuthority is set, and the other's path is the
        empty relative path or begins this one's (anchors are not compared). */
    bool isWithin (const Uri& other, bool compareAuthority) const;

    /** This address with another authority (its valid query cloned). */
    Uri withAuthority (const juce::String& authority) const;
    Uri withoutAuthority() const { return withAuthority ({}); }

    Uri* clone() const override { return new Uri (*this); }

    /** Writes the text form. Addresses are read with the text constructor; reading one back
        through the serialisable interface is refused. */
    juce::String serialize() const override { return toString(); }
    bool deserialize (lube::TokenStream&) override { return false; }

    /** "Uri". */
    const juce::String& getClassName() const override;

private:
    void parse (const juce::String& text);
    void copyValidQueryOf (const Uri& other);

    RepositoryRoot root;
    Path path;
    std::unique_ptr<Query> query;
};

/** A letter followed by letters, digits, "_" or "-". */
bool isValidScheme (const juce::String& scheme);

} // namespace stuff
