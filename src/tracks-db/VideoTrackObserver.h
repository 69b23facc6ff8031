#pragma once

#include "lube/Id.h"

namespace tracks_db
{

/** Follows the video track a collection track is linked to. For now it only keeps the two ids;
    watching the video row comes with the video links. */
class VideoTrackObserver
{
public:
    explicit VideoTrackObserver (lube::Id audioTrackId) : trackId (audioTrackId) {}

    lube::Id getTrackId() const noexcept { return trackId; }
    lube::Id getVideoTrackId() const noexcept { return videoTrackId; }
    void setVideoTrackId (lube::Id id) noexcept { videoTrackId = id; }

private:
    lube::Id trackId, videoTrackId;
};

} // namespace tracks_db
