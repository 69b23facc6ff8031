#include "stuff/CachedRows.h"

#include "stuff/FilteredRows.h"
#include "stuff/Row.h"

#include "lube/types/IndexSelection.h"

#include <algorithm>

namespace stuff
{

CachedRows::CachedRows (const core::Ref<Rows>& sourceRows) : RowsView (sourceRows)
{
    const auto n = sourceRows->getSize();
    auto* root = sourceRows->getRootRows();
    rootCount = root != nullptr ? root->getSize() : 0;

    if (root == nullptr)
        return;

    // Taken before any row is read: from here on no row read stops living before this.
    keeper = root->keepLeavingRows();
    rootPositions.reserve (static_cast<std::size_t> (n));
    rows.reserve (static_cast<std::size_t> (n));

    const auto keep = [this, root] (lube::Index r)
    {
        if (auto* row = r.isValid() ? root->getRow (static_cast<int> (r.getValue())) : nullptr)
        {
            rootPositions.push_back (r);
            rows.push_back (row);
        }
    };

    const auto* filtered = dynamic_cast<const FilteredRows*> (sourceRows.get());
    const auto* keptIds = filtered != nullptr && static_cast<int> (filtered->getFilter().getIds().size()) == n
                              ? &filtered->getFilter().getIds()
                              : nullptr;

    // A filtered view straight over the root: its kept source positions are root positions,
    // read run by run from the filter rather than looked up id by id.
    if (keptIds != nullptr && filtered->getSource().get() == static_cast<Rows*> (root)
        && filtered->getFilter().getSize().getValue() == rootCount)
    {
        const auto& filter = filtered->getFilter();
        std::int64_t kept = 0;
        std::int64_t next = 0;

        for (int k = 0; k <= filter.getNumFilteredRanges(); ++k)
        {
            lube::Index start (rootCount), length (0);
            if (k < filter.getNumFilteredRanges())
                filter.getFilteredRange (k, start, length);

            kept += std::max<std::int64_t> (0, start.getValue() - next);
            next = std::max (next, start.getValue() + length.getValue());
        }

        if (kept == n)
        {
            next = 0;
            for (int k = 0; k <= filter.getNumFilteredRanges(); ++k)
            {
                lube::Index start (rootCount), length (0);
                if (k < filter.getNumFilteredRanges())
                    filter.getFilteredRange (k, start, length);

                for (; next < start.getValue(); ++next)
                    keep (lube::Index (next));
                next = std::max (next, start.getValue() + length.getValue());
            }
            return;
        }
    }

    lube::IndexSelection one { lube::Index (n) }, inRoot;

    for (int i = 0; i < n; ++i)
    {
        if (keptIds != nullptr)
        {
            keep (root->getIndex ((*keptIds)[static_cast<std::size_t> (i)]));
            continue;
        }

        // Each position converted in the same two selections: one made and freed per row cost
        // more than the conversion.
        one.clear();
        one.setSize (lube::Index (n));
        one.select (lube::Index (i));
        sourceRows->toRootSelection (one, inRoot);
        keep (inRoot.getFirst());
    }
}

CachedRows::~CachedRows() = default;

Row* CachedRows::getRow (int position) const
{
    return position >= 0 && position < getSize() ? rows[static_cast<std::size_t> (position)] : nullptr;
}

lube::Index CachedRows::getIndex (lube::Id id) const
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->getId() == id)
            return lube::Index (static_cast<std::int64_t> (i));

    return {};
}

Row* CachedRows::findRow (lube::Id id) const
{
    const auto index = getIndex (id);
    return index.isValid() ? getRow (static_cast<int> (index.getValue())) : nullptr;
}

void CachedRows::fromRootSelection (const lube::IndexSelection& rootSelection, lube::IndexSelection& out) const
{
    out.clear();
    out.setSize (lube::Index (static_cast<std::int64_t> (rows.size())));

    // Made on the first conversion: most snapshots (one per keystroke) never convert one.
    if (rootToCached.empty() && rootCount > 0)
    {
        rootToCached.assign (static_cast<std::size_t> (rootCount), -1);
        for (std::size_t i = 0; i < rootPositions.size(); ++i)
            if (const auto r = rootPositions[i].getValue(); r >= 0 && r < rootCount)
                rootToCached[static_cast<std::size_t> (r)] = static_cast<int> (i);
    }

    for (std::int64_t k = 0; k < rootSelection.getCount(); ++k)
        if (const auto r = rootSelection.getSelected (lube::Index (k)).getValue(); r >= 0 && r < rootCount)
            if (const auto cached = rootToCached[static_cast<std::size_t> (r)]; cached >= 0)
                out.select (lube::Index (cached));
}

void CachedRows::toRootSelection (const lube::IndexSelection& ownPositions, lube::IndexSelection& out) const
{
    out.clear();
    out.setSize (lube::Index (rootCount));

    if (ownPositions.getCount() == rootCount && ownPositions.getSize().getValue() == rootCount)
    {
        out.selectAll();
        return;
    }

    for (std::int64_t k = 0; k < ownPositions.getCount(); ++k)
    {
        const auto p = ownPositions.getSelected (lube::Index (k)).getValue();

        if (p >= 0 && p < static_cast<std::int64_t> (rootPositions.size()))
            out.select (rootPositions[static_cast<std::size_t> (p)]);
    }
}

} // namespace stuff
