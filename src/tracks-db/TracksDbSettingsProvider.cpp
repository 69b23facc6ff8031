#include "tracks-db/TracksDbSettingsProvider.h"

#include "core/StandInLog.h"

namespace tracks_db
{

TracksDbSettingsProvider::TracksDbSettingsProvider()
{
    core::logStandInCall ("tracks_db::TracksDbSettingsProvider");
}

} // namespace tracks_db
