#include "remote_media/LoginForm.h"
#include "remote_media/OnlineServices.h"
#include "remote_media/RemoteSettings.h"
#include "support/FakeDesktopOpener.h"
#include "support/GuiTest.h"
#include "remote_media/WebRequests.h"
#include "stuff/Questions.h"
#include "support/LoopbackHttpStub.h"
#include "support/MessageLoop.h"
#include "support/TestTree.h"

#include "tracks/remote/RemoteTracksEditors.h"

#include "stuff/Browser.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks/TrackPropertyIds.h"

#include "lube/IdRegistry.h"
#include "lube/types/StringTypes.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;

/** A token that holds what the test gives it. */
struct TestToken : remote_media::AuthInfo
{
    void set (const juce::String& token, const juce::String& user)
    {
        accessToken = token;
        auto info = std::make_unique<remote_media::UserInfo>();
        info->userName = user;
        setUserInfo (std::move (info));
        notifyListeners();
    }

    void clear() override
    {
        accessToken.clear();
        setUserInfo (nullptr);
        notifyListeners();
    }

    juce::String toText() const override { return accessToken; }
    void fromText (const juce::String& text) override { accessToken = text; }
    void openAuthorisationPage() override {}
    void exchangeCode (const juce::String&) override {}
    juce::String getAccessToken (bool) override { return accessToken; }
    void setAccessToken (const juce::String& token, bool) override { accessToken = token; }
    bool isLoggedOut() const override { return accessToken.isEmpty(); }

    juce::String accessToken;
};

/** A service whose login form the test answers: logged in as "dj" or cancelled. */
struct ScriptedService : remote_media::Service
{
    ScriptedService() { token = std::make_unique<TestToken>(); }

    juce::String getName() const override { return "SoundCloud"; }
    bool canBrowse() const override { return true; }
    bool canUpload() const override { return false; }
    bool login (bool, bool) override
    {
        ++logins;
        if (succeeds)
            auth().set ("token", "dj");
        return succeeds;
    }
    void logout() override { auth().clear(); }

    TestToken& auth() { return static_cast<TestToken&> (*getToken()); }

    bool succeeds = true;
    int logins = 0;
};

/** Remote nodes of ten tracks each, their pane on screen. */
class RemotePane : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        // Failures the panes tell the user are read here, not left open in alert windows.
        stuff::setNoticeTeller ([this] (const stuff::Notice& notice) { notices.add (notice.text); });
        remote_media::setUserTeller ([this] (const juce::String&, const juce::String& text) { notices.add (text); });
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        window.setBounds (0, 0, 800, 600);
        window.addToDesktop (0);
        window.setVisible (true);
        window.addAndMakeVisible (pane);
        pane.setBounds (0, 0, 800, 600);
    }

    void TearDown() override
    {
        pane.detach();
        window.removeAllChildren();
        stuff::setNoticeTeller (nullptr);
        remote_media::setUserTeller (nullptr);
    }

    juce::StringArray notices;

    core::Ref<tracks::RemoteTracksNode> makeNode (const juce::String& location, remote_media::Service* service)
    {
        core::Ref<tracks::RemoteTracksNode> node (new tracks::RemoteTracksNode (nullptr, "Stream", lube::Id (7), service, location));
        auto* rows = dynamic_cast<tracks::RemoteDirectoryTracks*> (node->getRows().get());
        for (int i = 1; i <= 10; ++i)
        {
            core::Ref<zindo::test::TestRow> row (new zindo::test::TestRow (lube::Id (static_cast<std::uint64_t> (i)), rows));
            row->setValue (tracks::TrackPropertyIds::name,
                           lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, i % 2 == 0 ? "house " + juce::String (i) : "techno"));
            rows->addTrack (core::Ref<stuff::Row> (row.get()));
        }
        return node;
    }

    void search (const juce::String& text)
    {
        pane.getFilterPipeline().searchTextInput().setValue (text);
        runMessageLoopFor (40);
    }

    bool searchFilterEnabled() { return pane.getFilterPipeline().getSearchFilter().enabledInput.getValue(); }

    // Nodes hold their service counted.
    core::Ref<ScriptedService> heldService { new ScriptedService() };
    ScriptedService& service = *heldService;
    tracks::RemoteTracksContentEditor pane;
    juce::Component window;
};

TEST_F (RemotePane, ASoundCloudNodeWelcomesUntilASearchIsTyped)
{
    // A folder of the service shows its tracks; the drive itself greets.
    const auto folder = makeNode ("remote-track://SoundCloud/stream", &service);
    ASSERT_TRUE (pane.canEdit (folder.get()));
    runMessageLoopFor (40);
    EXPECT_FALSE (pane.getWelcome().isVisible());
    EXPECT_EQ (pane.getTable().getBounds(), pane.getLocalBounds());

    const auto node = makeNode ("remote-track://SoundCloud/", &service);
    ASSERT_TRUE (pane.canEdit (node.get()));
    runMessageLoopFor (40);
    EXPECT_TRUE (pane.getWelcome().isVisible());
    EXPECT_EQ (pane.getWelcome().getBounds(), pane.getLocalBounds());
    EXPECT_EQ (pane.getWelcome().getService(), &service);
    EXPECT_FALSE (pane.getSearchOptions().isVisible());

    search ("house");
    EXPECT_FALSE (pane.getWelcome().isVisible());
    ASSERT_TRUE (pane.getSearchOptions().isVisible());
    EXPECT_EQ (pane.getSearchOptions().getBounds(), juce::Rectangle<int> (0, 0, 800, 35));
    EXPECT_EQ (pane.getTable().getBounds(), juce::Rectangle<int> (0, 35, 800, 565));
    EXPECT_EQ (pane.getSearchOptions().getNode(), node.get());
    EXPECT_EQ (pane.getSearchOptions().getSearchText(), "house");

    // Another service: the table alone.
    const auto other = makeNode ("remote-track://Mixcloud/feed", nullptr);
    ASSERT_TRUE (pane.canEdit (other.get()));
    runMessageLoopFor (40);
    EXPECT_FALSE (pane.getWelcome().isVisible());
    EXPECT_FALSE (pane.getSearchOptions().isVisible());
    EXPECT_EQ (pane.getTable().getBounds(), pane.getLocalBounds());

    EXPECT_FALSE (pane.canEdit (nullptr));
}

TEST_F (RemotePane, RowsTheServiceSearchedAreNotSearchedAgain)
{
    const auto node = makeNode ("remote-track://Mixcloud/search", nullptr);
    ASSERT_TRUE (pane.canEdit (node.get()));
    pane.getFilterPipeline().searchPropertiesInput().setValue ({ "name" });
    runMessageLoopFor (40);

    search ("house");
    EXPECT_TRUE (searchFilterEnabled()) << "the rows are the node's own: searched here";
    EXPECT_EQ (pane.getFilterPipeline().outputRowsPort.getPointer()->getSize(), 5);

    dynamic_cast<tracks::RemoteDirectoryTracks*> (node->getRows().get())->setSearchText ("house");
    search ("house");
    EXPECT_FALSE (searchFilterEnabled()) << "the service did the search";
    EXPECT_EQ (pane.getFilterPipeline().outputRowsPort.getPointer()->getSize(), 10);

    search ({});
    EXPECT_TRUE (searchFilterEnabled()) << "an empty field searches locally again";
}

TEST_F (RemotePane, TheHeaderCountsTheTracksAndSearchesTwoSecondsAfterTheLastKey)
{
    EXPECT_TRUE (tracks::TracksHeaderComponent::makeText ("Crate", 250, 40, 0.0)
                     .startsWith (juce::String ("Crate") + " (" + "250" + " " + "tracks" + ", " + "40" + " " + "displayed tracks" + ")" + " : "));

    tracks::RemoteTracksHeaderComponent header;
    window.addAndMakeVisible (header);
    header.setBounds (0, 0, 600, 25);
    EXPECT_EQ (tracks::RemoteTracksHeaderComponent::searchDelayMilliseconds, 2000);
    EXPECT_EQ (header.getSearchEditor().getBounds(), juce::Rectangle<int> (395, 3, 200, 18)) << "the search field at the right end";

    // The header's field feeds the pane's search: five keys half a second apart, and the text
    // arrives two seconds after the last of them, on the search's own clock.
    const auto node = makeNode ("remote-track://Mixcloud/feed", nullptr);
    ASSERT_TRUE (pane.canEdit (node.get()));
    header.setFilterPipeline (&pane.getFilterPipeline());
    auto& field = header.getSearchEditor().getTextField();
    auto& live = header.getSearchEditor().getLiveSearch();
    double now = 0.0;
    live.setClock ([&] { return now; });

    const juce::String typed ("house");

    for (int i = 1; i <= typed.length(); ++i)
    {
        now = 500.0 * (i - 1);
        field.setText (typed.substring (0, i), false);
        live.textEditorTextChanged (field);
    }

    EXPECT_TRUE (live.isWaiting());

    struct Poll
    {
        double at;
        bool published;
    };

    // The last key came at 2000 ms: 2000 ms after the first is too early, 4000 ms the moment.
    for (const auto& p : { Poll { 2000.0, false }, Poll { 3999.0, false }, Poll { 4000.0, true } })
    {
        now = p.at;
        EXPECT_EQ (live.pollDelay(), p.published) << p.at;
        EXPECT_EQ (pane.getFilterPipeline().searchTextInput().getValue(), p.published ? typed : juce::String()) << p.at;
    }

    EXPECT_FALSE (live.isWaiting());

    // Without a manual clock the field's own timer publishes.
    live.setClock ({});
    field.setText ("techno", false);
    live.textEditorTextChanged (field);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return pane.getFilterPipeline().searchTextInput().getValue() == "techno"; }, 10000));
    header.setFilterPipeline (nullptr);
}

TEST_F (RemotePane, TheTreeHeaderFollowsTheLoginState)
{
    zindo::test::TestTreeShape shape;
    shape.nodes = { "Service" };
    zindo::test::registerTestScheme ("remote-pane", shape);
    const auto repository = stuff::findRepository (stuff::Uri ("remote-pane://lib/").getRoot(), true);
    auto* parent = dynamic_cast<zindo::test::TestNode*> (stuff::findNode (stuff::Uri ("remote-pane://lib/Service")).get());
    ASSERT_NE (parent, nullptr);
    std::vector<core::Ref<tracks::RemoteTracksNode>> made;
    parent->populateWith = [&] (zindo::test::TestNode& self)
    {
        made.emplace_back (new tracks::RemoteTracksNode (self.getRepository(), "Stream", lube::Id (9), &service, "remote-track://SoundCloud/stream"));
        self.addChild (core::Ref<stuff::Node> (made.back().get()), false);
    };
    parent->refresh();
    parent->loadChildren();
    ASSERT_EQ (made.size(), 1u);

    core::Ref<stuff::Browser> browser (new stuff::Browser());
    browser->setCurrentNode (core::Ref<stuff::Node> (made[0].get()));
    tracks::RemoteTracksTreeViewHeaderComponent header;
    window.addAndMakeVisible (header);
    header.setBounds (0, 0, 300, 25);
    EXPECT_EQ (header.getPreferredHeight(), 25);
    ASSERT_TRUE (header.canEdit (nullptr, browser));
    EXPECT_EQ (header.getLabel().getText(), "Please, login.");
    EXPECT_EQ (header.getLoginButton().getButtonText(), "Login");
    EXPECT_EQ (header.getLoginButton().getBounds(), juce::Rectangle<int> (245, 4, 50, 18));
    EXPECT_EQ (header.getRefreshButton().getBounds(), juce::Rectangle<int> (222, 4, 18, 18));

    // A cancelled login leaves the invitation; a login shows the user; a logout goes back.
    service.succeeds = false;
    header.buttonClicked (&header.getLoginButton());
    EXPECT_EQ (header.getLabel().getText(), "Please, login.");
    EXPECT_EQ (header.getLoginButton().getButtonText(), "Login");
    service.succeeds = true;
    header.buttonClicked (&header.getLoginButton());
    EXPECT_EQ (header.getLabel().getText(), "Logged as: dj");
    EXPECT_EQ (header.getLoginButton().getButtonText(), "Logout");
    header.sendLookAndFeelChange();
    EXPECT_EQ (header.getLabel().getText(), "Logged as: dj") << "a new look keeps the state";
    header.buttonClicked (&header.getLoginButton());
    EXPECT_EQ (header.getLabel().getText(), "Please, login.");
    EXPECT_EQ (service.logins, 2);

    // A login made elsewhere reaches the header.
    service.auth().set ("t", "other");
    EXPECT_EQ (header.getLabel().getText(), "Logged as: other");

    // Refreshing lists the node shown again; its parent, and with it the node the browser and
    // the header show, stay as they are (a drive's parent is the tree's root).
    const auto populatedBefore = parent->populateCount;
    header.buttonClicked (&header.getRefreshButton());
    EXPECT_EQ (parent->populateCount, populatedBefore);
    EXPECT_TRUE (parent->isLoaded());
    ASSERT_EQ (parent->getNumChildren(), 1);
    EXPECT_EQ (parent->getChildAt (0).get(), made[0].get());
    EXPECT_TRUE (made[0]->isLoaded());
    EXPECT_EQ (browser->getCurrentNode().get(), made[0].get());

    header.detach();
    repository->close();
}

// The real SoundCloud service behind the header, against the loopback stub: the login button
// opens the authorisation page (recorded, no browser), the address the service sends back
// fills the form's code, and the header greets the user; logout and another account follow.
TEST_F (RemotePane, TheHeaderLogsInToTheRealServiceThroughItsFormAndTheIncomingAddress)
{
    zindo::test::LoopbackHttpStub stub;
    zindo::test::FakeDesktopOpener opener;
    const auto answer = [&stub] (const std::string& path, const std::string& body)
    {
        zindo::test::LoopbackHttpStub::Route route;
        route.body = body;
        route.contentType = "application/json";
        stub.setRoute (path, route);
    };
    answer ("/sc/oauth2/token", R"({"access_token": "first"})");
    answer ("/sc/me.json", R"({"id": 1, "username": "dj-one"})");

    remote_media::ServiceConfiguration config;
    config.serviceRoot = stub.getAddress() + "/auth/";
    config.soundcloud = { "sc-id", "sc-secret" };
    config.soundcloudWebHost = config.soundcloudApiHost = stub.getAddress() + "/sc/";
    remote_media::setServiceConfiguration (config);
    remote_media::RemoteSettings::getInstance()->setToken (remote_media::RemoteSettings::soundcloudToken, {});

    core::Ref<remote_media::SoundcloudService> soundcloud (new remote_media::SoundcloudService());
    core::Ref<tracks::RemoteTracksNode> node (new tracks::RemoteTracksNode (nullptr, "Stream", lube::Id (11), soundcloud.get(),
                                                                            "remote-track://SoundCloud/stream"));
    core::Ref<stuff::Browser> browser (new stuff::Browser());
    browser->setCurrentNode (core::Ref<stuff::Node> (node.get()));
    tracks::RemoteTracksTreeViewHeaderComponent header;
    window.addAndMakeVisible (header);
    header.setBounds (0, 0, 300, 25);
    ASSERT_TRUE (header.canEdit (nullptr, browser));
    EXPECT_EQ (header.getLabel().getText(), "Please, login.");

    // The desktop hands the code back while the form waits for it.
    const auto answerWhenShown = [&soundcloud] (const juce::String& code)
    {
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [poll, soundcloud, code]
        {
            if (auto* form = remote_media::LoginForm::getFrontForm ("SoundCloud"); form != nullptr && form->isShowing())
                soundcloud->handleUrl ("zindo://auth/soundcloud/?code=" + code);
            else
                juce::Timer::callAfterDelay (20, [poll] { (*poll)(); });
        };
        juce::MessageManager::callAsync ([poll] { (*poll)(); });
    };

    answerWhenShown ("abc");
    header.buttonClicked (&header.getLoginButton());
    EXPECT_EQ (header.getLabel().getText(), "Logged as: dj-one");
    EXPECT_EQ (header.getLoginButton().getButtonText(), "Logout");
    const auto opened = opener.waitForCalls (1);
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_TRUE (opened[0].joinIntoString (" ").contains (stub.getAddress() + "/sc/connect?client_id=sc-id&redirect_uri="));
    EXPECT_TRUE (remote_media::RemoteSettings::getInstance()->getToken (remote_media::RemoteSettings::soundcloudToken).contains ("\"first\""));

    header.buttonClicked (&header.getLoginButton());
    EXPECT_EQ (header.getLabel().getText(), "Please, login.");
    EXPECT_EQ (remote_media::RemoteSettings::getInstance()->getToken (remote_media::RemoteSettings::soundcloudToken), "");

    // Another account replaces the stored token.
    answer ("/sc/oauth2/token", R"({"access_token": "second"})");
    answer ("/sc/me.json", R"({"id": 2, "username": "dj-two"})");
    answerWhenShown ("def");
    header.buttonClicked (&header.getLoginButton());
    EXPECT_EQ (header.getLabel().getText(), "Logged as: dj-two");
    EXPECT_TRUE (remote_media::RemoteSettings::getInstance()->getToken (remote_media::RemoteSettings::soundcloudToken).contains ("\"second\""));
    opener.waitForCalls (2);

    // Without a client id the button shows no form and sends nothing.
    header.buttonClicked (&header.getLoginButton());
    remote_media::setServiceConfiguration ({});
    core::Ref<remote_media::SoundcloudService> unconfigured (new remote_media::SoundcloudService());
    core::Ref<tracks::RemoteTracksNode> other (new tracks::RemoteTracksNode (nullptr, "Stream", lube::Id (12), unconfigured.get(),
                                                                             "remote-track://SoundCloud/stream"));
    browser->setCurrentNode (core::Ref<stuff::Node> (other.get()));
    ASSERT_TRUE (header.canEdit (nullptr, browser));
    stub.clearRequests();
    header.buttonClicked (&header.getLoginButton());
    EXPECT_EQ (header.getLabel().getText(), "Please, login.");
    EXPECT_TRUE (stub.getRequests().empty());
    header.detach();
}

} // namespace
