#pragma once

#include "maquillage/DataSource.h"

#include <map>
#include <memory>

namespace settings
{
class SettingsManager;
}

namespace maquillage
{

/** The program's one map from "data://group/name" URIs to data sources. Skin widgets may ask
    for a URI before its owner registers it: they get a pending source, and are handed over to
    the real one when it registers. The saved states of persistent sources are kept in one
    setting. Message thread only; getInstance alone takes a lock. */
class DataSourceRegistry
{
public:
    /** The program's registry, created on the first call. It is made once per process: during
        its construction and after its deletion the call answers null. */
    static DataSourceRegistry* getInstance();

    /** Deletes the program's registry (its end comes with the layout manager's). */
    static void deleteInstance();

    DataSourceRegistry();
    virtual ~DataSourceRegistry();

    /** False when the URI is taken. Otherwise registers the source, gives a persistent one its
        saved state, remembers an owned one for deletion, and hands the pending source's
        listeners over (each told of the content at once). */
    bool registerDataSource (DataSource* source, bool owned);

    /** Forgets the source (neither deleted nor saved). */
    void unregisterDataSource (DataSource* source);

    /** Whether a source is registered under the URI (a pending one does not count). */
    bool isRegistered (const juce::String& uri) const { return registered.count (uri) != 0; }

    /** The registered source, or the pending one for the URI, made on the first request. */
    DataSource* getDataSource (const juce::String& uri);

    /** Binds the saved states to a setting of the store and loads them. */
    void attachSettings (settings::SettingsManager* manager, int settingKey);
    void loadSettings();
    void saveSettings();

    juce::PropertySet& getSavedStates() noexcept { return savedStates; }

    /** Keeps the current state of every registered persistent source among the saved states,
        ready for saveSettings. */
    void storePersistentStates();

    /** The root element name of the setting's XML text. */
    static constexpr const char* settingsElementName = "maquillageDatasourceSettings";

private:
    std::map<juce::String, DataSource*> registered;
    std::map<juce::String, std::unique_ptr<DataSource>> pending;
    juce::StringArray ownedUris;
    juce::PropertySet savedStates;
    settings::SettingsManager* settingsManager = nullptr;
    int settingKey = -1;

    JUCE_DECLARE_NON_COPYABLE (DataSourceRegistry)
};

/** Registers the skin engine's own source, "data://system/fonts": one item per installed
    typeface family, the first selected. */
class DataSourceRegistrar
{
public:
    explicit DataSourceRegistrar (DataSourceRegistry& registry);
    virtual ~DataSourceRegistrar();

    static constexpr const char* fontsUri = "data://system/fonts";

    DataSource& getFontSource() noexcept { return *fonts; }

private:
    DataSourceRegistry& registry;
    std::unique_ptr<DataSource> fonts;

    JUCE_DECLARE_NON_COPYABLE (DataSourceRegistrar)
};

} // namespace maquillage
