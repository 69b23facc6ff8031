#include "tracks/TrackPropertyIds.h"

#include "lube/IdRegistry.h"

namespace tracks
{

const std::array<std::pair<lube::Id, const char*>, 51>& getTrackPropertyNames()
{
    static const std::array<std::pair<lube::Id, const char*>, 51> names { {
        { 1, "status" },          { 2, "name" },           { 3, "artist" },          { 4, "album" },
        { 5, "genre" },           { 6, "comments" },       { 7, "year" },            { 8, "rating" },
        { 9, "counter" },         { 10, "bpm" },           { 11, "track" },          { 12, "remixedBy" },
        { 13, "producer" },       { 14, "label" },         { 15, "key" },            { 16, "gainDb" },
        { 17, "grouping" },       { 18, "fileType" },      { 19, "bitrate" },        { 20, "fullpath" },
        { 21, "dateCreated" },    { 22, "dateModified" },  { 23, "fileName" },       { 24, "size" },
        { 25, "sampleRate" },     { 26, "duration" },      { 27, "artwork" },        { 50, "artworkUrl" },
        { 28, "artworkStatus" },  { 29, "albumArtist" },   { 30, "disc" },           { 31, "mixName" },
        { 32, "originalArtist" }, { 33, "bitdepth" },      { 34, "dateReleased" },   { 35, "isSample" },
        { 47, "trackNo" },        { 36, "videoResolution" }, { 37, "mediaType" },    { 38, "videoCodec" },
        { 39, "aspectRatio" },    { 40, "colorBitDepth" }, { 41, "frameRate" },      { 42, "videoBitrate" },
        { 43, "sampleStart" },    { 44, "originalDuration" }, { 45, "videoTrackMeta" }, { 46, "videoTrackId" },
        { 48, "isRecording" },    { 49, "recordedSessionPath" }, { 51, "cloudProperties" },
    } };

    return names;
}

void registerTrackPropertyNames (lube::IdRegistry& registry)
{
    for (const auto& [id, name] : getTrackPropertyNames())
        registry.add (name, id);
}

} // namespace tracks
