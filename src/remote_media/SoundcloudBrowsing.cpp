#include "remote_media/SoundcloudBrowsing.h"

#include "remote_media/OnlineServices.h"
#include "remote_media/WebRequests.h"

#include "core/AddressText.h"
#include "core/OutsideText.h"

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

juce::String text (const juce::var& value) { return value.isVoid() || value.isUndefined() ? juce::String() : value.toString(); }

// Leading decimal digits, 0 when there are none.
int leadingNumber (const juce::String& field)
{
    int value = 0;

    for (auto c : field)
    {
        if (c < '0' || c > '9' || value > 100000000)
            break;

        value = value * 10 + (int) (c - '0');
    }

    return value;
}

const juce::Array<juce::var>* arrayOf (const juce::var& value) { return value.isArray() ? value.getArray() : nullptr; }
} // namespace

Window clampWindow (int offset, int limit)
{
    Window window;
    window.offset = juce::jlimit (0, 8000, offset == -1 ? 0 : offset);
    window.limit = juce::jlimit (1, 200, limit == -1 ? 100 : limit);
    return window;
}

juce::int64 parseDate (const juce::String& field)
{
    const auto date = field.upToFirstOccurrenceOf (" ", false, false);
    const auto time = field.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);

    const int year = leadingNumber (date.upToFirstOccurrenceOf ("/", false, false));
    const int month = leadingNumber (date.fromFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("/", false, false));
    const int day = leadingNumber (date.fromLastOccurrenceOf ("/", false, false));
    const int hours = leadingNumber (time.upToFirstOccurrenceOf (":", false, false));
    const int minutes = leadingNumber (time.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf (":", false, false));
    const int seconds = leadingNumber (time.fromLastOccurrenceOf (":", false, false));

    // juce::Time counts months from 0; a missing month stays at the first.
    return juce::Time (year, juce::jmax (0, month - 1), day, hours, minutes, seconds, 0, true).toMilliseconds();
}

namespace
{
bool isTrue (const juce::var& flag) { return flag.isBool() && (bool) flag; }
} // namespace

bool isListed (const juce::var& track)
{
    return isTrue (track["downloadable"]) || isTrue (track["streamable"]);
}

juce::String audioAddress (const juce::var& track)
{
    if (isTrue (track["streamable"]))
        return text (track["stream_url"]);

    if (isTrue (track["downloadable"]))
        return text (track["download_url"]);

    return {};
}

RemoteEntry makeEntry (Service* service, const juce::var& track, const juce::String& parentPath, const juce::String& userId)
{
    const auto id = text (track["id"]);

    RemoteEntry entry;
    entry.service = service;
    entry.internalId = drive + "id/" + id;
    entry.fullpath = parentPath + "/" + id;
    entry.name = text (track["title"]);

    if (userId.isEmpty())
        entry.downloadId = drive + audioAddress (track);
    else
        entry.downloadId = scheme + (text (track["sharing"]) == "private" ? "private:" + userId : userId) + "@SoundCloud/"
                           + audioAddress (track);

    auto* properties = new juce::DynamicObject();
    const auto& user = track["user"];
    properties->setProperty ("artist", user["username"]);
    properties->setProperty ("title", track["title"]);
    properties->setProperty ("duration", track["duration"]);
    properties->setProperty ("bpm", track["bpm"]);
    properties->setProperty ("key", track["key_signature"]);
    properties->setProperty ("genre", track["genre"]);
    properties->setProperty ("permalink", track["permalink_url"]);
    properties->setProperty ("artworkUrl", track["artwork_url"].isString() ? track["artwork_url"] : user["avatar_url"]);
    properties->setProperty ("year", track["release_year"]);
    properties->setProperty ("label", track["label_name"]);
    properties->setProperty ("dateCreated", parseDate (text (track["created_at"])));
    entry.properties = juce::var (properties);
    return entry;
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

void addAnswerEntries (Answer kind, const juce::var& answer, const AnswerContext& context, juce::Array<RemoteEntry>& into)
{
    const auto addTracks = [&] (const juce::var& list)
    {
        if (const auto* tracks = arrayOf (list))
            for (const auto& track : *tracks)
                if (track.isObject() && isListed (track))
                    into.add (makeEntry (context.service, track, context.path, context.userId));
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
            if (answer.isObject() && ! answer.hasProperty ("errors"))
                into.add (makeEntry (context.service, answer, context.path, context.userId));
            break;

        case Answer::categories:
            if (const auto* categories = arrayOf (answer["music"]))
                for (const auto& category : *categories)
                {
                    const auto received = text (category);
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
            if (const auto* items = arrayOf (answer["collection"]))
                for (const auto& item : *items)
                    if (const auto& track = item["origin"]; track.isObject() && isListed (track))
                        into.add (makeEntry (context.service, track, context.path, context.userId));
            break;

        case Answer::playlists:
        case Answer::playlistTracks:
            if (const auto* playlists = arrayOf (answer))
                for (const auto& playlist : *playlists)
                {
                    if (! playlist.isObject())
                        continue;

                    if (kind == Answer::playlists)
                    {
                        RemoteEntry entry;
                        entry.service = context.service;
                        entry.name = text (playlist["title"]);
                        entry.fullpath = drive + "sets/" + text (playlist["id"]);
                        entry.isStorageFolder = true;
                        into.add (entry);
                    }
                    else if (text (playlist["id"]) == context.playlistId)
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

    const auto answer = plainRead ? parseJsonAnswer (readUrl (url, false))
                                  : parseJsonAnswer (readUrlWithVerb (WebUrl (url), progress, context, {},
                                                                      "application/x-www-form-urlencoded", "GET", false,
                                                                      false, nullptr));
    addAnswerEntries (kind, answer, answerContext, result.entries);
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
