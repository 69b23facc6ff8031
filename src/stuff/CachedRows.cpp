#include "stuff/CachedRows.h"

#include "stuff/FilteredRows.h"
#include "stuff/Row.h"

#include "lube/types/IndexSelection.h"

namespace stuff
{

CachedRows::CachedRows (const core::Ref<Rows>& sourceRows) : RowsView (sourceRows)
{
    const auto n = sourceRows->getSize();
    auto* root = sourceRows->getRootRows();
    rootCount = root != nullptr ? root->getSize() : 0;
    rootPositions.reserve (static_cast<std::size_t> (n));
    rows.reserve (static_cast<std::size_t> (n));

    const auto* filtered = dynamic_cast<const FilteredRows*> (sourceRows.get());
    const auto* keptIds = filtered != nullptr && static_cast<int> (filtered->getFilter().getIds().size()) == n
                              ? &filtered->getFilter().getIds()
                              : nullptr;

    for (int i = 0; i < n; ++i)
    {
        lube::Index r;

        if (keptIds != nullptr)
        {
            r = root->getIndex ((*keptIds)[static_cast<std::size_t> (i)]);
        }
        else
        {
            lube::IndexSelection one { lube::Index (n) }, inRoot;
            one.select (lube::Index (i));
            sourceRows->toRootSelection (one, inRoot);
            r = inRoot.getFirst();
        }

        auto* row = r.isValid() && root != nullptr ? root->getRow (static_cast<int> (r.getValue())) : nullptr;

        if (row == nullptr)
            continue;

        rootToCached[r.getValue()] = static_cast<int> (rows.size());
        rootPositions.push_back (r);
        rows.emplace_back (row);
    }
}

CachedRows::~CachedRows() = default;

Row* CachedRows::getRow (int position) const
{
    return position >= 0 && position < getSize() ? rows[static_cast<std::size_t> (position)].get() : nullptr;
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
    out.setSize (lube::Index (static_cast<std::int64_t> (rootToCached.size())));

    for (std::int64_t k = 0; k < rootSelection.getCount(); ++k)
        if (const auto it = rootToCached.find (rootSelection.getSelected (lube::Index (k)).getValue()); it != rootToCached.end())
            out.select (lube::Index (it->second));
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
