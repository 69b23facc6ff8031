#include "stuff/ColumnTypes.h"

#include "core/StandInLog.h"
#include "stuff/NodeCommandProvider.h"

namespace stuff
{

void registerColumnTypes()
{
    core::logStandInCall ("stuff::registerColumnTypes");
}

void releaseCommandProviders()
{
    core::logStandInCall ("stuff::releaseCommandProviders");
    setNodeCommandProvider (nullptr);
}

} // namespace stuff
