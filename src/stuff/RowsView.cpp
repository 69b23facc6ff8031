#include "stuff/RowsView.h"

namespace stuff
{

RowsView::RowsView (const core::Ref<Rows>& sourceRows) : source (sourceRows)
{
    jassert (source != nullptr);
}

RowsView::~RowsView() = default;

Row* RowsView::findRow (lube::Id id) const
{
    const auto index = getIndex (id);
    return index.isValid() ? getRow (static_cast<int> (index.getValue())) : nullptr;
}

} // namespace stuff
