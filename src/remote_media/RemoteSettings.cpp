#include "remote_media/RemoteSettings.h"

#include "remote_media/SecretStore.h"

#include "core/ProcessSingleton.h"
#include "settings/PropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "trace/Traces.h"

namespace remote_media
{

namespace
{
constinit core::ProcessSingleton<RemoteSettings> remoteSettings;

const char* const tokenNames[] = { "YoutubeAuthToken", "DriveAuthToken", "SoundcloudAuthToken", "MixcloudAuthToken",
                                   "DropboxAuthToken", "DailymotionAuthToken", "DeezerAuthToken", "BeatsmusicAuthToken" };

const char* const serviceNames[] = { "YouTube", "Drive", "SoundCloud", "Mixcloud", "Dropbox", "Dailymotion", "Deezer", "Beats Music" };

bool isTokenKey (int key)
{
    return key >= RemoteMediaSettingsProvider::firstKey && key < RemoteMediaSettingsProvider::firstKey + RemoteMediaSettingsProvider::keyCount;
}

constexpr const char* markerPrefix = "secret:";
} // namespace

//==============================================================================
void RemoteMediaSettingsProvider::getPropertyIds (juce::Array<int>& ids)
{
    for (int i = 0; i < keyCount; ++i)
        ids.add (firstKey + i);
}

int RemoteMediaSettingsProvider::getProperty (int key, settings::SettingDescriptor& descriptor)
{
    if (! isTokenKey (key))
        return 0;

    descriptor.declareSimple (getName (key), settings::PropertyValue (juce::String()));
    descriptor.setInternal (true);
    return 1;
}

juce::String RemoteMediaSettingsProvider::getName (int key)
{
    return isTokenKey (key) ? juce::String (tokenNames[key - firstKey]) : juce::String();
}

//==============================================================================
RemoteSettings* RemoteSettings::getInstance()
{
    return remoteSettings.get ([] { return new RemoteSettings(); });
}

void RemoteSettings::deleteInstance()
{
    remoteSettings.destroy();
}

RemoteSettings::RemoteSettings() = default;

RemoteSettings::~RemoteSettings()
{
    if (store != nullptr)
        store->removeListener (this);
}

juce::String RemoteSettings::markerFor (int key)
{
    return markerPrefix + juce::String::toHexString ((juce::uint32) key);
}

void RemoteSettings::attachTo (settings::SettingsManager& manager)
{
    if (store == &manager)
        return;

    if (store != nullptr)
        store->removeListener (this);

    store = &manager;
    store->registerProvider (provider);
    store->addListener (this);

    for (int i = 0; i < RemoteMediaSettingsProvider::keyCount; ++i)
        settingChanged (store, RemoteMediaSettingsProvider::firstKey + i);
}

void RemoteSettings::settingChanged (settings::SettingsManager* manager, int key)
{
    if (! isTokenKey (key) || manager == nullptr || ! manager->hasProperty (key))
        return;

    const auto value = manager->getProperty (key).getString();
    const std::lock_guard<std::mutex> guard (mutex);

    // A change that is not the echo of our own write (the file read at start-up, say) makes
    // the kept token stale.
    if (const auto it = written.find (key); it == written.end() || it->second != value)
        tokens.erase (key);

    stored[key] = value;
}

juce::String RemoteSettings::getToken (int key)
{
    juce::String value;

    {
        const std::lock_guard<std::mutex> guard (mutex);

        if (const auto it = tokens.find (key); it != tokens.end())
            return it->second;

        value = stored[key];
    }

    if (! value.startsWith (markerPrefix))
        return value;    // empty, or a token stored in the clear before

    // A marker whose item has gone (another keyring, deleted by the user) reads as logged out.
    const auto found = secrets::lookup (key);

    if (! found.has_value())
    {
        reportNoStoreOnce();
        return {};
    }

    const std::lock_guard<std::mutex> guard (mutex);
    return tokens.emplace (key, *found).first->second;
}

void RemoteSettings::setToken (int key, const juce::String& text)
{
    if (! isTokenKey (key))
        return;

    {
        const std::lock_guard<std::mutex> guard (mutex);
        tokens[key] = text;
    }

    bool kept = false;

    if (text.isEmpty())
        kept = secrets::clear (key);
    else
        kept = secrets::store (key, serviceNames[key - RemoteMediaSettingsProvider::firstKey], text);

    if (! kept && text.isNotEmpty())
        reportNoStoreOnce();

    // Without the store the settings keep nothing: neither the token nor a marker to nowhere.
    writeSetting (key, kept && text.isNotEmpty() ? markerFor (key) : juce::String());
}

void RemoteSettings::writeSetting (int key, const juce::String& value)
{
    {
        const std::lock_guard<std::mutex> guard (mutex);
        written[key] = value;
    }

    if (store != nullptr)
        store->setProperty (key, settings::PropertyValue (value));
}

void RemoteSettings::reportNoStoreOnce()
{
    {
        const std::lock_guard<std::mutex> guard (mutex);

        if (noStoreReported)
            return;

        noStoreReported = true;
    }

    trace::trace ("RemoteSettings", "No secret store answered: online logins last until the program quits");
}

} // namespace remote_media
