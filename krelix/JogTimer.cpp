#include "JogTimer.h"

#include "Config.h"
#include "KrelixCallbacks.h"
#include "Trace.h"

#include <algorithm>

namespace krelix
{

JogTimer::JogTimer (int deckIndex, TimerThread& timerThread, const std::atomic<KrelixCallbacks*>& hostCallbacks)
    : deck (deckIndex), timers (timerThread), callbacks (hostCallbacks)
{
    timers.add (*this);
}

void JogTimer::reset()
{
    speed = restingSpeed;
    countdown = releaseTicks;
}

bool JogTimer::touch (std::uint8_t value)
{
    const std::lock_guard lock (mutex);
    touched = value == 0x7F;
    releasePending = ! touched;

    if (! touched)
        return false;

    reset();
    timers.start (*this, Config::jogPeriod);
    trace ("JOG TIMER STARTED\n");
    return true;
}

void JogTimer::setSpeed (std::uint8_t newSpeed)
{
    const std::lock_guard lock (mutex);
    speed = newSpeed;
    countdown = releaseTicks;
}

bool JogTimer::stop()
{
    const std::lock_guard lock (mutex);
    const bool releaseOwed = touched || (releasePending && timers.isRunning (*this));
    timers.stop (*this);
    touched = false;
    releasePending = false;
    reset();
    return releaseOwed;
}

void JogTimer::timerTick()
{
    std::uint8_t messages[2][3];
    int count = 0;
    const std::uint8_t release[3] = { touchStatus(), jogControl, 0 };

    {
        // The decision to stop is taken under the lock that a touch takes to start, so a touch
        // that lands during a tick is never left without ticks.
        const std::lock_guard lock (mutex);

        if (! timers.isRunning (*this))
            return;

        messages[count][0] = moveStatus();
        messages[count][1] = jogControl;
        messages[count][2] = speed;
        ++count;

        if (! touched)
        {
            bool released = false;

            if (releasePending && speed != restingSpeed)
            {
                std::copy (release, release + 3, messages[count++]);
                releasePending = false;
                released = true;
            }

            if (--countdown <= 0 && speed == restingSpeed)
            {
                timers.stop (*this);

                if (releasePending && ! released)
                    std::copy (release, release + 3, messages[count++]);
            }
        }
    }

    for (int i = 0; i < count; ++i)
    {
        if (messages[i][0] == touchStatus())
            trace ("\ntouch up\n");

        deliver (messages[i]);
    }
}

void JogTimer::deliver (const std::uint8_t* message)
{
    if (auto* host = callbacks.load())
        host->messageReceived (message, 3);
}

} // namespace krelix
