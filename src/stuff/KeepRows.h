#pragma once

#include "stuff/FilteredRows.h"
#include "stuff/NodeRows.h"
#include "stuff/Row.h"

#include <optional>
#include <vector>

namespace stuff
{

/** The filter of a fresh view over a source of size rows: keptId (position) answers the id of
    the row kept at the position, or nothing for a refused or missing row. Refused positions
    become excluded ranges, one per run, and the kept ids the filter's id list, in order. */
template <class KeptId>
void keepPositions (int size, FilteredRows& view, KeptId&& keptId)
{
    std::vector<lube::Id> ids;
    auto& filter = view.getFilter();
    int refusedFrom = -1;

    for (int position = 0; position < size; ++position)
    {
        if (const std::optional<lube::Id> id = keptId (position))
        {
            ids.push_back (*id);

            if (refusedFrom >= 0)
            {
                filter.removeRange (lube::Index (refusedFrom), lube::Index (position - 1));
                refusedFrom = -1;
            }
        }
        else if (refusedFrom < 0)
        {
            refusedFrom = position;
        }
    }

    if (refusedFrom >= 0)
        filter.removeRange (lube::Index (refusedFrom), lube::Index (size - 1));

    filter.setIds (ids);
}

/** Tests every row of the source in order (test (row, position)): the positions of the rows the test refuses (and of
    missing rows) become excluded ranges of the view's filter, one range per run of refused
    positions, and the ids of the rows it keeps become the filter's id list, in source order.
    The output of the rows filters that test row by row; the view must be fresh over source. */
template <class Test>
void keepRowsThat (Rows& source, FilteredRows& view, Test&& test)
{
    keepPositions (source.getSize(), view, [&] (int position) -> std::optional<lube::Id> {
        auto* row = source.getRow (position);
        if (row != nullptr && test (*row, position))
            return row->getId();
        return std::nullopt;
    });
}

/** The same for a test of positions alone (a search over texts kept apart): rows of a root set
    are not read at all, their ids come from beside them. */
template <class Test>
void keepPositionsThat (Rows& source, FilteredRows& view, Test&& test)
{
    auto* root = dynamic_cast<NodeRows*> (&source);
    if (root == nullptr)
    {
        keepRowsThat (source, view, [&test] (const Row&, int position) { return test (position); });
        return;
    }

    // Every slot of a set without gaps holds a row.
    const auto& ids = root->getIdsInOrder();
    const auto size = source.getSize();

    if (static_cast<std::size_t> (size) != ids.size())
    {
        keepRowsThat (source, view, [&test] (const Row&, int position) { return test (position); });
        return;
    }

    keepPositions (size, view, [&] (int position) -> std::optional<lube::Id> {
        if (test (position))
            return lube::Id (ids[static_cast<std::size_t> (position)]);
        return std::nullopt;
    });
}

} // namespace stuff
