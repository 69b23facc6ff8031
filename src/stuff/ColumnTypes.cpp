#include "stuff/ColumnTypes.h"

#include "core/StandInLog.h"
#include "stuff/ColumnKinds.h"
#include "stuff/ExportRowsTask.h"
#include "stuff/GroupingType.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/RatingType.h"
#include "stuff/RowsCommandProvider.h"

#include "lube/Types.h"
#include "lube/ViewableColumn.h"
#include "task/Task.h"

namespace stuff
{

void registerBrowsingTypes()
{
    // The program's start-up test follows the order of its steps through this log.
    core::logStandInCall ("stuff::registerBrowsingTypes");

    auto* factory = lube::ViewableColumnFactory::getInstance();
    factory->registerPrototype ("SpotlightColumn", std::make_unique<SpotlightColumn>());
    factory->registerPrototype ("TableHeaderColumn", std::make_unique<TableHeaderColumn>());
    factory->registerPrototype ("NavigatorColumn", std::make_unique<NavigatorColumn>());

    if (auto* types = lube::Types::getInstance())
    {
        types->registerType (RatingType::getInstance(), "Rating", lube::Id (32));
        types->registerType (GroupingType::getInstance(), "Grouping", lube::Id (33));
    }

    const auto currentRow = task::Task::newUniqueId();
    const auto totalRows = task::Task::newUniqueId();
    setExportKeys (lube::Id (static_cast<std::uint64_t> (currentRow)), lube::Id (static_cast<std::uint64_t> (totalRows)));

    core::Ref<RowsCommandProvider> rowsProvider (new RowsCommandProvider());
    setRowsCommandProvider (rowsProvider.get());
    core::Ref<NodeCommandProvider> nodeProvider (new NodeCommandProvider());
    setNodeCommandProvider (nodeProvider.get());
}

void releaseCommandProviders()
{
    core::logStandInCall ("stuff::releaseCommandProviders");
    setRowsCommandProvider (nullptr);
    setNodeCommandProvider (nullptr);
}

} // namespace stuff
