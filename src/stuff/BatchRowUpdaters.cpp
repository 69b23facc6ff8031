#include "stuff/BatchRowUpdaters.h"

#include "stuff/Node.h"
#include "stuff/NodeRows.h"
#include "stuff/Row.h"
#include "stuff/RowsWork.h"

#include <juce_events/juce_events.h>

namespace stuff
{

BatchRowCellValueUpdater::BatchRowCellValueUpdater (const core::Ref<Rows>& rowsToUpdate, lube::Id propertyId, const lube::Value& newValue)
    : vice::ViceThreadWithProgressWindow (juce::translate ("Updating Tracks") + " (" + juce::String (rowsToUpdate != nullptr ? rowsToUpdate->getSize() : 0) + ")",
                                          true, -1),
      rows (rowsToUpdate), property (propertyId), value (newValue)
{
}

BatchRowCellValueUpdater::~BatchRowCellValueUpdater() { stopThread (-1); }

void BatchRowCellValueUpdater::runBatch()
{
    if (rows == nullptr)
        return;

    rows->beginUpdate();
    runThread (5);
    stopThread (-1);
    rows->endUpdate();
}

void BatchRowCellValueUpdater::run()
{
    updateRows();
    finishNow();
}

void BatchRowCellValueUpdater::updateRows()
{
    int n = 0;
    {
        const juce::MessageManagerLock lock (this);
        if (! lock.lockWasGained() || rows == nullptr)
            return;
        n = rows->getSize();
    }

    if (n < 1)
        return;

    // Declared first, so that what it still holds is written after the lock was let go.
    HeldFileWrites files;
    MessageLockSlices slices (this);

    for (int i = 0; ! threadShouldExit();)
    {
        {
            if (! slices.hold())
                return;

            core::Ref<Row> row (rows->getRow (i));
            ++i;

            if (row != nullptr)
            {
                setStatusMessage (getShownRowText (*row));
                if (row->setValue (property, value))
                    changed = true;
            }
            else
            {
                setStatusMessage ("Error");
            }

            setProgress (static_cast<double> (i) / n);
        }

        if (i >= n)
            return;

        slices.endOfRow();
        if (! slices.isHeld())
            files.writeNow();
        juce::Thread::sleep (1);
    }
}

//==============================================================================
namespace
{
juce::String removerTitle (NodeRows& rows, const lube::IndexSelection& positions)
{
    const auto* node = rows.getNode();
    return (node != nullptr ? node->getName() : juce::String()) + " - " + juce::translate ("Removing Tracks") + " ("
           + juce::String (positions.getCount()) + ")";
}
} // namespace

RowsRemover::RowsRemover (NodeRows& rowsToChange, const lube::IndexSelection& selected)
    : vice::ViceThreadWithProgressWindow (removerTitle (rowsToChange, selected), true, -1), rows (rowsToChange), positions (selected)
{
}

RowsRemover::~RowsRemover() { stopThread (-1); }

void RowsRemover::removeAll()
{
    removedIds.clear();
    rows.beginRemove();
    runThread (5);
    stopThread (-1);
    rows.endRemove();

    if (! removedIds.isEmpty())
    {
        rows.notifyMembersChanged();
        rows.notifyRowsRemoved (removedIds);
    }
}

void RowsRemover::run()
{
    removeRows();
    finishNow();
}

void RowsRemover::removeRows()
{
    const auto count = static_cast<int> (positions.getCount());
    const auto time = juce::Time::getCurrentTime();

    MessageLockSlices slices (this);

    for (int k = count - 1; k >= 0 && ! threadShouldExit(); --k, slices.endOfRow())
    {
        if (! slices.hold())
            return;

        const auto position = static_cast<int> (positions.getSelected (lube::Index (k)).getValue());
        core::Ref<Row> row (rows.getRow (position));
        if (row == nullptr)
            continue;

        setProgress (static_cast<double> (count - 1 - k) / count);
        setStatusMessage (getShownRowText (*row));

        if (! row->rowFlagA())
            continue;

        const auto id = row->getId();
        if (rows.removeAndNotify ({ row, time }, false))
            removedIds.add (id);
    }
}

} // namespace stuff
