#pragma once

#include "remote_media/AccentLookAndFeel.h"
#include "remote_media/AuthInfo.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace remote_media
{

/** Where the four services and the maker's authorisation service answer, and the client
    credentials each service issued to the program. Everything here comes from the program's
    configuration; nothing has a value in the code. A service whose client id is empty is not
    configured: its login sends nothing.

    Hosts are base addresses ending in "/" ("https://api.example.com/"): the paths of the
    requests are appended to them. */
struct ServiceConfiguration
{
    struct Client
    {
        juce::String id, secret;
    };

    juce::String applicationId, programName;
    juce::String serviceRoot;                 // the authorisation service that takes the redirects

    Client soundcloud, mixcloud, google, dailymotion;
    juce::String soundcloudWebHost, soundcloudApiHost;
    juce::String mixcloudWebHost, mixcloudApiHost;
    juce::String googleAccountsHost, googleApiHost, youtubeScope;
    juce::String dailymotionApiHost;
    /** The YouTube web site, where an upload's "Watch" page and the connected accounts are. */
    juce::String youtubeWebHost;
    juce::String soundcloudExploreHost;       // the second API host, which serves the explore folders
    juce::String browserExtensionAddress;     // the web-store page of the maker's browser extension
};

/** True for an address the login may send codes and secrets to: "https", or "http" to a
    loopback host (the tests' own server). */
bool isSafeLoginAddress (const juce::String& address);

/** "applicationID=<id>&applicationFriendlyName=<name>", joined without encoding. */
juce::String makeApplicationState (const ServiceConfiguration& configuration);

/** The display identity of a service. Plain data, filled once by the constructor, never
    changed afterwards; it lives as long as its service, and tokens keep a pointer to it. */
class ServiceInfos
{
public:
    virtual ~ServiceInfos() = default;

    juce::String name;
    juce::Colour accentColour, secondColour;
    /** The service's pictures, drawn by the program: the large logo (180 by 104) of its windows
        and its two small icons (16 by 16). */
    juce::Image logo, icon, secondIcon;
    /** Built from the colours by each descriptor's constructor. */
    std::unique_ptr<AccentLookAndFeel> accentLookAndFeel;
    std::unique_ptr<StrongAccentLookAndFeel> strongAccentLookAndFeel;

protected:
    /** Mixcloud and Dailymotion colour their accent look with both colours, the others with
        the accent colour alone. */
    void makeLookAndFeels (bool bothColours)
    {
        accentLookAndFeel = bothColours ? std::make_unique<AccentLookAndFeel> (accentColour, secondColour)
                                        : std::make_unique<AccentLookAndFeel> (accentColour);
        strongAccentLookAndFeel = std::make_unique<StrongAccentLookAndFeel> (accentColour, secondColour);
        makePictures();
    }

    void makePictures();
};

class OAuthToken;

/** A service's OAuth client: its credentials and addresses. */
class OAuthServiceInfos : public ServiceInfos
{
public:
    /** A new record of the user the token belongs to, never null; empty texts when the service
        could not be asked or refused. Blocks up to 5 s; never on the message thread. */
    virtual std::unique_ptr<UserInfo> fetchUserInfo (OAuthToken& token) const = 0;

    /** An empty client id: the service is not configured and its login sends nothing. */
    bool isConfigured() const { return clientId.isNotEmpty(); }

    juce::String clientId, clientSecret, redirectUri, scope, state, authorizeUrl, tokenUrl;
    juce::String revokeUrl;   // Google's revocation, Dailymotion's logout; empty elsewhere
};

class SoundcloudServiceInfos : public OAuthServiceInfos
{
public:
    explicit SoundcloudServiceInfos (const ServiceConfiguration& configuration);
    std::unique_ptr<UserInfo> fetchUserInfo (OAuthToken& token) const override;

    juce::String apiHost, exploreHost;
    /** The service's web site: result pages and account settings. */
    juce::String webHost;
};

class MixcloudServiceInfos : public OAuthServiceInfos
{
public:
    explicit MixcloudServiceInfos (const ServiceConfiguration& configuration);
    std::unique_ptr<UserInfo> fetchUserInfo (OAuthToken& token) const override;

    juce::String apiHost;
    /** The service's web site: result pages and account settings. */
    juce::String webHost;
};

/** Google's accounts addresses; YouTube adds the rest. */
class GoogleServiceInfos : public OAuthServiceInfos
{
public:
    explicit GoogleServiceInfos (const ServiceConfiguration& configuration);
};

class YoutubeServiceInfos : public GoogleServiceInfos
{
public:
    explicit YoutubeServiceInfos (const ServiceConfiguration& configuration);
    std::unique_ptr<UserInfo> fetchUserInfo (OAuthToken& token) const override;

    juce::String apiHost;
    /** The service's web site: result pages and account settings. */
    juce::String webHost;
};

class DailymotionServiceInfos : public OAuthServiceInfos
{
public:
    explicit DailymotionServiceInfos (const ServiceConfiguration& configuration);
    std::unique_ptr<UserInfo> fetchUserInfo (OAuthToken& token) const override;

    juce::String apiHost;
};

} // namespace remote_media
