#pragma once

#include "core/Notifier.h"
#include "settings/PropertyPage.h"
#include "settings/RecentlyOpenedSessionsSettings.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsListener.h"
#include "settings/SettingsProvider.h"

#include <juce_events/juce_events.h>

#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace settings
{

/** The program's store of user settings. Each setting is a PropertyValue found by an integer
    key and declared by a SettingsProvider; the manager keeps the declarations in ascending key
    order, tells its SettingsListeners when a value changes, holds the setting groups that have
    their own storage and pages, builds the generic preferences pages, and moves every value to
    and from a juce::PropertySet. SettingsFile binds it to the settings file.

    Threads: everything belongs to the message thread, except setProperty and resetProperty,
    which any thread may call. Off the message thread they copy the value (allocating for texts
    and custom values) and queue it under a short lock; the message thread applies the queue in
    order on its next turn, or before its own next set. The audio thread must never call them.
    getProperty answers a reference that only the message thread may use; other threads keep
    copies of what they need.

    A set that does not change the value notifies nobody and schedules no write. Create the
    manager after the message manager exists. Not copyable. */
class SettingsManager : public juce::AsyncUpdater,
                        public core::Notifier<SettingsManager, SettingsListener>,
                        public PropertyValueListener
{
public:
    /** The group whose settings are written only when external control is supported. */
    static constexpr const char* externalControlGroup = "External Control";

    /** The layout text of a group page. */
    static constexpr const char* groupPageLayout = "50%c 0 540 590";

    SettingsManager();

    /** Deletes the groups (audio, keyboard, MIDI, recent collections, remote, display, plug-in),
        drops what is still queued and then the declarations. */
    ~SettingsManager() override;

    //==============================================================================
    // Declaring settings (message thread)

    /** Declares every setting of the provider (the first declaration of a key wins), then
        hands the provider this manager. */
    void registerProvider (SettingsProvider& provider);

    /** Erases every key the provider declares. */
    void unregisterProvider (SettingsProvider& provider);

    /** Keeps a copy of the declaration unless its key is declared already, and listens to the
        kept declaration's current value. A second declaration of a key is a fault: it fails a
        debug check, is logged and changes nothing. */
    void addDescriptor (const SettingDescriptor& descriptor);

    void removeProperty (int key);

    //==============================================================================
    // Reading (message thread). A key that nothing declared answers an empty value; test
    // hasProperty first when unsure.

    bool hasProperty (int key) const;
    PropertyValue& getProperty (int key);
    const PropertyValue& getDefault (int key) const;
    SettingDescriptor& getDescriptor (int key);
    int getNumProperties() const noexcept { return static_cast<int> (descriptors.size()); }

    //==============================================================================
    // Changing (any thread; see the class comment). Undeclared keys are ignored.

    /** Sets the value when it differs from the current one. On the message thread (and not
        deferred) this first applies the queued sets and then takes effect at once; otherwise
        the copy is queued and applied on the message thread later. */
    void setProperty (int key, const PropertyValue& value, bool deferred = false);

    /** Sets the key back to its default, under the same rules. */
    void resetProperty (int key);

    /** Sets the enabled flag of the key's current value, which tells the value's listeners
        when it changed; a key nothing declared gets an empty entry first. The flag is not
        stored, so this is no change of the setting: the manager's own listeners hear nothing
        and nothing is written. Message thread. */
    void setPropertyEnabled (int key, bool enabled);

    /** Applies the queued sets, oldest first (message thread). */
    void applyPendingChanges();

    //==============================================================================
    // Notifying (message thread)

    /** Called after every change of a stored value; empty here. */
    virtual void settingsModified() {}

    /** Tells only this listener of every declared key, in ascending order: a listener just
        added reads every setting once. */
    virtual void sendAllSettingsTo (SettingsListener& listener);

    /** Tells every listener of every declared key, in ascending order. */
    virtual void notifyAllSettings();

    void propertyValueChanged (PropertyValue* value) override;

    //==============================================================================
    // The language setting. The localisation calls languageChanged when its language
    // changes, and follows the setting as a listener of its key; each side stops at an equal
    // value, so the two cannot chase each other.

    void setLanguageSettingKey (int key) noexcept { languageKey = key; }
    int getLanguageSettingKey() const noexcept { return languageKey; }

    /** Writes the language number into the language setting, when one is set, under the
        thread rules of setProperty. */
    void languageChanged (int language);

    //==============================================================================
    // Setting groups (message thread). The manager owns what it is given; null detaches.

    void setAudioSettings (std::unique_ptr<AudioSettings> group);
    void setKeyboardSettings (std::unique_ptr<KeyboardSettings> group);
    void setMidiSettings (std::unique_ptr<MidiSettings> group, int variant);
    void setDisplaySettings (std::unique_ptr<SettingsGroup> group);
    void setPluginSettings (std::unique_ptr<SettingsGroup> group);
    void setRemoteSettings (std::unique_ptr<SettingsGroup> group);
    void setExternalControlSupported() noexcept { externalControlSupported = true; }
    void setRecordingEnabled() noexcept { recordingEnabled = true; }
    void createRecentSessions();

    bool hasAudioSettings() const noexcept { return audioSettings != nullptr; }
    bool hasKeyboardSettings() const noexcept { return keyboardSettings != nullptr; }
    bool hasMidiSettings() const noexcept { return midiSettings != nullptr; }
    bool hasDisplaySettings() const noexcept { return displaySettings != nullptr; }
    bool hasPluginSettings() const noexcept { return pluginSettings != nullptr; }
    bool hasRemoteSettings() const noexcept { return remoteSettings != nullptr; }
    bool isExternalControlSupported() const noexcept { return externalControlSupported; }
    bool isRecordingEnabled() const noexcept { return recordingEnabled; }
    RecentlyOpenedSessionsSettings* getRecentSessions() const noexcept { return recentSessions.get(); }

    //==============================================================================
    // Pages (message thread); each is a new component owned by the caller, null when the
    // group is not attached or has no page.

    std::unique_ptr<juce::Component> createAudioPage();
    std::unique_ptr<juce::Component> createVinylCdPage();
    std::unique_ptr<juce::Component> createKeyboardPage();
    std::unique_ptr<juce::Component> createMidiPage();
    std::unique_ptr<juce::Component> createDisplayPage();
    std::unique_ptr<juce::Component> createPluginPage();
    std::unique_ptr<juce::Component> createRemotePage();

    /** Fills the given page (or a new one) with the visible settings of the group and
        subgroup (both case-sensitive), with translated texts. */
    std::unique_ptr<PropertyPage> createGroupPage (const juce::String& group, const juce::String& subgroup,
                                                   std::unique_ptr<PropertyPage> page = nullptr);
    /** Adds the rows of createGroupPage to a page the caller keeps, and sets its placement. */
    void fillGroupPage (PropertyPage& page, const juce::String& group, const juce::String& subgroup);

    /** Every internal setting, untranslated. */
    std::unique_ptr<PropertyPage> createInternalPage();

    /** Every visible setting, untranslated, behind a search field. */
    std::unique_ptr<SearchablePropertyPage> createSearchPage();

    /** Appends the group of every visible setting, in key order, skipping names already
        there. */
    void collectGroupNames (juce::StringArray& names) const;

    /** The groups of the visible settings in key order (keys as signed numbers, so the 0xff..
        keys come first), each once. */
    juce::StringArray getGroupNames() const;

    //==============================================================================
    // Moving values to and from a property set (message thread)

    /** Writes the audio, keyboard and MIDI groups and the recent collections (when attached),
        then every persistent setting in key order; the "External Control" group only when
        external control is supported. */
    void storeTo (juce::PropertySet& set);

    /** Reads the recent collections (when attached) and every persistent setting in key
        order; a missing entry gives the default. The groups are read by the hooks below. */
    void loadFrom (const juce::PropertySet& set);

    void loadAudioSettings (const juce::PropertySet& set);
    void loadKeyboardSettings (const juce::PropertySet& set);
    void loadMidiSettings (const juce::PropertySet& set);

    /** Calls the function with every declaration, in ascending key order. */
    template <class Function>
    void forEachDescriptor (Function&& function)
    {
        for (auto& entry : descriptors)
            function (entry.second);
    }

    /** Applies the queued sets. */
    void handleAsyncUpdate() override;

private:
    SettingDescriptor* findDescriptor (int key);
    const SettingDescriptor* findDescriptor (int key) const;
    void notifyKeyChanged (int key);
    void addRows (PropertyPage& page, bool internal);

    using PendingSet = std::pair<int, std::unique_ptr<PropertyValue>>;

    bool externalControlSupported = false;
    bool recordingEnabled = false;
    int midiSettingsVariant = 3;
    std::unique_ptr<AudioSettings> audioSettings;
    std::unique_ptr<KeyboardSettings> keyboardSettings;
    std::unique_ptr<MidiSettings> midiSettings;
    std::unique_ptr<SettingsGroup> displaySettings;
    std::unique_ptr<SettingsGroup> pluginSettings;
    std::unique_ptr<SettingsGroup> remoteSettings;
    std::unique_ptr<RecentlyOpenedSessionsSettings> recentSessions;
    int languageKey = 0;
    std::map<int, SettingDescriptor> descriptors;

    juce::CriticalSection pendingLock;
    std::vector<PendingSet> pending;    // guarded by pendingLock

    // Sets taken from the queue and not yet applied (message thread only). A listener that sets
    // a value while they are applied continues this same list, so that order is kept.
    std::deque<PendingSet> applying;

    // What an undeclared key answers.
    PropertyValue noValue;
    SettingDescriptor noDescriptor { 0 };

    JUCE_DECLARE_NON_COPYABLE (SettingsManager)
};

} // namespace settings
