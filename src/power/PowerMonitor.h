#pragma once

/** Turns the system's suspend and resume notifications into two plain callbacks, so that the
    audio engine can let go of the sound card before a suspend and take it up again after.

    The owner sets the callbacks and their user data directly after construction (a null
    callback is not called). Both are called on the message thread. Not copyable. */
class PowerMonitor
{
public:
    using Callback = void (*) (void* userData);

    PowerMonitor() = default;
    virtual ~PowerMonitor() = default;

    PowerMonitor (const PowerMonitor&) = delete;
    PowerMonitor& operator= (const PowerMonitor&) = delete;

    Callback resumeCallback = nullptr;
    Callback suspendCallback = nullptr;
    void* resumeUserData = nullptr;
    void* suspendUserData = nullptr;
};

/** The Linux form: listens to the program's power-event service from construction to
    destruction. Message thread. */
class linux_PowerMonitor : public PowerMonitor
{
public:
    linux_PowerMonitor();
    ~linux_PowerMonitor() override;

    /** The service's event function: code 0 (a suspend is requested) calls the suspend
        callback, code 7 (resumed from suspend) the resume callback; other codes are ignored. */
    static void onPowerEvent (int eventCode, void* monitor);

private:
    int registration = 0;
};
