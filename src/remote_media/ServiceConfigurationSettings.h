#pragma once

#include "remote_media/ServiceInfos.h"

#include "settings/SettingsManager.h"
#include "settings/SettingsProvider.h"

namespace remote_media
{

/** The configuration of the online services as settings of their own: the client credentials
    the services issued, their hosts and the authorisation service's root, each an internal text
    setting with an empty default (an empty client id: the service is not configured). Written
    into the settings file by whoever installs the program (or a test) before it starts. */
class ServiceConfigurationSettingsProvider : public settings::SettingsProvider
{
public:
    static constexpr int firstKey = (int) 0xff050100;
    static constexpr int keyCount = 20;

    int getNumProperties() override { return keyCount; }
    void getPropertyIds (juce::Array<int>& ids) override;
    int getProperty (int key, settings::SettingDescriptor& descriptor) override;

    /** "AuthServiceRoot", "SoundcloudClientId" … "DailymotionApiHost", "YoutubeWebHost", "SoundcloudExploreHost", "BrowserExtensionAddress"; empty for other keys. */
    static juce::String getName (int key);

    /** The configuration the store holds now, with the program's identity for the login state.
        Message thread. */
    static ServiceConfiguration read (settings::SettingsManager& store, const juce::String& applicationId,
                                      const juce::String& programName);
};

} // namespace remote_media
