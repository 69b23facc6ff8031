#include "velqa/engine/media/MediaFormatManager.h"

#include "core/StandInLog.h"

#include <atomic>
#include <mutex>

namespace velqa
{

namespace
{
std::mutex& creationLock()
{
    static std::mutex lock;
    return lock;
}

std::atomic<MediaFormatManager*> instance { nullptr };
bool deleted = false;
} // namespace

MediaFormatManager* MediaFormatManager::getInstance()
{
    if (auto* existing = instance.load (std::memory_order_acquire))
        return existing;

    const std::lock_guard<std::mutex> lock (creationLock());

    // A manager asked for during the rest of the shutdown is not brought back.
    if (deleted)
        return nullptr;

    auto* manager = instance.load (std::memory_order_acquire);

    if (manager == nullptr)
    {
        manager = new MediaFormatManager();
        instance.store (manager, std::memory_order_release);
    }

    return manager;
}

MediaFormatManager* MediaFormatManager::getInstanceWithoutCreating() noexcept
{
    return instance.load (std::memory_order_acquire);
}

void MediaFormatManager::deleteInstance()
{
    core::logStandInCall ("velqa::MediaFormatManager::deleteInstance");

    const std::lock_guard<std::mutex> lock (creationLock());
    deleted = true;
    delete instance.exchange (nullptr, std::memory_order_acq_rel);
}

MediaFormatManager::~MediaFormatManager() = default;

} // namespace velqa
