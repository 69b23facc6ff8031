#pragma once

#include "tracks/Track.h"

#include <cstdint>

namespace stuff
{
class Row;
class Rows;
class Uri;
} // namespace stuff

namespace vice
{
class ProgressReporter;
}

namespace tracks_db
{

/** Whether the media behind a track's location ("fullpath") is at hand, kept in the status of
    the track the row stands for (an entry of a list answers for its collection track): a
    remote track ("remote-track://...") is not available, marked remote (4) and never missing,
    and no file is looked at; any other track is missing (1) unless its media file is there
    (isMediaFileAvailable). Answers whether the track is available. Any thread (the status is
    announced on the message thread). */
bool checkTrackAvailability (tracks::Track& track);
/** The same for a row that is a track; false for any other row. */
bool checkTrackAvailability (stuff::Row& row);

/** Sets the missing (1) and remote (4) status items of the track the row stands for: a remote
    track is never missing. Any thread. */
void setAvailabilityStatus (tracks::Track& track, bool missing, bool remote);

/** Sets or clears the remote item (4) from the location alone; answers whether the track is
    remote. Any thread. */
bool updateRemoteStatus (tracks::Track& track);

/** Whether the track's status holds the flag (1: missing). */
bool hasTrackStatusFlag (const tracks::Track& track, std::int32_t flag);

/** Whether the track the row stands for is marked missing; false for a row that is no track. */
bool isTrackMissing (const stuff::Row* row);

/** A regular file (not a folder) exists at the path; for a virtual track file, the media
    files it names exist too. A plain file-system check, never a dialog. */
bool isMediaFileAvailable (const juce::String& location);

/** The track at position 0 of the rows the address names (its query applied), or null. The
    pointer stays valid only while the collection holds the track. */
tracks::Track* trackAt (const stuff::Uri& address);
/** isTrackMissing of trackAt; false without a track. */
bool isTrackMissingAt (const stuff::Uri& address);
/** checkTrackAvailability of trackAt; false without a track. */
bool checkTrackAvailabilityAt (const stuff::Uri& address);

/** Checks every row of the rows in order, reporting "Finding missing tracks..." and the
    progress before each row; the result is the missing items set on the tracks. Releases the
    rows. Runs on a worker thread or the message thread. */
void findMissingTracks (core::Ref<stuff::Rows> rows, vice::ProgressReporter& reporter);

} // namespace tracks_db
