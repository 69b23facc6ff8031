#pragma once

#include "stuff/RowsView.h"

#include "lube/Index.h"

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

/** The row of every position of a set, read once, for the duration of one sort. The row
    pointers are borrowed: the set holds its rows meanwhile. */
class FastRowAccess : public core::RefCounted
{
public:
    explicit FastRowAccess (Rows& rows);

    Row* getRow (std::size_t position) const { return position < rowPointers.size() ? rowPointers[position] : nullptr; }

private:
    std::vector<Row*> rowPointers;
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
