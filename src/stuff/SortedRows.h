#pragma once

#include "stuff/RowsView.h"

#include "lube/Index.h"

#include <string>
#include <vector>

namespace stuff
{

/** A permutation of positions: order maps view positions to source positions, inverse the
    other way. */
class SortOrder
{
public:
    void clear();
    /** The identity over n positions. */
    void reset (int n);
    int size() const noexcept { return static_cast<int> (order.size()); }
    lube::Index toSource (int viewPosition) const;
    lube::Index toView (int sourcePosition) const;
    void rebuildInverse();

    std::vector<lube::Index> order;
    std::vector<lube::Index> inverse;
};

/** The value of one column at every position of a set, read once for the duration of one sort
    (n look-ups instead of two per comparison). When every value is of one plain number or text
    type whose order is known, the sort keys are taken out of the values once (the number, or
    the text's characters, upper-cased for the case-insensitive text), which orders exactly as
    the values' own comparison but without a call through the type per comparison. The values
    are borrowed: the set holds its rows, and they hold their values, meanwhile. */
class FastRowAccess : public core::RefCounted
{
public:
    FastRowAccess (Rows& rows, lube::Id column);

    /** Null for a position without a row. */
    const lube::Value* getValue (std::size_t position) const { return position < values.size() ? values[position] : nullptr; }

    /** Whether the value at a orders before the value at b; a missing row first. */
    bool isBefore (std::size_t a, std::size_t b) const;

    /** With keys taken: sorts the positions by them next to each other (no look-up through the
        position per comparison) and answers true; false leaves the order to a comparator. */
    bool sortByKeys (std::vector<lube::Index>& order, bool ascending) const;

    /** Types outside the lube library (a tempo, a rating) whose values order as plain numbers
        of their payload: registered once at start-up, on the message thread. */
    static void orderAsNumbers (const lube::Type& type);

private:
    enum class Keys
    {
        values,
        reals,
        integers,
        texts
    };

    void takeKeys();

    std::vector<const lube::Value*> values;
    Keys keys = Keys::values;
    std::vector<double> reals;
    std::vector<std::int64_t> integers;
    std::vector<std::u32string> texts;
};

/** Orders source positions by one column's values; copies share the row access. */
struct RowComparator
{
    lube::Id column;
    bool ascending = true;
    core::Ref<FastRowAccess> access;

    bool operator() (lube::Index a, lube::Index b) const;
};

RowComparator makeRowComparator (lube::Id column, Rows& rows, bool ascending);

/** Sorts the order with the comparator (unstable: equal values end in no given order) and
    rebuilds the inverse. */
void sortRowsWith (SortOrder& sortOrder, const RowComparator& comparator);

/** Every source row, through a permutation that it does not own: the sort filter that made the
    view keeps the order for as long as the view exists. */
class SortedRows : public RowsView
{
public:
    /** Resets the order to the identity over the source. */
    SortedRows (const core::Ref<Rows>& source, SortOrder* order);
    ~SortedRows() override;

    int getSize() const override { return source->getSize(); }
    Row* getRow (int position) const override;
    lube::Index getIndex (lube::Id id) const override;
    void fromRootSelection (const lube::IndexSelection& rootPositions, lube::IndexSelection& out) const override;
    void toRootSelection (const lube::IndexSelection& ownPositions, lube::IndexSelection& out) const override;

private:
    SortOrder* sortOrder;
};

} // namespace stuff
