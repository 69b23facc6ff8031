#include "maquillage/LayoutManager.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"
#include "maquillage/DataSourceRegistry.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutComponentFactory.h"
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

    listeners.clear();
    factory.reset();
}

LayoutComponentFactory& LayoutManager::getComponentFactory()
{
    if (factory == nullptr)
        factory = std::make_unique<LayoutComponentFactory>();

    return *factory;
}

void LayoutManager::registerNativeComponent (juce::Component* component, const juce::String& id)
{
    getComponentFactory().registerNativeComponent (component, id);
}

void LayoutManager::resetNativeComponentUse()
{
    if (factory != nullptr)
        factory->resetNativeComponentUse();
}

juce::Array<LayoutComponent*> LayoutManager::buildChildren (const juce::XmlElement&)
{
    core::logStandInCall ("maquillage::LayoutManager::buildChildren");
    return {};
}

StyleProperties LayoutManager::resolveClassStyle (const juce::String& classText)
{
    StyleProperties style;
    resolveClassStyles (style, classText, {});
    return style;
}

void LayoutManager::layoutComponent (LayoutComponent*, bool)
{
}

void LayoutManager::removeComponent (LayoutComponent* component, bool)
{
    if (component == nullptr)
        return;

    if (auto* parent = component->getParentComponent())
        parent->removeChildComponent (component);

    delete component;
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

void LayoutManager::attachSettings (settings::SettingsManager* store, int dataSourcesKey, int internalKey)
{
    settingsStore = store;

    if (auto* registry = DataSourceRegistry::getInstance())
        registry->attachSettings (store, store != nullptr ? dataSourcesKey : -1);

    if (settingsStore == nullptr)
        internalSettings.detach();
    else
        internalSettings.attach (settingsStore, internalKey);
}

void LayoutManager::detachSettings()
{
    settingsStore = nullptr;
    internalSettings.detach();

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

    internalSettings.save ({});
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
    return internalSettings.getValue (name);
}

void LayoutManager::setInternalValue (const juce::String& name, const juce::String& value)
{
    internalSettings.setValue (name, value);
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
