#include "maquillage/DataSourceRegistry.h"

#include "maquillage/SkinXml.h"
#include "settings/SettingsManager.h"

#include <mutex>

namespace maquillage
{

namespace
{
std::mutex instanceLock;
DataSourceRegistry* instance = nullptr;
bool instanceMade = false;
} // namespace

DataSourceRegistry* DataSourceRegistry::getInstance()
{
    const std::lock_guard<std::mutex> lock (instanceLock);

    if (! instanceMade)
    {
        instanceMade = true;
        instance = new DataSourceRegistry();
    }

    return instance;
}

void DataSourceRegistry::deleteInstance()
{
    DataSourceRegistry* doomed = nullptr;

    {
        const std::lock_guard<std::mutex> lock (instanceLock);
        instanceMade = true;
        doomed = instance;
        instance = nullptr;
    }

    delete doomed;
}

DataSourceRegistry::DataSourceRegistry() = default;

DataSourceRegistry::~DataSourceRegistry()
{
    pending.clear();

    for (const auto& uri : ownedUris)
    {
        const auto it = registered.find (uri);

        if (it != registered.end())
        {
            auto* source = it->second;
            registered.erase (it);
            delete source;
        }
    }

    savedStates.clear();

    const std::lock_guard<std::mutex> lock (instanceLock);

    if (instance == this)
        instance = nullptr;
}

bool DataSourceRegistry::registerDataSource (DataSource* source, bool owned)
{
    if (source == nullptr || registered.count (source->getUri()) != 0)
        return false;

    const auto uri = source->getUri();
    registered[uri] = source;

    if (source->isPersistent())
        source->restoreState (savedStates.getValue (uri));

    if (owned)
        ownedUris.addIfNotAlreadyThere (uri);

    if (const auto it = pending.find (uri); it != pending.end())
    {
        auto waiting = std::move (it->second);
        pending.erase (it);

        const auto listeners = waiting->getListeners();

        for (auto* listener : listeners)
            waiting->removeListener (listener);

        for (auto* listener : listeners)
            source->addListener (listener, true);
    }

    return true;
}

void DataSourceRegistry::unregisterDataSource (DataSource* source)
{
    if (source == nullptr)
        return;

    const auto it = registered.find (source->getUri());

    if (it != registered.end() && it->second == source)
        registered.erase (it);
}

DataSource* DataSourceRegistry::getDataSource (const juce::String& uri)
{
    if (const auto it = registered.find (uri); it != registered.end())
        return it->second;

    auto& waiting = pending[uri];

    if (waiting == nullptr)
        waiting = std::make_unique<DataSource> (uri, 0, 0);

    return waiting.get();
}

void DataSourceRegistry::attachSettings (settings::SettingsManager* manager, int key)
{
    settingsManager = manager;
    settingKey = key;
    loadSettings();
}

void DataSourceRegistry::loadSettings()
{
    if (settingsManager == nullptr)
        return;

    const auto text = settingsManager->getProperty (settingKey).getString();

    if (text.isNotEmpty())
    {
        if (const auto root = parseSkinXml (text))
        {
            savedStates.clear();
            savedStates.restoreFromXml (*root);
        }
    }

    for (const auto& [uri, source] : registered)
        if (source->isPersistent())
            source->restoreState (savedStates.getValue (uri));
}

void DataSourceRegistry::storePersistentStates()
{
    for (const auto& [uri, source] : registered)
        if (source->isPersistent())
            savedStates.setValue (uri, source->saveState());
}

void DataSourceRegistry::saveSettings()
{
    if (settingsManager == nullptr)
        return;

    const auto xml = savedStates.createXml (settingsElementName);
    const auto text = xml->toString (juce::XmlElement::TextFormat());
    settingsManager->setProperty (settingKey, settings::PropertyValue (text));
}

//==============================================================================
DataSourceRegistrar::DataSourceRegistrar (DataSourceRegistry& owner)
    : registry (owner), fonts (std::make_unique<DataSource> (fontsUri, 0, 0))
{
    for (const auto& family : juce::Font::findAllTypefaceNames())
    {
        juce::PropertySet item;
        item.setValue (DataSource::defaultProperty, family);
        fonts->addItem (item, false);
    }

    fonts->postContentChanged();
    fonts->setSelected (0, true, true);
    registry.registerDataSource (fonts.get(), false);
}

DataSourceRegistrar::~DataSourceRegistrar()
{
    registry.unregisterDataSource (fonts.get());
}

} // namespace maquillage
