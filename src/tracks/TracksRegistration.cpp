#include "tracks/TracksRegistration.h"

#include "tracks/KeyType.h"
#include "tracks/TempoTypes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/RkbPropertyExporter.h"
#include "tracks/TrackQualityRegistry.h"
#include "tracks/TrackQualityType.h"
#include "tracks/TrackSources.h"
#include "tracks/TrackStatusType.h"

#include "core/StandInLog.h"
#include "lube/IdRegistry.h"
#include "lube/Types.h"
#include "settings/SettingsManager.h"
#include "stuff/RatingType.h"
#include "stuff/SortedRows.h"

namespace tracks
{

namespace
{
void registerTrackTypes()
{
    auto* types = lube::Types::getInstance();

    if (types == nullptr)
        return;

    const std::pair<const lube::Type*, const char*> trackTypes[] = {
        { &TrackStatusType::getInstance(), "TrackStatus" },
        { &TrackQualityType::getInstance(), "TrackQuality" },
        { &TempoType::getInstance(), "Tempo" },
        { &DiscType::getInstance(), "Disc" },
        { &PlayCountType::getInstance(), "PlayCount" },
        { &TrackIndexType::getInstance(), "TrackIndex" },
        { &YearType::getInstance(), "Year" },
        { &FileFormatType::getInstance(), "FileFormat" },
        { &BitRateType::getInstance(), "BitRate" },
        { &BitDepthType::getInstance(), "BitDepth" },
        { &GenreType::getInstance(), "Genre" },
        { &KeyType::getInstance(), "Key" },
        { &SamplePadIndexType::getInstance(), "SamplePadIndex" },
        { &WarpModeType::getInstance(), "WarpMode" },
        { &RollingFrequencyType::getInstance(), "RollingFrequency" },
        { &PlaybackModeType::getInstance(), "PlaybackMode" },
        { &GainType::getInstance(), "Gain" },
    };

    std::uint64_t id = 35;

    for (const auto& [type, name] : trackTypes)
        types->registerType (*type, name, lube::Id (id++));

    // Number types of tracks that keep the plain order of their payload: sorts take their keys
    // out once. Types that order otherwise (pad indexes, file formats) stay off this list.
    const lube::Type* const plainNumbers[] = { &TempoType::getInstance(),    &YearType::getInstance(),
                                               &PlayCountType::getInstance(), &TrackIndexType::getInstance(),
                                               &DiscType::getInstance(),      &BitRateType::getInstance(),
                                               &GainType::getInstance(),      &stuff::RatingType::getInstance() };

    for (const auto* type : plainNumbers)
        stuff::FastRowAccess::orderAsNumbers (*type);
}

const KeyType* keyTypeOf (const lube::Types* types)
{
    return types != nullptr ? dynamic_cast<const KeyType*> (types->getType (lube::Id (46))) : nullptr;
}
} // namespace

void registerTrackModel (settings::SettingsManager* settings)
{
    core::logStandInCall ("tracks::registerTrackModel");

    registerTrackTypes();

    if (auto* ids = lube::IdRegistry::getInstance())
        registerTrackPropertyNames (*ids);

    if (const auto* keyType = keyTypeOf (lube::Types::getInstance()); keyType != nullptr && settings != nullptr)
        keyType->followSettings (*settings);

    registerTrackSourceSchemes();
    TrackQualityRegistry::getInstance();
}

void unregisterTrackModel()
{
    core::logStandInCall ("tracks::unregisterTrackModel");

    TrackQualityRegistry::deleteInstance();
    RkbPropertyExporter::deleteInstance();

    const auto* keyType = keyTypeOf (lube::Types::getInstance());

    if (keyType == nullptr)
        keyType = &KeyType::getInstance();

    if (auto* settings = keyType->getSettingsManager())
        keyType->stopFollowingSettings (*settings);
}

} // namespace tracks
