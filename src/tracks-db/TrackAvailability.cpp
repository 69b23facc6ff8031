#include "tracks-db/TrackAvailability.h"

#include "tracks/TrackPropertyIds.h"

namespace tracks_db
{

bool checkTrackAvailability (tracks::Track& track)
{
    const auto location = track.getValue (tracks::TrackPropertyIds::fullpath).toString();

    if (location.startsWith ("remote-track://"))
        return true;

    const bool available = track.getFile().existsAsFile();

    if (available)
        track.clearStatusFlag (tracks::TrackStatusItem::missingKind);
    else if (! hasTrackStatusFlag (track, tracks::TrackStatusItem::missingKind))
        track.setStatusValue (tracks::TrackStatusItem::missingKind, 0.0f);

    return available;
}

void setAvailabilityStatus (tracks::Track& track, bool missing, bool remote)
{
    auto status = track.getStatus();
    const bool holdsMissing = status.contains (tracks::TrackStatusItem::missingKind);
    const bool holdsRemote = status.contains (tracks::TrackStatusItem::remoteTrackKind);

    if (remote && ! holdsRemote)
        track.setStatusValue (tracks::TrackStatusItem::remoteTrackKind, 1.0f);
    else if (! remote && holdsRemote)
        track.clearStatusFlag (tracks::TrackStatusItem::remoteTrackKind);

    const bool markMissing = missing && ! remote;
    if (markMissing && ! holdsMissing)
        track.setStatusValue (tracks::TrackStatusItem::missingKind, 0.0f);
    else if (! markMissing && holdsMissing)
        track.clearStatusFlag (tracks::TrackStatusItem::missingKind);
}

bool updateRemoteStatus (tracks::Track& track)
{
    const bool remote = track.getValue (tracks::TrackPropertyIds::fullpath).toString().startsWith ("remote-track://");
    const bool holdsRemote = hasTrackStatusFlag (track, tracks::TrackStatusItem::remoteTrackKind);

    if (remote && ! holdsRemote)
        track.setStatusValue (tracks::TrackStatusItem::remoteTrackKind, 1.0f);
    else if (! remote && holdsRemote)
        track.clearStatusFlag (tracks::TrackStatusItem::remoteTrackKind);

    return remote;
}

bool hasTrackStatusFlag (const tracks::Track& track, std::int32_t flag)
{
    return track.getStatus().contains (flag);
}

} // namespace tracks_db
