#include "stuff/ExportRowsTask.h"

#include "stuff/FilteredRows.h"
#include "stuff/Node.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsWork.h"
#include "stuff/SortedRows.h"


#include <juce_events/juce_events.h>

#include <atomic>

namespace stuff
{

namespace
{
std::atomic<std::uint64_t> currentRowKey { 0 };
std::atomic<std::uint64_t> totalRowsKey { 0 };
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
        sorted = new SortedRows (view, &order);
        if (const auto orderColumn = view->getOrderColumn(); orderColumn.isValid())
            sortRowsWith (order, makeRowComparator (orderColumn, *view, true));
    }

    setProperty (getExportTotalRowsKey(), lube::Value (static_cast<std::int32_t> (total)), true);

    for (current = 0; current < total; ++current)
    {
        const juce::MessageManagerLock lock (worker);

        if (! shouldContinue() || ! lock.lockWasGained())
        {
            targetRows->endInsert();
            return false;
        }

        core::Ref<Row> row (sorted->getRow (current));
        if (row == nullptr)
            continue;

        setTitle (juce::translate ("Transferring") + " " + juce::String (current + 1) + "/" + juce::String (total), true);
        setStatusText (getShownRowText (*row), true);
        setProperty (getExportCurrentRowKey(), lube::Value (static_cast<std::int32_t> (current)), true);
        setProgress (static_cast<float> (current) * 100.0f / static_cast<float> (total), true);

        auto rowsNow = findNodeRows (target);
        if (rowsNow == nullptr || ! rowsNow->canInsertRow (row))
            continue;

        const auto result = rowsNow->insertAndNotify ({ row, juce::Time::getCurrentTime() }, false);
        if (result.created)
            createdIds.push_back (result.id);
        if (result.accepted)
            targetIds.push_back (result.id);
    }

    const juce::MessageManagerLock lock (worker);
    targetRows->endInsert();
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

    for (int i = 0; i < routeIds.size(); ++i)
    {
        const juce::MessageManagerLock lock (worker);
        core::Ref<Row> row (routeRows->getRowById (routeIds.getId (i)));

        if (! lock.lockWasGained() || row == nullptr || ! finalRows->canInsertRow (row))
        {
            finalRows->endInsert();
            return false;
        }

        finalRows->insertAndNotify ({ row, juce::Time::getCurrentTime() }, false);
    }

    const juce::MessageManagerLock lock (worker);
    finalRows->endInsert();
    return true;
}

} // namespace stuff
