#pragma once

#include "stuff/FilteredRows.h"
#include "stuff/Row.h"

#include <vector>

namespace stuff
{

/** Tests every row of the source in order (test (row, position)): the positions of the rows the test refuses (and of
    missing rows) become excluded ranges of the view's filter, one range per run of refused
    positions, and the ids of the rows it keeps become the filter's id list, in source order.
    The output of the rows filters that test row by row; the view must be fresh over source. */
template <class Test>
void keepRowsThat (Rows& source, FilteredRows& view, Test&& test)
{
    const auto size = source.getSize();
    std::vector<lube::Id> ids;
    auto& filter = view.getFilter();
    int refusedFrom = -1;

    for (int position = 0; position < size; ++position)
    {
        auto* row = source.getRow (position);

        if (row != nullptr && test (*row, position))
        {
            ids.push_back (row->getId());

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

} // namespace stuff
