#include "velqa/core/audio/BeatDevice.h"

#include "velqa/core/audio/MasterDeviceManager.h"
#include "velqa/core/audio/Syncer.h"

namespace velqa
{

// The manager is null while it is being made and after shutdown: every call checks.

bool BeatDevice::isMasterCandidate() const
{
    return Syncer::isSyncLinkOn() && isSyncEnabled();
}

void BeatDevice::becomeMaster()
{
    if (auto* manager = MasterDeviceManager::getInstance())
        manager->setMaster (this);
}

bool BeatDevice::isMaster() const
{
    const auto* manager = MasterDeviceManager::getInstance();
    return manager != nullptr && manager->isMasterDevice (this);
}

void BeatDevice::releaseMaster()
{
    if (auto* manager = MasterDeviceManager::getInstance(); manager != nullptr && manager->isMasterDevice (this))
        manager->handOverMaster (this);
}

bool BeatDevice::matchTempoWithMaster()
{
    auto* manager = MasterDeviceManager::getInstance();
    return manager != nullptr && manager->matchTempoToMaster (this);
}

void BeatDevice::setSync (bool on)
{
    if (auto* manager = MasterDeviceManager::getInstance(); on && manager != nullptr)
        manager->syncToMaster (this, true);

    const bool link = Syncer::isSyncLinkOn();
    if (link)
        setSyncEnabled (on);
    else if (!on)
        setSyncEnabled (false);

    notifySyncChanged (link && isSyncEnabled());
}

void BeatDevice::notifyMasterChanged (bool isMasterNow)
{
    notify (this, core::UnaryNotification<BeatDevice, BeatDeviceListener, bool, &BeatDeviceListener::masterChanged> (
                      isMasterNow));
}

void BeatDevice::notifyActiveChanged (bool active)
{
    notify (this,
            core::UnaryNotification<BeatDevice, BeatDeviceListener, bool, &BeatDeviceListener::activeChanged> (active));
}

void BeatDevice::notifySyncChanged (bool linked)
{
    notify (this,
            core::UnaryNotification<BeatDevice, BeatDeviceListener, bool, &BeatDeviceListener::syncChanged> (linked));
}

} // namespace velqa
