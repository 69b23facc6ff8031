#pragma once

#include "core/Clonable.h"
#include "lube/Interfaces.h"

#include <juce_core/juce_core.h>

namespace lube
{
class IndexFilter;
}

namespace stuff
{

class Rows;

/** Chooses which rows of a set a view shows, by marking the positions it excludes in the
    view's filter. Queries are small immutable trees owned by exactly one holder (an address,
    an operator, a caller); a copy is a deep clone. Every query writes its text form, which the
    query language reads back; reading through the serialisable interface is refused.

    One thread at a time; queries are immutable once built. */
class Query : public core::Clonable<Query>, public lube::Serializable
{
public:
    ~Query() override;

    Query* clone() const override = 0;

    /** checkValid. */
    bool isValid() const { return checkValid(); }

    /** Sizes the filter to the rows, then marks the excluded positions: this query's when it is
        valid, every position otherwise. Nothing without rows. */
    void select (Rows* rows, lube::IndexFilter& filter) const;

    /** The text form when valid, the empty text otherwise. */
    juce::String serialize() const override;
    bool deserialize (lube::TokenStream&) override { return false; }

protected:
    virtual bool checkValid() const { return true; }
    /** Excludes the positions the query does not keep; positions excluded already stay so. */
    virtual void apply (Rows* rows, lube::IndexFilter& filter) const = 0;
    virtual void toText (juce::String& text) const = 0;
};

/** A query read from its text. It keeps the text exactly as given and writes it back as it is.
    Until the query language reads it, no text makes a valid query: such a query selects no row
    and an address does not print it. */
class ParsedQuery : public Query
{
public:
    explicit ParsedQuery (const juce::String& text);
    ParsedQuery (const ParsedQuery& other);
    ~ParsedQuery() override;

    ParsedQuery* clone() const override { return new ParsedQuery (*this); }

    /** Replaces the text and reads it again. */
    void setText (const juce::String& text);
    const juce::String& getText() const noexcept { return source; }

    /** "ParsedQuery". */
    const juce::String& getClassName() const override;

protected:
    bool checkValid() const override;
    void apply (Rows* rows, lube::IndexFilter& filter) const override;
    void toText (juce::String& text) const override { text = source; }

private:
    juce::String source;
};

} // namespace stuff
