#include "remote_media/ServiceInfos.h"

#include "remote_media/AuthTokens.h"
#include "remote_media/DefaultArtwork.h"
#include "remote_media/WebRequests.h"

namespace remote_media
{

namespace
{
juce::String text (const juce::var& value)
{
    return value.isVoid() || value.isUndefined() ? juce::String() : value.toString();
}

// A token goes only to an https host (or a loopback one, in tests); an unconfigured host sends
// nothing and reads as no answer.
juce::var getJson (const juce::String& host, const juce::URL& url, const juce::String& extraHeaders, const juce::String& contentType)
{
    if (! isSafeLoginAddress (host))
        return {};

    return readJson (url, extraHeaders, contentType, false, false);
}
} // namespace

void ServiceInfos::makePictures()
{
    logo = drawServiceBadge (name, accentColour, 180, 104);
    icon = drawServiceBadge (name, accentColour, 16, 16);
    secondIcon = drawServiceBadge (name, secondColour.getBrightness() > 0.8f ? accentColour.darker (0.4f) : secondColour, 16, 16);
}

bool isSafeLoginAddress (const juce::String& address)
{
    const juce::URL url (address);
    const auto scheme = address.upToFirstOccurrenceOf (":", false, false);

    if (scheme == "https")
        return url.getDomain().isNotEmpty();

    if (scheme != "http")
        return false;

    const auto host = url.getDomain();
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

juce::String makeApplicationState (const ServiceConfiguration& configuration)
{
    return "applicationID=" + configuration.applicationId + "&applicationFriendlyName=" + configuration.programName;
}

SoundcloudServiceInfos::SoundcloudServiceInfos (const ServiceConfiguration& c)
{
    name = "SoundCloud";
    accentColour = juce::Colour (0xffff5500);
    secondColour = juce::Colour (0xfff9e5ea);
    makeLookAndFeels (false);
    clientId = c.soundcloud.id;
    clientSecret = c.soundcloud.secret;
    redirectUri = c.serviceRoot + "soundcloud/?";
    scope = "non-expiring";
    state = makeApplicationState (c);
    authorizeUrl = c.soundcloudWebHost + "connect";
    tokenUrl = c.soundcloudApiHost + "oauth2/token";
    apiHost = c.soundcloudApiHost;
    webHost = c.soundcloudWebHost;
    exploreHost = c.soundcloudExploreHost;
}

std::unique_ptr<UserInfo> SoundcloudServiceInfos::fetchUserInfo (OAuthToken& token) const
{
    auto info = std::make_unique<UserInfo>();
    const auto answer = getJson (apiHost, juce::URL (apiHost + "me.json").withParameter ("oauth_token", token.getAccessToken (true)), {}, {});

    if (! answer.isObject())
        return info;

    info->userId = text (answer["id"]);
    info->userName = text (answer["username"]);
    info->avatarUrl = text (answer["avatar_url"]);

    for (const auto* property : { "followers_count", "track_count", "public_favorites_count", "permalink_url" })
        if (answer.hasProperty (property))
            info->properties.set (property, answer[property]);

    return info;
}

MixcloudServiceInfos::MixcloudServiceInfos (const ServiceConfiguration& c)
{
    name = "Mixcloud";
    accentColour = juce::Colour (0xff284450);
    secondColour = juce::Colour (0xff7acef2);
    makeLookAndFeels (true);
    clientId = c.mixcloud.id;
    clientSecret = c.mixcloud.secret;
    redirectUri = c.serviceRoot + "mixcloud/?" + makeApplicationState (c);
    authorizeUrl = c.mixcloudWebHost + "oauth/authorize";
    tokenUrl = c.mixcloudWebHost + "oauth/access_token";
    apiHost = c.mixcloudApiHost;
    webHost = c.mixcloudWebHost;
}

std::unique_ptr<UserInfo> MixcloudServiceInfos::fetchUserInfo (OAuthToken& token) const
{
    auto info = std::make_unique<UserInfo>();
    const auto answer = getJson (apiHost, juce::URL (apiHost + "me/").withParameter ("access_token", token.getAccessToken (true)), {}, {});

    if (! answer.isObject())
        return info;

    info->userId = text (answer["username"]);
    info->userName = info->userId;
    const auto pictures = answer["pictures"];
    info->avatarUrl = pictures.isObject() ? text (pictures["medium"]) : juce::String();
    return info;
}

GoogleServiceInfos::GoogleServiceInfos (const ServiceConfiguration& c)
{
    authorizeUrl = c.googleAccountsHost + "o/oauth2/auth";
    tokenUrl = c.googleAccountsHost + "o/oauth2/token";
    revokeUrl = c.googleAccountsHost + "o/oauth2/revoke";
}

YoutubeServiceInfos::YoutubeServiceInfos (const ServiceConfiguration& c)
    : GoogleServiceInfos (c)
{
    name = "Youtube";
    accentColour = juce::Colour (0xff4d8df1);
    secondColour = juce::Colour (0xfff5eff9);
    makeLookAndFeels (false);
    clientId = c.google.id;
    clientSecret = c.google.secret;
    redirectUri = c.serviceRoot + "youtube/?";
    scope = c.youtubeScope;
    state = makeApplicationState (c);
    apiHost = c.googleApiHost;
    webHost = c.youtubeWebHost;
}

std::unique_ptr<UserInfo> YoutubeServiceInfos::fetchUserInfo (OAuthToken& token) const
{
    auto info = std::make_unique<UserInfo>();

    if (token.isLoggedOut())
        return info;

    const auto url = juce::URL (apiHost + "youtube/v3/channels").withParameter ("part", "id,snippet").withParameter ("mine", "true");
    const auto answer = getJson (apiHost, url, "Authorization: Bearer " + token.getAccessToken (false), "application/json");

    if (! answer.isObject() || answer["error"].isObject())
        return info;

    const auto* items = answer["items"].getArray();

    if (items == nullptr || items->isEmpty())
        return info;

    const auto snippet = items->getReference (0)["snippet"];

    if (! snippet.isObject())
        return info;

    info->userId = text (snippet["title"]);
    info->userName = info->userId;
    const auto thumbnails = snippet["thumbnails"];
    const auto standard = thumbnails.isObject() ? thumbnails["default"] : juce::var();
    info->avatarUrl = standard.isObject() ? text (standard["url"]) : juce::String();
    return info;
}

DailymotionServiceInfos::DailymotionServiceInfos (const ServiceConfiguration& c)
{
    name = "Dailymotion";
    accentColour = juce::Colour (0xff003b99);
    secondColour = juce::Colour (0xffffd600);
    makeLookAndFeels (true);
    clientId = c.dailymotion.id;
    clientSecret = c.dailymotion.secret;
    redirectUri = c.serviceRoot + "dailymotion/";
    scope = "userinfo manage_videos";
    state = makeApplicationState (c);
    authorizeUrl = c.dailymotionApiHost + "oauth/authorize";
    tokenUrl = c.dailymotionApiHost + "oauth/token";
    revokeUrl = c.dailymotionApiHost + "logout";
    apiHost = c.dailymotionApiHost;
}

std::unique_ptr<UserInfo> DailymotionServiceInfos::fetchUserInfo (OAuthToken& token) const
{
    auto info = std::make_unique<UserInfo>();
    const auto url = juce::URL (apiHost + "user/me").withParameter ("fields", "fullname");
    const auto answer = getJson (apiHost, url, "Authorization: OAuth " + token.getAccessToken (false), "application/json");

    if (! answer.isObject())
        return info;

    info->userId = text (answer["id"]);
    info->userName = text (answer["fullname"]);
    return info;
}

} // namespace remote_media
