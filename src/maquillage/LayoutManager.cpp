#include "maquillage/LayoutManager.h"

#include "core/ProcessSingleton.h"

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

void LayoutManager::saveSettings()
{
}

void LayoutManager::hideLayout (bool, bool, bool)
{
}

void LayoutManager::setAliasRegistry (control::AliasTranslator*)
{
}

} // namespace maquillage
