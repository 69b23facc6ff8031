#pragma once

#include "stuff/Uri.h"

#include "lube/Id.h"
#include "lube/types/IdSelection.h"
#include "task/Task.h"

#include <vector>

namespace stuff
{

class Node;
class Query;

/** Copies the rows of a node that a query selects (every row without one) into the node of a
    target address, row by row through the target's insertion protocol, in list order when the
    source is an ordered list. It records the rows the target created and every row the target
    took (created or already present), both in export order, and publishes the position under
    exportCurrentRowKey and the count under exportTotalRowsKey.

    The target is told nothing: the command that runs the task notifies once it has ended. Each
    row is inserted under the message manager's lock, released between rows, so the window and
    the views keep running while the rows change. Runs on a progress window's thread or inline;
    cancelling stops before the next row with the insertion bracket closed. */
class ExportRowsTask : public task::Task
{
public:
    /** The node and the query are borrowed: whoever runs the task holds them meanwhile. */
    ExportRowsTask (Node& source, const Uri& target, const Query* query);

    bool launch() override;

    const std::vector<lube::Id>& getCreatedIds() const noexcept { return createdIds; }
    const std::vector<lube::Id>& getTargetIds() const noexcept { return targetIds; }
    int getTotal() const noexcept { return total; }

protected:
    Node& source;
    const Uri target;
    const Query* const query;
    int total = 0;
    int current = 0;
    std::vector<lube::Id> createdIds;
    std::vector<lube::Id> targetIds;
};

/** An export into a route node first, then of the rows as they exist in the route into the
    final target; the route ids are read after the run. */
class RoutedExportRowsTask : public ExportRowsTask
{
public:
    RoutedExportRowsTask (Node& source, const Uri& route, const Uri& finalTarget, const Query* query);

    bool launch() override;

    const lube::IdSelection& getRouteIds() const noexcept { return routeIds; }

private:
    const Uri finalTarget;
    lube::IdSelection routeIds;
};

/** The task property keys of the row exports, drawn at registration (registerBrowsingTypes). */
lube::Id getExportCurrentRowKey();
lube::Id getExportTotalRowsKey();
void setExportKeys (lube::Id currentRowKey, lube::Id totalRowsKey);

} // namespace stuff
