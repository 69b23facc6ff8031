#pragma once

#include "settings/SettingsListener.h"
#include "settings/SettingsProvider.h"

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>

namespace settings
{
class SettingsManager;
}

namespace remote_media
{

/** Declares the eight token settings, in key order, every default the empty text. */
class RemoteMediaSettingsProvider : public settings::SettingsProvider
{
public:
    static constexpr int firstKey = (int) 0xff050000;
    static constexpr int keyCount = 8;

    int getNumProperties() override { return keyCount; }
    void getPropertyIds (juce::Array<int>& ids) override;
    int getProperty (int key, settings::SettingDescriptor& descriptor) override;

    /** "YoutubeAuthToken" … "BeatsmusicAuthToken"; empty for any other key. */
    static juce::String getName (int key);
};

/** The online services' login tokens, kept in the settings in a protected form: the setting
    holds only a marker ("secret:" and the key in hexadecimal), the token itself lies in the
    desktop's secret store. A value stored in the clear earlier is read unchanged and moves to
    the secret store at the next setToken. Without a secret store (no session bus, a locked
    collection, no answer in time) a token lives in memory until the program quits, and the
    settings get nothing but an empty value: a login then lasts for this run only, never in the
    clear on disk.

    getToken and setToken may be called from any thread but the audio thread: each token is
    read from the store once and kept in a cache under a mutex (never held while the store is
    asked), so that a reader thread opening a remote track needs no hop to the message thread.

    Not copyable. */
class RemoteSettings : private settings::SettingsListener
{
public:
    static constexpr int youtubeToken = (int) 0xff050000;
    static constexpr int driveToken = (int) 0xff050001;
    static constexpr int soundcloudToken = (int) 0xff050002;
    static constexpr int mixcloudToken = (int) 0xff050003;
    static constexpr int dropboxToken = (int) 0xff050004;
    static constexpr int dailymotionToken = (int) 0xff050005;
    static constexpr int deezerToken = (int) 0xff050006;
    static constexpr int beatsmusicToken = (int) 0xff050007;

    /** The program's instance, made on first use; null while it is being built and for good
        after deleteInstance. Any thread. */
    static RemoteSettings* getInstance();

    /** Deletes the instance under the lock of its creation. Message thread, in the shutdown
        order. */
    static void deleteInstance();

    /** A set of its own (the program uses getInstance). */
    RemoteSettings();
    ~RemoteSettings() override;

    /** Declares the eight keys in the store and follows their values from now on. Message
        thread, while the program registers its settings providers. */
    void attachTo (settings::SettingsManager& store);

    /** The token of the key in the clear; empty when logged out (also when the store no longer
        has the item a marker names). Any thread but the audio thread. */
    juce::String getToken (int key);

    /** Keeps the token, protected; an empty text deletes the stored item. Any thread but the
        audio thread. */
    void setToken (int key, const juce::String& text);

    /** The marker a setting holds for a token in the secret store. */
    static juce::String markerFor (int key);

private:
    void settingChanged (settings::SettingsManager* manager, int key) override;
    void writeSetting (int key, const juce::String& value);
    void reportNoStoreOnce();

    RemoteMediaSettingsProvider provider;
    settings::SettingsManager* store = nullptr;

    std::mutex mutex;
    std::map<int, juce::String> stored;    // the settings' values as the message thread last saw them
    std::map<int, juce::String> tokens;    // tokens read or set, in the clear
    std::map<int, juce::String> written;   // what setToken last put into the settings
    bool noStoreReported = false;

    JUCE_DECLARE_NON_COPYABLE (RemoteSettings)
};

} // namespace remote_media
