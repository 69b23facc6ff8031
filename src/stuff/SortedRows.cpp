#include "stuff/SortedRows.h"

#include "stuff/Row.h"

#include "lube/types/IndexSelection.h"

#include <algorithm>

namespace stuff
{

void SortOrder::clear()
{
    order.clear();
    inverse.clear();
}

void SortOrder::reset (int n)
{
    order.resize (static_cast<std::size_t> (std::max (0, n)));
    inverse.resize (order.size());

    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = inverse[i] = lube::Index (static_cast<std::int64_t> (i));
}

lube::Index SortOrder::toSource (int viewPosition) const
{
    return viewPosition >= 0 && viewPosition < size() ? order[static_cast<std::size_t> (viewPosition)] : lube::Index();
}

lube::Index SortOrder::toView (int sourcePosition) const
{
    return sourcePosition >= 0 && sourcePosition < static_cast<int> (inverse.size()) ? inverse[static_cast<std::size_t> (sourcePosition)]
                                                                                      : lube::Index();
}

void SortOrder::rebuildInverse()
{
    inverse.assign (order.size(), lube::Index());

    for (std::size_t p = 0; p < order.size(); ++p)
    {
        const auto s = order[p].getValue();

        if (s >= 0 && s < static_cast<std::int64_t> (inverse.size()))
            inverse[static_cast<std::size_t> (s)] = lube::Index (static_cast<std::int64_t> (p));
    }
}

//==============================================================================
FastRowAccess::FastRowAccess (Rows& rows)
{
    rowPointers.reserve (static_cast<std::size_t> (std::max (0, rows.getSize())));

    for (int i = 0; i < rows.getSize(); ++i)
        rowPointers.push_back (rows.getRow (i));
}

bool RowComparator::operator() (lube::Index a, lube::Index b) const
{
    const auto* rowA = access->getRow (static_cast<std::size_t> (a.getValue()));
    const auto* rowB = access->getRow (static_cast<std::size_t> (b.getValue()));

    // A missing row sorts first, whichever the direction, so the order stays strict.
    if (rowA == nullptr || rowB == nullptr)
        return rowA == nullptr && rowB != nullptr;

    const auto& valueA = rowA->getValue (column);
    const auto& valueB = rowB->getValue (column);
    return ascending ? valueA < valueB : valueB < valueA;
}

RowComparator makeRowComparator (lube::Id column, Rows& rows, bool ascending)
{
    return { column, ascending, new FastRowAccess (rows) };
}

void sortRowsWith (SortOrder& sortOrder, const RowComparator& comparator)
{
    // std::sort is the introspective sort: quick-sort partitions, heap sort when the depth runs
    // out, insertion sort for small pieces; equal values end in no given order.
    std::sort (sortOrder.order.begin(), sortOrder.order.end(), comparator);
    sortOrder.rebuildInverse();
}

//==============================================================================
SortedRows::SortedRows (const core::Ref<Rows>& sourceRows, SortOrder* order) : RowsView (sourceRows), sortOrder (order)
{
    jassert (sortOrder != nullptr);
    sortOrder->clear();
    sortOrder->reset (sourceRows->getSize());
}

SortedRows::~SortedRows() = default;

Row* SortedRows::getRow (int position) const
{
    const auto s = sortOrder->toSource (position);
    return s.isValid() ? source->getRow (static_cast<int> (s.getValue())) : nullptr;
}

lube::Index SortedRows::getIndex (lube::Id id) const
{
    const auto s = source->getIndex (id);
    return s.isValid() ? sortOrder->toView (static_cast<int> (s.getValue())) : lube::Index();
}

void SortedRows::fromRootSelection (const lube::IndexSelection& rootPositions, lube::IndexSelection& out) const
{
    lube::IndexSelection sourcePositions;
    source->fromRootSelection (rootPositions, sourcePositions);

    out.clear();
    out.setSize (lube::Index (source->getSize()));

    for (std::int64_t k = 0; k < sourcePositions.getCount(); ++k)
    {
        const auto v = sortOrder->toView (static_cast<int> (sourcePositions.getSelected (lube::Index (k)).getValue()));

        if (v.isValid())
            out.select (v);
    }
}

void SortedRows::toRootSelection (const lube::IndexSelection& ownPositions, lube::IndexSelection& out) const
{
    const auto size = static_cast<std::int64_t> (getSize());
    const auto count = ownPositions.getCount();
    lube::IndexSelection sourcePositions { lube::Index (size) };

    if (count == size || count > size / 2)
    {
        sourcePositions.selectAll();

        if (count != size)
            for (std::int64_t p = 0; p < size; ++p)
                if (! ownPositions.contains (lube::Index (p)))
                    if (const auto s = sortOrder->toSource (static_cast<int> (p)); s.isValid())
                        sourcePositions.deselect (s);
    }
    else
    {
        for (std::int64_t k = 0; k < count; ++k)
            if (const auto s = sortOrder->toSource (static_cast<int> (ownPositions.getSelected (lube::Index (k)).getValue())); s.isValid())
                sourcePositions.select (s);
    }

    source->toRootSelection (sourcePositions, out);
}

} // namespace stuff
