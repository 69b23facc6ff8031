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
LayoutManager::~LayoutManager() = default;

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
