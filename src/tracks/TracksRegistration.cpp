#include "tracks/TracksRegistration.h"

#include "tracks/TempoTypes.h"
#include "tracks/TrackPropertyTypes.h"

#include "stuff/RatingType.h"
#include "stuff/SortedRows.h"

#include "core/StandInLog.h"

namespace tracks
{

void registerTypes()
{
    core::logStandInCall ("tracks::registerTypes");

    // Number types of tracks that keep the plain order of their payload: sorts take their keys
    // out once. Types that order otherwise (pad indexes, file formats) stay off this list.
    const lube::Type* const plainNumbers[] = { &TempoType::getInstance(),    &YearType::getInstance(),
                                               &PlayCountType::getInstance(), &TrackIndexType::getInstance(),
                                               &DiscType::getInstance(),      &BitRateType::getInstance(),
                                               &GainType::getInstance(),      &stuff::RatingType::getInstance() };

    for (const auto* type : plainNumbers)
        stuff::FastRowAccess::orderAsNumbers (*type);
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
