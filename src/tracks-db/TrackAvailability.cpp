#include "tracks-db/TrackAvailability.h"

#include "stuff/RepositoryRegistry.h"
#include "stuff/Rows.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/VirtualTrack.h"
#include "vice/Step.h"

namespace tracks_db
{

namespace
{
const char* const remotePrefix = "remote-track://";

tracks::Track& standIn (tracks::Track& track)
{
    auto* source = track.getSourceTrack();
    return source != nullptr ? *source : track;
}
} // namespace

bool isMediaFileAvailable (const juce::String& location)
{
    return juce::File::isAbsolutePath (location) && tracks::VirtualTrack::isPlayablePath (location);
}

bool checkTrackAvailability (tracks::Track& row)
{
    auto& track = standIn (row);
    const auto location = track.getValue (tracks::TrackPropertyIds::fullpath).toString();
    const bool remote = location.startsWith (remotePrefix);
    const bool available = ! remote && isMediaFileAvailable (location);

    setAvailabilityStatus (track, ! available, remote);
    return available;
}

bool checkTrackAvailability (stuff::Row& row)
{
    auto* track = dynamic_cast<tracks::Track*> (&row);
    return track != nullptr && checkTrackAvailability (*track);
}

void setAvailabilityStatus (tracks::Track& row, bool missing, bool remote)
{
    auto& track = standIn (row);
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
    const bool remote = track.getValue (tracks::TrackPropertyIds::fullpath).toString().startsWith (remotePrefix);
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

bool isTrackMissing (const stuff::Row* row)
{
    const auto* track = dynamic_cast<const tracks::Track*> (row);
    if (track == nullptr)
        return false;

    const auto* source = track->getSourceTrack();
    return hasTrackStatusFlag (source != nullptr ? *source : *track, tracks::TrackStatusItem::missingKind);
}

tracks::Track* trackAt (const stuff::Uri& address)
{
    tracks::Track* track = nullptr;
    if (const auto rows = stuff::findRows (address, true))
        if (rows->getSize() > 0)
            track = dynamic_cast<tracks::Track*> (rows->getRow (0));
    return track;
}

bool isTrackMissingAt (const stuff::Uri& address)
{
    return isTrackMissing (trackAt (address));
}

bool checkTrackAvailabilityAt (const stuff::Uri& address)
{
    auto* track = trackAt (address);
    return track != nullptr && checkTrackAvailability (*track);
}

void findMissingTracks (core::Ref<stuff::Rows> rows, vice::ProgressReporter& reporter)
{
    reporter.setStatusMessage (TRANS ("Finding missing tracks") + "...");
    const int count = rows != nullptr ? rows->getSize() : 0;
    for (int i = 0; i < count; ++i)
    {
        reporter.setProgress (i, count);
        if (auto* row = rows->getRow (i))
            checkTrackAvailability (*row);
    }
    rows = nullptr;
}

} // namespace tracks_db
