#include "velqa/ui/player/JogMailbox.h"

#include <algorithm>
#include <thread>

namespace velqa
{

namespace
{
struct SpinGuard
{
    explicit SpinGuard (std::atomic_flag& f) : flag (f)
    {
        // The audio side holds the lock for one copy only.
        while (flag.test_and_set (std::memory_order_acquire))
            std::this_thread::yield();
    }

    ~SpinGuard() { flag.clear (std::memory_order_release); }

    std::atomic_flag& flag;
};
} // namespace

void JogMailbox::post (const JogEvent& event)
{
    const SpinGuard guard (lock);

    if (pending.mode == event.mode)
    {
        const double dt = std::max (1.0, event.timeStamp - lastTimeStamp);

        if (pending.move == event.move)
        {
            const double speed = weight == 0.0 ? (dt * event.speed + pending.speed) / (dt + 1.0)
                                                : (weight * pending.speed + dt * event.speed) / (weight + dt);
            pending = event;
            pending.speed = speed;
            weight += dt;
        }
        else
        {
            pending = event;
            weight = dt;
        }
    }
    else
    {
        if (event.mode == JogEvent::pitchBendMode && isPending)
            return;

        pending = event;
        weight = 0.0;
    }

    isPending = true;
    lastTimeStamp = event.timeStamp;
}

bool JogMailbox::pull (JogEvent& event) noexcept
{
    if (lock.test_and_set (std::memory_order_acquire))
        return false;

    const bool taken = isPending;

    if (taken)
    {
        event = pending;
        weight = 0.0;
        isPending = false;
    }

    lock.clear (std::memory_order_release);
    return taken;
}

bool JogMailbox::peek (JogEvent& event)
{
    const SpinGuard guard (lock);
    event = pending;
    return isPending;
}

//==============================================================================
int JogMailboxes::modeFor (int jogIndex, bool shouldPitchBend) noexcept
{
    static constexpr int modes[numMailboxes] { JogEvent::scratchMode, JogEvent::cdMode, JogEvent::comboMode,
                                               JogEvent::pitchBendMode };

    if (jogIndex < 0 || jogIndex >= numMailboxes)
        return JogEvent::comboMode;

    return shouldPitchBend ? JogEvent::pitchBendMode : modes[jogIndex];
}

void JogMailboxes::post (int jogIndex, const control::ControlValue::Scratch& value)
{
    if (jogIndex < 0 || jogIndex >= numMailboxes)
        return;

    JogEvent event;
    event.position = value.position;
    event.speed = value.speed;
    event.usePosition = value.usePosition;
    event.touch = value.touch;
    event.move = value.move;
    event.timeStamp = value.timeStamp;
    event.mode = modeFor (jogIndex, value.shouldPitchBend);
    boxes[static_cast<std::size_t> (jogIndex)].post (event);
}

bool JogMailboxes::pull (JogEvent& event) noexcept
{
    for (auto& box : boxes)
        if (box.pull (event))
            return true;

    return false;
}

} // namespace velqa
