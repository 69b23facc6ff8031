#include "TokenSettingsFixture.h"

#include "remote_media/SecretStore.h"
#include "remote_media/ServiceConfigurationSettings.h"

#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"

#include <cstdlib>

namespace
{

using remote_media::RemoteSettings;

// No session bus at all: neither an address nor a bus socket in the runtime folder.
class TokenSettingsWithoutStore : public zindo::test::TokenSettingsFixture
{
protected:
    void SetUp() override
    {
        keptAddress = std::getenv ("DBUS_SESSION_BUS_ADDRESS");
        keptRuntime = std::getenv ("XDG_RUNTIME_DIR");
        keptHome = std::getenv ("HOME");
        unsetenv ("DBUS_SESSION_BUS_ADDRESS");
        folder.getChildFile ("runtime").createDirectory();
        folder.getChildFile ("home").createDirectory();
        setenv ("XDG_RUNTIME_DIR", folder.getChildFile ("runtime").getFullPathName().toRawUTF8(), 1);
        setenv ("HOME", folder.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        restore ("DBUS_SESSION_BUS_ADDRESS", keptAddress);
        restore ("XDG_RUNTIME_DIR", keptRuntime);
        restore ("HOME", keptHome);
    }

    static void restore (const char* name, const juce::String& value)
    {
        if (value.isEmpty())
            unsetenv (name);
        else
            setenv (name, value.toRawUTF8(), 1);
    }

    juce::String keptAddress, keptRuntime, keptHome;
};

} // namespace

TEST_F (TokenSettingsWithoutStore, TheEightTokenSettingsAreDeclaredInOrderWithEmptyDefaults)
{
    start();
    const char* names[] = { "YoutubeAuthToken", "DriveAuthToken", "SoundcloudAuthToken", "MixcloudAuthToken",
                            "DropboxAuthToken", "DailymotionAuthToken", "DeezerAuthToken", "BeatsmusicAuthToken" };

    juce::Array<int> ids;
    remote_media::RemoteMediaSettingsProvider().getPropertyIds (ids);
    ASSERT_EQ (ids.size(), 8);

    for (int i = 0; i < 8; ++i)
    {
        const int key = (int) 0xff050000 + i;
        EXPECT_EQ (ids[i], key);
        ASSERT_TRUE (store->hasProperty (key));
        EXPECT_EQ (store->getDescriptor (key).getName(), names[i]);
        EXPECT_EQ (store->getProperty (key).getString(), "");
        EXPECT_EQ (tokens->getToken (key), "") << "every service starts logged out";
    }
}

TEST_F (TokenSettingsWithoutStore, ALoginLastsInMemoryOnlyAndNoBusIsStarted)
{
    ASSERT_FALSE (remote_media::secrets::hasSessionBus());
    start();

    const juce::String token = "refresh-token-zQ81";
    tokens->setToken (RemoteSettings::dailymotionToken, token);
    EXPECT_EQ (tokens->getToken (RemoteSettings::dailymotionToken), token);
    save();

    EXPECT_FALSE (onDisk().contains ("zQ81"));
    EXPECT_FALSE (onDisk().contains ("secret:"));
    EXPECT_EQ (store->getProperty (RemoteSettings::dailymotionToken).getString(), "");
    EXPECT_FALSE (traced().contains ("zQ81"));
    EXPECT_TRUE (traced().contains ("logins last until the program quits")) << traced();

    // GLib's own bus start would have left its address under the home folder.
    EXPECT_FALSE (folder.getChildFile ("home").getChildFile (".dbus").exists());
    EXPECT_FALSE (folder.getChildFile ("runtime").getChildFile ("bus").exists());

    // The next run starts logged out.
    start();
    EXPECT_EQ (tokens->getToken (RemoteSettings::dailymotionToken), "");
}

// The services' credentials and hosts are settings of their own, empty until the settings file
// says otherwise; what the file holds at the start is what the services are built with.
TEST_F (TokenSettingsWithoutStore, TheServiceConfigurationIsReadFromTheSettingsFile)
{
    using remote_media::ServiceConfigurationSettingsProvider;
    remote_media::ServiceConfigurationSettingsProvider provider;
    start();
    store->registerProvider (provider);
    auto empty = ServiceConfigurationSettingsProvider::read (*store, "com.brelvox.zindo", "Zindo");
    EXPECT_EQ (empty.soundcloud.id, "");
    EXPECT_EQ (empty.serviceRoot, "");
    EXPECT_EQ (empty.applicationId, "com.brelvox.zindo");
    EXPECT_EQ (ServiceConfigurationSettingsProvider::getName (ServiceConfigurationSettingsProvider::firstKey), "AuthServiceRoot");
    EXPECT_EQ (ServiceConfigurationSettingsProvider::getName (ServiceConfigurationSettingsProvider::firstKey + 16), "DailymotionApiHost");
    EXPECT_EQ (ServiceConfigurationSettingsProvider::getName (RemoteSettings::soundcloudToken), "");

    juce::StringArray written;
    for (int i = 0; i < ServiceConfigurationSettingsProvider::keyCount; ++i)
    {
        written.add ("value-" + juce::String (i));
        store->setProperty (ServiceConfigurationSettingsProvider::firstKey + i, settings::PropertyValue (written[i]));
    }
    save();
    EXPECT_TRUE (onDisk().contains ("SoundcloudClientId")) << onDisk();
    EXPECT_TRUE (onDisk().contains ("value-16"));

    start();
    store->registerProvider (provider);
    store->loadPhase (false, false);
    const auto c = ServiceConfigurationSettingsProvider::read (*store, "id", "name");
    const juce::String fields[] = { c.serviceRoot, c.soundcloud.id, c.soundcloud.secret, c.soundcloudWebHost, c.soundcloudApiHost,
                                    c.mixcloud.id, c.mixcloud.secret, c.mixcloudWebHost, c.mixcloudApiHost, c.google.id,
                                    c.google.secret, c.googleAccountsHost, c.googleApiHost, c.youtubeScope, c.dailymotion.id,
                                    c.dailymotion.secret, c.dailymotionApiHost, c.youtubeWebHost, c.soundcloudExploreHost, c.browserExtensionAddress };
    for (int i = 0; i < ServiceConfigurationSettingsProvider::keyCount; ++i)
        EXPECT_EQ (fields[i], written[i]) << ServiceConfigurationSettingsProvider::getName (ServiceConfigurationSettingsProvider::firstKey + i);
}
