#pragma once

#include "stuff/Uri.h"

#include "core/Ref.h"
#include "lube/Index.h"
#include "lube/types/IdSelection.h"
#include "stuff/Command.h"
#include "task/TaskSequence.h"

#include <memory>
#include <vector>

namespace stuff
{

class Node;
class Query;

/** The export of a node tree (a list, or a folder with its lists) into a target: prepare, on
    the message thread, checks the target, settles a name clash with the user (replace, merge,
    or create beside), creates the target nodes and queues one row export per list; the run
    then copies the rows list after list, its title counting over all lists. */
class ExportNodeTask : public task::TaskSequence
{
public:
    ExportNodeTask();
    ~ExportNodeTask() override;

    /** False when nothing will be exported: the target is missing or refuses the node, or the
        user cancelled. importing chooses the "Import" wording over "Export". Message thread. */
    bool prepare (Node& source, const Uri& target, lube::Index position, bool importing);

    /** Appends a row export of the source's rows (those the query selects; every row without
        one) into the target. */
    virtual void queueRowExport (Node& source, const Uri& target, std::unique_ptr<Query> query);

    int getAllRows() const noexcept { return allRows; }

    void taskFinished (task::Task* task) override;
    void taskPropertyChanged (task::Task* task, const lube::Id& key) override;

protected:
    /** The nodes and queries the queued row exports borrow. */
    std::vector<core::Ref<Node>> heldNodes;
    std::vector<std::unique_ptr<Query>> heldQueries;

private:
    int askClash (Node& source, Node& target, bool importing);
    bool askSize (Node& source, int limit, bool& asked);
    void build (Node& source, const Uri& target, lube::Index position);

    int mode = 1;
    int rowLimit = -1;
    int doneRows = 0;
    int allRows = 0;
};

/** A node export whose lists first enter a route node (the collection) and then receive the
    route's rows; the ids gathered in the route are read after the run. */
class RoutedExportNodeTask : public ExportNodeTask
{
public:
    explicit RoutedExportNodeTask (const Uri& route);

    void queueRowExport (Node& source, const Uri& target, std::unique_ptr<Query> query) override;
    void taskFinished (task::Task* task) override;

    const lube::IdSelection& getRouteIds() const noexcept { return routeIds; }

private:
    const Uri route;
    lube::IdSelection routeIds;
};

/** "export-node": exports a node tree into a target at a position (the invalid index: the
    end). 6 when source and target are one node, 7 when the export was not prepared. */
class ExportNodeCommand : public MoveCommand
{
public:
    ExportNodeCommand (const Uri& source, const Uri& target, lube::Index position, bool importing);

    juce::String getName() const override { return "export-node"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const Uri sourceUri;
    const Uri targetUri;
    const lube::Index position;
    const bool importing;
};

/** "routed-export-node": as "export-node", the rows passing through a route node; afterwards
    the route's rows are told what was added and getCreatedIds holds the route's rows. */
class RoutedExportNodeCommand : public MoveCommand
{
public:
    RoutedExportNodeCommand (const Uri& source, const Uri& route, const Uri& target, lube::Index position, bool importing);

    juce::String getName() const override { return "routed-export-node"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    const Uri& getSource() const noexcept { return sourceUri; }
    const Uri& getRoute() const noexcept { return routeUri; }
    const Uri& getTarget() const noexcept { return targetUri; }

private:
    const Uri sourceUri;
    const Uri routeUri;
    const Uri targetUri;
    const lube::Index position;
    const bool importing;
};

} // namespace stuff
