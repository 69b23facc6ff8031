#include "velqa/core/audio/MasterDeviceManager.h"

#include "core/ProcessSingleton.h"
#include "velqa/core/audio/Syncer.h"

#include <algorithm>

namespace velqa
{

namespace
{
constinit core::ProcessSingleton<MasterDeviceManager> instance;
} // namespace

//==============================================================================
MasterClock::~MasterClock()
{
    if (auto* clock = current.exchange (nullptr))
        clock->removeListener (this);
}

void MasterClock::setClock (BeatClock* clock)
{
    auto* previous = current.load (std::memory_order_relaxed);
    if (previous != nullptr && previous != clock)
        previous->removeListener (this);
    current.store (clock, std::memory_order_release);
    if (clock != nullptr && clock != previous)
        clock->addListener (this);
    notifyReferenceChanged (masterOwner);
}

double MasterClock::getPreviousGridDistance (int unit, double offsetMs) const ZINDO_REALTIME
{
    auto* clock = getClock();
    return clock != nullptr ? clock->getPreviousGridDistance (unit, offsetMs) : 0.0;
}

double MasterClock::getNextGridDistance (int unit, double offsetMs) const ZINDO_REALTIME
{
    auto* clock = getClock();
    return clock != nullptr ? clock->getNextGridDistance (unit, offsetMs) : 0.0;
}

double MasterClock::getNearestGridDistance (int unit, double offsetMs) const ZINDO_REALTIME
{
    auto* clock = getClock();
    return clock != nullptr ? clock->getNearestGridDistance (unit, offsetMs) : 0.0;
}

double MasterClock::getBpm (bool playing) const ZINDO_REALTIME
{
    auto* clock = getClock();
    return clock != nullptr ? clock->getBpm (playing) : 0.0;
}

bool MasterClock::isRunning() const ZINDO_REALTIME
{
    auto* clock = getClock();
    return clock != nullptr && clock->isRunning();
}

bool MasterClock::isSyncSource() const ZINDO_REALTIME
{
    auto* clock = getClock();
    return clock != nullptr && clock->isSyncSource();
}

bool MasterClock::isReversed() const ZINDO_REALTIME
{
    auto* clock = getClock();
    return clock != nullptr && clock->isReversed();
}

void MasterClock::tempoChanged (BeatClock*, int)
{
    notifyTempoChanged (masterOwner);
}

void MasterClock::positionChanged (BeatClock*, int, double a, double b)
{
    notifyPositionChanged (masterOwner, a, b);
}

void MasterClock::referenceChanged (BeatClock*, int)
{
    notifyReferenceChanged (masterOwner);
}

//==============================================================================
MasterDeviceManager::MasterDevice::MasterDevice (MasterDeviceManager& owner) : manager (owner) {}

MasterDeviceManager::MasterDevice::~MasterDevice()
{
    if (followed != nullptr)
        followed->removeListener (this);
}

bool MasterDeviceManager::MasterDevice::isActive() const ZINDO_REALTIME
{
    return followed != nullptr && followed->isActive();
}

bool MasterDeviceManager::MasterDevice::followsMaster() const
{
    return followed != nullptr && manager.isMasterDevice (followed);
}

void MasterDeviceManager::MasterDevice::setClock (BeatClock* newClock)
{
    clock.setClock (newClock);
}

void MasterDeviceManager::MasterDevice::follow (BeatDevice* device)
{
    if (followed != nullptr)
        followed->removeListener (this);
    followed = device;
    if (followed != nullptr)
        followed->addListener (this);
    clock.setClock (device != nullptr ? device->getBeatClock() : nullptr);
}

//==============================================================================
MasterDeviceManager* MasterDeviceManager::getInstance()
{
    return instance.get();
}

void MasterDeviceManager::deleteInstance()
{
    instance.destroy();
}

MasterDeviceManager::MasterDeviceManager() : masterDevice (*this) {}

MasterDeviceManager::~MasterDeviceManager()
{
    for (auto* device : devices)
        device->removeListener (this);
    masterDevice.follow (nullptr);
}

void MasterDeviceManager::addDevice (BeatDevice* device)
{
    if (device == nullptr || std::find (devices.begin(), devices.end(), device) != devices.end())
        return;
    devices.push_back (device);
    device->addListener (this);
    if (devices.size() == 1)
        setMaster (device);
}

void MasterDeviceManager::removeDevice (BeatDevice* device)
{
    const auto it = std::find (devices.begin(), devices.end(), device);
    if (it == devices.end())
        return;
    device->removeListener (this);
    devices.erase (it);
    if (masterDevice.getFollowed() == device)
        masterDevice.follow (nullptr);
}

void MasterDeviceManager::setMaster (BeatDevice* device)
{
    for (auto* each : devices)
        each->notifyMasterChanged (each == device);
    masterDevice.follow (device);
}

void MasterDeviceManager::handOverMaster (BeatDevice* device)
{
    activeChanged (device, false);
    if (isMasterDevice (device) && !devices.empty())
        setMaster (devices.front());
}

bool MasterDeviceManager::isMasterDevice (const BeatDevice* device) const noexcept
{
    return device != nullptr && masterDevice.getFollowed() == device;
}

int MasterDeviceManager::countMasterCandidates() const
{
    return static_cast<int> (
        std::count_if (devices.begin(), devices.end(), [] (const BeatDevice* d) { return d->isMasterCandidate(); }));
}

bool MasterDeviceManager::syncToMaster (BeatDevice* device, bool on)
{
    if (!on || device == nullptr)
        return false;
    return Syncer::getInstance()->synchronise (device->getBeatClock(), getMasterClock());
}

bool MasterDeviceManager::matchTempoToMaster (BeatDevice* device)
{
    if (device == nullptr)
        return false;
    return Syncer::getInstance()->matchTempo (device->getBeatClock(), getMasterClock());
}

bool MasterDeviceManager::isEligible (const BeatDevice* device, bool linkRequired) const
{
    return !device->isSecondary() && (!linkRequired || device->isMasterCandidate());
}

void MasterDeviceManager::activeChanged (BeatDevice* device, bool active)
{
    if (device == nullptr)
        return;
    const bool link = Syncer::isSyncLinkOn();

    if (active)
    {
        auto* master = masterDevice.getFollowed();
        if (isMasterDevice (device) || (master != nullptr && master->isActive()))
            return;
        // With Sync Link only a linked deck may take over, unless no deck is linked at all.
        if (isEligible (device, link && countMasterCandidates() > 0))
            setMaster (device);
        return;
    }

    if (!isMasterDevice (device))
        return;
    for (auto* candidate : devices)
    {
        if (candidate != device && candidate->isActive() && isEligible (candidate, link))
        {
            setMaster (candidate);
            return;
        }
    }
}

} // namespace velqa
