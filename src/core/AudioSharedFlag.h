#pragma once

#include "core/Realtime.h"

#include <atomic>
#include <thread>

namespace core
{

/** Guards data that the audio thread shares with other threads, without a lock: the audio
    thread only tries to take it and does without the data when it is held; the other threads
    may try too, or wait for it, which lasts as long as the audio thread's short use. */
class AudioSharedFlag
{
public:
    bool tryTake() noexcept ZINDO_REALTIME { return ! held.exchange (true, std::memory_order_acquire); }
    void release() noexcept ZINDO_REALTIME { held.store (false, std::memory_order_release); }

    /** Waits for the flag and holds it for the scope. Never on the audio thread. */
    class Taken
    {
    public:
        explicit Taken (AudioSharedFlag& flagToTake) noexcept : flag (flagToTake)
        {
            while (! flag.tryTake())
                std::this_thread::yield();
        }
        ~Taken() { flag.release(); }
        Taken (const Taken&) = delete;
        Taken& operator= (const Taken&) = delete;

    private:
        AudioSharedFlag& flag;
    };

    /** Holds the flag for the scope when it was free. Any thread. */
    class Tried
    {
    public:
        explicit Tried (AudioSharedFlag& flagToTry) noexcept ZINDO_REALTIME : flag (flagToTry), taken (flag.tryTake()) {}
        ~Tried() ZINDO_REALTIME
        {
            if (taken)
                flag.release();
        }
        bool isTaken() const noexcept { return taken; }
        Tried (const Tried&) = delete;
        Tried& operator= (const Tried&) = delete;

    private:
        AudioSharedFlag& flag;
        const bool taken;
    };

private:
    std::atomic<bool> held { false };
};

} // namespace core
