#pragma once

#include "tracks/Track.h"

#include <cstdint>

namespace tracks_db
{

/** Whether the track's file is there, kept in the track's missing status flag: the file behind
    its location ("fullpath") must exist; a remote track ("remote-track://...") is not checked
    and left as it is. Answers whether the track is available. Any thread (the status is
    announced on the message thread). */
bool checkTrackAvailability (tracks::Track& track);

/** Sets the missing (1) and remote (4) status items: a remote track is never missing. Any
    thread. */
void setAvailabilityStatus (tracks::Track& track, bool missing, bool remote);

/** Sets or clears the remote item (4) from the location alone; answers whether the track is
    remote. Any thread. */
bool updateRemoteStatus (tracks::Track& track);

/** Whether the track's status holds the flag (1: missing). */
bool hasTrackStatusFlag (const tracks::Track& track, std::int32_t flag);

} // namespace tracks_db
