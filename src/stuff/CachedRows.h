#pragma once

#include "stuff/RowsView.h"

#include <map>
#include <vector>

namespace stuff
{

/** The rows of its source frozen at one moment: later additions to and removals from the root
    do not show, property changes do (the rows are the root's own). Positions and their root
    positions are fixed, so look-ups through a deep stack of views cost nothing more. */
class CachedRows : public RowsView
{
public:
    /** Takes the snapshot at once. */
    explicit CachedRows (const core::Ref<Rows>& source);
    ~CachedRows() override;

    int getSize() const override { return static_cast<int> (rows.size()); }
    Row* getRow (int position) const override;
    lube::Index getIndex (lube::Id id) const override;
    Row* findRow (lube::Id id) const override;
    void fromRootSelection (const lube::IndexSelection& rootPositions, lube::IndexSelection& out) const override;
    void toRootSelection (const lube::IndexSelection& ownPositions, lube::IndexSelection& out) const override;

private:
    /** The root's rows, without a reference each: the keeper holds every row that leaves the
        root while this snapshot lives. */
    core::Ref<core::RefCounted> keeper;
    std::vector<Row*> rows;
    std::vector<lube::Index> rootPositions;
    int rootCount = 0;
    /** The cached position of each root position, -1 for rows not cached; made when first
        needed. */
    mutable std::vector<int> rootToCached;
};

} // namespace stuff
