#pragma once

// A tablet for the tablet-remote library's tests and benchmark: a TCP and a UDP socket on the
// loopback address, with bounded waits only.

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace krelix::test
{

using Bytes = std::vector<std::uint8_t>;

/** The identity block a tablet sends after 01 00 FF. */
inline Bytes identityBlock (const std::string& name, const std::string& id, std::int8_t type)
{
    Bytes block;
    block.push_back (static_cast<std::uint8_t> (name.size()));
    block.insert (block.end(), name.begin(), name.end());
    block.push_back (0);
    block.insert (block.end(), id.begin(), id.end());
    block.push_back (0);
    block.push_back (static_cast<std::uint8_t> (type));
    return block;
}

/** The identity header 01 00 FF followed by a block. */
inline Bytes identityMessage (const Bytes& block)
{
    Bytes bytes;
    bytes.reserve (3 + block.size());
    bytes.push_back (0x01);
    bytes.push_back (0x00);
    bytes.push_back (0xFF);
    bytes.insert (bytes.end(), block.begin(), block.end());
    return bytes;
}

inline const std::string tabletId = "0123456789abcdef0123456789abcdef01234567";

class FakeTablet
{
public:
    explicit FakeTablet (const char* tcpAddress = "127.0.0.1", const char* udpSource = "127.0.0.1")
        : udpSourceAddress (udpSource), address (tcpAddress)
    {
    }

    ~FakeTablet()
    {
        closeTcp();

        if (udp >= 0)
            ::close (udp);
    }

    FakeTablet (const FakeTablet&) = delete;
    FakeTablet& operator= (const FakeTablet&) = delete;

    /** Connects to port 9014, trying again for up to `timeout` while nothing listens yet. */
    bool connect (std::chrono::milliseconds timeout = std::chrono::milliseconds (3000))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;

        while (std::chrono::steady_clock::now() < end)
        {
            if (connectOnce())
                return true;

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        return false;
    }

    bool connectOnce()
    {
        closeTcp();
        tcp = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt (tcp, IPPROTO_TCP, TCP_NODELAY, &on, sizeof (on));
        const auto where = makeAddress (address, 9014);

        if (::connect (tcp, reinterpret_cast<const sockaddr*> (&where), sizeof (where)) == 0)
            return true;

        closeTcp();
        return false;
    }

    void closeTcp()
    {
        if (tcp >= 0)
            ::close (tcp);

        tcp = -1;
    }

    /** Stops reading while the socket stays open: the library's sends then fill its buffer. */
    void shrinkReceiveBuffer()
    {
        const int size = 4096;
        ::setsockopt (tcp, SOL_SOCKET, SO_RCVBUF, &size, sizeof (size));
    }

    bool send (const Bytes& bytes) const
    {
        return ::send (tcp, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t> (bytes.size());
    }

    bool handshake (const std::string& name = "iPad-1", std::int8_t type = 1) const
    {
        return send (identityMessage (identityBlock (name, tabletId, type)));
    }

    /** Reads exactly `count` bytes within the time; fewer when the time ran out or the
        library closed. */
    Bytes read (std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds (20)) const
    {
        Bytes bytes;
        const auto end = std::chrono::steady_clock::now() + timeout;

        while (bytes.size() < count)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (end - std::chrono::steady_clock::now());

            if (left.count() <= 0)
                break;

            pollfd entry { tcp, POLLIN, 0 };

            if (::poll (&entry, 1, static_cast<int> (left.count())) <= 0)
                break;

            std::uint8_t buffer[4096];
            const auto n = ::recv (tcp, buffer, std::min (sizeof (buffer), count - bytes.size()), 0);

            if (n <= 0)
                break;

            bytes.insert (bytes.end(), buffer, buffer + n);
        }

        return bytes;
    }

    /** True when the library closed the connection (end of stream) within the time. */
    bool closedByLibrary (std::chrono::milliseconds timeout = std::chrono::seconds (20)) const
    {
        const auto end = std::chrono::steady_clock::now() + timeout;

        while (std::chrono::steady_clock::now() < end)
        {
            pollfd entry { tcp, POLLIN, 0 };

            if (::poll (&entry, 1, 50) > 0)
            {
                std::uint8_t buffer[256];
                const auto n = ::recv (tcp, buffer, sizeof (buffer), 0);

                if (n <= 0)
                    return true;
            }
        }

        return false;
    }

    bool sendUdp (const Bytes& bytes)
    {
        if (udp < 0)
        {
            udp = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            const auto source = makeAddress (udpSourceAddress, 0);
            ::bind (udp, reinterpret_cast<const sockaddr*> (&source), sizeof (source));
        }

        const auto where = makeAddress (address, 9010);
        return ::sendto (udp, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*> (&where), sizeof (where))
            == static_cast<ssize_t> (bytes.size());
    }

    int tcpSocket() const noexcept { return tcp; }

private:
    std::string udpSourceAddress;
    std::string address;
    int tcp = -1;
    int udp = -1;

    static sockaddr_in makeAddress (const std::string& text, int port)
    {
        sockaddr_in where {};
        where.sin_family = AF_INET;
        where.sin_port = htons (static_cast<std::uint16_t> (port));
        ::inet_pton (AF_INET, text.c_str(), &where.sin_addr);
        return where;
    }
};

} // namespace krelix::test
