#include "stuff/NodeRows.h"

#include "stuff/Node.h"
#include "stuff/Uri.h"

#include "lube/types/IdSelection.h"
#include "lube/types/IndexSelection.h"

#include <algorithm>

namespace stuff
{

namespace
{
using RowsChanged = core::NullaryNotification<Rows, RowsListener, &RowsListener::rowsChanged>;
using RowsAdded = core::UnaryNotification<Rows, RowsListener, const lube::IdSelection&, &RowsListener::rowsAdded>;
using RowsRemoved = core::UnaryNotification<Rows, RowsListener, const lube::IdSelection&, &RowsListener::rowsRemoved>;
using RowChanged = core::BinaryNotification<Rows, RowsListener, Row*, const lube::Id&, &RowsListener::rowChanged>;
} // namespace

NodeRows::NodeRows (Node* owningNode) : node (owningNode)
{
}

NodeRows::~NodeRows() = default;

Row* NodeRows::getRow (int position) const
{
    return position >= 0 && position < getSize() ? store[static_cast<std::size_t> (position)].get() : nullptr;
}

lube::Index NodeRows::getIndex (lube::Id id) const
{
    if (! positionsValid)
        fillPositions();

    const auto it = positions.find (id.getValue());
    return it != positions.end() ? lube::Index (it->second) : lube::Index();
}

void NodeRows::fillPositions() const
{
    // One pass for every id: filling the cache per id would make converting a large selection
    // quadratic.
    positions.clear();
    positions.reserve (store.size());

    for (std::size_t i = 0; i < store.size(); ++i)
        positions[store[i]->getId().getValue()] = static_cast<int> (i);

    positionsValid = true;
}

Row* NodeRows::findRow (lube::Id id) const
{
    const auto it = byId.find (id.getValue());
    return it != byId.end() ? it->second : nullptr;
}

void NodeRows::fromRootSelection (const lube::IndexSelection& rootPositions, lube::IndexSelection& out) const
{
    out.assign (rootPositions);
    out.setSize (lube::Index (getSize()));
}

void NodeRows::toRootSelection (const lube::IndexSelection& ownPositions, lube::IndexSelection& out) const
{
    out.assign (ownPositions);
    out.setSize (lube::Index (getSize()));
}

lube::Columns& NodeRows::getColumns()
{
    if (columns.getColumnCount() == 0)
        fillColumns (columns);

    return columns;
}

void NodeRows::getIndexes (const lube::IdSelection& ids, lube::IndexSelection& out) const
{
    out.clear();
    out.setSize (lube::Index (getSize()));

    for (std::size_t i = 0; i < store.size(); ++i)
        if (ids.contains (store[i]->getId()))
            out.select (lube::Index (static_cast<std::int64_t> (i)));
}

RowInsertionResult NodeRows::insertRow (const RowRequest&) { return RowInsertionResult::refused(); }

bool NodeRows::removeRow (const RowRequest&) { return false; }

void NodeRows::getUri (Uri& out) const
{
    out = node != nullptr ? node->getUri() : Uri();
}

void NodeRows::selectIds (Uri& out, const lube::IdSelection& ids) const
{
    Uri address;
    getUri (address);
    out = Uri (address, IdSelectionQuery (ids));
}

int NodeRows::addRow (const core::Ref<Row>& row)
{
    if (row == nullptr)
        return -1;

    store.push_back (row);
    const auto position = static_cast<int> (store.size()) - 1;
    const auto id = row->getId().getValue();
    byId[id] = row.get();
    ++idCounts[id];

    if (positionsValid)
        positions[id] = position;

    return position;
}

void NodeRows::dropRow (const core::Ref<Row>& row)
{
    const auto it = std::find (store.begin(), store.end(), row);

    if (it == store.end())
        return;

    const auto id = row->getId().getValue();
    const core::Ref<Row> keep (row);
    store.erase (it);
    positionsValid = false;

    auto count = idCounts.find (id);
    const bool othersHeld = count != idCounts.end() && --count->second > 0;
    if (count != idCounts.end() && count->second <= 0)
        idCounts.erase (count);

    if (auto found = byId.find (id); found != byId.end() && found->second == row.get() && ! othersHeld)
    {
        byId.erase (found);
    }
    else if (found != byId.end() && found->second == row.get())
    {
        byId.erase (found);

        // Another row held under the same id is found again.
        for (auto r = store.rbegin(); r != store.rend(); ++r)
        {
            if ((*r)->getId().getValue() == id)
            {
                byId[id] = r->get();
                break;
            }
        }
    }
}

void NodeRows::clearRows()
{
    byId.clear();
    idCounts.clear();
    positions.clear();
    positionsValid = false;
    auto released = std::move (store);
    store.clear();
}

RowInsertionResult NodeRows::insertAndNotify (const RowRequest& request, bool notify)
{
    if (! canInsertRow (request.row))
        return RowInsertionResult::refused();

    const auto result = insertRow (request);

    if (result.created && notify)
    {
        notifyRowsChanged();
        notifyRowsAdded (lube::IdSelection { result.id });
    }

    return result;
}

bool NodeRows::removeAndNotify (const RowRequest& request, bool notify)
{
    const auto id = request.row != nullptr ? request.row->getId() : lube::Id();

    if (! removeRow (request))
        return false;

    if (notify)
    {
        notifyRowsChanged();
        notifyRowsRemoved (lube::IdSelection { id });
    }

    return true;
}

void NodeRows::notifyRowsChanged() { notifier.notify (this, RowsChanged()); }

void NodeRows::notifyRowsAdded (const lube::IdSelection& added) { notifier.notify (this, RowsAdded (added)); }

void NodeRows::notifyRowsRemoved (const lube::IdSelection& removed) { notifier.notify (this, RowsRemoved (removed)); }

void NodeRows::notifyRowChanged (Row* row, lube::Id property)
{
    if (row == nullptr)
        return;

    const auto id = row->getId();

    if (id.isInvalid() || findRow (id) == nullptr)
        return;

    notifier.notify (this, RowChanged (row, property));
}

} // namespace stuff
