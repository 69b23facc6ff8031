#include "stuff/ExportRowsTask.h"

#include "stuff/FilteredRows.h"
#include "stuff/Node.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsWork.h"
#include "stuff/SortedRows.h"


#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>

namespace stuff
{

namespace
{
std::atomic<std::uint64_t> currentRowKey { 0 };
std::atomic<std::uint64_t> totalRowsKey { 0 };
/** Ends an insertion bracket under the message manager's lock. Without it (the thread is asked
    to exit: the window waits for it, so the message thread touches no rows meanwhile) the bracket
    is closed all the same, so that a list's transaction always ends. */
void closeBracket (MessageLockSlices& slices, NodeRows& rows, std::vector<lube::Id>* created = nullptr,
                   std::vector<lube::Id>* taken = nullptr)
{
    // The commit waits for the disk (for seconds on a busy one): not while the window waits.
    slices.release();
    rows.commitInsertions();
    slices.hold();
    rows.endInsert();
    // A target whose file did not keep the insertions takes its rows back when the bracket
    // ends: only the rows it still holds were created or taken.
    for (auto* ids : { created, taken })
        if (ids != nullptr)
            ids->erase (std::remove_if (ids->begin(), ids->end(), [&rows] (lube::Id id) { return rows.findRow (id) == nullptr; }),
                        ids->end());
    slices.release();
}
} // namespace

lube::Id getExportCurrentRowKey() { return lube::Id (currentRowKey.load()); }
lube::Id getExportTotalRowsKey() { return lube::Id (totalRowsKey.load()); }

void setExportKeys (lube::Id currentKey, lube::Id totalKey)
{
    currentRowKey = currentKey.getValue();
    totalRowsKey = totalKey.getValue();
}

ExportRowsTask::ExportRowsTask (Node& sourceNode, const Uri& targetUri, const Query* rowQuery)
    : task::Task ("ExportRows"), source (sourceNode), target (targetUri), query (rowQuery)
{
}

bool ExportRowsTask::launch()
{
    // Everything that touches rows holds the message manager's lock (a no-op on the message
    // thread); it is released between rows.
    auto* worker = juce::Thread::getCurrentThread();
    core::Ref<NodeRows> targetRows;
    core::Ref<SortedRows> sorted;
    SortOrder order;

    {
        const juce::MessageManagerLock lock (worker);
        if (! lock.lockWasGained())
            return false;

        targetRows = findNodeRows (target);
        if (targetRows == nullptr || ! targetRows->canInsert())
            return true;

        targetRows->beginInsert();
        createdIds.clear();
        targetIds.clear();

        auto sourceRows = source.getRows();
        if (sourceRows == nullptr)
        {
            targetRows->endInsert();
            return true;
        }

        core::Ref<FilteredRows> view (new FilteredRows (sourceRows));
        if (query != nullptr)
            query->select (sourceRows.get(), view->getFilter());

        total = view->getSize();
        targetRows->reserveRows (total);
        createdIds.reserve (static_cast<std::size_t> (total));
        targetIds.reserve (static_cast<std::size_t> (total));
        sorted = new SortedRows (view, &order);
        if (const auto orderColumn = view->getOrderColumn(); orderColumn.isValid())
            sortRowsWith (order, makeRowComparator (orderColumn, *view, true));
    }

    setProperty (getExportTotalRowsKey(), lube::Value (static_cast<std::int32_t> (total)), true);

    // The new rows are made on this thread: its heap grows for them at once. About what one row
    // costs in a list (the row, its entry, the list's share of the file's pages: about 1.2 KiB),
    // at most 64 MiB.
    constexpr std::size_t bytesPerRow = 1280;
    if (worker != nullptr && total > 1)
        growHeapFor (std::min<std::size_t> (static_cast<std::size_t> (total) * bytesPerRow, std::size_t (64) << 20));

    constexpr int prefetchDistance = 8;
    constexpr int prefetchLines = 12;

    MessageLockSlices slices (worker);
    // The translation does not change during a run.
    const auto transferring = juce::translate ("Transferring") + " ";
    const auto ofTotal = "/" + juce::String (total);
    core::Ref<NodeRows> rowsNow;

    // The row's place and text are published for every row on the message thread. On a worker
    // the window cannot paint while the slice holds the lock, so only the place reached when the
    // slice ends (and at the last row) could ever be seen: publishing each row would only copy
    // the texts through the wrapping task and the window under their locks, row after row.
    const bool everyRow = worker == nullptr || juce::MessageManager::existsAndIsCurrentThread();
    const auto publish = [&] (const Row& row, int position)
    {
        setTitle (transferring + juce::String (position + 1) + ofTotal, true);
        setStatusText (getShownRowText (row), true);
        setProperty (getExportCurrentRowKey(), lube::Value (static_cast<std::int32_t> (position)), true);
        setProgress (static_cast<float> (position) * 100.0f / static_cast<float> (total), true);
    };

    for (current = 0; current < total; ++current, slices.endOfRow())
    {
        const bool resumed = ! slices.isHeld();

        if (! shouldContinue() || ! slices.hold())
        {
            closeBracket (slices, *targetRows, &createdIds, &targetIds);
            return false;
        }

        // The source rows lie scattered over the memory of a large collection: the first lines
        // of a row some places ahead are fetched now, so that its turn does not wait for them.
        // A prefetch never faults, also past the row's end.
        if (auto* ahead = current + prefetchDistance < total ? sorted->getRow (current + prefetchDistance) : nullptr)
            for (int line = 0; line < prefetchLines; ++line)
                __builtin_prefetch (reinterpret_cast<const char*> (ahead) + 64 * line, 1);

        core::Ref<Row> row (sorted->getRow (current));
        if (row == nullptr)
            continue;

        if (everyRow || resumed)
            publish (*row, current);

        // The target is looked up again whenever the message thread had its turn (it may have
        // gone); while the lock stays held nothing could have changed it.
        if (resumed)
            rowsNow = findNodeRows (target);

        if (rowsNow != nullptr && rowsNow->canInsertRow (row))
        {
            const auto result = rowsNow->insertAndNotify ({ row, juce::Time::getCurrentTime() }, false);
            if (result.created)
                createdIds.push_back (result.id);
            if (result.accepted)
                targetIds.push_back (result.id);
        }

        if (! everyRow && (slices.sliceIsOver() || current + 1 == total))
            publish (*row, current);
    }

    closeBracket (slices, *targetRows, &createdIds, &targetIds);
    return true;
}

RoutedExportRowsTask::RoutedExportRowsTask (Node& sourceNode, const Uri& route, const Uri& finalTargetUri, const Query* rowQuery)
    : ExportRowsTask (sourceNode, route, rowQuery), finalTarget (finalTargetUri)
{
}

bool RoutedExportRowsTask::launch()
{
    if (! ExportRowsTask::launch())
        return false;

    auto* worker = juce::Thread::getCurrentThread();
    core::Ref<NodeRows> routeRows;
    core::Ref<NodeRows> finalRows;
    {
        const juce::MessageManagerLock lock (worker);
        if (! lock.lockWasGained())
            return false;

        routeRows = findNodeRows (target);
        routeIds = lube::IdSelection (targetIds);
        finalRows = findNodeRows (finalTarget);

        if (routeRows == nullptr || finalRows == nullptr || ! finalRows->canInsert())
            return true;

        finalRows->beginInsert();
    }

    MessageLockSlices slices (worker);

    for (int i = 0; i < routeIds.size(); ++i, slices.endOfRow())
    {
        const bool held = slices.hold();
        core::Ref<Row> row (held ? routeRows->getRowById (routeIds.getId (i)) : nullptr);

        if (row == nullptr || ! finalRows->canInsertRow (row))
        {
            closeBracket (slices, *finalRows);
            return false;
        }

        finalRows->insertAndNotify ({ row, juce::Time::getCurrentTime() }, false);
    }

    closeBracket (slices, *finalRows);
    return true;
}

} // namespace stuff
