#pragma once

// The library's ports are fixed (9014, 9010), and test runs of other checkouts or builds on the
// same machine use them too: a CTest resource lock only orders the tests of one run. A test
// holds this machine-wide lock while it uses the ports: an abstract Unix socket name, which
// only one process can bind, which leaves no file behind and which the kernel frees when the
// process ends, however it ends.

#include <chrono>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace krelix::test
{

class PortLock
{
public:
    /** Waits until the lock is free, for up to `timeout`. */
    explicit PortLock (std::chrono::milliseconds timeout = std::chrono::milliseconds (120000))
    {
        const char name[] = "zindo-krelix-test-ports";
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // sun_path[0] stays 0: the abstract namespace.
        std::memcpy (address.sun_path + 1, name, sizeof (name) - 1);
        const auto size = static_cast<socklen_t> (offsetof (sockaddr_un, sun_path) + 1 + sizeof (name) - 1);
        const auto end = std::chrono::steady_clock::now() + timeout;

        while (std::chrono::steady_clock::now() < end)
        {
            fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

            if (fd >= 0 && ::bind (fd, reinterpret_cast<const sockaddr*> (&address), size) == 0)
                return;

            if (fd >= 0)
                ::close (fd);

            fd = -1;
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    }

    ~PortLock()
    {
        if (fd >= 0)
            ::close (fd);
    }

    PortLock (const PortLock&) = delete;
    PortLock& operator= (const PortLock&) = delete;

    bool isHeld() const noexcept { return fd >= 0; }

private:
    int fd = -1;
};

} // namespace krelix::test
