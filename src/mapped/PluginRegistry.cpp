#include "mapped/PluginRegistry.h"

#include "core/StandInLog.h"

namespace mapped
{

void releasePluginRegistry()
{
    core::logStandInCall ("mapped::releasePluginRegistry");
}

} // namespace mapped
