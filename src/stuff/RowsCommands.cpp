#include "stuff/RowsCommands.h"

#include "stuff/BatchRowUpdaters.h"
#include "stuff/ExportRowsTask.h"
#include "stuff/Node.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsWork.h"
#include "stuff/SortedRows.h"

#include "lube/IdRegistry.h"
#include "task/TaskManager.h"

namespace stuff
{

namespace
{
std::unique_ptr<lube::CommandResult> status (int code, const juce::String& message = "OK")
{
    return std::make_unique<lube::Status> (code, message);
}

/** Exports the rows the query selects in source into target behind a window and tells the
    target's rows what was created. */
void exportInWindow (Node& source, const Uri& target, const Query* query, NodeRows& targetRows)
{
    const PausedWork paused (true);
    lube::IdSelection created;
    runTaskInWindow (new ExportRowsTask (source, target, query),
                     [&created] (task::Task& done) { created = lube::IdSelection (static_cast<ExportRowsTask&> (done).getCreatedIds()); });
    targetRows.notifyMembersChanged();
    targetRows.notifyRowsAdded (created);
}
} // namespace

DuplicateRowsCommand::DuplicateRowsCommand (const Uri& rows) : uri (rows) {}

std::unique_ptr<lube::CommandResult> DuplicateRowsCommand::execute()
{
    core::Ref<Node> node;
    if (auto located = locateNode (uri, node); located.getCode() != 0)
        return std::make_unique<lube::Status> (located);

    if (! uri.hasQuery())
        return status (8);

    auto rows = node->getRows();
    if (rows == nullptr)
        return status (3);

    exportInWindow (*node, uri, uri.getQuery(), *rows);
    return status (0);
}

CopyRowsCommand::CopyRowsCommand (const Uri& source, const Uri& target) : sourceUri (source), targetUri (target) {}

std::unique_ptr<lube::CommandResult> CopyRowsCommand::execute()
{
    core::Ref<Node> source;
    if (auto located = locateNode (sourceUri, source); located.getCode() != 0)
        return std::make_unique<lube::Status> (located);

    auto target = findNode (targetUri);
    if (target == nullptr)
        return status (2);

    if (! sourceUri.hasQuery())
        return status (8);

    auto rows = target->getRows();
    if (rows == nullptr)
        return status (3);

    Uri rowsUri;
    rows->getUri (rowsUri);
    exportInWindow (*source, rowsUri, sourceUri.getQuery(), *rows);
    return status (0);
}

RemoveRowsCommand::RemoveRowsCommand (const Uri& rows) : uri (rows) {}

std::unique_ptr<lube::CommandResult> RemoveRowsCommand::execute()
{
    core::Ref<Node> node;
    if (auto located = locateNode (uri, node); located.getCode() != 0)
        return std::make_unique<lube::Status> (located);

    auto rows = node->getRows();
    if (rows == nullptr)
        return status (11);

    if (! rows->canRemove())
        return status (0);

    flushMessages();
    const auto positions = uri.getQuery() != nullptr ? selectPositions (*rows, *uri.getQuery()) : lube::IndexSelection (lube::Index (rows->getSize()));

    int removed = 0;
    {
        auto* manager = getWorkTaskManager();
        if (manager != nullptr)
            manager->suspendJobs (-1);

        RowsRemover remover (*rows, positions);
        remover.removeAll();
        removed = remover.getRemovedCount();

        if (manager != nullptr)
            manager->resumeJobs();
    }

    return status (0, juce::String (removed) + " row(s) removed");
}

SetPropertiesRowsCommand::SetPropertiesRowsCommand (const Uri& rows, const juce::String& propertyName, const lube::Value& newValue)
    : uri (rows), name (propertyName), value (newValue)
{
}

std::unique_ptr<lube::CommandResult> SetPropertiesRowsCommand::execute()
{
    if (! uri.isValidWithQuery())
        return status (11);

    auto rows = findRows (uri, true);
    if (rows == nullptr)
        return status (11);

    const auto property = lube::IdRegistry::getInstance()->getId (name);
    if (! property.isValid())
        return status (15);

    BatchRowCellValueUpdater updater (rows, property, value);
    updater.runThread (5);
    updater.stopThread (-1);

    if (updater.hasChanged())
        if (auto nodeRows = findNodeRows (uri))
            nodeRows->notifyRowsChanged();

    return status (0);
}

RowsResetPropertyCommand::RowsResetPropertyCommand (const core::Ref<Rows>& rowsToReset, lube::Id propertyId)
    : rows (rowsToReset), property (propertyId)
{
}

std::unique_ptr<lube::CommandResult> RowsResetPropertyCommand::execute()
{
    if (rows == nullptr)
        return status (0);

    const auto* defaultValue = rows->getColumns().getColumnValue (property);
    BatchRowCellValueUpdater updater (rows, property, defaultValue != nullptr ? *defaultValue : lube::Value());
    updater.runThread (5);
    updater.stopThread (-1);
    return status (0);
}

RenumberRowsCommand::RenumberRowsCommand (const Uri& node, lube::Id sortProperty, bool ascendingOrder)
    : uri (node), property (sortProperty), ascending (ascendingOrder)
{
}

std::unique_ptr<lube::CommandResult> RenumberRowsCommand::execute()
{
    core::Ref<Node> node;
    if (auto located = locateNode (uri, node); located.getCode() != 0)
        return std::make_unique<lube::Status> (located);

    core::Ref<Rows> rows (node->getRows());
    if (rows == nullptr)
        return status (11);

    SortOrder order;
    core::Ref<SortedRows> sorted (new SortedRows (rows, &order));
    sortRowsWith (order, makeRowComparator (property, *rows, ascending));

    const auto orderColumn = rows->getOrderColumn();
    if (! orderColumn.isValid())
        return status (0);

    rows->beginUpdate();
    for (int i = 0; i < sorted->getSize(); ++i)
        if (core::Ref<Row> row (sorted->getRow (i)); row != nullptr)
            row->setValue (orderColumn, lube::Value (static_cast<std::int32_t> (i + 1)));
    rows->endUpdate();
    rows->getRootRows()->notifyRowsChanged();
    return status (0);
}

ShuffleRowsCommand::ShuffleRowsCommand (const Uri& node) : uri (node) {}

std::vector<std::int32_t> ShuffleRowsCommand::makePermutation (int n, juce::Random& random)
{
    juce::SparseSet<int> left;
    if (n >= 1)
        left.addRange ({ 0, n });

    std::vector<std::int32_t> permutation;
    permutation.reserve (static_cast<std::size_t> (juce::jmax (0, n)));

    for (int i = 0; i < n; ++i)
    {
        const auto v = left[random.nextInt (left.size())];
        permutation.push_back (v + 1);
        left.removeRange ({ v, v + 1 });
    }

    return permutation;
}

std::unique_ptr<lube::CommandResult> ShuffleRowsCommand::execute()
{
    core::Ref<Node> node;
    if (auto located = locateNode (uri, node); located.getCode() != 0)
        return std::make_unique<lube::Status> (located);

    auto rows = node->getRows();
    if (rows == nullptr)
        return status (11);

    const auto orderColumn = rows->getOrderColumn();
    if (! orderColumn.isValid())
        return status (0);

    juce::Random random (juce::Time::currentTimeMillis());
    const auto permutation = makePermutation (rows->getSize(), random);

    rows->beginUpdate();
    for (int i = 0; i < static_cast<int> (permutation.size()); ++i)
        if (core::Ref<Row> row (rows->getRow (i)); row != nullptr)
            row->setValue (orderColumn, lube::Value (permutation[static_cast<std::size_t> (i)]));
    rows->endUpdate();
    rows->notifyRowsChanged();
    return status (0);
}

} // namespace stuff
