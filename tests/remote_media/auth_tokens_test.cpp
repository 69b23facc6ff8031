#include "remote_media/AuthTokens.h"
#include "remote_media/ServiceInfos.h"

#include "support/FakeDesktopOpener.h"
#include "support/LoopbackHttpStub.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

using remote_media::OAuthToken;
using zindo::test::LoopbackHttpStub;

namespace
{

std::atomic<std::int64_t> fakeNow { 1'800'000'000'000 };
std::int64_t fakeClock() { return fakeNow.load(); }

// Every host of every service is a folder of the one loopback stub, so that each request shows
// in its path which service and which address it went to.
struct Logins : ::testing::Test
{
    Logins()
    {
        OAuthToken::setClock (&fakeClock);
        const auto root = stub.getAddress();
        config.applicationId = "com.brelvox.zindo";
        config.programName = "Zindo Pro";
        config.serviceRoot = root + "/auth/";
        config.soundcloud = { "sc-id", "sc-secret" };
        config.mixcloud = { "mc-id", "mc-secret" };
        config.google = { "g-id", "g-secret" };
        config.dailymotion = { "dm-id", "dm-secret" };
        config.soundcloudWebHost = root + "/scweb/";
        config.soundcloudApiHost = root + "/scapi/";
        config.mixcloudWebHost = root + "/mcweb/";
        config.mixcloudApiHost = root + "/mcapi/";
        config.googleAccountsHost = root + "/gacc/";
        config.googleApiHost = root + "/gapi/";
        config.youtubeScope = "https://gdata.youtube.test";
        config.dailymotionApiHost = root + "/dmapi/";

        json ("/scapi/oauth2/token", R"({"access_token": "sc-token"})");
        json ("/scapi/me.json", R"({"id": 42, "username": "dj-sc", "avatar_url": "http://a/sc.png", "track_count": 17})");
        json ("/mcweb/oauth/access_token", R"({"access_token": "mc-token"})");
        json ("/mcapi/me/", R"({"username": "dj-mc", "pictures": {"medium": "http://a/mc.png"}})");
        json ("/gacc/o/oauth2/token", R"({"access_token": "g-token", "token_type": "Bearer", "expires_in": "3600", "refresh_token": "g-refresh"})");
        json ("/gapi/youtube/v3/channels", R"({"items": [{"snippet": {"title": "dj-yt", "thumbnails": {"default": {"url": "http://a/yt.png"}}}}]})");
        json ("/dmapi/oauth/token", R"({"access_token": "dm-token", "expires_in": "36000", "refresh_token": "dm-refresh"})");
        json ("/dmapi/user/me", R"({"id": "x1", "fullname": "dj-dm"})");
    }

    ~Logins() override { OAuthToken::setClock (nullptr); }

    void json (const std::string& path, const std::string& body)
    {
        LoopbackHttpStub::Route route;
        route.body = body;
        route.contentType = "application/json";
        stub.setRoute (path, route);
    }

    std::vector<std::string> paths() const
    {
        std::vector<std::string> result;
        for (const auto& request : stub.getRequests())
            result.push_back (request.method + " " + request.path);
        return result;
    }

    // The nonce the last login sent in its state (or, for Mixcloud, its redirect address).
    static juce::String nonceOf (const OAuthToken& token)
    {
        return juce::URL::removeEscapeChars (token.getAuthorisationAddress()).fromLastOccurrenceOf ("nonce=", false, false)
            .upToFirstOccurrenceOf ("&", false, false);
    }

    LoopbackHttpStub stub;
    remote_media::ServiceConfiguration config;
};

TEST_F (Logins, SoundcloudOpensItsPageInOrderAndTradesTheIncomingCodeForATokenAndItsUser)
{
    zindo::test::FakeDesktopOpener opener;
    remote_media::SoundcloudServiceInfos infos (config);
    remote_media::SoundcloudAuthToken token (infos, {});
    EXPECT_TRUE (token.isLoggedOut());

    token.openAuthorisationPage();
    const auto calls = opener.waitForCalls (1);
    ASSERT_EQ (calls.size(), 1u);
    const auto opened = calls[0][calls[0].size() - 1];
    const auto nonce = nonceOf (token);
    EXPECT_EQ (nonce.length(), 32);
    EXPECT_EQ (opened, stub.getAddress() + "/scweb/connect?client_id=sc-id&redirect_uri="
                           + juce::URL::addEscapeChars (stub.getAddress() + "/auth/soundcloud/?", true)
                           + "&response_type=code&scope=non-expiring&state="
                           + juce::URL::addEscapeChars ("applicationID=com.brelvox.zindo&applicationFriendlyName=Zindo Pro&nonce=" + nonce, true));
    EXPECT_TRUE (stub.getRequests().empty());

    EXPECT_TRUE (remote_media::takeAuthAddress (token, "zindo://auth/soundcloud/?code=abc"));
    const auto requests = stub.getRequests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].path, "/scapi/oauth2/token");
    EXPECT_EQ (requests[0].body, "code=abc&client_id=sc-id&client_secret=sc-secret&redirect_uri="
                                     + juce::URL::addEscapeChars (stub.getAddress() + "/auth/soundcloud/?", true).toStdString()
                                     + "&grant_type=authorization_code");
    EXPECT_EQ (requests[1].method, "GET");
    EXPECT_EQ (requests[1].path, "/scapi/me.json?oauth_token=sc-token");
    EXPECT_EQ (token.getAccessToken (true), "sc-token");
    EXPECT_EQ (token.getUserName(), "dj-sc");
    EXPECT_EQ (token.getUserId(), "42");
    EXPECT_EQ (token.getUserProperty ("track_count"), "17");
    EXPECT_FALSE (token.isLoginPending());

    // The code is spent: the same address again exchanges nothing.
    stub.clearRequests();
    EXPECT_FALSE (remote_media::takeAuthAddress (token, "zindo://auth/soundcloud/?code=abc"));
    EXPECT_TRUE (stub.getRequests().empty());

    // Logging out sends no revocation, and the user goes with the token.
    json ("/scapi/me.json", "{}");
    token.clear();
    EXPECT_TRUE (token.isLoggedOut());
    EXPECT_EQ (token.getUserName(), "");
    EXPECT_EQ (paths(), (std::vector<std::string> { "GET /scapi/me.json?oauth_token" }));
}

TEST_F (Logins, MixcloudAndDailymotionLogInThroughTheSameFlowWithTheirOwnAddresses)
{
    zindo::test::FakeDesktopOpener opener;
    {
        remote_media::MixcloudServiceInfos infos (config);
        remote_media::MixcloudAuthToken token (infos, {});
        token.openAuthorisationPage();
        opener.waitForCalls (1);
        const auto redirect = stub.getAddress() + "/auth/mixcloud/?applicationID=com.brelvox.zindo&applicationFriendlyName=Zindo Pro&nonce="
                              + nonceOf (token);
        EXPECT_EQ (token.getAuthorisationAddress(),
                   stub.getAddress() + "/mcweb/oauth/authorize?client_id=mc-id&redirect_uri=" + juce::URL::addEscapeChars (redirect, true));

        EXPECT_TRUE (remote_media::takeAuthAddress (token, "zindo://auth/mixcloud/?code=m1"));
        const auto requests = stub.getRequests();
        ASSERT_EQ (requests.size(), 2u);
        EXPECT_EQ (requests[0].path, "/mcweb/oauth/access_token");
        EXPECT_EQ (requests[0].body, "code=m1&client_id=mc-id&client_secret=mc-secret&redirect_uri="
                                         + juce::URL::addEscapeChars (redirect, true).toStdString() + "&grant_type=authorization_code");
        EXPECT_EQ (requests[1].path, "/mcapi/me/?access_token=mc-token");
        EXPECT_EQ (token.getUserName(), "dj-mc");
        EXPECT_EQ (token.getUserId(), "dj-mc");
        EXPECT_EQ (token.getAvatarUrl(), "http://a/mc.png");
    }

    stub.clearRequests();
    remote_media::DailymotionServiceInfos infos (config);
    remote_media::DailymotionAuthToken token (infos, {});
    token.openAuthorisationPage();
    opener.waitForCalls (2);
    EXPECT_EQ (token.getAuthorisationAddress(),
               stub.getAddress() + "/dmapi/oauth/authorize?client_id=dm-id&redirect_uri="
                   + juce::URL::addEscapeChars (stub.getAddress() + "/auth/dailymotion/", true)
                   + "&response_type=code&scope=userinfo%20manage_videos&state="
                   + juce::URL::addEscapeChars ("applicationID=com.brelvox.zindo&applicationFriendlyName=Zindo Pro&nonce=" + nonceOf (token), true));

    EXPECT_TRUE (remote_media::takeAuthAddress (token, "zindo://auth/dailymotion/?code=d1"));
    EXPECT_EQ (paths(), (std::vector<std::string> { "POST /dmapi/oauth/token", "GET /dmapi/user/me?fields=fullname" }));
    EXPECT_EQ (stub.getRequests()[1].header ("Authorization"), "OAuth dm-token");
    EXPECT_EQ (token.getUserName(), "dj-dm");
    EXPECT_EQ (token.getAvatarUrl(), "");
    EXPECT_EQ (token.getRefreshToken(), "dm-refresh");
    EXPECT_EQ (token.getExpiresInSeconds(), 36000);

    stub.clearRequests();
    token.clear();
    EXPECT_TRUE (token.isLoggedOut());
    EXPECT_EQ (token.getRefreshToken(), "");
    ASSERT_FALSE (stub.getRequests().empty());
    EXPECT_EQ (stub.getRequests()[0].path, "/dmapi/logout?access_token=dm-token");
}

TEST_F (Logins, GoogleRefreshesOnlyAnExpiredTokenAndOnlyAnErrorLogsItOut)
{
    zindo::test::FakeDesktopOpener opener;
    remote_media::YoutubeServiceInfos infos (config);
    EXPECT_EQ (infos.name, "Youtube");
    remote_media::GoogleAuthToken token (infos, {});
    token.openAuthorisationPage();
    opener.waitForCalls (1);
    const auto address = token.getAuthorisationAddress();
    EXPECT_TRUE (address.contains ("&scope=https%3A%2F%2Fgdata.youtube.test&access_type=offline&approval_prompt%20=force%20")) << address;
    EXPECT_TRUE (address.contains ("&response_type=code&state=applicationID%3Dcom.brelvox.zindo")) << address;

    ASSERT_TRUE (remote_media::takeAuthAddress (token, "zindo://auth/youtube/?code=g1"));
    EXPECT_EQ (paths(), (std::vector<std::string> { "POST /gacc/o/oauth2/token", "GET /gapi/youtube/v3/channels?part=id%2Csnippet&mine=true" }));
    EXPECT_EQ (stub.getRequests()[1].header ("Authorization"), "Bearer g-token");
    EXPECT_EQ (token.getUserName(), "dj-yt");
    EXPECT_EQ (token.getAvatarUrl(), "http://a/yt.png");
    EXPECT_EQ (token.getTokenType(), "Bearer");
    EXPECT_EQ (token.getGenerationTime(), fakeNow.load());
    const auto generated = fakeNow.load();

    struct Case
    {
        int age;
        bool refreshed;
    };

    json ("/gacc/o/oauth2/token", R"({"access_token": "g-token-2", "expires_in": "3600"})");

    for (const auto& c : { Case { 3599, false }, Case { 3600, false }, Case { 3601, true } })
    {
        stub.clearRequests();
        fakeNow = generated + c.age * 1000;
        EXPECT_EQ (token.getAccessToken (false), "g-token") << c.age;
        EXPECT_TRUE (stub.getRequests().empty()) << "a token read without refreshing never asks";
        EXPECT_EQ (token.getAccessToken (true), c.refreshed ? "g-token-2" : "g-token") << c.age;
    }

    const auto refresh = stub.getRequests()[0];
    EXPECT_EQ (refresh.path, "/gacc/o/oauth2/token");
    EXPECT_EQ (refresh.body, "client_id=g-id&client_secret=g-secret&refresh_token=g-refresh&grant_type=refresh_token");
    EXPECT_EQ (token.getRefreshToken(), "g-refresh");
    EXPECT_EQ (token.getTokenType(), "Bearer");
    EXPECT_EQ (token.getGenerationTime(), fakeNow.load());

    // The network down: an empty answer keeps the tokens and their times.
    const auto refreshedAt = fakeNow.load();
    fakeNow = refreshedAt + 4000 * 1000;
    json ("/gacc/o/oauth2/token", "");
    EXPECT_EQ (token.getAccessToken (true), "g-token-2");
    EXPECT_EQ (token.getGenerationTime(), refreshedAt);
    EXPECT_EQ (token.getRefreshToken(), "g-refresh");

    // A refused refresh revokes the token and logs out.
    stub.clearRequests();
    json ("/gacc/o/oauth2/token", R"({"error": "invalid_grant"})");
    EXPECT_EQ (token.getAccessToken (true), "");
    EXPECT_TRUE (token.isLoggedOut());
    EXPECT_EQ (token.getRefreshToken(), "");
    EXPECT_EQ (token.getUserName(), "");
    const auto afterError = paths();
    ASSERT_GE (afterError.size(), 2u);
    EXPECT_EQ (afterError[1], "GET /gacc/o/oauth2/revoke?token=g-token-2");
    EXPECT_EQ (token.getGenerationTime(), fakeNow.load()) << "a logout restarts the clock";
    EXPECT_EQ (token.getExpiresIn(), "");
    EXPECT_EQ (token.getExpiresInSeconds(), 0);
}

TEST_F (Logins, IncomingAddressesAreTakenOnlyForTheServiceAndTheLoginPending)
{
    zindo::test::FakeDesktopOpener opener;
    remote_media::YoutubeServiceInfos infos (config);
    remote_media::GoogleAuthToken token (infos, {});

    // No login opened: nothing is exchanged.
    EXPECT_FALSE (remote_media::takeAuthAddress (token, "zindo://auth/youtube/?code=c"));
    token.openAuthorisationPage();
    const auto nonce = nonceOf (token);

    for (const auto* refused : { "zindo://Auth/youtube/?code=c", "zindo://auth/youtube/?state=x", "zindo://auth/youtube/?code=",
                                 "zindo://auth/soundcloud/?code=c", "zindo://auth/youtube/?code=c&state=applicationID%3Dx%26nonce%3Dwrong",
                                 "zindo://auth/youtube/?code=c&state=applicationID%3Dx", "https://auth/youtube/?code=c" })
        EXPECT_FALSE (remote_media::takeAuthAddress (token, refused)) << refused;

    EXPECT_TRUE (stub.getRequests().empty());
    EXPECT_TRUE (token.isLoggedOut());

    // Nine minutes on, the login form long closed, the code with the login's own nonce is taken,
    // also by another token of the service (YouTube exchanges with a fresh one and stores it);
    // the token that opened the page stays as it was.
    fakeNow += 9 * 60 * 1000;
    remote_media::GoogleAuthToken fresh (infos, {});
    EXPECT_TRUE (remote_media::takeAuthAddress (fresh, "zindo://auth/youtube/?code=c&state="
                                                           + juce::URL::addEscapeChars ("applicationID=x&nonce=" + nonce, true)));
    EXPECT_EQ (fresh.getAccessToken (false), "g-token");
    EXPECT_TRUE (token.isLoggedOut());
    EXPECT_FALSE (token.isLoginPending()) << "the login ended with its code";

    // A login left eleven minutes ago is no longer pending.
    remote_media::GoogleAuthToken other (infos, {});
    other.openAuthorisationPage();
    fakeNow += 11 * 60 * 1000;
    stub.clearRequests();
    EXPECT_FALSE (remote_media::takeAuthAddress (other, "zindo://auth/youtube/?code=c"));
    EXPECT_TRUE (stub.getRequests().empty());
    EXPECT_EQ (opener.waitForCalls (2).size(), 2u);
}

TEST_F (Logins, AServiceWithoutClientIdOrWithAPlainHttpRootSendsNothing)
{
    zindo::test::FakeDesktopOpener opener;
    auto unconfigured = config;
    unconfigured.soundcloud.id = {};
    auto plain = config;
    plain.serviceRoot = "http://auth.example.org/";

    for (const auto& c : { unconfigured, plain })
    {
        remote_media::SoundcloudServiceInfos infos (c);
        remote_media::SoundcloudAuthToken token (infos, {});
        EXPECT_FALSE (token.canLogIn());
        token.openAuthorisationPage();
        token.exchangeCode ("abc");
        EXPECT_FALSE (token.isLoginPending());
        EXPECT_TRUE (token.isLoggedOut());
    }

    EXPECT_TRUE (opener.getCalls().empty());
    EXPECT_TRUE (stub.getRequests().empty());

    // The others are untouched by it.
    remote_media::MixcloudServiceInfos infos (unconfigured);
    remote_media::MixcloudAuthToken token (infos, {});
    EXPECT_TRUE (token.canLogIn());
    EXPECT_TRUE (remote_media::isSafeLoginAddress ("https://api.example.org/"));
    EXPECT_TRUE (remote_media::isSafeLoginAddress ("http://127.0.0.1:8080/"));
    EXPECT_FALSE (remote_media::isSafeLoginAddress ("http://127.0.0.1.example.org/"));
    EXPECT_FALSE (remote_media::isSafeLoginAddress ("ftp://127.0.0.1/"));
}

TEST_F (Logins, TokenDocumentsReadBackWhatTheyWroteAndNothingElse)
{
    remote_media::YoutubeServiceInfos googleInfos (config);
    remote_media::DailymotionServiceInfos dailyInfos (config);
    remote_media::SoundcloudServiceInfos soundInfos (config);

    remote_media::GoogleAuthToken google (googleInfos, {});
    google.setTokens ("a&<\"'", "Bearer", "3600", "r-1");
    const auto written = google.toText();
    EXPECT_TRUE (written.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<GoogleAuth>\r\n  <VALUE name=\"access_token\" val=\"a&amp;&lt;&quot;&apos;\"/>\r\n"))
        << written;

    remote_media::GoogleAuthToken readBack (googleInfos, written);
    EXPECT_EQ (readBack.getAccessToken (false), "a&<\"'");
    EXPECT_EQ (readBack.getTokenType(), "Bearer");
    EXPECT_EQ (readBack.getExpiresIn(), "3600");
    EXPECT_EQ (readBack.getExpiresInSeconds(), 3600);
    EXPECT_EQ (readBack.getRefreshToken(), "r-1");
    EXPECT_NEAR ((double) readBack.getGenerationTime(), (double) google.getGenerationTime(), 5000.0);
    EXPECT_EQ (readBack.getUserName(), "dj-yt");

    // A bare run of VALUE elements reads the same.
    const auto bare = written.fromFirstOccurrenceOf ("<GoogleAuth>", false, false).upToLastOccurrenceOf ("</GoogleAuth>", false, false);
    remote_media::GoogleAuthToken fromBare (googleInfos, bare);
    EXPECT_EQ (fromBare.toText(), readBack.toText());

    remote_media::DailymotionAuthToken daily (dailyInfos, {});
    daily.setTokens ("d-1", {}, "36000", "d-r");
    remote_media::DailymotionAuthToken dailyBack (dailyInfos, daily.toText());
    EXPECT_EQ (dailyBack.toText(), daily.toText());
    EXPECT_FALSE (daily.toText().contains ("token_type"));

    remote_media::SoundcloudAuthToken sound (soundInfos, "<VALUE name=\"access_token\" val=\"s-1\"/>");
    EXPECT_EQ (sound.getAccessToken (false), "s-1");

    // Line ends survive; control characters XML cannot hold are dropped, not left to make the
    // whole document unreadable at the next start.
    remote_media::SoundcloudAuthToken odd (soundInfos, {});
    odd.setAccessToken (juce::String ("a\x01" "b\r\n\tc"), false);
    remote_media::SoundcloudAuthToken oddBack (soundInfos, odd.toText());
    EXPECT_EQ (oddBack.getAccessToken (false), "ab\r\n\tc");

    // Read into a token that exists, the document also brings the user.
    remote_media::SoundcloudAuthToken later (soundInfos, {});
    later.fromText ("<VALUE name=\"access_token\" val=\"s-2\"/>");
    EXPECT_EQ (later.getAccessToken (false), "s-2");
    EXPECT_EQ (later.getUserName(), "dj-sc");

    // Text that does not read leaves the token as it was, and asks nothing.
    stub.clearRequests();
    const juce::String refused[] = {
        "<?xml version=\"1.0\"?><SoundcloudAuth><VALUE name=\"access_token\" val=\"x\">",
        "<?xml version=\"1.0\"?><!DOCTYPE SoundcloudAuth><SoundcloudAuth><VALUE name=\"access_token\" val=\"x\"/></SoundcloudAuth>",
        "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"x\">]><a><VALUE name=\"access_token\" val=\"&e;\"/></a>",
        juce::String::fromUTF8 ("<VALUE name=\"access_token\" val=\"\xc3\x28\"/>", 36),
        "</block><VALUE name=\"access_token\" val=\"x\"/><block>",
    };

    for (const auto& text : refused)
    {
        sound.fromText (text);
        EXPECT_EQ (sound.getAccessToken (false), "s-1") << text;
    }

    EXPECT_TRUE (stub.getRequests().empty());

    // Names are exact: "Access_Token" is not the access token.
    sound.fromText ("<VALUE name=\"Access_Token\" val=\"y\"/>");
    EXPECT_TRUE (sound.isLoggedOut());
}

TEST_F (Logins, UserAnswersFillWhatTheyHoldAndNothingOfAnError)
{
    remote_media::YoutubeServiceInfos infos (config);
    remote_media::GoogleAuthToken token (infos, {});
    token.setAccessToken ("g", false);

    const std::pair<const char*, const char*> answers[] = {
        { R"({"items": []})", "" },
        { R"({"items": {"snippet": {"title": "t"}}})", "" },
        { R"({"error": {"code": 401}, "items": [{"snippet": {"title": "t"}}]})", "" },
        { R"({"items": [{"snippet": {"title": "t"}}, {"snippet": {"title": "u"}}]})", "t" },
        { R"([1, 2])", "" },
        { "not json", "" },
    };

    for (const auto& [answer, name] : answers)
    {
        json ("/gapi/youtube/v3/channels", answer);
        const auto user = infos.fetchUserInfo (token);
        ASSERT_NE (user, nullptr);
        EXPECT_EQ (user->userName, name) << answer;
        EXPECT_EQ (user->userId, name) << answer;
    }

    // Logged out, YouTube does not ask at all.
    stub.clearRequests();
    token.setAccessToken ({}, false);
    EXPECT_EQ (infos.fetchUserInfo (token)->userName, "");
    EXPECT_TRUE (stub.getRequests().empty());
}

// Logging out of Google on the message thread while its revoke address says nothing: the logout
// is over at once, and the revoke still reaches the service, from the pool.
TEST_F (Logins, ALogoutOnTheMessageThreadDoesNotWaitForTheServiceToRevoke)
{
    juce::MessageManager::getInstance();
    LoopbackHttpStub::Route silent;
    silent.behaviour = LoopbackHttpStub::Behaviour::hold;
    stub.setRoute ("/gacc/o/oauth2/revoke", silent);

    juce::ThreadPool pool (2);
    remote_media::YoutubeServiceInfos infos (config);
    remote_media::GoogleAuthToken token (infos, {}, &pool);
    token.setAccessToken ("g-kept", false);
    ASSERT_FALSE (token.isLoggedOut());

    const auto started = juce::Time::getMillisecondCounterHiRes();
    token.clear();
    // Had it waited, the held revoke would have kept it until the request's own time-out of many
    // seconds; a loaded machine's scheduling takes a few hundred ms at most.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 2000.0) << "the logout waited on the revoke address";
    EXPECT_TRUE (token.isLoggedOut());
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] {
        const auto sent = paths();
        return std::find (sent.begin(), sent.end(), "GET /gacc/o/oauth2/revoke?token=g-kept") != sent.end();
    })) << "the service was not told";
    pool.removeAllJobs (true, 10000);
}

TEST_F (Logins, AStoredTokenIsRestoredOnThePoolAndTheListenersHearOfItOnTheMessageThread)
{
    struct Listener : remote_media::AuthInfo::Listener
    {
        void authInfoChanged (remote_media::AuthInfo* info) override
        {
            onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
            names.add (info->getUserName());
        }

        bool onMessageThread = true;
        juce::StringArray names;
    };

    juce::MessageManager::getInstance();
    LoopbackHttpStub::Route slow;
    slow.body = R"({"id": 42, "username": "dj-sc"})";
    slow.contentType = "application/json";
    slow.stallAfter = 0;
    slow.stallMs = 2000; // twice the bound below, which a loaded machine's scheduling stays within
    stub.setRoute ("/scapi/me.json", slow);

    juce::ThreadPool pool (2);
    remote_media::SoundcloudServiceInfos infos (config);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    remote_media::SoundcloudAuthToken token (infos, "<VALUE name=\"access_token\" val=\"s-1\"/>", &pool);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 1000.0) << "the user is asked on the pool";
    EXPECT_EQ (token.getAccessToken (false), "s-1");

    Listener listener;
    token.addListener (&listener);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return listener.names.contains ("dj-sc"); }, 10000));
    EXPECT_TRUE (listener.onMessageThread);
    token.removeListener (&listener);
}

} // namespace
