#include "tracks/TracksRegistration.h"

#include "core/StandInLog.h"

namespace tracks
{

void registerTypes()
{
    core::logStandInCall ("tracks::registerTypes");
}

void registerRepositorySchemes()
{
    core::logStandInCall ("tracks::registerRepositorySchemes");
}

void releaseRegistries()
{
    core::logStandInCall ("tracks::releaseRegistries");
}

} // namespace tracks
