#include "velqa/ui/widgets/RefreshManager.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"

namespace velqa
{

namespace
{
core::ProcessSingleton<RefreshManager> instance;
} // namespace

RefreshManager* RefreshManager::getInstance()
{
    return instance.get ([] { return new RefreshManager(); });
}

void RefreshManager::deleteInstance()
{
    instance.destroy();
}

RefreshManager::RefreshManager()
{
    core::logStandInCall ("velqa::RefreshManager::getInstance");
}

RefreshManager::~RefreshManager() = default;

void RefreshManager::settingChanged (settings::SettingsManager*, int)
{
    ++notifications;
}

} // namespace velqa
