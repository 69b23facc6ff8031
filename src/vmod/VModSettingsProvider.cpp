#include "vmod/VModSettingsProvider.h"

#include "core/StandInLog.h"

namespace vmod
{

VModSettingsProvider::VModSettingsProvider()
{
    core::logStandInCall ("vmod::VModSettingsProvider");
}

} // namespace vmod
