#pragma once

#include "core/Realtime.h"
#include "velqa/core/audio/BeatClock.h"
#include "velqa/core/audio/BeatDevice.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

namespace velqa
{

/** The clock that stands for the master: every query goes to the current master's clock with
    the same arguments (0 or false while none is attached), and the master clock's own listeners
    hear the master's notifications with owner id 255.

    The attached clock is an atomic pointer: the audio thread reads it without a lock, the
    message thread swaps it (setClock). A clock must outlive its attachment: devices leave the
    manager only while audio is stopped, and leaving detaches them. Not copyable. */
class MasterClock : public BeatClock, public BeatClockListener
{
public:
    MasterClock() = default;
    ~MasterClock() override;

    /** The attached clock or none. Any thread, real-time safe. */
    BeatClock* getClock() const noexcept ZINDO_REALTIME { return current.load (std::memory_order_acquire); }

    /** Message thread: stops listening to the previous clock, attaches the new one, listens to
        it and tells the listeners referenceChanged (255). */
    void setClock (BeatClock* clock);

    double getPreviousGridDistance (int unit, double offsetMs) const ZINDO_REALTIME override;
    double getNextGridDistance (int unit, double offsetMs) const ZINDO_REALTIME override;
    double getNearestGridDistance (int unit, double offsetMs) const ZINDO_REALTIME override;
    double getBpm (bool playing) const ZINDO_REALTIME override;
    bool isRunning() const ZINDO_REALTIME override;
    bool isSyncSource() const ZINDO_REALTIME override;
    bool isReversed() const ZINDO_REALTIME override;

    void tempoChanged (BeatClock*, int) override;
    void positionChanged (BeatClock*, int, double a, double b) override;
    void referenceChanged (BeatClock*, int) override;
    void runningChanged (BeatClock*, int, bool running) override { notifyRunningChanged (masterOwner, running); }

private:
    std::atomic<BeatClock*> current{nullptr};

    JUCE_DECLARE_NON_COPYABLE (MasterClock)
};

/** Keeps the beat devices (every deck processor and the samplers) and chooses the master that
    the others synchronise to: by hand (setMaster) or automatically when a device starts or
    stops playing (activeChanged). The first device registered becomes master.

    Everything runs on the message thread except getMasterClock, which the session calls on the
    audio thread every block. A process-wide singleton created on first use. Not copyable. */
class MasterDeviceManager : public BeatDeviceListener
{
public:
    /** The beat device that follows the current master; its clock is the MasterClock. */
    class MasterDevice : public BeatDevice, public BeatDeviceListener
    {
    public:
        explicit MasterDevice (MasterDeviceManager& owner);
        ~MasterDevice() override;

        BeatClock* getBeatClock() ZINDO_REALTIME override { return &clock; }
        bool isActive() const ZINDO_REALTIME override;
        bool isSyncEnabled() const override { return true; }
        void setSyncEnabled (bool) override {}
        void setMasterClock (BeatClock*) ZINDO_REALTIME override {}

        /** Whether the followed device is the master. */
        bool followsMaster() const;
        /** Attaches a clock directly, following no device. */
        void setClock (BeatClock* newClock);
        /** Follows a device (or none): listens to it and attaches its clock. */
        void follow (BeatDevice* device);

        BeatDevice* getFollowed() const noexcept { return followed; }
        MasterClock& getMasterClock() noexcept { return clock; }
        const MasterClock& getMasterClock() const noexcept { return clock; }

    private:
        MasterDeviceManager& manager;
        BeatDevice* followed = nullptr;
        MasterClock clock;
    };

    static MasterDeviceManager* getInstance();
    static void deleteInstance();

    MasterDeviceManager();
    ~MasterDeviceManager() override;

    /** Appends the device and listens to it; the only registered device becomes master. */
    void addDevice (BeatDevice* device);
    /** Stops listening and removes the device; the role is not handed on, but a removed master
        is no longer followed, so the master clock never points into a destroyed device. Only
        while audio is stopped. */
    void removeDevice (BeatDevice* device);
    /** Tells every device masterChanged (device == it), in registration order, then follows it. */
    void setMaster (BeatDevice* device);
    /** The automatic choice for the device stopping; when it is still the master afterwards
        the first registered device takes the role. */
    void handOverMaster (BeatDevice* device);
    bool isMasterDevice (const BeatDevice* device) const noexcept;
    /** The followed device, or none. */
    BeatDevice* getMaster() const noexcept { return masterDevice.getFollowed(); }

    /** The current master's clock, or none. Audio thread, every block; no lock. */
    BeatClock* getMasterClock() const noexcept ZINDO_REALTIME { return masterClock().getClock(); }
    /** The master clock itself, for views that listen to it. */
    MasterClock* getMasterClockObject() noexcept { return &masterDevice.getMasterClock(); }
    MasterDevice& getMasterDevice() noexcept { return masterDevice; }

    int countMasterCandidates() const;
    const std::vector<BeatDevice*>& getDevices() const noexcept { return devices; }

    /** With on: a full sync of the device's clock to the master's. */
    bool syncToMaster (BeatDevice* device, bool on);
    bool matchTempoToMaster (BeatDevice* device);

    void activeChanged (BeatDevice* device, bool active) override;

private:
    const MasterClock& masterClock() const noexcept { return masterDevice.getMasterClock(); }
    bool isEligible (const BeatDevice* device, bool linkRequired) const;

    std::vector<BeatDevice*> devices;
    MasterDevice masterDevice;

    JUCE_DECLARE_NON_COPYABLE (MasterDeviceManager)
};

} // namespace velqa
