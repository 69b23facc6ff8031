#pragma once

#include "core/Clonable.h"
#include "lube/Interfaces.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace lube
{
class IdSelection;
class IndexFilter;
class IndexSelection;
class TextSearch;
class Value;
class ValueCriterion;
} // namespace lube

namespace stuff
{

class Row;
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

/** Every row: "all". */
class AllQuery : public Query
{
public:
    AllQuery* clone() const override { return new AllQuery(); }
    const juce::String& getClassName() const override;

protected:
    void apply (Rows* rows, lube::IndexFilter& filter) const override;
    void toText (juce::String& text) const override { text = "all"; }
};

/** No row; written as the empty text. */
class NoneQuery : public Query
{
public:
    NoneQuery* clone() const override { return new NoneQuery(); }
    const juce::String& getClassName() const override;

protected:
    void apply (Rows* rows, lube::IndexFilter& filter) const override;
    void toText (juce::String& text) const override { text.clear(); }
};

/** Stands for every query that is not valid: selects no row. */
class InvalidQuery : public NoneQuery
{
public:
    InvalidQuery* clone() const override { return new InvalidQuery(); }
    const juce::String& getClassName() const override;

protected:
    bool checkValid() const override { return false; }
};

/** The program's one invalid query; never changed, so any thread may use it. */
const Query& getInvalidQuery();

/** The rows whose ids are selected, in the rows' own order: "@ in @{ @12, @15 }". */
class IdSelectionQuery : public Query
{
public:
    explicit IdSelectionQuery (const lube::IdSelection& ids);
    IdSelectionQuery (const IdSelectionQuery& other);
    ~IdSelectionQuery() override;

    IdSelectionQuery* clone() const override { return new IdSelectionQuery (*this); }
    const lube::IdSelection& getIds() const noexcept { return *ids; }
    const juce::String& getClassName() const override;

protected:
    void apply (Rows* rows, lube::IndexFilter& filter) const override;
    void toText (juce::String& text) const override;

private:
    std::unique_ptr<lube::IdSelection> ids;
};

/** Exactly the selected positions, with the selection's size: "# in #{ n = 10; { [ 0, 2 ] } }". */
class IndexSelectionQuery : public Query
{
public:
    explicit IndexSelectionQuery (const lube::IndexSelection& positions);
    IndexSelectionQuery (const IndexSelectionQuery& other);
    ~IndexSelectionQuery() override;

    IndexSelectionQuery* clone() const override { return new IndexSelectionQuery (*this); }
    const lube::IndexSelection& getPositions() const noexcept { return *positions; }
    const juce::String& getClassName() const override;

protected:
    void apply (Rows* rows, lube::IndexFilter& filter) const override;
    void toText (juce::String& text) const override;

private:
    std::unique_ptr<lube::IndexSelection> positions;
};

namespace ComposedQuery
{

/** A query made of others, which it owns and clones with itself. */
class Operator : public Query
{
public:
    virtual int getArity() const = 0;
};

/** Two operands joined by an operator character; written fully parenthesised. */
class BinaryOperator : public Operator
{
public:
    BinaryOperator (std::unique_ptr<Query> left, char operatorCharacter, std::unique_ptr<Query> right);
    BinaryOperator (const BinaryOperator& other);
    ~BinaryOperator() override;

    int getArity() const override { return 2; }
    const Query* getLeft() const noexcept { return left.get(); }
    const Query* getRight() const noexcept { return right.get(); }
    char getOperatorCharacter() const noexcept { return character; }

protected:
    void toText (juce::String& text) const override;

    /** Each operand selects on its own copy of the filter as it was on entry; the first copy
        is the filter itself, the second is answered. */
    lube::IndexFilter selectBoth (Rows* rows, lube::IndexFilter& filter) const;

private:
    char character;
    std::unique_ptr<Query> left, right;
};

/** Keeps what both operands keep. */
class AndOperator : public BinaryOperator
{
public:
    AndOperator (std::unique_ptr<Query> left, std::unique_ptr<Query> right);
    AndOperator* clone() const override { return new AndOperator (*this); }
    const juce::String& getClassName() const override;

protected:
    void apply (Rows* rows, lube::IndexFilter& filter) const override;
};

/** Keeps what either operand keeps. */
class OrOperator : public BinaryOperator
{
public:
    OrOperator (std::unique_ptr<Query> left, std::unique_ptr<Query> right);
    OrOperator* clone() const override { return new OrOperator (*this); }
    const juce::String& getClassName() const override;

protected:
    void apply (Rows* rows, lube::IndexFilter& filter) const override;
};

/** Chooses the columns a column test looks at. Written as text; never read back. */
class ColumnsSelector : public core::Clonable<ColumnsSelector>, public lube::Serializable
{
public:
    /** The output covers the rows' column positions; the chosen ones are selected. */
    virtual void selectColumns (Rows& rows, lube::IndexSelection& out) const = 0;
    bool deserialize (lube::TokenStream&) override { return false; }
};

/** The columns whose property's registered name is one of the names (exact comparison). */
class NamedColumnsSelector : public ColumnsSelector
{
public:
    explicit NamedColumnsSelector (const juce::StringArray& names);
    NamedColumnsSelector* clone() const override { return new NamedColumnsSelector (*this); }
    void selectColumns (Rows& rows, lube::IndexSelection& out) const override;
    /** The names joined by ", ". */
    juce::String serialize() const override { return names.joinIntoString (", "); }
    const juce::StringArray& getNames() const noexcept { return names; }

private:
    juce::StringArray names;
};

/** Keeps the rows whose values in the chosen columns meet the criterion; no chosen column
    keeps no row. */
class ColumnValuesQuery : public Query
{
public:
    ColumnValuesQuery (std::unique_ptr<ColumnsSelector> selector, std::unique_ptr<lube::ValueCriterion> criterion);
    ColumnValuesQuery (const ColumnValuesQuery& other);
    ~ColumnValuesQuery() override;

    const ColumnsSelector& getSelector() const noexcept { return *selector; }
    const lube::ValueCriterion& getCriterion() const noexcept { return *criterion; }

    virtual bool matches (Row* row, const lube::IndexSelection& columns, int count) const = 0;

protected:
    void apply (Rows* rows, lube::IndexFilter& filter) const override;
    void toText (juce::String& text) const override;

private:
    std::unique_ptr<ColumnsSelector> selector;
    std::unique_ptr<lube::ValueCriterion> criterion;
};

/** Some chosen column meets the criterion.

    A text search looks through the texts the rows keep for searches (KeptTexts, the spotlight's
    too): a row's text is the display text of its value, its case and accents folded unless the
    search is case-sensitive, runs of white space folded unless it keeps exact spacing; values
    of types that take no part in searches never match. A root set keeps those texts from one
    search to the next; a view's are read for the one search. */
class AnyColumnValuesQuery : public ColumnValuesQuery
{
public:
    using ColumnValuesQuery::ColumnValuesQuery;
    AnyColumnValuesQuery* clone() const override { return new AnyColumnValuesQuery (*this); }
    bool matches (Row* row, const lube::IndexSelection& columns, int count) const override;
    const juce::String& getClassName() const override;

protected:
    void apply (Rows* rows, lube::IndexFilter& filter) const override;

private:
    void applyTextSearch (Rows& rows, const lube::TextSearch& search, lube::IndexFilter& filter) const;
};

} // namespace ComposedQuery

std::unique_ptr<Query> makeAndOperator (std::unique_ptr<Query> left, std::unique_ptr<Query> right);
std::unique_ptr<Query> makeOrOperator (std::unique_ptr<Query> left, std::unique_ptr<Query> right);
/** The one named column equals the value. */
std::unique_ptr<Query> makeColumnEqualsQuery (const juce::String& columnName, const lube::Value& value);
/** The one named column's text meets the search. */
std::unique_ptr<Query> makeColumnTextSearchQuery (const juce::String& columnName, const lube::TextSearch& search);

/** Holds a query built in code, or none (then it is not valid). */
class BuiltQuery : public Query
{
public:
    BuiltQuery();
    BuiltQuery (const BuiltQuery& other);
    ~BuiltQuery() override;

    BuiltQuery* clone() const override { return new BuiltQuery (*this); }

    void setQuery (std::unique_ptr<Query> query);
    void clearQuery() { held.reset(); }
    const Query* getQuery() const noexcept { return held.get(); }
    const juce::String& getClassName() const override;

protected:
    bool checkValid() const override { return held != nullptr && held->isValid(); }
    void apply (Rows* rows, lube::IndexFilter& filter) const override;
    void toText (juce::String& text) const override;

private:
    std::unique_ptr<Query> held;
};

/** A query read from its text by the query language. It keeps the text exactly as given and
    writes it back as it is; a text that does not read makes a query that selects no row and
    that an address does not print. Setting the same text again reads nothing. */
class ParsedQuery : public Query
{
public:
    explicit ParsedQuery (const juce::String& text);
    ParsedQuery (const ParsedQuery& other);
    ~ParsedQuery() override;

    ParsedQuery* clone() const override { return new ParsedQuery (*this); }

    /** Replaces the text and reads it; the same text again does nothing. */
    void setText (const juce::String& text);
    const juce::String& getText() const noexcept { return source; }
    /** The tree read from the text, or null. */
    const Query* getBuiltQuery() const noexcept { return built.getQuery(); }
    /** How often a text was read: once per new text. */
    int getParseCount() const noexcept { return parseCount; }
    /** Why the text was refused beyond the grammar (too long, too deep); empty otherwise. */
    const juce::String& getRefusal() const noexcept { return refusal; }

    /** "ParsedQuery". */
    const juce::String& getClassName() const override;

protected:
    bool checkValid() const override { return built.isValid(); }
    void apply (Rows* rows, lube::IndexFilter& filter) const override;
    void toText (juce::String& text) const override { text = source; }

private:
    juce::String source;
    BuiltQuery built;
    int parseCount = 0;
    juce::String refusal;
};

} // namespace stuff
