#include "stuff/NodeRows.h"

#include "stuff/KeptTexts.h"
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

lube::Id NodeRows::getIdAt (int position) const
{
    if (position < 0 || position >= getSize())
        return {};

    const auto slot = static_cast<std::size_t> (position);

    if (holes > 0 && slot >= lowestHole)
        closeGaps();

    return store[slot] != nullptr ? lube::Id (storeIds[slot]) : lube::Id();
}

Row* NodeRows::getRow (int position) const
{
    if (position < 0 || position >= getSize())
        return nullptr;

    const auto slot = static_cast<std::size_t> (position);

    if (holes > 0 && slot >= lowestHole)
        closeGaps();

    return store[slot].get();
}

void NodeRows::closeGaps() const
{
    if (holes == 0)
        return;

    auto kept = lowestHole;

    for (auto slot = lowestHole; slot < store.size(); ++slot)
    {
        if (store[slot] == nullptr)
            continue;

        if (slot != kept)
        {
            store[kept] = std::move (store[slot]);
            storeIds[kept] = storeIds[slot];
        }

        ++kept;
    }

    store.resize (kept);
    storeIds.resize (kept);
    holes = 0;
    lowestHole = npos;
    positionsValid = false;
}

std::size_t NodeRows::findSlot (const Row* row, std::uint64_t id) const
{
    // While the gaps stay open the cached positions are still the slots.
    if (positionsValid)
        if (const auto it = positions.find (id); it != positions.end() && store[static_cast<std::size_t> (it->second)].get() == row)
            return static_cast<std::size_t> (it->second);

    // Removals run from the highest position down: the next row is usually just below the gap.
    if (lowestHole != npos && lowestHole > 0 && store[lowestHole - 1].get() == row)
        return lowestHole - 1;

    for (std::size_t slot = 0; slot < store.size(); ++slot)
        if (store[slot].get() == row)
            return slot;

    return npos;
}

lube::Index NodeRows::getIndex (lube::Id id) const
{
    closeGaps();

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

    for (std::size_t i = 0; i < storeIds.size(); ++i)
        positions[storeIds[i]] = static_cast<int> (i);

    positionsValid = true;
}

Row* NodeRows::findRow (lube::Id id) const
{
    const auto it = byId.find (id.getValue());
    return it != byId.end() ? it->second.row : nullptr;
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
    closeGaps();
    out.clear();
    out.setSize (lube::Index (getSize()));

    for (std::size_t i = 0; i < storeIds.size(); ++i)
        if (ids.contains (lube::Id (storeIds[i])))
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

    closeGaps();
    membersChanged();
    const auto id = row->getId().getValue();
    store.push_back (row);
    storeIds.push_back (id);
    const auto position = static_cast<int> (store.size()) - 1;
    auto& held = byId[id];
    held.row = row.get();
    ++held.count;

    if (positionsValid)
        positions[id] = position;

    return position;
}

void NodeRows::addRows (std::vector<core::Ref<Row>>&& rows, std::vector<std::uint64_t>&& ids)
{
    jassert (rows.size() == ids.size());

    // Rows after others, or without their ids: one by one.
    if (! store.empty() || rows.size() != ids.size())
    {
        for (const auto& row : rows)
            addRow (row);
        return;
    }

    // An empty store has no gaps.
    membersChanged();
    store = std::move (rows);
    storeIds = std::move (ids);
    byId.reserve (store.size());

    for (std::size_t slot = 0; slot < store.size(); ++slot)
    {
        auto& held = byId[storeIds[slot]];
        held.row = store[slot].get();
        ++held.count;
    }

    positionsValid = false;
}

void NodeRows::dropRow (const core::Ref<Row>& row)
{
    if (row == nullptr)
        return;

    // The row may be the store's own reference: keep it while its slot empties.
    const core::Ref<Row> keep (row);
    const auto id = keep->getId().getValue();
    const auto slot = findSlot (keep.get(), id);

    if (slot == npos)
        return;

    letGo (std::move (store[slot]));
    membersChanged();
    ++holes;
    lowestHole = lowestHole == npos ? slot : std::min (lowestHole, slot);

    const auto found = byId.find (id);
    const bool othersHeld = found != byId.end() && --found->second.count > 0;

    if (positionsValid)
    {
        if (othersHeld)
            positionsValid = false;
        else
            positions.erase (id);
    }

    if (found == byId.end())
        return;

    if (! othersHeld)
    {
        byId.erase (found);
    }
    else if (found->second.row == keep.get())
    {
        // Another row held under the same id is found again.
        for (auto r = store.size(); r-- > 0;)
        {
            if (store[r] != nullptr && storeIds[r] == id)
            {
                found->second.row = store[r].get();
                break;
            }
        }
    }
}

void NodeRows::clearRows()
{
    membersChanged();
    byId.clear();
    positions.clear();
    positionsValid = false;
    auto released = std::move (store);
    store.clear();
    for (auto& row : released)
        if (row != nullptr)
            letGo (std::move (row));
    storeIds.clear();
    holes = 0;
    lowestHole = npos;
}

core::Ref<core::RefCounted> NodeRows::keepLeavingRows()
{
    // A keeper that already holds rows is not handed to a new snapshot, which never pointed
    // at them: a fresh one follows it, and the older snapshots hold on to both.
    if (leaving == nullptr || ! leaving->rows.empty())
    {
        core::Ref<LeavingRows> fresh (new LeavingRows());
        if (leaving != nullptr && leaving->getReferenceCount() > 1)
            leaving->newer = fresh;
        leaving = fresh;
    }
    return core::Ref<core::RefCounted> (leaving.get());
}

void NodeRows::letGo (core::Ref<Row> row)
{
    if (leaving == nullptr)
        return;

    // Held by the set alone: no snapshot points at the rows it kept, nor at this one.
    if (leaving->getReferenceCount() <= 1)
    {
        leaving->rows.clear();
        return;
    }

    leaving->rows.push_back (std::move (row));
}

void NodeRows::reserveRows (int more)
{
    if (more <= 0)
        return;

    const auto wanted = store.size() + static_cast<std::size_t> (more);
    store.reserve (wanted);
    storeIds.reserve (wanted);
    byId.reserve (byId.size() + static_cast<std::size_t> (more));
}

RowInsertionResult NodeRows::insertAndNotify (const RowRequest& request, bool notify)
{
    if (! canInsertRow (request.row))
        return RowInsertionResult::refused();

    const auto result = insertRow (request);

    if (result.created && notify)
    {
        notifyMembersChanged();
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
        notifyMembersChanged();
        notifyRowsRemoved (lube::IdSelection { id });
    }

    return true;
}

void NodeRows::notifyRowsChanged()
{
    changes.fetch_add (1, std::memory_order_acq_rel);
    if (auto* texts = keptTextsNow.load (std::memory_order_acquire))
        texts->everythingChanged();
    notifier.notify (this, RowsChanged());
}

void NodeRows::notifyMembersChanged()
{
    membersChanged();
    notifier.notify (this, RowsChanged());
}

void NodeRows::notifyRowsAdded (const lube::IdSelection& added)
{
    membersChanged();
    notifier.notify (this, RowsAdded (added));
}

void NodeRows::notifyRowsRemoved (const lube::IdSelection& removed)
{
    membersChanged();
    notifier.notify (this, RowsRemoved (removed));
}

core::Ref<KeptTexts> NodeRows::getKeptTexts()
{
    const std::lock_guard<std::mutex> guard (keptTextsLock);
    if (keptTexts == nullptr)
    {
        keptTexts = new KeptTexts();
        keptTextsNow.store (keptTexts.get(), std::memory_order_release);
    }
    return keptTexts;
}

void NodeRows::membersChanged() noexcept
{
    changes.fetch_add (1, std::memory_order_acq_rel);
    if (auto* texts = keptTextsNow.load (std::memory_order_acquire))
        texts->membersChanged();
}

void NodeRows::notifyRowChanged (Row* row, lube::Id property)
{
    if (row == nullptr)
        return;

    changes.fetch_add (1, std::memory_order_acq_rel);

    const auto id = row->getId();

    if (id.isInvalid() || findRow (id) == nullptr)
        return;

    if (auto* texts = keptTextsNow.load (std::memory_order_acquire))
        texts->rowChanged (id, property);
    notifier.notify (this, RowChanged (row, property));
}

} // namespace stuff
