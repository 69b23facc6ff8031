#pragma once

#include "pipes/Input.h"
#include "pipes/RestartableWait.h"

namespace pipes
{

/** The waiting rule of a delayed port: a change passes on a fixed time after the last one of a
    burst (each change restarts the wait). */
struct DelayFromLast
{
};

/** An input of family P that passes its source's changes on only after a delay: a change of
    the source brings the source up to date and restarts the wait; when the wait is over the port
    marks itself changed (unless it is already) and tells its listeners, who read the new value
    from the source. The clock may be replaced (tests give a manual one; pollDelay then checks it).
    Message thread only. */
template <class P, class Policy = DelayFromLast>
class Delayed : public Input<P>
{
public:
    using Clock = RestartableWait::Clock;

    explicit Delayed (int delayInMs) : delayMs (delayInMs) {}

    int getDelay() const noexcept { return delayMs; }

    /** Milliseconds of a clock; the system's high-resolution counter by default. */
    void setClock (Clock newClock) { wait.setClock (std::move (newClock)); }

    void portChanged (ConnectionPortBase* source) override
    {
        if (source != nullptr)
            source->update();

        wait.restart (delayMs);
    }

    bool isWaiting() const noexcept { return wait.isWaiting(); }

    /** Passes the change on when the wait is over; answers whether it did. */
    bool pollDelay() { return wait.poll(); }

private:
    int delayMs;
    RestartableWait wait { [this] {
        if (! this->isDirty())
            this->invalidate();
    } };
};

} // namespace pipes
