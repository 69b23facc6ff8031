#include "stuff/ExportNodeTask.h"

#include "stuff/ExportRowsTask.h"
#include "stuff/Node.h"
#include "stuff/NodeCommands.h"
#include "stuff/Questions.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsWork.h"

#include "lube/types/IndexSelection.h"
#include "task/DecoratedTask.h"
#include "task/SerialTask.h"

namespace stuff
{

namespace
{
template <typename Inner>
Inner* innerOf (task::Task* task)
{
    auto* decorated = dynamic_cast<task::DecoratedTask*> (task);
    return dynamic_cast<Inner*> (decorated != nullptr ? decorated->getDecoratedTask() : task);
}

const juce::String lineBreak ("\r\n");
} // namespace

ExportNodeTask::ExportNodeTask() : task::TaskSequence ("ExportNode") {}

ExportNodeTask::~ExportNodeTask() = default;

bool ExportNodeTask::prepare (Node& source, const Uri& target, lube::Index position, bool importing)
{
    core::Ref<Node> destination;
    if (locateNode (target, destination).getCode() != 0 || destination == nullptr)
        return false;

    ChildRequest request;
    request.name = source.getName();
    request.kind = source.canHaveChildren() ? 1 : 0;
    request.properties = &source;
    if (! destination->canCreateChild (request))
        return false;

    mode = askClash (source, *destination, importing);
    if (mode == 0)
        return false;

    rowLimit = destination->getRowLimit();
    bool asked = false;
    if (rowLimit != -1 && ! askSize (source, rowLimit, asked))
        return false;

    build (source, target, position);
    return true;
}

int ExportNodeTask::askClash (Node& source, Node& target, bool importing)
{
    const auto title = juce::translate (importing ? "Import" : "Export");
    const auto ask = [&] (const juce::String& text, const juce::String& second)
    {
        return askQuestion ({ title, text, { juce::translate ("Replace"), juce::translate (second), juce::translate ("Cancel") } });
    };

    target.loadChildren();

    if (source.holdsNoRows())
    {
        if (! source.canHaveChildren())
            return 1;

        source.loadChildren();
        for (int i = 0; i < source.getNumChildren(); ++i)
            if (target.hasChildNamed (source.getChildAt (i)->getName()))
                return ask (juce::translate ("One or several lists with the same name already exist.") + lineBreak
                                + juce::translate (importing ? "Do you want to replace or merge them with the one you're importing?"
                                                             : "Do you want to replace or merge them with the one you're exporting?"),
                            "Merge");
        return 1;
    }

    auto existing = target.getChild (source.getName());
    if (existing == nullptr)
        return 1;

    const bool sourceFolder = source.canHaveChildren();
    const bool existingFolder = existing->canHaveChildren();
    const auto intro = juce::translate (existingFolder ? "A folder named" : "A list named") + " " + source.getName() + " "
                       + juce::translate ("already exists.") + lineBreak;
    const char* question = nullptr;
    const char* second = "Merge";

    if (sourceFolder && existingFolder)
        question = importing ? "Do you want to replace or merge this folder with the one you're importing?"
                             : "Do you want to replace or merge this folder with the one you're exporting?";
    else if (! sourceFolder && ! existingFolder)
        question = importing ? "Do you want to replace or merge this list with the one you're importing?"
                             : "Do you want to replace or merge this list with the one you're exporting?";
    else if (! sourceFolder)
    {
        question = importing ? "Do you want to replace this folder with the list you're importing or rename the list?"
                             : "Do you want to replace this folder with the list you're exporting or rename the list?";
        second = "Rename";
    }
    else
    {
        question = importing ? "Do you want to replace this list with the folder you're importing or rename the folder?"
                             : "Do you want to replace this list with the folder you're exporting or rename the folder?";
        second = "Rename";
    }

    const auto answer = ask (intro + juce::translate (question), second);
    return answer == 2 && juce::String (second) == "Rename" ? 3 : answer;
}

bool ExportNodeTask::askSize (Node& source, int limit, bool& asked)
{
    if (! source.holdsNoRows())
    {
        auto rows = source.getRows();
        if (rows != nullptr && rows->getSize() > limit)
        {
            asked = true;
            if (askQuestion ({ juce::translate ("Export"),
                               juce::translate ("Up to 1000 tracks can be saved in one playlist") + lineBreak
                                   + juce::translate ("Do you want to continue exporting?"),
                               { juce::String(), juce::String() } })
                != 1)
                return false;
        }
    }

    if (! source.canHaveChildren())
        return true;

    source.loadChildren();
    for (int i = 0; i < source.getNumChildren(); ++i)
    {
        const auto answer = askSize (*source.getChildAt (i), limit, asked);
        if (asked)
            return answer;
    }
    return true;
}

void ExportNodeTask::build (Node& source, const Uri& target, lube::Index position)
{
    core::Ref<Node> parent;
    if (locateNode (target, parent).getCode() != 0 || parent == nullptr)
        return;

    Uri childrenTarget = target;

    if (! source.holdsNoRows())
    {
        parent->loadChildren();
        core::Ref<Node> fill;

        if (auto existing = parent->getChild (source.getName()))
        {
            if (mode == 1)
            {
                if (auto deleted = DeleteNodeCommand (existing->getUri(), false, {}).execute(); deleted->getCode() != 0)
                    return;
            }
            else if (mode == 2)
            {
                fill = existing;
            }
        }

        if (fill == nullptr)
        {
            CreateNodeCommand create (source, target);
            if (create.execute()->getCode() != 0)
                return;

            fill = create.getCreatedNode();

            if (position.isValid() && MoveNodeCommand (target, create.getCreatedUri(), position).execute()->getCode() != 0)
                return;
        }

        auto fillRows = fill->getRows();
        if (fillRows != nullptr && fillRows->canInsert())
        {
            auto sourceRows = source.getRows();
            int count = sourceRows != nullptr ? sourceRows->getSize() : 0;
            std::unique_ptr<Query> query;

            if (rowLimit != -1 && count > rowLimit)
            {
                lube::IndexSelection first { lube::Index (count) };
                first.selectRange (lube::Index (0), lube::Index (rowLimit - 1));
                query = std::make_unique<IndexSelectionQuery> (first);
                count = rowLimit;
            }

            queueRowExport (source, fill->getUri(), std::move (query));
            allRows += count;
        }

        childrenTarget = fill->getUri();
    }

    if (! source.canHaveChildren())
        return;

    source.loadChildren();
    for (int i = 0; i < source.getNumChildren(); ++i)
    {
        const auto childPosition = position.isValid() && source.holdsNoRows() ? lube::Index (position.getValue() + i) : lube::Index();
        if (auto child = source.getChildAt (i))
            build (*child, childrenTarget, childPosition);
    }
}

void ExportNodeTask::queueRowExport (Node& source, const Uri& target, std::unique_ptr<Query> query)
{
    heldNodes.emplace_back (&source);
    heldQueries.push_back (std::move (query));
    addTask (new task::SerialTask (new ExportRowsTask (source, target, heldQueries.back().get())));
}

void ExportNodeTask::taskFinished (task::Task* finished)
{
    if (auto* rows = innerOf<ExportRowsTask> (finished))
        doneRows += rows->getTotal();

    task::TaskSequence::taskFinished (finished);
}

void ExportNodeTask::taskPropertyChanged (task::Task* changed, const lube::Id& key)
{
    task::TaskSequence::taskPropertyChanged (changed, key);

    if (key != getExportCurrentRowKey())
        return;

    lube::Value current;
    changed->getProperty (key, current);
    setTitle (juce::translate ("Transferring") + " " + juce::String (doneRows + current.getInt32() + 1) + "/" + juce::String (allRows), true);
}

//==============================================================================
RoutedExportNodeTask::RoutedExportNodeTask (const Uri& routeUri) : route (routeUri) {}

void RoutedExportNodeTask::queueRowExport (Node& source, const Uri& target, std::unique_ptr<Query> query)
{
    heldNodes.emplace_back (&source);
    heldQueries.push_back (std::move (query));
    addTask (new task::SerialTask (new RoutedExportRowsTask (source, route, target, heldQueries.back().get())));
}

void RoutedExportNodeTask::taskFinished (task::Task* finished)
{
    if (auto* routed = innerOf<RoutedExportRowsTask> (finished))
        routeIds.merge (routed->getRouteIds());

    ExportNodeTask::taskFinished (finished);
}

//==============================================================================
namespace
{
std::unique_ptr<lube::CommandResult> status (int code) { return std::make_unique<lube::Status> (code, "OK"); }

std::unique_ptr<lube::CommandResult> runNodeExport (ExportNodeTask* work, const Uri& sourceUri, const Uri& targetUri,
                                                    lube::Index position, bool importing,
                                                    const std::function<void (task::Task&)>& reader)
{
    std::unique_ptr<ExportNodeTask> owned (work);
    core::Ref<Node> source;
    if (auto located = locateNode (sourceUri, source); located.getCode() != 0)
        return std::make_unique<lube::Status> (located);

    if (isSameNode (sourceUri, targetUri))
        return status (6);

    if (! work->prepare (*source, targetUri, position, importing))
        return status (7);

    const PausedWork paused (true);
    runTaskInWindow (owned.release(), reader);
    return status (0);
}
} // namespace

ExportNodeCommand::ExportNodeCommand (const Uri& source, const Uri& target, lube::Index at, bool isImport)
    : sourceUri (source), targetUri (target), position (at), importing (isImport)
{
}

std::unique_ptr<lube::CommandResult> ExportNodeCommand::execute()
{
    return runNodeExport (new ExportNodeTask(), sourceUri, targetUri, position, importing, {});
}

RoutedExportNodeCommand::RoutedExportNodeCommand (const Uri& source, const Uri& route, const Uri& target, lube::Index at, bool isImport)
    : sourceUri (source), routeUri (route), targetUri (target), position (at), importing (isImport)
{
}

std::unique_ptr<lube::CommandResult> RoutedExportNodeCommand::execute()
{
    lube::IdSelection gathered;
    auto result = runNodeExport (new RoutedExportNodeTask (routeUri), sourceUri, targetUri, position, importing,
                                 [&gathered] (task::Task& done) { gathered = static_cast<RoutedExportNodeTask&> (done).getRouteIds(); });

    if (result->getCode() != 0)
        return result;

    if (auto routeRows = findNodeRows (routeUri))
    {
        routeRows->notifyRowsChanged();
        routeRows->notifyRowsAdded (gathered);
        createdIds.clear();
        for (int i = 0; i < routeRows->getSize(); ++i)
            if (auto* row = routeRows->getRow (i))
                createdIds.add (row->getId());
    }

    return result;
}

} // namespace stuff
