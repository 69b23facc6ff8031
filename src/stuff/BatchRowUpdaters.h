#pragma once

#include "core/Ref.h"
#include "lube/Id.h"
#include "lube/Value.h"
#include "lube/types/IdSelection.h"
#include "lube/types/IndexSelection.h"
#include "vice/ViceThreadWithProgressWindow.h"

#include <atomic>

namespace stuff
{

class NodeRows;
class Rows;

/** Writes one value into one property of every row of a set, on the worker thread of a modal
    progress window with a Cancel button. The rows are changed under the message manager's lock,
    taken for slices of a few milliseconds (with a 1 ms pause after each row), so views and their
    painting never see a row change from another thread; the files the changes write (a track's
    tags) are written between the slices, without the lock. Built, run once and read on the message thread. */
class BatchRowCellValueUpdater : public vice::ViceThreadWithProgressWindow
{
public:
    /** Holds a reference to the rows for its lifetime. */
    BatchRowCellValueUpdater (const core::Ref<Rows>& rows, lube::Id property, const lube::Value& value);
    ~BatchRowCellValueUpdater() override;

    /** runThread (5) inside the rows' update bracket, then waits for the thread. */
    void runBatch();

    /** Whether any row took the value. */
    bool hasChanged() const noexcept { return changed.load(); }

    void run() override;

private:
    void updateRows();

    core::Ref<Rows> rows;
    const lube::Id property;
    const lube::Value value;
    std::atomic<bool> changed { false };
};

/** Removes the rows at a selection of positions, from the highest position to the lowest, on
    the worker thread of a modal progress window with a Cancel button; each row under the
    message manager's lock. Listeners hear of the removed rows once, on the message thread,
    after the thread ended (also after a cancel). */
class RowsRemover : public vice::ViceThreadWithProgressWindow
{
public:
    /** The rows are borrowed: the caller holds them for the remover's lifetime. */
    RowsRemover (NodeRows& rows, const lube::IndexSelection& positions);
    ~RowsRemover() override;

    void removeAll();

    int getRemovedCount() const noexcept { return removedIds.size(); }
    const lube::IdSelection& getRemovedIds() const noexcept { return removedIds; }

    void run() override;

private:
    void removeRows();

    NodeRows& rows;
    const lube::IndexSelection positions;
    lube::IdSelection removedIds;
};

} // namespace stuff
