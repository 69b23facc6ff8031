#include "remote_media/SoundcloudBrowsing.h"

#include "remote_media/OnlineServices.h"
#include "remote_media/WebRequests.h"

#include "core/AddressText.h"
#include "core/OutsideText.h"

#include <ctime>
#include <string_view>
#include <utility>

namespace remote_media
{

namespace soundcloud
{

const char* const driveAddress = "remote-track://SoundCloud/";

namespace
{
const juce::String scheme ("remote-track://");
const juce::String drive (driveAddress);
const juce::String filter ("streamable,downloadable");

// The names of an entry's properties, made once: a juce::Identifier made from a text looks
// the text up in JUCE's shared pool under its lock.
struct PropertyNames
{
    const juce::Identifier artist { "artist" }, title { "title" }, duration { "duration" }, bpm { "bpm" }, key { "key" },
        genre { "genre" }, permalink { "permalink" }, artworkUrl { "artworkUrl" }, year { "year" }, label { "label" },
        dateCreated { "dateCreated" };
};

const PropertyNames& names()
{
    static const PropertyNames made;
    return made;
}
} // namespace

namespace
{
// Days from 1970-01-01 to the first of the month in the proleptic Gregorian calendar; months
// past 12 run on into the next years, as mktime normalises them.
std::int64_t daysToMonth (std::int64_t year, std::int64_t month)
{
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
    year -= month <= 2 ? 1 : 0;
    const auto era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = year - era * 400;
    const auto dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;
    const auto dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t utcOffsetSeconds (std::int64_t at)
{
    const auto time = (std::time_t) at;
    std::tm local {};
    return localtime_r (&time, &local) != nullptr ? (std::int64_t) local.tm_gmtoff : 0;
}
} // namespace

juce::int64 localMilliseconds (int year, int month, int day, int hours, int minutes, int seconds)
{
    // mktime, which juce::Time's local constructor calls, reads the zone file again on every
    // call (glibc's tzset checks /etc/localtime); localtime_r reads it once. The fields taken as
    // UTC, less the zone's offset at that moment (asked again once, for a moment on the other
    // side of a clock change).
    const auto asUtc = ((daysToMonth (year, month) + day - 1) * 24 + hours) * 3600 + (std::int64_t) minutes * 60 + seconds;
    const auto offset = utcOffsetSeconds (asUtc);
    auto local = asUtc - offset;

    if (const auto there = utcOffsetSeconds (local); there != offset)
        local = asUtc - there;

    return local * 1000;
}

Window clampWindow (int offset, int limit)
{
    Window window;
    window.offset = juce::jlimit (0, 8000, offset == -1 ? 0 : offset);
    window.limit = juce::jlimit (1, 200, limit == -1 ? 100 : limit);
    return window;
}

namespace
{
// juce::String's splitting rules on bytes: the text before the first c (all of it when there is
// none), after the first c (nothing when there is none), after the last c (all of it when there
// is none).
std::string_view upToFirst (std::string_view s, char c) { return s.substr (0, s.find (c)); }
std::string_view fromFirst (std::string_view s, char c) { const auto at = s.find (c); return at == s.npos ? std::string_view() : s.substr (at + 1); }
std::string_view fromLast (std::string_view s, char c) { const auto at = s.rfind (c); return at == s.npos ? s : s.substr (at + 1); }

int leadingNumber (std::string_view field)
{
    int value = 0;

    for (auto c : field)
    {
        if (c < '0' || c > '9' || value > 100000000)
            break;

        value = value * 10 + (c - '0');
    }

    return value;
}
} // namespace

juce::int64 parseDate (const juce::String& field)
{
    const std::string_view text (field.toRawUTF8());
    const auto date = upToFirst (text, ' ');
    const auto time = upToFirst (fromFirst (text, ' '), ' ');

    const int year = leadingNumber (upToFirst (date, '/'));
    const int month = leadingNumber (upToFirst (fromFirst (date, '/'), '/'));
    const int day = leadingNumber (fromLast (date, '/'));
    const int hours = leadingNumber (upToFirst (time, ':'));
    const int minutes = leadingNumber (upToFirst (fromFirst (time, ':'), ':'));
    const int seconds = leadingNumber (fromLast (time, ':'));

    // A year no calendar date has (milliseconds since 1970 would not hold it) reads as a
    // missing date, built from zeros.
    if (year > 9999)
        return localMilliseconds (0, 1, 0, 0, 0, 0);

    // A missing month stays at the first.
    return localMilliseconds (year, juce::jmax (1, month), day, hours, minutes, seconds);
}

namespace
{
// The members of a track object that an entry reads, found in one pass over the object (of
// repeated names the last, as a look-up finds it).
struct TrackFields
{
    core::JsonValue id, title, sharing, streamable, downloadable, streamUrl, downloadUrl, user, duration, bpm, keySignature, genre,
        permalinkUrl, artworkUrl, releaseYear, labelName, createdAt;

    explicit TrackFields (const core::JsonValue& track)
    {
        static const std::pair<std::string_view, core::JsonValue TrackFields::*> names[] = {
            { "id", &TrackFields::id },
            { "title", &TrackFields::title },
            { "sharing", &TrackFields::sharing },
            { "streamable", &TrackFields::streamable },
            { "downloadable", &TrackFields::downloadable },
            { "stream_url", &TrackFields::streamUrl },
            { "download_url", &TrackFields::downloadUrl },
            { "user", &TrackFields::user },
            { "duration", &TrackFields::duration },
            { "bpm", &TrackFields::bpm },
            { "key_signature", &TrackFields::keySignature },
            { "genre", &TrackFields::genre },
            { "permalink_url", &TrackFields::permalinkUrl },
            { "artwork_url", &TrackFields::artworkUrl },
            { "release_year", &TrackFields::releaseYear },
            { "label_name", &TrackFields::labelName },
            { "created_at", &TrackFields::createdAt },
        };

        track.forEachMember ([this] (std::string_view name, const core::JsonValue& value)
        {
            for (const auto& [known, field] : names)
                if (name == known)
                {
                    this->*field = value;
                    break;
                }

            return true;
        });
    }

    bool isListed() const { return downloadable.isTrue() || streamable.isTrue(); }

    juce::String audioAddress() const
    {
        if (streamable.isTrue())
            return streamUrl.toString();

        if (downloadable.isTrue())
            return downloadUrl.toString();

        return {};
    }
};

RemoteEntry makeEntry (Service* service, const TrackFields& track, const juce::String& parentPath, const juce::String& userId)
{
    const auto id = track.id.toString();

    RemoteEntry entry;
    entry.service = service;
    entry.internalId = drive + "id/" + id;
    entry.fullpath = parentPath + "/" + id;
    entry.name = track.title.toString();

    if (userId.isEmpty())
        entry.downloadId = drive + track.audioAddress();
    else
        entry.downloadId = scheme + (track.sharing.getStringBytes() == "private" ? "private:" + userId : userId) + "@SoundCloud/"
                           + track.audioAddress();

    auto* properties = new juce::DynamicObject();
    const auto& n = names();
    const auto user = track.user;
    properties->setProperty (n.artist, user["username"].toVar());
    properties->setProperty (n.title, track.title.isString() ? juce::var (entry.name) : track.title.toVar());
    properties->setProperty (n.duration, track.duration.toVar());
    properties->setProperty (n.bpm, track.bpm.toVar());
    properties->setProperty (n.key, track.keySignature.toVar());
    properties->setProperty (n.genre, track.genre.toVar());
    properties->setProperty (n.permalink, track.permalinkUrl.toVar());
    properties->setProperty (n.artworkUrl, track.artworkUrl.isString() ? track.artworkUrl.toVar() : user["avatar_url"].toVar());
    properties->setProperty (n.year, track.releaseYear.toVar());
    properties->setProperty (n.label, track.labelName.toVar());
    properties->setProperty (n.dateCreated, parseDate (track.createdAt.toString()));
    entry.properties = juce::var (properties);
    return entry;
}
} // namespace

bool isListed (const core::JsonValue& track) { return TrackFields (track).isListed(); }

juce::String audioAddress (const core::JsonValue& track) { return TrackFields (track).audioAddress(); }

RemoteEntry makeEntry (Service* service, const core::JsonValue& track, const juce::String& parentPath, const juce::String& userId)
{
    return makeEntry (service, TrackFields (track), parentPath, userId);
}

juce::String originOf (const juce::String& address)
{
    const auto schemeText = address.upToFirstOccurrenceOf ("://", false, false).toLowerCase();

    if (! address.contains ("://") || schemeText.isEmpty())
        return {};

    const juce::URL url (address);
    const auto host = url.getDomain().toLowerCase();

    if (host.isEmpty())
        return {};

    int port = url.getPort();

    if (port == 0)
        port = schemeText == "https" ? 443 : schemeText == "http" ? 80 : 0;

    return schemeText + "://" + host + ":" + juce::String (port);
}

bool mayCarryCredentials (const juce::String& address, const SoundcloudServiceInfos& infos)
{
    if (! isSafeLoginAddress (address))
        return false;

    const auto origin = originOf (address);

    for (const auto* host : { &infos.apiHost, &infos.exploreHost })
        if (host->isNotEmpty() && isSafeLoginAddress (*host) && originOf (*host) == origin)
            return true;

    return false;
}

juce::Array<RemoteEntry> topFolders (Service* service)
{
    struct Folder
    {
        const char* path;
        const char* name;
        bool storage, folder;
    };

    juce::Array<RemoteEntry> folders;

    for (const auto& f : { Folder { "streams", "Stream", true, false }, Folder { "sets", "Playlists", false, true },
                           Folder { "favorites", "Favorites", true, false }, Folder { "tracks", "Tracks", true, false },
                           Folder { "explore", "Explore", false, true } })
    {
        RemoteEntry entry;
        entry.service = service;
        entry.fullpath = drive + f.path;
        entry.name = f.name;
        entry.isStorageFolder = f.storage;
        entry.isFolder = f.folder;
        folders.add (entry);
    }

    return folders;
}

void addAnswerEntries (Answer kind, const core::JsonValue& answer, const AnswerContext& context, juce::Array<RemoteEntry>& into)
{
    const auto addTracks = [&] (const core::JsonValue& list)
    {
        if (! list.isArray())
            return;

        into.ensureStorageAllocated (into.size() + (int) list.size());

        for (const auto track : list)
            if (track.isObject())
                if (const TrackFields fields (track); fields.isListed())
                    into.add (makeEntry (context.service, fields, context.path, context.userId));
    };

    switch (kind)
    {
        case Answer::trackArray:
            addTracks (answer);
            break;

        case Answer::oneTrack:
            if (answer.isObject())
                into.add (makeEntry (context.service, answer, context.path, context.userId));
            break;

        case Answer::resolved:
            // An address SoundCloud could not resolve answers an object with an "errors" list.
            if (answer.isObject() && answer["errors"].isMissing())
                into.add (makeEntry (context.service, answer, context.path, context.userId));
            break;

        case Answer::categories:
            if (const auto categories = answer["music"]; categories.isArray())
                for (const auto category : categories)
                {
                    const auto received = category.toString();
                    RemoteEntry entry;
                    entry.service = context.service;
                    entry.name = core::percentDecoded (received);
                    entry.fullpath = context.path + "/" + received;
                    entry.isStorageFolder = true;
                    into.add (entry);
                }
            break;

        case Answer::categoryTracks:
            addTracks (answer["tracks"]);
            break;

        case Answer::stream:
            if (const auto items = answer["collection"]; items.isArray())
                for (const auto item : items)
                    if (const auto track = item["origin"]; track.isObject())
                        if (const TrackFields fields (track); fields.isListed())
                            into.add (makeEntry (context.service, fields, context.path, context.userId));
            break;

        case Answer::playlists:
        case Answer::playlistTracks:
            if (answer.isArray())
                for (const auto playlist : answer)
                {
                    if (! playlist.isObject())
                        continue;

                    if (kind == Answer::playlists)
                    {
                        RemoteEntry entry;
                        entry.service = context.service;
                        entry.name = playlist["title"].toString();
                        entry.fullpath = drive + "sets/" + playlist["id"].toString();
                        entry.isStorageFolder = true;
                        into.add (entry);
                    }
                    else if (playlist["id"].toString() == context.playlistId)
                    {
                        addTracks (playlist["tracks"]);
                    }
                }
            break;
    }
}

} // namespace soundcloud

using namespace soundcloud;

namespace
{
juce::String number (int value) { return juce::String (value); }
} // namespace

const SoundcloudServiceInfos& SoundcloudService::getSoundcloudInfos() const
{
    return static_cast<const SoundcloudServiceInfos&> (*infos);
}

juce::String SoundcloudService::getSendableToken() const
{
    auto& login = getOAuthToken();

    // A token goes only to an https host (or the tests' loopback one).
    if (login.isLoggedOut() || ! isSafeLoginAddress (getSoundcloudInfos().apiHost))
        return {};

    return login.getAccessToken (true);
}

bool SoundcloudService::authorizeBrowse (const juce::String& path)
{
    for (const auto* folder : { "SoundCloud/tracks", "SoundCloud/streams", "SoundCloud/sets", "SoundCloud/favorites" })
        if (path.contains (folder))
            return login (true, false);

    return true;
}

ListResult SoundcloudService::browse (const juce::String& requested, bool withFolders, bool withTracks, const juce::String& query,
                                      int offset, int limit, ListingProgressCallback progress, void* context)
{
    const auto window = clampWindow (offset, limit);
    ListResult result;
    result.offset = window.offset;

    // A download address's user prefix ("remote-track://private:7@SoundCloud/…") is not part
    // of the folder.
    auto path = requested;
    const int at = path.startsWith (scheme) ? path.indexOfIgnoreCase ("@SoundCloud/") : -1;

    if (at >= 0 && ! path.substring (scheme.length(), at).contains ("/"))
        path = scheme + path.substring (at + 1);

    const auto& descriptor = getSoundcloudInfos();
    const auto& api = descriptor.apiHost;
    const auto& explore = descriptor.exploreHost;
    const auto& clientId = descriptor.clientId;
    const auto token = getSendableToken();
    const bool loggedIn = token.isNotEmpty();

    AnswerContext answerContext { this, path, loggedIn ? getOAuthToken().getUserId() : juce::String(), {} };

    const auto withWindow = [&] (juce::URL url)
    {
        return url.withParameter ("limit", number (window.limit)).withParameter ("offset", number (window.offset));
    };

    // Each listing is at most one request; an empty address means there is none to send.
    juce::URL url;
    auto kind = Answer::trackArray;
    bool plainRead = false;

    const auto searchPrefix = drive + "search";
    auto searched = query;

    if (searched.isEmpty() && path.startsWith (searchPrefix))
        searched = path.fromFirstOccurrenceOf (searchPrefix + "/", false, false);

    if (query.isNotEmpty() || path.startsWith (searchPrefix))
    {
        if (searched.isNotEmpty())
        {
            url = withWindow (juce::URL (api + "tracks.json").withParameter ("client_id", clientId).withParameter ("q", searched))
                      .withParameter ("filter", filter);

            if (loggedIn)
                url = url.withParameter ("oauth_token", token);
        }
    }
    else if (path == drive)
    {
        if (withFolders)
            result.entries = topFolders (this);

        return result;
    }
    else if (path.startsWith (drive + "id/"))
    {
        kind = Answer::oneTrack;
        url = juce::URL (api + "tracks/" + path.substring (drive.length() + 3) + ".json").withParameter ("client_id", clientId)
                  .withParameter ("filter", filter);
    }
    else if (path.startsWith (drive + "explore"))
    {
        const auto rest = path.fromFirstOccurrenceOf (drive + "explore/", false, false);
        answerContext.userId = {};

        if (rest.isEmpty() && withFolders)
        {
            kind = Answer::categories;
            url = juce::URL (explore + "explore/categories").withParameter ("client_id", clientId);
        }
        else if (rest.isNotEmpty() && withTracks)
        {
            kind = Answer::categoryTracks;
            url = withWindow (juce::URL (explore + "explore/" + rest).withParameter ("client_id", clientId)).withParameter ("filter", filter);
        }
    }
    else if (path.startsWith (drive + "tracks"))
    {
        if (withTracks && loggedIn)
        {
            plainRead = true;
            url = withWindow (juce::URL (api + "me/tracks.json").withParameter ("oauth_token", token)).withParameter ("filter", filter);
        }
    }
    else if (path.startsWith (drive + "streams"))
    {
        if (withTracks && loggedIn)
        {
            kind = Answer::stream;
            url = withWindow (juce::URL (api + "me/activities/tracks/affiliated.json").withParameter ("oauth_token", token)
                                  .withParameter ("type", "track"))
                      .withParameter ("filter", filter);
        }
    }
    else if (path.startsWith (drive + "sets"))
    {
        answerContext.playlistId = path.fromFirstOccurrenceOf (drive + "sets/", false, false);
        const bool folders = answerContext.playlistId.isEmpty();

        if (loggedIn && (folders ? withFolders : withTracks))
        {
            kind = folders ? Answer::playlists : Answer::playlistTracks;
            url = juce::URL (api + "me/playlists.json").withParameter ("oauth_token", token).withParameter ("filter", filter);
        }
    }
    else if (path.startsWith (drive + "favorites"))
    {
        if (withTracks && loggedIn)
            url = juce::URL (api + "me/favorites.json").withParameter ("oauth_token", token).withParameter ("filter", filter);
    }
    else if (path.startsWith ("http"))
    {
        kind = Answer::resolved;
        url = juce::URL (api + "resolve.json").withParameter ("oauth_token", token).withParameter ("client_id", clientId)
                  .withParameter ("url", path);
    }

    if (url.isEmpty())
        return result;

    if (! descriptor.isConfigured())
    {
        result.error = describeNotConfigured (getName());
        return result;
    }

    const auto text = plainRead ? readUrl (url, false)
                                : readUrlWithVerb (WebUrl (url), progress, context, {}, "application/x-www-form-urlencoded", "GET",
                                                   false, false, nullptr);
    const auto answer = core::JsonDocument::parse (text);
    auto outcome = getLastRequestOutcome();

    if (! outcome.failed() && ! answer.isValid())
        outcome.unreadable = true;

    // A listing that did not come is said so, never shown as an empty folder.
    if (outcome.failed())
    {
        if (! outcome.wasStopped())
            result.error = describeFailure (getName(), kind == Answer::oneTrack ? juce::translate ("finding the track")
                                                                                 : juce::translate ("the listing"),
                                            outcome);

        return result;
    }

    addAnswerEntries (kind, answer.getRoot(), answerContext, result.entries);
    return result;
}

juce::URL SoundcloudService::getStreamUrl (const juce::String& uri, juce::String&)
{
    auto rest = uri.substring (scheme.length());
    juce::String prefix;
    const int at = rest.indexOfIgnoreCase ("@SoundCloud/");

    if (at >= 0 && ! rest.substring (0, at).contains ("/"))
    {
        prefix = rest.substring (0, at);
        rest = rest.substring (at + 12);
    }
    else
    {
        rest = rest.substring (11);
    }

    juce::URL url (rest);
    const auto& descriptor = getSoundcloudInfos();

    // Neither the token nor the client id goes to a host that is not SoundCloud's.
    if (! mayCarryCredentials (rest, descriptor))
        return url;

    if (prefix.startsWith ("private:"))
        if (const auto token = getSendableToken(); token.isNotEmpty())
            url = url.withParameter ("oauth_token", token);

    return url.withParameter ("client_id", descriptor.clientId);
}

} // namespace remote_media
