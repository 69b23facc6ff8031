#include "stuff/FilteredRows.h"

namespace stuff
{

FilteredRows::FilteredRows (const core::Ref<Rows>& sourceRows)
    : RowsView (sourceRows), filter (lube::Index (sourceRows->getSize()))
{
}

FilteredRows::~FilteredRows() = default;

int FilteredRows::getSize() const { return static_cast<int> (filter.getCount()); }

Row* FilteredRows::getRow (int position) const
{
    if (position < 0 || position >= getSize())
        return nullptr;

    const auto sourcePosition = filter.toSourcePosition (lube::Index (position));
    return sourcePosition.isValid() && sourcePosition.getValue() < source->getSize()
               ? source->getRow (static_cast<int> (sourcePosition.getValue()))
               : nullptr;
}

lube::Index FilteredRows::getIndex (lube::Id id) const
{
    const auto sourcePosition = source->getIndex (id);
    return sourcePosition.isValid() ? filter.toFilteredPosition (sourcePosition) : lube::Index();
}

void FilteredRows::fromRootSelection (const lube::IndexSelection& rootPositions, lube::IndexSelection& out) const
{
    lube::IndexSelection sourcePositions;
    source->fromRootSelection (rootPositions, sourcePositions);

    out.clear();
    out.setSize (lube::Index (getSize()));

    for (std::int64_t k = 0; k < sourcePositions.getCount(); ++k)
    {
        const auto s = sourcePositions.getSelected (lube::Index (k));

        if (s.getValue() < filter.getSize().getValue() && ! filter.isFiltered (s))
            out.select (filter.toFilteredPosition (s));
    }
}

void FilteredRows::toRootSelection (const lube::IndexSelection& ownPositions, lube::IndexSelection& out) const
{
    const auto size = static_cast<std::int64_t> (getSize());
    const auto count = ownPositions.getCount();
    lube::IndexSelection sourcePositions (lube::Index (source->getSize()));

    if (count == size || count > size / 2)
    {
        // Everything kept, then without the positions that are not selected.
        sourcePositions = lube::IndexSelection (filter);
        sourcePositions.setSize (lube::Index (source->getSize()));

        if (count != size)
            for (std::int64_t p = 0; p < size; ++p)
                if (! ownPositions.contains (lube::Index (p)))
                    sourcePositions.deselect (filter.toSourcePosition (lube::Index (p)));
    }
    else
    {
        for (std::int64_t k = 0; k < count; ++k)
        {
            const auto p = ownPositions.getSelected (lube::Index (k));

            if (p.getValue() < size)
                sourcePositions.select (filter.toSourcePosition (p));
        }
    }

    source->toRootSelection (sourcePositions, out);
}

} // namespace stuff
