#include "TokenSettingsFixture.h"

#include "remote_media/AuthTokens.h"
#include "remote_media/SecretStore.h"

#include "support/FakeDesktopOpener.h"
#include "support/LoopbackHttpStub.h"

#include "settings/SettingsManager.h"

#include <cstdio>
#include <thread>

// These run on a private session bus with a throw-away keyring (scripts/secret-session.sh).

namespace
{

using remote_media::RemoteSettings;

const juce::String token = "<VALUES><VALUE name=\"access_token\" val=\"1-tok-secret-aXq9\"/></VALUES>";

// What secret-tool finds under the item's attributes, as a user would look.
juce::String lookedUp (int key)
{
    juce::ChildProcess tool;
    const juce::StringArray command { "secret-tool", "lookup", "application", "Zindo", "setting",
                                      "0x" + juce::String::toHexString ((juce::uint32) key) };
    if (! tool.start (command))
        return "<secret-tool did not start>";
    const auto output = tool.readAllProcessOutput();
    tool.waitForProcessToFinish (5000);
    return output;
}

class TokenSettings : public zindo::test::TokenSettingsFixture
{
protected:
    void SetUp() override { ASSERT_TRUE (remote_media::secrets::hasSessionBus()) << "run under scripts/secret-session.sh"; }
};

} // namespace

TEST_F (TokenSettings, AStoredTokenLeavesOnlyItsMarkerInTheSettingsAndComesBackAfterARestart)
{
    start();
    tokens->setToken (RemoteSettings::soundcloudToken, token);
    EXPECT_EQ (tokens->getToken (RemoteSettings::soundcloudToken), token);
    save();

    EXPECT_TRUE (onDisk().contains (RemoteSettings::markerFor (RemoteSettings::soundcloudToken))) << onDisk();
    EXPECT_FALSE (onDisk().contains ("tok-secret"));
    EXPECT_FALSE (traced().contains ("tok-secret"));
    EXPECT_EQ (lookedUp (RemoteSettings::soundcloudToken), token);

    // The next start reads it from the store through the marker, also from another thread.
    start();
    juce::String read;
    std::thread reader ([&] { read = tokens->getToken (RemoteSettings::soundcloudToken); });
    reader.join();
    EXPECT_EQ (read, token);

    // Logging out deletes the item and leaves the setting empty.
    tokens->setToken (RemoteSettings::soundcloudToken, {});
    save();
    EXPECT_EQ (tokens->getToken (RemoteSettings::soundcloudToken), "");
    EXPECT_EQ (lookedUp (RemoteSettings::soundcloudToken), "");
    EXPECT_FALSE (onDisk().contains ("secret:"));
    start();
    EXPECT_EQ (tokens->getToken (RemoteSettings::soundcloudToken), "");
}

TEST_F (TokenSettings, ATokenStoredInTheClearEarlierIsReadAsItIsAndMovesToTheStoreAtTheNextSet)
{
    // A settings file of a former version, with the token written as it is.
    {
        start();
        store->setProperty (RemoteSettings::mixcloudToken, settings::PropertyValue (token));
        save();
        ASSERT_TRUE (onDisk().contains ("tok-secret"));
    }

    start();
    EXPECT_EQ (tokens->getToken (RemoteSettings::mixcloudToken), token);

    const auto renewed = token.replace ("aXq9", "bRt7");
    tokens->setToken (RemoteSettings::mixcloudToken, renewed);
    save();
    EXPECT_FALSE (onDisk().contains ("tok-secret"));
    EXPECT_EQ (lookedUp (RemoteSettings::mixcloudToken), renewed);

    start();
    EXPECT_EQ (tokens->getToken (RemoteSettings::mixcloudToken), renewed);
}

TEST_F (TokenSettings, AMarkerWhoseItemHasGoneReadsAsLoggedOut)
{
    start();
    tokens->setToken (RemoteSettings::youtubeToken, token);
    save();

    // The user deletes the item in the keyring's own tool.
    ASSERT_EQ (std::system ("secret-tool clear application Zindo setting 0xff050000"), 0);

    start();
    EXPECT_TRUE (onDisk().contains (RemoteSettings::markerFor (RemoteSettings::youtubeToken)));
    EXPECT_EQ (tokens->getToken (RemoteSettings::youtubeToken), "");
}

// A whole SoundCloud login against the loopback stub, stored as the service stores it: the
// keyring holds the token document, the settings only the marker, and no trace line of the flow
// holds the code, the access token or the client secret.
TEST_F (TokenSettings, ALoginKeepsItsTokenDocumentInTheKeyringAndNoSecretInTheTrace)
{
    zindo::test::LoopbackHttpStub stub;
    zindo::test::LoopbackHttpStub::Route answer;
    answer.contentType = "application/json";
    answer.body = R"({"access_token": "acc-9f3e1"})";
    stub.setRoute ("/api/oauth2/token", answer);
    answer.body = R"({"id": 3, "username": "dj-store"})";
    stub.setRoute ("/api/me.json", answer);

    remote_media::ServiceConfiguration config;
    config.serviceRoot = stub.getAddress() + "/auth/";
    config.soundcloud = { "sc-id", "secret-71c0" };
    config.soundcloudWebHost = config.soundcloudApiHost = stub.getAddress() + "/api/";
    const remote_media::SoundcloudServiceInfos infos (config);

    start();
    zindo::test::FakeDesktopOpener opener;
    remote_media::SoundcloudAuthToken login (infos, {});
    login.openAuthorisationPage();
    opener.waitForCalls (1);
    ASSERT_TRUE (remote_media::takeAuthAddress (login, "zindo://auth/soundcloud/?code=code-5d2b"));
    EXPECT_EQ (login.getUserName(), "dj-store");
    tokens->setToken (RemoteSettings::soundcloudToken, login.toText());
    save();

    EXPECT_TRUE (onDisk().contains (RemoteSettings::markerFor (RemoteSettings::soundcloudToken)));
    EXPECT_EQ (lookedUp (RemoteSettings::soundcloudToken), login.toText());

    for (const auto* secret : { "code-5d2b", "acc-9f3e1", "secret-71c0" })
    {
        EXPECT_FALSE (onDisk().contains (secret)) << secret;
        EXPECT_FALSE (traced().contains (secret)) << secret;
    }

    // After a restart the stored document logs the token in again.
    start();
    remote_media::SoundcloudAuthToken restored (infos, tokens->getToken (RemoteSettings::soundcloudToken));
    EXPECT_EQ (restored.getAccessToken (false), "acc-9f3e1");
    EXPECT_EQ (restored.getUserName(), "dj-store");
}
