#include "remote_media/ServiceConfigurationSettings.h"

#include "settings/SettingDescriptor.h"

namespace remote_media
{

namespace
{
// In key order.
const char* const names[] = {
    "AuthServiceRoot",
    "SoundcloudClientId", "SoundcloudClientSecret", "SoundcloudWebHost", "SoundcloudApiHost",
    "MixcloudClientId", "MixcloudClientSecret", "MixcloudWebHost", "MixcloudApiHost",
    "GoogleClientId", "GoogleClientSecret", "GoogleAccountsHost", "GoogleApiHost", "YoutubeScope",
    "DailymotionClientId", "DailymotionClientSecret", "DailymotionApiHost",
    "YoutubeWebHost",
    "SoundcloudExploreHost", "BrowserExtensionAddress",
};

static_assert (std::size (names) == (size_t) ServiceConfigurationSettingsProvider::keyCount);

bool isConfigurationKey (int key)
{
    return key >= ServiceConfigurationSettingsProvider::firstKey
           && key < ServiceConfigurationSettingsProvider::firstKey + ServiceConfigurationSettingsProvider::keyCount;
}
} // namespace

void ServiceConfigurationSettingsProvider::getPropertyIds (juce::Array<int>& ids)
{
    for (int i = 0; i < keyCount; ++i)
        ids.add (firstKey + i);
}

int ServiceConfigurationSettingsProvider::getProperty (int key, settings::SettingDescriptor& descriptor)
{
    if (! isConfigurationKey (key))
        return 0;

    descriptor.declareSimple (getName (key), settings::PropertyValue (juce::String()));
    descriptor.setInternal (true);
    return 1;
}

juce::String ServiceConfigurationSettingsProvider::getName (int key)
{
    return isConfigurationKey (key) ? juce::String (names[key - firstKey]) : juce::String();
}

ServiceConfiguration ServiceConfigurationSettingsProvider::read (settings::SettingsManager& store, const juce::String& applicationId,
                                                                const juce::String& programName)
{
    int key = firstKey;
    const auto next = [&store, &key]
    {
        const auto current = key++;
        return store.hasProperty (current) ? store.getProperty (current).getString() : juce::String();
    };

    ServiceConfiguration c;
    c.applicationId = applicationId;
    c.programName = programName;
    c.serviceRoot = next();
    c.soundcloud.id = next();
    c.soundcloud.secret = next();
    c.soundcloudWebHost = next();
    c.soundcloudApiHost = next();
    c.mixcloud.id = next();
    c.mixcloud.secret = next();
    c.mixcloudWebHost = next();
    c.mixcloudApiHost = next();
    c.google.id = next();
    c.google.secret = next();
    c.googleAccountsHost = next();
    c.googleApiHost = next();
    c.youtubeScope = next();
    c.dailymotion.id = next();
    c.dailymotion.secret = next();
    c.dailymotionApiHost = next();
    c.youtubeWebHost = next();
    c.soundcloudExploreHost = next();
    c.browserExtensionAddress = next();
    return c;
}

} // namespace remote_media
