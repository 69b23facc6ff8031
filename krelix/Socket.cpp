#include "Socket.h"

#include "Config.h"
#include "Trace.h"

#include <arpa/inet.h>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace krelix
{

Socket::~Socket()
{
    if (fd >= 0)
        ::close (fd);
}

void Socket::shutDown() noexcept
{
    if (fd >= 0)
        ::shutdown (fd, SHUT_RDWR);
}

namespace
{
bool makeAddress (const std::string& address, int port, sockaddr_in& out)
{
    out = {};
    out.sin_family = AF_INET;
    out.sin_port = htons (static_cast<std::uint16_t> (port));
    return ::inet_pton (AF_INET, address.c_str(), &out.sin_addr) == 1;
}

std::shared_ptr<Socket> boundSocket (int type, const std::string& address, int port)
{
    sockaddr_in where;

    if (! makeAddress (address, port, where))
        return nullptr;

    auto socket = std::make_shared<Socket> (::socket (AF_INET, type | SOCK_CLOEXEC, 0));

    if (socket->get() < 0)
        return nullptr;

    // A listener opened again while the last connection on its port is still in TIME_WAIT.
    if (type == SOCK_STREAM)
    {
        const int on = 1;
        ::setsockopt (socket->get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof (on));
    }

    if (::bind (socket->get(), reinterpret_cast<const sockaddr*> (&where), sizeof (where)) != 0)
        return nullptr;

    if (type == SOCK_STREAM && ::listen (socket->get(), 1) != 0)
        return nullptr;

    return socket;
}

WaitResult waitFor (int fd, short events, std::chrono::milliseconds timeout, const std::atomic<bool>* stop)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;

    for (;;)
    {
        if (stop != nullptr && stop->load())
            return WaitResult::stopped;

        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now());

        if (left.count() <= 0)
            return WaitResult::timedOut;

        pollfd entry { fd, events, 0 };
        const auto slice = stop != nullptr ? std::min (left, Config::pollSlice) : left;
        const int result = ::poll (&entry, 1, static_cast<int> (slice.count()));

        if (result > 0)
            return WaitResult::ready;

        if (result < 0 && errno != EINTR)
            return WaitResult::ready;
    }
}
} // namespace

std::shared_ptr<Socket> Socket::listenTcp (const std::string& address, int port)
{
    return boundSocket (SOCK_STREAM, address, port);
}

std::shared_ptr<Socket> Socket::bindUdp (const std::string& address, int port)
{
    return boundSocket (SOCK_DGRAM, address, port);
}

WaitResult waitReadable (int fd, std::chrono::milliseconds timeout, const std::atomic<bool>* stop)
{
    return waitFor (fd, POLLIN, timeout, stop);
}

WaitResult waitWritable (int fd, std::chrono::milliseconds timeout, const std::atomic<bool>* stop)
{
    return waitFor (fd, POLLOUT, timeout, stop);
}

int sendAll (int fd, const std::uint8_t* data, std::size_t size, std::chrono::milliseconds timeout,
             const std::atomic<bool>* stop)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    std::size_t written = 0;

    while (written < size)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now());

        if (waitWritable (fd, std::max (left, std::chrono::milliseconds (0)), stop) != WaitResult::ready)
            return -1;

        const auto result = ::send (fd, data + written, size - written, MSG_NOSIGNAL | MSG_DONTWAIT);

        if (result < 0)
        {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;

            return -1;
        }

        written += static_cast<std::size_t> (result);
    }

    return static_cast<int> (written);
}

bool restartWinsock() noexcept
{
    trace ("The Winsock 2.2 dll was found okay\n");
    return true;
}

bool readExactly (int fd, std::uint8_t* data, std::size_t size, std::chrono::milliseconds timeout,
                  const std::atomic<bool>* stop)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    std::size_t got = 0;

    while (got < size)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now());

        if (left.count() <= 0 || waitReadable (fd, left, stop) != WaitResult::ready)
            return false;

        const auto result = ::recv (fd, data + got, size - got, MSG_DONTWAIT);

        if (result == 0)
            return false;

        if (result < 0)
        {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;

            return false;
        }

        got += static_cast<std::size_t> (result);
    }

    return true;
}

} // namespace krelix
