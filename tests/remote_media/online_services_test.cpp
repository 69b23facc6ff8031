#include "core/DisplaySession.h"
#include "remote_media/LoginForm.h"
#include "remote_media/OnlineServices.h"
#include "remote_media/RemoteSettings.h"
#include "remote_media/WebRequests.h"

#include "support/FakeDesktopOpener.h"
#include "support/LoopbackHttpStub.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <tuple>

using remote_media::LoginForm;
using zindo::test::LoopbackHttpStub;

namespace
{

// The four services against one loopback stub, with the program's settings object (no secret
// store in this process: tokens live in memory) and a real modal login form on the display.
struct Services : ::testing::Test
{
    static void SetUpTestSuite() { core::openDisplaySession(); }

    Services()
    {
        const auto root = stub.getAddress();
        remote_media::ServiceConfiguration config;
        config.applicationId = "com.brelvox.zindo";
        config.programName = "Zindo";
        config.serviceRoot = root + "/auth/";
        config.soundcloud = { "sc-id", "sc-secret" };
        config.mixcloud = { "", "" };
        config.google = { "g-id", "g-secret" };
        config.dailymotion = { "dm-id", "dm-secret" };
        config.soundcloudWebHost = config.soundcloudApiHost = root + "/sc/";
        config.mixcloudWebHost = config.mixcloudApiHost = root + "/mc/";
        config.googleAccountsHost = config.googleApiHost = root + "/g/";
        config.dailymotionApiHost = root + "/dm/";
        remote_media::setServiceConfiguration (config);

        json ("/sc/oauth2/token", R"({"access_token": "sc-token"})");
        json ("/sc/me.json", R"({"id": 7, "username": "dj-sc"})");
        json ("/g/o/oauth2/token", R"({"access_token": "g-token", "token_type": "Bearer", "expires_in": "3600", "refresh_token": "g-r"})");
        json ("/g/youtube/v3/channels", R"({"items": [{"snippet": {"title": "dj-yt"}}]})");

        for (int key = remote_media::RemoteMediaSettingsProvider::firstKey; key < remote_media::RemoteMediaSettingsProvider::firstKey + 8; ++key)
            remote_media::RemoteSettings::getInstance()->setToken (key, {});
    }

    ~Services() override { remote_media::setServiceConfiguration ({}); }

    void json (const std::string& path, const std::string& body)
    {
        LoopbackHttpStub::Route route;
        route.body = body;
        route.contentType = "application/json";
        stub.setRoute (path, route);
    }

    // Runs the step on the message loop once the service's login form is the front modal window.
    static void whenFormShows (const juce::String& service, std::function<void (LoginForm&)> step)
    {
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [service, step, poll]
        {
            if (auto* form = LoginForm::getFrontForm (service); form != nullptr && form->isShowing())
                step (*form);
            else
                juce::Timer::callAfterDelay (20, [poll] { (*poll)(); });
        };
        juce::MessageManager::callAsync ([poll] { (*poll)(); });
    }

    static juce::String stored (int key) { return remote_media::RemoteSettings::getInstance()->getToken (key); }

    juce::ScopedJuceInitialiser_GUI gui;
    LoopbackHttpStub stub;
    zindo::test::FakeDesktopOpener opener;
};

TEST_F (Services, SoundcloudLogsInThroughItsFormAndTheIncomingAddressAndStoresTheToken)
{
    core::Ref<remote_media::SoundcloudService> service (new remote_media::SoundcloudService());
    EXPECT_TRUE (service->getOAuthToken().isLoggedOut());

    bool shownWithItsLayout = false;
    whenFormShows ("SoundCloud", [&] (LoginForm& form)
    {
        // Initial: logo, Connect, Cancel. After Connect: the code field and Ok in its place.
        EXPECT_TRUE (form.connectButton.isVisible() && ! form.codeEditor.isVisible() && ! form.okButton.isVisible());
        EXPECT_EQ (form.getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 300, 324));
        EXPECT_EQ (form.connectButton.getButtonText(), "Connect to SoundCloud");
        EXPECT_EQ (form.connectButton.getBounds(), juce::Rectangle<int> (20, 199, 260, 50));
        shownWithItsLayout = true;
        form.connectButton.triggerClick();
        juce::Timer::callAfterDelay (50, [&form, &shownWithItsLayout, service]
        {
            EXPECT_TRUE (! form.connectButton.isVisible() && form.codeEditor.isVisible() && form.okButton.isVisible());
            EXPECT_EQ (form.codeEditor.getBounds(), juce::Rectangle<int> (20, 199, 210, 50));
            EXPECT_EQ (form.okButton.getBounds(), juce::Rectangle<int> (240, 199, 40, 50));
            EXPECT_EQ (form.cancelButton.getBounds(), juce::Rectangle<int> (20, 274, 260, 30));
            EXPECT_EQ (form.codeEditor.getName(), "Auth Code");
            EXPECT_FALSE (service->handleUrl ("zindo://Auth/soundcloud/?code=abc"));
            EXPECT_FALSE (service->handleUrl ("zindo://auth/soundcloud/?state=x"));
            EXPECT_FALSE (service->handleUrl ("zindo://auth/mixcloud/?code=abc"));
            EXPECT_TRUE (service->handleUrl ("zindo://auth/soundcloud/?code=abc"));
        });
    });

    EXPECT_TRUE (service->login (true, false));
    EXPECT_TRUE (shownWithItsLayout);
    ASSERT_EQ (opener.waitForCalls (1).size(), 1u);
    EXPECT_TRUE (opener.getCalls()[0].joinIntoString (" ").contains ("/sc/connect?client_id=sc-id&"));
    EXPECT_EQ (service->getOAuthToken().getUserName(), "dj-sc");
    EXPECT_EQ (stub.getRequests()[0].body.substr (0, 9), "code=abc&");
    EXPECT_TRUE (stored (remote_media::RemoteSettings::soundcloudToken).contains ("val=\"sc-token\""));

    // A later instance starts logged in, from the stored token, and asks who the user is.
    core::Ref<remote_media::SoundcloudService> later (new remote_media::SoundcloudService());
    EXPECT_EQ (later->getOAuthToken().getAccessToken (false), "sc-token");
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return later->getOAuthToken().getUserName() == "dj-sc"; }));

    // Logout empties the stored value.
    json ("/sc/me.json", "{}");
    later->logout();
    EXPECT_TRUE (later->getOAuthToken().isLoggedOut());
    EXPECT_EQ (stored (remote_media::RemoteSettings::soundcloudToken), "");
}

TEST_F (Services, TheWindowKeepsAnsweringWhileTheCodeExchangeHangsAndCancelEndsItAtOnce)
{
    core::Ref<remote_media::SoundcloudService> service (new remote_media::SoundcloudService());
    LoopbackHttpStub::Route silent;
    silent.behaviour = LoopbackHttpStub::Behaviour::hold;
    stub.setRoute ("/sc/oauth2/token", silent);

    std::atomic<juce::uint32> heardAfterMs { 0 }, cancelledAt { 0 };
    bool stillOpenWhileHanging = false;
    whenFormShows ("SoundCloud", [&] (LoginForm& form)
    {
        form.connectButton.triggerClick();
        const auto sent = juce::Time::getMillisecondCounter();
        form.receiveCode ("abc");
        // Ok returned while the service says nothing; a message posted now is heard at once.
        juce::MessageManager::callAsync ([&, sent, form = juce::Component::SafePointer<LoginForm> (&form)]
        {
            heardAfterMs = juce::Time::getMillisecondCounter() - sent;
            // Once the service holds the exchange, the form still shows; then the user cancels.
            auto poll = std::make_shared<std::function<void()>>();
            *poll = [&, form, poll]
            {
                if (form == nullptr)
                    return;
                if (stub.getRequests().empty())
                    return juce::Timer::callAfterDelay (20, [poll] { (*poll)(); });
                stillOpenWhileHanging = form->isShowing();
                cancelledAt = juce::Time::getMillisecondCounter();
                form->cancelButton.triggerClick();
            };
            (*poll)();
        });
    });

    EXPECT_FALSE (service->login (true, false));
    const auto cancelToReturnMs = juce::Time::getMillisecondCounter() - cancelledAt.load();
    EXPECT_EQ (opener.waitForCalls (1).size(), 1u);
    // Had the form waited for the service, the message would have come only after the exchange
    // ended (the Cancel it leads to, or the request's own time-out of many seconds); a loaded
    // machine's scheduling takes a few hundred milliseconds at most.
    EXPECT_LT (heardAfterMs.load(), 2000u);
    EXPECT_TRUE (stillOpenWhileHanging) << "the form stays while the service is asked";
    EXPECT_LT (cancelToReturnMs, 1000u) << "Cancel stops the hanging request";
    EXPECT_TRUE (service->getOAuthToken().isLoggedOut());
    EXPECT_EQ (stored (remote_media::RemoteSettings::soundcloudToken), "");
}

// A code handed over by an incoming address while no form shows (the browser came back after
// the form closed): the exchange waits on the service off the message thread, the service's
// end stops it at once, an answered exchange stores the token and a refused one is told.
TEST_F (Services, AnIncomingCodeWithoutItsFormIsTradedWhileTheWindowKeepsAnsweringAndARefusalIsTold)
{
    core::Ref<remote_media::SoundcloudService> service (new remote_media::SoundcloudService());
    LoopbackHttpStub::Route silent;
    silent.behaviour = LoopbackHttpStub::Behaviour::hold;
    stub.setRoute ("/sc/oauth2/token", silent);
    service->getOAuthToken().openAuthorisationPage();
    ASSERT_EQ (opener.waitForCalls (1).size(), 1u);
    ASSERT_TRUE (service->getOAuthToken().isLoginPending());

    const auto sent = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (service->handleUrl ("zindo://auth/soundcloud/?code=abc"));
    const auto returnedAfterMs = juce::Time::getMillisecondCounter() - sent;
    std::atomic<bool> heard { false };
    std::atomic<juce::uint32> heardAfterMs { 0 };
    juce::MessageManager::callAsync ([&]
    {
        heardAfterMs = juce::Time::getMillisecondCounter() - sent;
        heard = true;
    });
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return heard.load() && ! stub.getRequests().empty(); }));
    // Had the call waited on the held exchange, it would have returned only at the request's own
    // time-out of many seconds; a loaded machine's scheduling takes a few hundred ms at most.
    EXPECT_LT (returnedAfterMs, 2000u);
    EXPECT_LT (heardAfterMs.load(), 2000u) << "the message thread waited on the token address";
    EXPECT_EQ (stub.getRequests()[0].body.substr (0, 9), "code=abc&");
    EXPECT_TRUE (service->getOAuthToken().isLoggedOut());

    // The program ends while the service is silent: the exchange stops with the service.
    const auto ending = juce::Time::getMillisecondCounter();
    service.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - ending, 2000u) << "the held exchange kept the service";
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (stored (remote_media::RemoteSettings::soundcloudToken), "");

    // The service answers: the token is stored once the exchange is over.
    json ("/sc/oauth2/token", R"({"access_token": "sc-token"})");
    stub.clearRequests();
    core::Ref<remote_media::SoundcloudService> next (new remote_media::SoundcloudService());
    next->getOAuthToken().openAuthorisationPage();
    ASSERT_EQ (opener.waitForCalls (2).size(), 2u);
    ASSERT_TRUE (next->getOAuthToken().isLoginPending());
    EXPECT_TRUE (next->handleUrl ("zindo://auth/soundcloud/?code=def"));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([] { return stored (remote_media::RemoteSettings::soundcloudToken).contains ("val=\"sc-token\""); }));
    EXPECT_FALSE (next->getOAuthToken().isLoggedOut());
    EXPECT_FALSE (next->getOAuthToken().isLoginPending());

    // The service refuses the code: the user is told which service, why and what to do.
    juce::StringArray told;
    remote_media::setUserTeller ([&] (const juce::String& title, const juce::String& text) { told.add (title + "|" + text); });
    LoopbackHttpStub::Route refused;
    refused.status = 500;
    stub.setRoute ("/sc/oauth2/token", refused);
    next->logout();
    next->getOAuthToken().openAuthorisationPage();
    ASSERT_EQ (opener.waitForCalls (3).size(), 3u);
    EXPECT_TRUE (next->handleUrl ("zindo://auth/soundcloud/?code=ghi"));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! told.isEmpty(); }));
    remote_media::setUserTeller (nullptr);
    EXPECT_EQ (told, juce::StringArray ({ "SoundCloud|SoundCloud: the login failed: the service answered with error 500. Try again later." }));
    EXPECT_TRUE (next->getOAuthToken().isLoggedOut());
}

// A code pasted into the form that the service refuses: the user is told which service, why
// and what to do, and the form stays, back at Connect, for another page; that page's code logs in.
TEST_F (Services, ACodeTheServiceRefusesFromTheFormIsToldAndTheFormStaysForAnotherTry)
{
    core::Ref<remote_media::SoundcloudService> service (new remote_media::SoundcloudService());
    LoopbackHttpStub::Route refused;
    refused.status = 500;
    stub.setRoute ("/sc/oauth2/token", refused);

    juce::StringArray told;
    remote_media::setUserTeller ([&] (const juce::String& title, const juce::String& text) { told.add (title + "|" + text); });
    bool backAtConnect = false;
    whenFormShows ("SoundCloud", [&] (LoginForm& form)
    {
        form.connectButton.triggerClick();
        form.receiveCode ("bad");

        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&, poll, form = juce::Component::SafePointer<LoginForm> (&form)]
        {
            if (form == nullptr)
                return;
            if (told.isEmpty())
                return juce::Timer::callAfterDelay (20, [poll] { (*poll)(); });

            backAtConnect = form->isShowing() && form->connectButton.isVisible() && ! form->codeEditor.isVisible()
                            && form->okButton.isEnabled() && form->codeEditor.isEnabled();
            json ("/sc/oauth2/token", R"({"access_token": "sc-token"})");
            form->connectButton.triggerClick();
            form->receiveCode ("good");
        };
        (*poll)();
    });

    EXPECT_TRUE (service->login (true, false));
    remote_media::setUserTeller (nullptr);
    EXPECT_EQ (told, juce::StringArray ({ "SoundCloud|SoundCloud: the login failed: the service answered with error 500. Try again later." }));
    EXPECT_TRUE (backAtConnect) << "the form did not stay, back at Connect, after the refusal";
    EXPECT_EQ (opener.waitForCalls (2).size(), 2u) << "Connect opened the page again";
    ASSERT_GE (stub.getRequests().size(), 2u);
    EXPECT_EQ (stub.getRequests()[0].body.substr (0, 9), "code=bad&");
    EXPECT_EQ (stub.getRequests()[1].body.substr (0, 10), "code=good&");
    EXPECT_TRUE (stored (remote_media::RemoteSettings::soundcloudToken).contains ("val=\"sc-token\""));
}

TEST_F (Services, ACancelledOrClosedFormEndsTheLoginAndAnUnconfiguredServiceShowsNone)
{
    core::Ref<remote_media::SoundcloudService> service (new remote_media::SoundcloudService());

    whenFormShows ("SoundCloud", [] (LoginForm& form) { form.cancelButton.triggerClick(); });
    EXPECT_FALSE (service->login (true, false));

    whenFormShows ("SoundCloud", [] (LoginForm& form)
    {
        if (auto* dialog = form.findParentComponentOfClass<juce::DialogWindow>())
            dialog->exitModalState (0);
    });
    EXPECT_FALSE (service->login (true, false));
    EXPECT_EQ (stored (remote_media::RemoteSettings::soundcloudToken), "");

    // Mixcloud has no client id here: no form, nothing sent, nothing opened.
    core::Ref<remote_media::MixcloudService> mixcloud (new remote_media::MixcloudService());
    EXPECT_FALSE (mixcloud->login (true, true));
    EXPECT_TRUE (stub.getRequests().empty());
    EXPECT_TRUE (opener.getCalls().empty());
}

TEST_F (Services, AYoutubeCodeWithoutItsFormIsStoredWhileTheReceivingInstanceStaysLoggedOut)
{
    core::Ref<remote_media::YoutubeService> service (new remote_media::YoutubeService());
    EXPECT_EQ (service->getName(), "Youtube");

    // Connect at once, then the window closes before the code comes back.
    whenFormShows ("Youtube", [] (LoginForm& form)
    {
        if (auto* dialog = form.findParentComponentOfClass<juce::DialogWindow>())
            dialog->exitModalState (0);
    });
    EXPECT_FALSE (service->login (true, true));
    EXPECT_EQ (opener.waitForCalls (1).size(), 1u);
    EXPECT_TRUE (service->getOAuthToken().isLoginPending());

    EXPECT_TRUE (service->handleUrl ("zindo://auth/youtube/?code=late"));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([] { return stored (remote_media::RemoteSettings::youtubeToken).contains ("val=\"g-token\""); }));
    EXPECT_TRUE (service->getOAuthToken().isLoggedOut());

    core::Ref<remote_media::YoutubeService> next (new remote_media::YoutubeService());
    EXPECT_EQ (next->getOAuthToken().getAccessToken (false), "g-token");
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return next->getOAuthToken().getUserName() == "dj-yt"; }));

    // No login pending any more: a further code is taken as the service's, and refused.
    stub.clearRequests();
    EXPECT_TRUE (service->handleUrl ("zindo://auth/youtube/?code=again"));
    EXPECT_TRUE (stub.getRequests().empty());
}

TEST_F (Services, ThePluginsComeInOrderAndTakeTheirOwnFormats)
{
    const auto plugins = remote_media::makeOnlineServicePlugins();
    ASSERT_EQ (plugins.size(), 4u);
    juce::StringArray names;
    for (const auto& plugin : plugins)
        names.add (plugin->getName());
    EXPECT_EQ (names.joinIntoString (","), "SoundCloud,Mixcloud,Youtube,Dailymotion");

    const std::vector<std::pair<const char*, std::vector<bool>>> files = {
        { "mix.wav", { false, false, false, false } },
        { "MIX.M4A", { true, false, false, false } },
        { "mix.mp3", { true, true, false, false } },
        { "clip.webm", { false, false, true, true } },
    };

    for (const auto& [file, expected] : files)
        for (size_t i = 0; i < plugins.size(); ++i)
            EXPECT_EQ (plugins[i]->acceptsFile (file), expected[i]) << file << " " << names[(int) i];

    EXPECT_EQ (plugins[0]->getMediaKinds(), 2);

    // Each service's windows carry its colours: the accent on focused outlines and on the
    // strong buttons, the second colour (the accent again for SoundCloud and YouTube) on
    // selections.
    const auto config = remote_media::getServiceConfiguration();
    const remote_media::SoundcloudServiceInfos soundcloud (config);
    const remote_media::MixcloudServiceInfos mixcloud (config);
    const remote_media::YoutubeServiceInfos youtube (config);
    const remote_media::DailymotionServiceInfos dailymotion (config);
    const std::tuple<const remote_media::ServiceInfos*, juce::uint32, juce::uint32> looks[] = {
        { &soundcloud, 0xffff5500, 0xffff5500 }, { &mixcloud, 0xff284450, 0xff7acef2 },
        { &youtube, 0xff4d8df1, 0xff4d8df1 }, { &dailymotion, 0xff003b99, 0xffffd600 },
    };

    for (const auto& [infos, accent, selection] : looks)
    {
        const auto& look = *infos->accentLookAndFeel;
        const auto& strong = *infos->strongAccentLookAndFeel;
        EXPECT_EQ (look.findColour (juce::TextEditor::focusedOutlineColourId).getARGB(), accent) << infos->name;
        EXPECT_EQ (look.findColour (juce::TextEditor::highlightColourId).getARGB(), selection) << infos->name;
        EXPECT_EQ (look.findColour (juce::TextButton::buttonColourId), juce::Colour (85, 85, 85)) << infos->name;
        EXPECT_EQ (strong.findColour (juce::TextButton::buttonColourId).getARGB(), accent) << infos->name;
        EXPECT_EQ (strong.findColour (juce::TextButton::textColourOffId), juce::Colours::white) << infos->name;
        EXPECT_EQ (strong.findColour (juce::ProgressBar::foregroundColourId), infos->secondColour) << infos->name;
    }
    EXPECT_EQ (plugins[3]->getMediaKinds(), 4);
}

} // namespace
