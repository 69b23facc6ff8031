#include "maquillage/LayoutManager.h"

#include "core/Locks.h"

#include <atomic>

namespace maquillage
{

namespace
{
// Published last, so that the unlocked read in getInstance sees a whole manager.
std::atomic<LayoutManager*> instance { nullptr };
bool creating = false;
bool createdOnce = false;

core::CriticalSection& instanceLock()
{
    static core::CriticalSection lock;
    return lock;
}
} // namespace

LayoutManager* LayoutManager::getInstance()
{
    if (auto* existing = instance.load (std::memory_order_acquire))
        return existing;

    const core::CriticalSection::ScopedLock sl (instanceLock());

    if (instance.load (std::memory_order_relaxed) == nullptr && ! creating && ! createdOnce)
    {
        creating = true;
        createdOnce = true;
        auto* created = new LayoutManager();
        creating = false;
        instance.store (created, std::memory_order_release);
    }

    return instance.load (std::memory_order_acquire);
}

void LayoutManager::deleteInstance()
{
    const core::CriticalSection::ScopedLock sl (instanceLock());
    delete instance.exchange (nullptr, std::memory_order_acq_rel);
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
