#pragma once

#include "lube/Id.h"

#include <array>
#include <utility>

namespace lube
{
class IdRegistry;
}

namespace tracks
{

/** The ids of the track properties that the whole program shares (their high half is 0). The
    collection and the list kinds add their own (52 and up, 8192 and up, 12288 and up). */
namespace TrackPropertyIds
{
constexpr lube::Id status = 1;
constexpr lube::Id name = 2;
constexpr lube::Id artist = 3;
constexpr lube::Id album = 4;
constexpr lube::Id genre = 5;
constexpr lube::Id comments = 6;
constexpr lube::Id year = 7;
constexpr lube::Id rating = 8;
constexpr lube::Id counter = 9;
constexpr lube::Id bpm = 10;
constexpr lube::Id track = 11;
constexpr lube::Id remixedBy = 12;
constexpr lube::Id producer = 13;
constexpr lube::Id label = 14;
constexpr lube::Id key = 15;
constexpr lube::Id gainDb = 16;
constexpr lube::Id grouping = 17;
constexpr lube::Id fileType = 18;
constexpr lube::Id bitrate = 19;
constexpr lube::Id fullpath = 20;
constexpr lube::Id dateCreated = 21;
constexpr lube::Id dateModified = 22;
constexpr lube::Id fileName = 23;
constexpr lube::Id size = 24;
constexpr lube::Id sampleRate = 25;
constexpr lube::Id duration = 26;
constexpr lube::Id artwork = 27;
constexpr lube::Id artworkStatus = 28;
constexpr lube::Id albumArtist = 29;
constexpr lube::Id disc = 30;
constexpr lube::Id mixName = 31;
constexpr lube::Id originalArtist = 32;
constexpr lube::Id bitdepth = 33;
constexpr lube::Id dateReleased = 34;
constexpr lube::Id isSample = 35;
constexpr lube::Id videoResolution = 36;
constexpr lube::Id mediaType = 37;
constexpr lube::Id videoCodec = 38;
constexpr lube::Id aspectRatio = 39;
constexpr lube::Id colorBitDepth = 40;
constexpr lube::Id frameRate = 41;
constexpr lube::Id videoBitrate = 42;
constexpr lube::Id sampleStart = 43;
constexpr lube::Id originalDuration = 44;
constexpr lube::Id videoTrackMeta = 45;
constexpr lube::Id videoTrackId = 46;
constexpr lube::Id trackNo = 47;
constexpr lube::Id isRecording = 48;
constexpr lube::Id recordedSessionPath = 49;
constexpr lube::Id artworkUrl = 50;
constexpr lube::Id cloudProperties = 51;

/** Where a collection track keeps its packed cue points and loops. */
constexpr lube::Id cueLoops = 56;
} // namespace TrackPropertyIds

/** The 51 track properties with their names, in the order the start-up registers them: 1 to 27,
    50, 28 to 35, 47, 36 to 46, 48, 49, 51. */
const std::array<std::pair<lube::Id, const char*>, 51>& getTrackPropertyNames();

/** Enters every track property name and id into the registry, one call each, in that order. */
void registerTrackPropertyNames (lube::IdRegistry& registry);

} // namespace tracks
