#pragma once

#include <cstdint>

namespace tracks
{
class Track;
}

namespace tracks_db
{

/** The program-wide judge of a track's quality. For now every track is rated 1 (the first
    entry of the quality list); judging by bitrate and format comes with the quality types. */
class TrackQualityEvaluator
{
public:
    static TrackQualityEvaluator& getInstance();
    std::int32_t getQuality (const tracks::Track& track) const;
};

} // namespace tracks_db
