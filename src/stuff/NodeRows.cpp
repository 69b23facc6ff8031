#include "stuff/NodeRows.h"

namespace stuff
{

NodeRows::NodeRows() = default;
NodeRows::~NodeRows() = default;

Row* NodeRows::getRow (int position) const noexcept
{
    return position >= 0 && position < getSize() ? rows[static_cast<std::size_t> (position)].get() : nullptr;
}

Row* NodeRows::findRow (lube::Id id) const
{
    const auto it = byId.find (id);
    return it != byId.end() ? it->second : nullptr;
}

bool NodeRows::addRow (const core::Ref<Row>& row)
{
    if (row == nullptr || byId.count (row->getId()) != 0)
        return false;

    rows.push_back (row);
    byId[row->getId()] = row.get();
    return true;
}

} // namespace stuff
