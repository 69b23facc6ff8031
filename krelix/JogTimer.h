#pragma once

#include "TimerThread.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class KrelixCallbacks;

namespace krelix
{

/** Turns one deck's jog messages from the tablet (a touch on TCP, sparse speeds on UDP) into
    what a MIDI controller's jog sends: a move message every 20 ms while the wheel is touched or
    turning, and a release once it has come to rest.

    Touch and speed come from the receiving threads, ticks from the timer thread; the fields are
    kept under one lock, and messages are delivered outside it. */
class JogTimer : public PeriodicTimer
{
public:
    /** deck 0 is deck A (touch 0x90, move 0xB0), deck 1 deck B (0x91, 0xB1). */
    JogTimer (int deck, TimerThread& timers, const std::atomic<KrelixCallbacks*>& callbacks);

    static constexpr std::uint8_t jogControl = 0x16;
    static constexpr std::uint8_t restingSpeed = 64;
    static constexpr int releaseTicks = 5;

    std::uint8_t touchStatus() const noexcept { return static_cast<std::uint8_t> (0x90 + deck); }
    std::uint8_t moveStatus() const noexcept { return static_cast<std::uint8_t> (0xB0 + deck); }

    /** The tablet's touch message value: 0x7F touches (and starts the ticks), anything else
        releases. Returns true when the message itself goes on to the host. */
    bool touch (std::uint8_t value);

    /** A move message's speed from the tablet; it is not delivered itself. */
    void setSpeed (std::uint8_t speed);

    /** Stops the ticks and forgets the wheel's state; true when the host saw a touch and has
        not had its release yet. */
    bool stop();

    void timerTick() override;

private:
    const int deck;
    TimerThread& timers;
    const std::atomic<KrelixCallbacks*>& callbacks;

    std::mutex mutex;
    std::uint8_t speed = restingSpeed;
    bool touched = false;
    bool releasePending = false;
    int countdown = releaseTicks;

    void reset();
    void deliver (const std::uint8_t* message);
};

} // namespace krelix
