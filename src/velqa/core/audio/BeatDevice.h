#pragma once

#include "core/Notifier.h"
#include "core/Realtime.h"

#include <atomic>

namespace velqa
{

class BeatClock;
class BeatDevice;

/** Hears a beat device's master, activity and sync changes, on the message thread. */
class BeatDeviceListener
{
public:
    virtual ~BeatDeviceListener() = default;

    virtual void masterChanged (BeatDevice*, bool /*isMaster*/) {}
    virtual void activeChanged (BeatDevice*, bool /*active*/) {}
    virtual void syncChanged (BeatDevice*, bool /*linked*/) {}
};

/** The master-choice face of a deck or a sampler: it offers its clock, says whether it plays,
    carries its sync flag, and takes part in the automatic choice of the master
    (MasterDeviceManager).

    A device with the secondary flag is never chosen as master automatically. Everything here
    runs on the message thread except getBeatClock, isActive and setMasterClock, which the
    session also calls on the audio thread. Not copyable. */
class BeatDevice : public core::Notifier<BeatDevice, BeatDeviceListener>
{
public:
    BeatDevice() = default;
    ~BeatDevice() override = default;

    virtual BeatClock* getBeatClock() ZINDO_REALTIME = 0;
    virtual bool isActive() const ZINDO_REALTIME = 0;
    virtual bool isSyncEnabled() const = 0;
    virtual void setSyncEnabled (bool on) = 0;
    /** The master's clock (or none), handed over by the session each block; ignored here. */
    virtual void setMasterClock (BeatClock*) ZINDO_REALTIME {}

    bool isSecondary() const noexcept { return secondary.load (std::memory_order_relaxed); }
    void setSecondary (bool isSecondary) noexcept { secondary.store (isSecondary, std::memory_order_relaxed); }

    /** True only while "Sync Link" is on and the device's sync flag is set. */
    bool isMasterCandidate() const;
    void becomeMaster();
    bool isMaster() const;
    /** When this device is the master: lets the manager hand the role on, and when it is still
        the master afterwards, gives it to the first registered device. */
    void releaseMaster();
    /** Asks for this device's tempo to be matched to the master's; answers whether a request
        was queued. */
    bool matchTempoWithMaster();
    /** The deck's sync switch: on synchronises once to the master (tempo and phase); with
        "Sync Link" the flag then follows on, without it only off clears it. Listeners hear
        syncChanged (Sync Link on and the flag set). */
    void setSync (bool on);

    void notifyMasterChanged (bool isMaster);
    void notifyActiveChanged (bool active);
    void notifySyncChanged (bool linked);

private:
    std::atomic<bool> secondary{false};
};

} // namespace velqa
