#pragma once

#include "remote_media/Service.h"
#include "remote_media/ServiceInfos.h"

#include "core/OutsideJson.h"

#include <juce_core/juce_core.h>

namespace remote_media::soundcloud
{

/** The remote-track address of the SoundCloud drive, "remote-track://SoundCloud/". */
extern const char* const driveAddress;

/** The listing window a browse sends: -1 means 0 and 100, then the offset is kept within
    0..8000 and the limit within 1..200. */
struct Window
{
    int offset = 0, limit = 100;
};

Window clampWindow (int offset, int limit);

/** "created_at" ("2013/05/07 21:14:03 +0000") as milliseconds since 1970 of that local time;
    the zone is ignored, a missing field reads as 0, and a year past 9999 as a missing date. */
juce::int64 parseDate (const juce::String& text);

/** Milliseconds since 1970 of a local date and time (month 1 to 12; fields out of their range
    run on, as mktime takes them), the instant juce::Time's local constructor gives. Any
    thread. */
juce::int64 localMilliseconds (int year, int month, int day, int hours, int minutes, int seconds);

/** The keep rule of listings: "downloadable" or "streamable" is true. */
bool isListed (const core::JsonValue& track);

/** "stream_url" when "streamable" is true, else "download_url" when "downloadable" is, else
    empty. */
juce::String audioAddress (const core::JsonValue& track);

/** The entry of one track object listed under the parent path; the user id (empty: none)
    prefixes its download address. Missing members give empty values; the properties hold the
    JSON values as juce::var (core::JsonValue::toVar). */
RemoteEntry makeEntry (Service* service, const core::JsonValue& track, const juce::String& parentPath, const juce::String& userId);

/** The five folders of the drive, in order: Stream, Playlists, Favorites, Tracks, Explore. */
juce::Array<RemoteEntry> topFolders (Service* service);

/** The forms of the answers a listing reads. */
enum class Answer
{
    trackArray,       // search, own tracks, favourites: an array of tracks
    oneTrack,         // "/tracks/<id>.json": one track object, listed without the keep rule
    resolved,         // "/resolve.json": the same, unless it holds an "errors" member
    categories,       // explore categories: "music", an array of names
    categoryTracks,   // one category: "tracks", an array of tracks
    stream,           // "collection", an array of items whose "origin" is the track
    playlists,        // an array of playlists, listed as folders
    playlistTracks    // the same, the tracks of the playlist whose id is asked
};

struct AnswerContext
{
    Service* service = nullptr;
    juce::String path;          // the folder listed
    juce::String userId;        // the download addresses' user prefix; empty for none
    juce::String playlistId;    // for playlistTracks
};

/** Appends the entries of one answer (a missing value, which an invalid document gives, or an
    answer of another form adds nothing). */
void addAnswerEntries (Answer kind, const core::JsonValue& answer, const AnswerContext& context, juce::Array<RemoteEntry>& into);

/** The scheme, host and port of an address in lower case ("https://api.example.com:443");
    empty when it has no host. */
juce::String originOf (const juce::String& address);

/** Whether an address may carry the user's token or the client id: it is https (or http to a
    loopback host, the tests' own server) and its origin is one of the configured SoundCloud
    hosts. A download address comes back from the collection, which a restored or shared backup
    may have filled, so its host is never trusted by itself. */
bool mayCarryCredentials (const juce::String& address, const SoundcloudServiceInfos& infos);

} // namespace remote_media::soundcloud
