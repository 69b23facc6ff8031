#pragma once

#include "core/Clonable.h"
#include "lube/Interfaces.h"
#include "lube/Value.h"

#include <cstdint>
#include <string>

namespace lube
{

/** A test of whether a candidate text equals, begins with, contains or ends with a search text,
    with two switches: case-sensitive or not, and exact spacing or runs of white space counting
    as one blank (in both texts). An empty search text matches everything.

    Text form: the mode token (see modeToken), "_" for exact spacing, "-" for case sensitivity,
    then the search text in double quotes: *^-"The" is a case-sensitive begins-with search. A
    search with no mode writes no mode token and cannot be read back.

    Immutable in practice once built; matches may then run on several threads at once. */
class TextSearch : public Serializable
{
public:
    enum Mode : std::int32_t
    {
        noSearch = -1,
        equals = 0,
        beginsWith = 1,
        contains = 2,
        endsWith = 3
    };

    /** No search: empty text, mode -1, both switches off. */
    TextSearch();
    TextSearch (const juce::String& text, std::int32_t mode, bool caseSensitive, bool exactSpacing);
    TextSearch (const TextSearch& other);
    TextSearch& operator= (const TextSearch& other);

    const juce::String& getText() const noexcept { return text; }
    std::int32_t getMode() const noexcept { return mode; }
    bool isCaseSensitive() const noexcept { return caseSensitive; }
    bool hasExactSpacing() const noexcept { return exactSpacing; }

    bool matches (const juce::String& candidate) const;

    /** The code points of a text as a search with these flags compares them (runs of
        whitespace one space unless exactSpacing, folded case unless caseSensitive), at most
        limit of them. */
    static void fold (const juce::String& text, bool caseSensitive, bool exactSpacing, std::u32string& out,
                      std::size_t limit = std::u32string::npos);

    // The mode tokens: star-equals, star-caret, star-slash and star-dollar; empty for no search.
    static const char* modeToken (std::int32_t mode) noexcept;

    juce::String serialize() const override;
    /** Reads a mode token (else false, nothing consumed), the switch markers that follow, and
        the text as an identifier or a quoted string. A malformed text answers false with the
        search partly read. */
    bool deserialize (TokenStream& tokens) override;

private:
    /** Brings the search text into the form candidates are compared in. */
    void prepare();

    bool caseSensitive = false;
    bool exactSpacing = false;
    std::int32_t mode = noSearch;
    juce::String text;
    // The search text as compared: white-space runs folded unless exactSpacing, lower case unless
    // caseSensitive.
    std::u32string prepared;
};

/** A predicate over values, built by query operators and smart-playlist rules. Criteria cannot
    be read back from their text: deserialize answers false. */
class ValueCriterion : public core::Clonable<ValueCriterion>, public Serializable
{
public:
    virtual bool matches (const Value& value) const = 0;

    bool deserialize (TokenStream&) override { return false; }
};

/** Holds a value; matches a candidate of a comparable type that equals it. */
class EqualityValueCriterion : public ValueCriterion
{
public:
    explicit EqualityValueCriterion (const Value& value);

    EqualityValueCriterion* clone() const override;
    bool matches (const Value& candidate) const override;
    /** "==" and the value's text form in double quotes (quotes and backslashes escaped). */
    juce::String serialize() const override;

    const Value& getValue() const noexcept { return value; }

private:
    Value value;
};

/** Holds a text search; matches a candidate whose type is searchable and accepts the search. */
class TextSearchValueCriterion : public ValueCriterion
{
public:
    explicit TextSearchValueCriterion (const TextSearch& search);

    TextSearchValueCriterion* clone() const override;
    bool matches (const Value& candidate) const override;
    /** The search's own text form. */
    juce::String serialize() const override;

    const TextSearch& getSearch() const noexcept { return search; }

private:
    TextSearch search;
};

} // namespace lube
