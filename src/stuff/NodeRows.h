#pragma once

#include "stuff/Row.h"
#include "stuff/Rows.h"
#include "stuff/RowsListener.h"

#include "core/Notifier.h"
#include "core/Ref.h"
#include "lube/Columns.h"
#include "lube/Id.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace lube
{
class IdSelection;
}

namespace stuff
{

class KeptTexts;
class Node;
class Uri;

/** One request of the editing protocol: the row to insert (the source row, which the target may
    copy) or to remove, and the time taken just before handling it. */
struct RowRequest
{
    core::Ref<Row> row;
    juce::Time time;
};

/** What an insertion did: created (true, true, id of the new row), already present (true,
    false, id of the row held) or refused (false, false, the invalid id). */
struct RowInsertionResult
{
    bool accepted = false;
    bool created = false;
    lube::Id id;

    static RowInsertionResult refused() { return {}; }
};

/** The rows that one node really holds: the root set under its filtered, sorted and cached
    views. Rows are kept in insertion order (nothing sorts a root set) and found by position and
    by id; listeners of every view register here.

    The store holds one reference per row; the node owns its rows and the rows never hold the
    node. Subclasses (track lists, collection tracks, albums) give getNames, fillColumns and the
    editing operations.

    Message thread only; no locks. Not copyable. */
class NodeRows : public Rows
{
public:
    /** The owning node, which may be null for a set that belongs to no node. */
    explicit NodeRows (Node* node);
    /** Releases every row. */
    ~NodeRows() override;

    NodeRows* getRootRows() override { return this; }
    int getSize() const override { return static_cast<int> (store.size() - holes); }
    Row* getRow (int position) const override;
    /** The id of the row at the position without reading the row (the ids are kept beside the
        rows); the invalid id outside the set. */
    lube::Id getIdAt (int position) const;
    /** The ids of every position in order (the gaps closed first), for passes over many
        positions; good until the members change. */
    const std::vector<std::uint64_t>& getIdsInOrder() const
    {
        closeGaps();
        return storeIds;
    }
    /** The rows of every position in order (the gaps closed first) into out, resized to the
        set: one pass over the store, for passes over many positions. */
    void getRowsInOrder (std::vector<const Row*>& out) const
    {
        closeGaps();
        out.resize (store.size());
        for (std::size_t slot = 0; slot < store.size(); ++slot)
            out[slot] = store[slot].get();
    }
    /** Whether two of the rows carry the same id. */
    bool holdsAnIdTwice() const noexcept { return byId.size() != static_cast<std::size_t> (getSize()); }
    /** Positions come from a cache filled in one pass on the first miss and dropped when a row
        leaves. */
    lube::Index getIndex (lube::Id id) const override;
    Row* findRow (lube::Id id) const override;
    /** A copy of the selection, sized to the set. */
    void fromRootSelection (const lube::IndexSelection& rootPositions, lube::IndexSelection& out) const override;
    void toRootSelection (const lube::IndexSelection& ownPositions, lube::IndexSelection& out) const override;
    /** Fills the column set on first use (and again while fillColumns adds nothing). */
    lube::Columns& getColumns() override;
    /** One pass over the ids of the set, without reading the rows. */
    void getIndexes (const lube::IdSelection& ids, lube::IndexSelection& out) const override;

    //==============================================================================
    // Editing. The defaults refuse.

    virtual bool canInsert() const { return false; }
    virtual bool canRemove() const { return false; }
    virtual bool canInsertRow (const core::Ref<Row>&) const { return canInsert(); }
    virtual bool canRemoveRow (const core::Ref<Row>&) const { return canRemove(); }
    virtual void beginInsert() {}
    virtual void endInsert() {}
    /** Inside an insertion bracket: makes what it wrote so far reach the file, the bracket still
        open. Touches no rows: a worker calls it without the message manager's lock before the
        end of its bracket, so that the window never waits for the disk. Any thread. */
    virtual void commitInsertions() {}
    virtual RowInsertionResult insertRow (const RowRequest& request);
    /** For a writer whose brackets run on the message thread while it waits on a thread of its
        own: holdCommits (on that thread) opens a transaction the brackets join, so that their
        commit, and its wait for the disk, is releaseCommits' on the calling thread (any thread,
        once; the message thread when it must not wait). settleReleasedCommits then (message
        thread) takes back what the file lost with it, as a bracket's end does. The defaults
        hold nothing. */
    virtual bool holdCommits() { return false; }
    virtual bool releaseCommits() { return true; }
    virtual void settleReleasedCommits() {}
    virtual void beginRemove() {}
    virtual void endRemove() {}
    virtual bool removeRow (const RowRequest& request);

    //==============================================================================
    Node* getNode() const noexcept { return node; }

    /** Deferred while a notification runs. */
    void addListener (RowsListener* listener) { notifier.addListener (listener); }
    void removeListener (RowsListener* listener) { notifier.removeListener (listener); }
    bool hasListener (const RowsListener* listener) const noexcept { return notifier.hasListener (listener); }

    /** The address of the owning node; the empty address without one. */
    void getUri (Uri& out) const;

    /** The address of the owning node with the query of the ids: how commands name chosen rows
        of one node. */
    void selectIds (Uri& out, const lube::IdSelection& ids) const;

    /** Appends the row under its id and answers its position; tells nobody. */
    int addRow (const core::Ref<Row>& row);
    /** Appends the rows in their order as addRow would, ids[i] being rows[i]'s id. Into an
        empty set no row is read, so that rows made on another thread (a large set read at the
        start) join it without the message thread touching each one. Tells nobody. */
    void addRows (std::vector<core::Ref<Row>>&& rows, std::vector<std::uint64_t>&& ids);
    /** Takes the row out, closing the gap; tells nobody. The gap is closed when a position at
        or above it is next asked for, so that removing many rows from the highest position down
        (as removals run) moves the rows above them once. */
    void dropRow (const core::Ref<Row>& row);
    /** Releases every row; tells nobody. */
    void clearRows();
    /** Makes room for this many more rows, so that a long run of additions (a transfer, an
        import) grows the store once instead of step by step; changes nothing visible. */
    void reserveRows (int more);

    /** Refused unless canInsertRow. When a row was created and notify is set, sends rowsChanged
        and then rowsAdded with its id; a row already present sends nothing. */
    RowInsertionResult insertAndNotify (const RowRequest& request, bool notify);
    /** When removeRow succeeded and notify is set, sends rowsChanged and then rowsRemoved with
        the row's id. Whether the row may be removed is the caller's question. */
    bool removeAndNotify (const RowRequest& request, bool notify);

    /** Tells the listeners that the rows changed: anything may have, the kept texts are all
        read again. */
    void notifyRowsChanged();
    /** The same notification for a change of the members alone (rows came or went, as an
        import or a removal makes): the rows still there keep their kept texts. */
    void notifyMembersChanged();
    void notifyRowsAdded (const lube::IdSelection& added);
    void notifyRowsRemoved (const lube::IdSelection& removed);
    /** Sends rowChanged, only for a row with an id that the store holds. */
    void notifyRowChanged (Row* row, lube::Id property);

    /** The searched columns' texts of this set, kept for every search over it (the spotlight's
        and the query language's), made when first asked for. They hear of every change the set
        tells or makes. Any thread. */
    core::Ref<KeptTexts> getKeptTexts();

    /** For a snapshot that points at rows of the set without a reference of each: while the
        answered holder lives, every row that leaves the set from now on (dropped or cleared)
        stays alive, so that the snapshot's pointers stay good. One reference per snapshot
        instead of one per row. Once no snapshot holds them, the kept rows go at the next
        change of the members or the next snapshot. */
    core::Ref<core::RefCounted> keepLeavingRows();

    /** Counts every change the set tells or makes (members, values): what was read of its rows
        at one count still holds while the count is the same. Any thread. */
    std::uint64_t getChangeCount() const noexcept { return changes.load (std::memory_order_acquire); }

private:
    void fillPositions() const;
    /** Closes the gaps that dropped rows left. */
    void closeGaps() const;
    /** The slot of the row in the store, or npos. */
    std::size_t findSlot (const Row* row, std::uint64_t id) const;

    static constexpr std::size_t npos = static_cast<std::size_t> (-1);

    Node* const node;
    // A dropped row leaves an empty slot (a gap) until closeGaps; positions below the lowest gap
    // are the same with or without the gaps. The ids are kept beside the rows so that passes
    // over the ids of a large set read no row.
    mutable std::vector<core::Ref<Row>> store;
    mutable std::vector<std::uint64_t> storeIds;
    mutable std::size_t holes = 0;
    mutable std::size_t lowestHole = npos;
    // The row found under each id, and how many held rows carry the id: a row leaving looks
    // for another of its id only when there is one (a full scan per removal made removing many
    // rows quadratic).
    struct Held
    {
        Row* row = nullptr;
        int count = 0;
    };
    std::unordered_map<std::uint64_t, Held> byId;
    mutable std::unordered_map<std::uint64_t, int> positions;
    mutable bool positionsValid = false;
    lube::Columns columns;
    core::Notifier<Rows, RowsListener> notifier;
    std::mutex keptTextsLock;
    core::Ref<KeptTexts> keptTexts;
    std::atomic<KeptTexts*> keptTextsNow { nullptr };
    std::atomic<std::uint64_t> changes { 0 };

    /** The kept texts' word that the members changed. */
    void membersChanged() noexcept;

    /** The rows that left the set while a snapshot held this keeper, and the keeper made after
        it, which the snapshot needs as much (rows that leave later go there). */
    struct LeavingRows : core::RefCounted
    {
        std::vector<core::Ref<Row>> rows;
        core::Ref<LeavingRows> newer;
    };
    /** Hands a row that leaves the store to the keeper when a snapshot may point at it. */
    void letGo (core::Ref<Row> row);
    core::Ref<LeavingRows> leaving;

    JUCE_DECLARE_NON_COPYABLE (NodeRows)
};

} // namespace stuff
