#include "stuff/ExportRowsCommand.h"

#include "stuff/ExportRowsTask.h"
#include "stuff/Node.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsWork.h"

#include <map>

namespace stuff
{

namespace
{
std::map<juce::String, ExportRowsCommand::RowFactory>& targets()
{
    static std::map<juce::String, ExportRowsCommand::RowFactory> registered;
    return registered;
}

std::unique_ptr<lube::CommandResult> status (int code, const juce::String& message = "OK")
{
    return std::make_unique<lube::Status> (code, message);
}
} // namespace

void ExportRowsCommand::registerTarget (const juce::String& uri, RowFactory factory)
{
    targets()[uri] = std::move (factory);
}

void ExportRowsCommand::unregisterTarget (const juce::String& uri)
{
    targets().erase (uri);
}

ExportRowsCommand::ExportRowsCommand (const Uri& source, const Uri& target_) : sourceUri (source), targetUri (target_)
{
}

ExportRowsCommand::ExportRowsCommand (std::vector<core::Ref<Row>> sourceRows, const juce::String& uri)
    : givenRows (true), sources (std::move (sourceRows)), target (uri)
{
}

std::unique_ptr<lube::CommandResult> ExportRowsCommand::exportGivenRows()
{
    results.clear();
    const auto found = targets().find (target);
    if (found == targets().end() || ! found->second)
        return status (1, "No target");

    // A copy: a factory may register or unregister targets while it runs.
    const auto factory = found->second;
    bool all = true;
    for (auto& row : sources)
    {
        if (row == nullptr)
            continue;
        if (auto made = factory (*row); made != nullptr)
            results.push_back (std::move (made));
        else
            all = false;
    }
    return all ? status (0) : status (1, "No target");
}

std::unique_ptr<lube::CommandResult> ExportRowsCommand::execute()
{
    if (givenRows)
        return exportGivenRows();

    core::Ref<Node> source;
    if (auto located = locateNode (sourceUri, source); located.getCode() != 0)
        return std::make_unique<lube::Status> (located);

    if (! sourceUri.hasQuery())
        return status (8);

    core::Ref<Node> targetNode;
    if (auto located = locateNode (targetUri, targetNode); located.getCode() != 0)
        return std::make_unique<lube::Status> (located);

    auto targetRows = targetNode->getRows();

    if (targetNode == source)
    {
        if (targetRows == nullptr)
            return status (3);

        createdIds.clear();
        targetRows->getIds (selectPositions (*targetRows, *sourceUri.getQuery()), targetIds);
        return status (0);
    }

    if (targetRows == nullptr)
        return status (3);

    const PausedWork paused (true);
    auto* work = new ExportRowsTask (*source, targetUri, sourceUri.getQuery());

    const auto read = [this] (task::Task& done)
    {
        auto& exported = static_cast<ExportRowsTask&> (done);
        createdIds = lube::IdSelection (exported.getCreatedIds());
        targetIds = lube::IdSelection (exported.getTargetIds());
    };

    auto sourceRows = source->getRows();
    const auto count = sourceRows != nullptr ? selectPositions (*sourceRows, *sourceUri.getQuery()).getCount() : 0;

    if (count <= 1)
        runTaskInline (work, read);
    else
        runTaskInWindow (work, read);

    // The rows taken are new members; the rows already there are as they were.
    targetRows->notifyMembersChanged();
    targetRows->notifyRowsAdded (createdIds);
    return status (0);
}

//==============================================================================
std::unique_ptr<lube::CommandResult> transferInOrder (const Uri& source, const lube::IdSelection& ids, const Uri& target,
                                                      lube::IdSelection& created, lube::IdSelection& taken)
{
    core::Ref<Node> node;
    if (auto located = locateNode (source, node); located.getCode() != 0)
        return std::make_unique<lube::Status> (located);

    const auto rows = node->getRows();
    if (rows == nullptr)
        return status (3);

    std::vector<lube::IdSelection> runs;
    std::int64_t previous = -1;

    for (int i = 0; i < ids.size(); ++i)
    {
        lube::IndexSelection found;
        rows->getIndexes (lube::IdSelection { ids.getId (i) }, found);
        if (found.getCount() == 0)
            continue;

        const auto position = static_cast<std::int64_t> (found.getFirst().getValue());
        if (runs.empty() || position <= previous)
            runs.emplace_back();
        runs.back().add (ids.getId (i));
        previous = position;
    }

    if (runs.empty())
        return ExportRowsCommand (Uri (source, IdSelectionQuery (ids)), target).execute();

    for (const auto& run : runs)
    {
        ExportRowsCommand transfer (Uri (source, IdSelectionQuery (run)), target);
        auto result = transfer.execute();
        if (result == nullptr || result->getCode() != 0)
            return result;
        created.merge (transfer.getCreatedIds());
        taken.merge (transfer.getTargetIds());
        flushMessages();
    }

    return status (0);
}

//==============================================================================
RoutedExportRowsCommand::RoutedExportRowsCommand (const Uri& source, const Uri& route, const Uri& target)
    : sourceUri (source), routeUri (route), targetUri (target)
{
}

std::unique_ptr<lube::CommandResult> RoutedExportRowsCommand::execute()
{
    ExportRowsCommand first (sourceUri, routeUri);
    auto firstStatus = first.execute();
    if (firstStatus == nullptr || firstStatus->getCode() != 0)
        return firstStatus;

    flushMessages();

    createdIds.clear();
    targetIds.clear();
    return transferInOrder (routeUri, first.getTargetIds(), targetUri, createdIds, targetIds);
}

} // namespace stuff
