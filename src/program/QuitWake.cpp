#include "program/QuitWake.h"

#include <juce_events/juce_events.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace program
{

namespace
{
// Enough for any nesting the quit can happen in; each costs one pass of the loop.
constexpr int wakesAtMost = 64;

struct QuitWaker
{
    int fd = -1;
    int wakesLeft = 0;

    void wake()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (fd, &one, sizeof (one));
    }
};
} // namespace

void wakeMessageLoopUntilItQuits()
{
    // One per process: the loop quits once. Kept to the end, as the run loop may still hold
    // the callback while it ends.
    static QuitWaker waker;

    if (waker.fd < 0)
    {
        waker.fd = ::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);

        if (waker.fd < 0)
            return;

        juce::LinuxEventLoop::registerFdCallback (waker.fd, [] (int fd) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read (fd, &count, sizeof (count));

            if (waker.wakesLeft > 0)
            {
                --waker.wakesLeft;
                waker.wake();
            }
        });
    }

    waker.wakesLeft = wakesAtMost;
    waker.wake();
}

} // namespace program
