#include "settings/SettingsManager.h"

namespace settings
{

namespace
{
using SettingNotification = core::UnaryNotification<SettingsManager, SettingsListener, int,
                                                    &SettingsListener::settingChanged>;

bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

SettingsManager::SettingsManager() = default;

SettingsManager::~SettingsManager()
{
    audioSettings.reset();
    keyboardSettings.reset();
    midiSettings.reset();
    recentSessions.reset();
    remoteSettings.reset();
    displaySettings.reset();
    pluginSettings.reset();

    {
        const juce::ScopedLock sl (pendingLock);
        pending.clear();
    }
    applying.clear();

    descriptors.clear();
    cancelPendingUpdate();
}

//==============================================================================
void SettingsManager::registerProvider (SettingsProvider& provider)
{
    juce::Array<int> keys;
    keys.ensureStorageAllocated (provider.getNumProperties());
    provider.getPropertyIds (keys);

    for (const int key : keys)
    {
        SettingDescriptor descriptor (key);
        provider.getProperty (key, descriptor);
        addDescriptor (descriptor);
    }

    provider.setManager (this);
}

void SettingsManager::unregisterProvider (SettingsProvider& provider)
{
    juce::Array<int> keys;
    keys.ensureStorageAllocated (provider.getNumProperties());
    provider.getPropertyIds (keys);

    for (const int key : keys)
    {
        // The provider is asked to declare the key as at registration; only the key counts.
        SettingDescriptor scratch (key);
        provider.getProperty (key, scratch);
        descriptors.erase (key);
    }
}

void SettingsManager::addDescriptor (const SettingDescriptor& descriptor)
{
    auto [entry, added] = descriptors.try_emplace (descriptor.getKey(), descriptor);

    if (! added && descriptor.getName().isNotEmpty())
    {
        // Each key has one declarer (the program's own 0xff02 keys only its settings table);
        // a second one would silently lose its editor and default.
        juce::Logger::writeToLog ("Setting 0x" + juce::String::toHexString (descriptor.getKey()) + " \""
                                  + descriptor.getName() + "\" declared twice; the first declaration is kept");
        jassertfalse;
        return;
    }

    entry->second.getCurrentValue().addListener (this);
}

void SettingsManager::removeProperty (int key)
{
    descriptors.erase (key);
}

//==============================================================================
bool SettingsManager::hasProperty (int key) const
{
    return descriptors.find (key) != descriptors.end();
}

PropertyValue& SettingsManager::getProperty (int key)
{
    if (auto* descriptor = findDescriptor (key))
        return descriptor->getCurrentValue();

    jassertfalse;
    return noValue;
}

const PropertyValue& SettingsManager::getDefault (int key) const
{
    if (auto* descriptor = findDescriptor (key))
        return descriptor->getDefaultValue();

    jassertfalse;
    return noValue;
}

SettingDescriptor& SettingsManager::getDescriptor (int key)
{
    if (auto* descriptor = findDescriptor (key))
        return *descriptor;

    jassertfalse;
    return noDescriptor;
}

//==============================================================================
void SettingsManager::setProperty (int key, const PropertyValue& value, bool deferred)
{
    if (! deferred && isMessageThread())
    {
        applyPendingChanges();

        if (auto* descriptor = findDescriptor (key))
            descriptor->assignIfDifferent (value);

        return;
    }

    auto copy = std::make_unique<PropertyValue> (value);

    const juce::ScopedLock sl (pendingLock);
    pending.emplace_back (key, std::move (copy));
    triggerAsyncUpdate();
}

void SettingsManager::setPropertyEnabled (int key, bool enabled)
{
    if (findDescriptor (key) == nullptr)
        addDescriptor (SettingDescriptor (key));

    if (auto* descriptor = findDescriptor (key))
        descriptor->getCurrentValue().setEnabled (enabled);
}

void SettingsManager::resetProperty (int key)
{
    if (isMessageThread())
    {
        if (auto* descriptor = findDescriptor (key))
        {
            // A copy: assigning a value from the declaration to the declaration.
            const PropertyValue defaultValue (descriptor->getDefaultValue());
            setProperty (key, defaultValue);
        }
        return;
    }

    // Other threads must not touch the map; the default is looked up when the queue is
    // applied, by queueing a marker with no value.
    const juce::ScopedLock sl (pendingLock);
    pending.emplace_back (key, nullptr);
    triggerAsyncUpdate();
}

void SettingsManager::applyPendingChanges()
{
    {
        const juce::ScopedLock sl (pendingLock);

        for (auto& set : pending)
            applying.push_back (std::move (set));

        pending.clear();
    }

    while (! applying.empty())
    {
        auto [key, value] = std::move (applying.front());
        applying.pop_front();

        if (auto* descriptor = findDescriptor (key))
        {
            if (value != nullptr)
            {
                descriptor->assignIfDifferent (*value);
            }
            else
            {
                const PropertyValue defaultValue (descriptor->getDefaultValue());
                descriptor->assignIfDifferent (defaultValue);
            }
        }
    }
}

void SettingsManager::handleAsyncUpdate()
{
    applyPendingChanges();
}

//==============================================================================
void SettingsManager::sendAllSettingsTo (SettingsListener& listener)
{
    // Keys are collected first: a listener may declare or remove settings as it reads them.
    std::vector<int> keys;
    keys.reserve (descriptors.size());

    for (const auto& entry : descriptors)
        keys.push_back (entry.first);

    for (const int key : keys)
        listener.settingChanged (this, key);
}

void SettingsManager::notifyAllSettings()
{
    std::vector<int> keys;
    keys.reserve (descriptors.size());

    for (const auto& entry : descriptors)
        keys.push_back (entry.first);

    for (const int key : keys)
        notifyKeyChanged (key);
}

void SettingsManager::propertyValueChanged (PropertyValue* value)
{
    // A linear walk: a few hundred declarations, and changes come at the pace of the user.
    for (auto& entry : descriptors)
    {
        if (entry.second.holdsValue (value))
        {
            notifyKeyChanged (entry.first);
            settingsModified();
            return;
        }
    }
}

void SettingsManager::notifyKeyChanged (int key)
{
    notify (this, SettingNotification (key));
}

void SettingsManager::languageChanged (int language)
{
    if (languageKey != 0)
        setProperty (languageKey, PropertyValue (language));
}

//==============================================================================
void SettingsManager::setAudioSettings (std::unique_ptr<AudioSettings> group)
{
    audioSettings = std::move (group);
}

void SettingsManager::setKeyboardSettings (std::unique_ptr<KeyboardSettings> group)
{
    keyboardSettings = std::move (group);
}

void SettingsManager::setMidiSettings (std::unique_ptr<MidiSettings> group, int variant)
{
    midiSettings = std::move (group);
    midiSettingsVariant = variant;
}

void SettingsManager::setDisplaySettings (std::unique_ptr<SettingsGroup> group)
{
    displaySettings = std::move (group);
}

void SettingsManager::setPluginSettings (std::unique_ptr<SettingsGroup> group)
{
    pluginSettings = std::move (group);
}

void SettingsManager::setRemoteSettings (std::unique_ptr<SettingsGroup> group)
{
    remoteSettings = std::move (group);
}

void SettingsManager::createRecentSessions()
{
    recentSessions = std::make_unique<RecentlyOpenedSessionsSettings> (*this);
}

//==============================================================================
std::unique_ptr<juce::Component> SettingsManager::createAudioPage()
{
    return audioSettings != nullptr ? audioSettings->createAudioPage() : nullptr;
}

std::unique_ptr<juce::Component> SettingsManager::createVinylCdPage()
{
    return audioSettings != nullptr ? audioSettings->createVinylCdPage() : nullptr;
}

std::unique_ptr<juce::Component> SettingsManager::createKeyboardPage()
{
    return keyboardSettings != nullptr ? keyboardSettings->createPage() : nullptr;
}

std::unique_ptr<juce::Component> SettingsManager::createMidiPage()
{
    return midiSettings != nullptr ? midiSettings->createPage (midiSettingsVariant) : nullptr;
}

std::unique_ptr<juce::Component> SettingsManager::createDisplayPage()
{
    return displaySettings != nullptr ? displaySettings->createPage() : nullptr;
}

std::unique_ptr<juce::Component> SettingsManager::createPluginPage()
{
    return pluginSettings != nullptr ? pluginSettings->createPage() : nullptr;
}

std::unique_ptr<juce::Component> SettingsManager::createRemotePage()
{
    return remoteSettings != nullptr ? remoteSettings->createPage() : nullptr;
}

std::unique_ptr<PropertyPage> SettingsManager::createGroupPage (const juce::String& group, const juce::String& subgroup,
                                                                std::unique_ptr<PropertyPage> page)
{
    if (page == nullptr)
        page = std::make_unique<PropertyPage>();

    fillGroupPage (*page, group, subgroup);
    return page;
}

void SettingsManager::fillGroupPage (PropertyPage& page, const juce::String& group, const juce::String& subgroup)
{
    for (auto& [key, descriptor] : descriptors)
    {
        if (descriptor.isInternal() || descriptor.getGroup() != group || descriptor.getSubgroup() != subgroup)
            continue;

        page.addProperty (juce::translate (descriptor.getName()), juce::translate (descriptor.getTooltip()),
                          descriptor.createEditorComponent(), descriptor.getEditorHeight());
    }

    page.setPlacement (groupPageLayout);
}

std::unique_ptr<PropertyPage> SettingsManager::createInternalPage()
{
    auto page = std::make_unique<PropertyPage>();
    addRows (*page, true);
    return page;
}

std::unique_ptr<SearchablePropertyPage> SettingsManager::createSearchPage()
{
    auto page = std::make_unique<SearchablePropertyPage>();
    addRows (*page, false);
    return page;
}

void SettingsManager::addRows (PropertyPage& page, bool internal)
{
    for (auto& [key, descriptor] : descriptors)
        if (descriptor.isInternal() == internal)
            page.addProperty (descriptor.getName(), descriptor.getTooltip(), descriptor.createEditorComponent(), 20);
}

juce::StringArray SettingsManager::getGroupNames() const
{
    juce::StringArray names;
    collectGroupNames (names);
    return names;
}

void SettingsManager::collectGroupNames (juce::StringArray& names) const
{
    for (const auto& [key, descriptor] : descriptors)
        if (! descriptor.isInternal())
            names.addIfNotAlreadyThere (descriptor.getGroup(), false);
}

//==============================================================================
void SettingsManager::storeTo (juce::PropertySet& set)
{
    if (audioSettings != nullptr)
        audioSettings->storeTo (set);

    if (keyboardSettings != nullptr)
        keyboardSettings->storeTo (set);

    if (midiSettings != nullptr)
        midiSettings->storeTo (set);

    if (recentSessions != nullptr)
        recentSessions->storeTo (set);

    for (const auto& [key, descriptor] : descriptors)
    {
        if (! descriptor.isPersistent())
            continue;

        if (! externalControlSupported && descriptor.getGroup() == externalControlGroup)
            continue;

        descriptor.storeTo (set);
    }
}

void SettingsManager::loadFrom (const juce::PropertySet& set)
{
    if (recentSessions != nullptr)
        recentSessions->loadFrom (set);

    for (auto& [key, descriptor] : descriptors)
        if (descriptor.isPersistent())
            descriptor.loadFrom (set);
}

void SettingsManager::loadAudioSettings (const juce::PropertySet& set)
{
    if (audioSettings != nullptr)
        audioSettings->loadFrom (set);
}

void SettingsManager::loadKeyboardSettings (const juce::PropertySet& set)
{
    if (keyboardSettings != nullptr)
        keyboardSettings->loadFrom (set);
}

void SettingsManager::loadMidiSettings (const juce::PropertySet& set)
{
    if (midiSettings != nullptr)
        midiSettings->loadFrom (set);
}

//==============================================================================
SettingDescriptor* SettingsManager::findDescriptor (int key)
{
    auto it = descriptors.find (key);
    return it != descriptors.end() ? &it->second : nullptr;
}

const SettingDescriptor* SettingsManager::findDescriptor (int key) const
{
    auto it = descriptors.find (key);
    return it != descriptors.end() ? &it->second : nullptr;
}

} // namespace settings
