#include "velqa/core/audio/BeatDevice.h"

#include "velqa/core/audio/MasterDeviceManager.h"
#include "velqa/core/audio/Syncer.h"

namespace velqa
{

bool BeatDevice::isMasterCandidate() const
{
    return Syncer::isSyncLinkOn() && isSyncEnabled();
}

void BeatDevice::becomeMaster()
{
    MasterDeviceManager::getInstance()->setMaster (this);
}

bool BeatDevice::isMaster() const
{
    return MasterDeviceManager::getInstance()->isMasterDevice (this);
}

void BeatDevice::releaseMaster()
{
    if (isMaster())
        MasterDeviceManager::getInstance()->handOverMaster (this);
}

bool BeatDevice::matchTempoWithMaster()
{
    return MasterDeviceManager::getInstance()->matchTempoToMaster (this);
}

void BeatDevice::setSync (bool on)
{
    if (on)
        MasterDeviceManager::getInstance()->syncToMaster (this, true);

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
