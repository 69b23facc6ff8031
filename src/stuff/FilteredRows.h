#pragma once

#include "stuff/RowsView.h"

#include "lube/types/IndexSelection.h"

namespace stuff
{

/** The source positions that an index filter keeps, in source order. The filter starts
    keeping everything; a query or a rows filter narrows it. It reads its source live: rows the
    root loses later shift the positions it maps to, so its owner rebuilds it when the source
    changes. */
class FilteredRows : public RowsView
{
public:
    explicit FilteredRows (const core::Ref<Rows>& source);
    ~FilteredRows() override;

    lube::IndexFilter& getFilter() noexcept { return filter; }
    const lube::IndexFilter& getFilter() const noexcept { return filter; }

    /** The kept positions. */
    int getSize() const override;
    Row* getRow (int position) const override;
    lube::Index getIndex (lube::Id id) const override;
    void fromRootSelection (const lube::IndexSelection& rootPositions, lube::IndexSelection& out) const override;
    /** Takes the complement way when more than half the view is selected. */
    void toRootSelection (const lube::IndexSelection& ownPositions, lube::IndexSelection& out) const override;

private:
    lube::IndexFilter filter;
};

} // namespace stuff
