#include "maquillage/LayoutManager.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"
#include "maquillage/DataSourceRegistry.h"
#include "maquillage/SkinXml.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"

namespace maquillage
{

namespace
{
core::ProcessSingleton<LayoutManager> instance;
} // namespace

LayoutManager* LayoutManager::getInstance()
{
    return instance.get ([] { return new LayoutManager(); });
}

void LayoutManager::deleteInstance()
{
    instance.destroy();
}

LayoutManager::LayoutManager() = default;

LayoutManager::~LayoutManager()
{
    // Listeners may outlive the manager: they must not reach back into it.
    for (auto* listener : listeners)
        listener->manager = nullptr;
}

void LayoutManager::addListener (LayoutManagerListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void LayoutManager::removeListener (LayoutManagerListener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void LayoutManager::notifyLayoutAboutToLoad()
{
    const auto snapshot = listeners;

    for (auto* listener : snapshot)
        if (listeners.contains (listener))
            listener->layoutAboutToLoad();
}

void LayoutManager::notifyLayoutLoaded()
{
    const auto snapshot = listeners;

    for (auto* listener : snapshot)
        if (listeners.contains (listener))
            listener->layoutLoaded();
}

LayoutManagerListener::LayoutManagerListener() : manager (LayoutManager::getInstance())
{
    if (manager != nullptr)
        manager->addListener (this);
}

LayoutManagerListener::~LayoutManagerListener()
{
    if (manager != nullptr)
        manager->removeListener (this);
}

juce::String LayoutManager::executeScript (const juce::String& script, int)
{
    executedScripts.add (script);
    return {};
}

namespace
{
constexpr const char* internalRoot = "maquillageInternalSettings";

void readInto (settings::SettingsManager& store, int key, juce::PropertySet& values)
{
    if (! store.hasProperty (key))
        return;

    // The text comes back from the settings file: it is read as outside XML.
    if (const auto xml = parseSkinXml (store.getProperty (key).getString()))
        values.restoreFromXml (*xml);
}

void writeFrom (settings::SettingsManager& store, int key, const char* root, const juce::PropertySet& values)
{
    if (! store.hasProperty (key))
        return;

    const auto xml = values.createXml (root);
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    store.setProperty (key, settings::PropertyValue (xml->toString (format)));
}
} // namespace

void LayoutManager::attachSettings (settings::SettingsManager* store, int dataSourcesKey, int internalKey)
{
    settingsStore = store;
    internalSettingKey = internalKey;

    if (auto* registry = DataSourceRegistry::getInstance())
        registry->attachSettings (store, store != nullptr ? dataSourcesKey : -1);

    if (settingsStore == nullptr)
        return;

    readInto (*settingsStore, internalSettingKey, internalValues);
}

void LayoutManager::detachSettings()
{
    settingsStore = nullptr;

    if (auto* registry = DataSourceRegistry::getInstance())
        registry->attachSettings (nullptr, -1);
}

void LayoutManager::saveSettings()
{
    core::logStandInCall ("maquillage::LayoutManager::saveSettings");

    if (settingsStore == nullptr)
        return;

    if (auto* registry = DataSourceRegistry::getInstance())
    {
        registry->storePersistentStates();
        registry->saveSettings();
    }

    writeFrom (*settingsStore, internalSettingKey, internalRoot, internalValues);
}

juce::String LayoutManager::getSavedState (const juce::String& uri) const
{
    auto* registry = DataSourceRegistry::getInstance();
    return registry != nullptr ? registry->getSavedStates().getValue (uri) : juce::String();
}

void LayoutManager::setSavedState (const juce::String& uri, const juce::String& state)
{
    if (auto* registry = DataSourceRegistry::getInstance())
        registry->getSavedStates().setValue (uri, state);
}

juce::String LayoutManager::getInternalValue (const juce::String& name) const
{
    return internalValues.getValue (name);
}

void LayoutManager::setInternalValue (const juce::String& name, const juce::String& value)
{
    internalValues.setValue (name, value);
}

void LayoutManager::hideLayout (bool, bool, bool)
{
    core::logStandInCall ("maquillage::LayoutManager::hideLayout");
    layoutHidden = true;
}

void LayoutManager::setAliasRegistry (control::AliasTranslator*)
{
}

} // namespace maquillage
