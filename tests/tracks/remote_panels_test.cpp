#include "remote_media/OnlineServices.h"
#include "support/FakeDesktopOpener.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "tracks/remote/RemotePanels.h"

#include <gtest/gtest.h>

namespace
{

/** A login that holds what the test gives it. */
struct HeldToken : remote_media::AuthInfo
{
    void clear() override { accessToken.clear(); }
    juce::String toText() const override { return accessToken; }
    void fromText (const juce::String& text) override { accessToken = text; }
    void openAuthorisationPage() override {}
    void exchangeCode (const juce::String&) override {}
    juce::String getAccessToken (bool) override { return accessToken; }
    void setAccessToken (const juce::String& token, bool) override { accessToken = token; }
    bool isLoggedOut() const override { return accessToken.isEmpty(); }
    juce::String getUserName() const override { return "dj-one"; }
    juce::String getUserProperty (const juce::String& name) const override
    {
        return name == "permalink_url" ? profile : name == "followers_count" ? "12" : name == "track_count" ? "3" : "40";
    }

    juce::String accessToken, profile = "https://soundcloud.example/dj-one";
};

struct LoginService : remote_media::Service
{
    LoginService() { token = std::make_unique<HeldToken>(); }
    juce::String getName() const override { return "SoundCloud"; }
    bool canBrowse() const override { return true; }
    bool canUpload() const override { return false; }
    bool login (bool, bool) override
    {
        ++logins;
        return true;
    }
    HeldToken& held() { return static_cast<HeldToken&> (*getToken()); }
    int logins = 0;
};

using RemotePanels = zindo::test::GuiTest;

TEST_F (RemotePanels, AnEmptyTokenInvitesToConnectAndALoginShowsTheUsersCardWithItsLinks)
{
    zindo::test::FakeDesktopOpener opener;
    core::Ref<LoginService> service (new LoginService());
    tracks::SoundcloudWelcomeComponent welcome;
    welcome.setBounds (0, 0, 800, 400);

    welcome.setService (service.get());
    EXPECT_TRUE (welcome.anonymous.isVisible());
    EXPECT_FALSE (welcome.user.isVisible());
    EXPECT_EQ (welcome.anonymous.text.getText(),
               "Welcome to Soundcloud.\nHere you can search or explore.\nConnect to SoundCloud to enjoy full experience!");
    EXPECT_EQ (welcome.anonymous.connect.getButtonText(), "Connect to SoundCloud");
    EXPECT_EQ (welcome.anonymous.getBounds(), juce::Rectangle<int> (200, 125, 400, 150));
    EXPECT_EQ (welcome.extension.getBounds(), juce::Rectangle<int> (200, 275, 400, 15));
    welcome.anonymous.connect.triggerClick();
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (service->logins, 1);

    service->held().accessToken = "token";
    welcome.setService (service.get());
    ASSERT_TRUE (welcome.user.isVisible());
    EXPECT_FALSE (welcome.anonymous.isVisible());
    EXPECT_EQ (welcome.user.name.getText(), "dj-one");
    EXPECT_EQ (welcome.user.followers.getText(), "12");
    EXPECT_EQ (welcome.user.trackCount.getText(), "3");
    EXPECT_EQ (welcome.user.favourites.getText(), "40");

    // A 400 x 100 card: c = 53, so the favourites label starts at 100 + 2c + 90 = 296.
    EXPECT_EQ (welcome.user.getBounds().getWidth(), 400);
    EXPECT_EQ (welcome.user.favourites.getBounds(), juce::Rectangle<int> (296, 60, 53, 50));
    EXPECT_EQ (welcome.user.followers.getBounds(), juce::Rectangle<int> (130, 60, 53, 50));
    EXPECT_EQ (welcome.user.avatar.getBounds(), juce::Rectangle<int> (10, 10, 80, 80));

    // The profile page and the extension's page open through the checked opener; other
    // schemes do not.
    welcome.user.triggerClick();
    zindo::test::runMessageLoopFor (100);
    ASSERT_EQ (opener.waitForCalls (1).size(), 1u);
    EXPECT_EQ (opener.getCalls()[0], juce::StringArray ("https://soundcloud.example/dj-one"));

    auto config = remote_media::getServiceConfiguration();
    config.browserExtensionAddress = "https://store.example/zindo-extension";
    remote_media::setServiceConfiguration (config);
    welcome.extension.triggerClick();
    zindo::test::runMessageLoopFor (100);
    ASSERT_EQ (opener.waitForCalls (2).size(), 2u);
    EXPECT_EQ (opener.getCalls()[1], juce::StringArray ("https://store.example/zindo-extension"));

    service->held().profile = "javascript:alert(1)";
    welcome.setService (service.get());
    welcome.user.triggerClick();
    zindo::test::runMessageLoopFor (100);
    config.browserExtensionAddress = "file:///etc/passwd";
    remote_media::setServiceConfiguration (config);
    welcome.extension.triggerClick();
    zindo::test::runMessageLoopFor (300);
    EXPECT_EQ (opener.getCalls().size(), 2u);
    remote_media::setServiceConfiguration ({});
}

TEST_F (RemotePanels, TheSearchTogglesNameTheWholeServiceAndTheFolderTheSearchStartedFrom)
{
    core::Ref<LoginService> service (new LoginService());
    remote_media::RemoteEntry driveEntry;
    driveEntry.service = service;
    driveEntry.name = "SoundCloud";
    driveEntry.fullpath = "remote-track://SoundCloud/";
    driveEntry.isFolder = true;
    core::Ref<tracks::RemoteDriveNode> drive (new tracks::RemoteDriveNode (nullptr, driveEntry));
    drive->setSearchable (true);

    remote_media::RemoteEntry streamEntry = driveEntry;
    streamEntry.name = "Stream";
    streamEntry.fullpath = "remote-track://SoundCloud/streams";
    streamEntry.isFolder = false;
    core::Ref<tracks::RemoteDirectoryNode> stream (new tracks::RemoteDirectoryNode (nullptr, streamEntry));
    drive->addChild (core::Ref<stuff::Node> (stream.get()), false);

    tracks::RemoteSearchOptions options;
    options.setBounds (0, 0, 800, tracks::RemoteSearchOptions::preferredHeight);
    EXPECT_EQ (options.label.getText(), "Search:");

    options.setNode (stream.get());
    EXPECT_EQ (options.root.getButtonText(), "All SoundCloud");
    EXPECT_EQ (options.folder.getButtonText(), "Stream");
    EXPECT_TRUE (options.folder.getToggleState());
    EXPECT_TRUE (options.isAtFolder());

    options.setNode (drive.get());
    EXPECT_TRUE (options.root.getToggleState()) << "the drive searches the whole service";
    EXPECT_EQ (options.folder.getButtonText(), "SoundCloud");

    // A search at the drive: its rows take the text; a folder chosen meanwhile leaves the
    // buttons on the drive the search started from.
    options.setSearchText ("acid");
    EXPECT_EQ (dynamic_cast<tracks::RemoteDirectoryTracks*> (drive->getRows().get())->getSearchText(), "acid");
    options.setNode (stream.get());
    EXPECT_EQ (options.folder.getButtonText(), "Stream") << "the stream's rows have no search: they describe themselves";
    options.setNode (drive.get());
    EXPECT_EQ (options.folder.getButtonText(), "Stream") << "rows with a search keep the buttons as they were";
    EXPECT_FALSE (options.isAtFolder());
}

} // namespace
