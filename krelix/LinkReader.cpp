#include "LinkReader.h"

#include "Config.h"
#include "Socket.h"
#include "Trace.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace krelix
{

namespace
{
constexpr std::uint8_t pingTcp = 0xFB;
constexpr std::uint8_t pingUdp = 0xFA;

bool isMessage (const std::uint8_t* m, std::uint8_t a, std::uint8_t b, std::uint8_t c) noexcept
{
    return m[0] == a && m[1] == b && m[2] == c;
}

/** Copies at most `limit` bytes up to the first zero and terminates the copy. */
void copyText (char* target, const std::uint8_t* source, std::size_t limit) noexcept
{
    std::size_t length = 0;

    while (length < limit && source[length] != 0)
    {
        target[length] = static_cast<char> (source[length]);
        ++length;
    }

    target[length] = 0;
}
} // namespace

std::size_t identityBlockSize (std::uint8_t lengthByte) noexcept
{
    const int length = static_cast<std::int8_t> (lengthByte);

    if (length < 1 || length > TabletIdentity::maxNameBytes)
        return 0;

    return static_cast<std::size_t> (length) + 44;
}

bool parseIdentityBlock (const std::uint8_t* block, std::size_t size, TabletIdentity& identity) noexcept
{
    if (size == 0)
        return false;

    const auto expected = identityBlockSize (block[0]);

    if (expected == 0 || size < expected)
        return false;

    const std::size_t length = block[0];
    copyText (identity.name, block + 1, length);
    copyText (identity.id, block + 2 + length, TabletIdentity::idBytes);
    identity.type = static_cast<std::int8_t> (block[43 + length]);
    return true;
}

void readTcpLink (int fd, LinkHandler& handler, const std::atomic<bool>& stop)
{
    int misses = 0;

    while (! stop.load())
    {
        // An idle tablet is not a miss: only a read that returns too little counts.
        if (waitReadable (fd, Config::threadStopTimeout, &stop) != WaitResult::ready)
            continue;

        std::uint8_t message[3] = {};
        auto n = ::recv (fd, message, sizeof (message), MSG_DONTWAIT);

        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;

        if (n <= 0)
            n = -1;

        if (n != 3)
            trace ("msg length received from udp : %d", static_cast<int> (n));

        if (n < 3)
        {
            if (stop.load())
                return;

            if (++misses >= Config::maxMisses)
            {
                handler.requestDisconnection();
                return;
            }

            continue;
        }

        if (message[0] == pingTcp)
        {
            const std::uint8_t answer[3] = { pingTcp, pingTcp, pingTcp };
            handler.reply (answer);
            continue;
        }

        if (isMessage (message, 0xFF, 0xFF, 0xFF))
        {
            handler.stopReceived();
            return;
        }

        misses = 0;

        if (isMessage (message, 0x01, 0x00, 0xFF))
        {
            // The block is read to its own length only, never past it, and must come whole
            // within a second.
            std::uint8_t block[TabletIdentity::maxNameBytes + 44];
            TabletIdentity identity;

            if (! readExactly (fd, block, 1, Config::identityReadTimeout, &stop)
                || identityBlockSize (block[0]) == 0
                || ! readExactly (fd, block + 1, identityBlockSize (block[0]) - 1, Config::identityReadTimeout, &stop)
                || ! parseIdentityBlock (block, identityBlockSize (block[0]), identity))
            {
                if (stop.load())
                    return;

                trace ("invalid identity block, disconnecting\n");
                handler.requestDisconnection();
                return;
            }

            trace ("iPad name : %s length %d\n", identity.name, static_cast<int> (std::strlen (identity.name)));
            trace ("iPad UDID : %s length %d\n", identity.id, static_cast<int> (std::strlen (identity.id)));
            trace ("Device type : %d\n", identity.type);
            handler.identityReceived (identity);
            continue;
        }

        if (! handler.isAccepted())
            continue;

        if ((message[0] == 0x90 || message[0] == 0x91) && message[1] == 0x16)
        {
            if (! handler.jogTouched (message[0] - 0x90, message[2]))
                continue;
        }

        handler.deliver (message);
    }
}

bool handleDatagram (const std::uint8_t* message, long n, int& misses, LinkHandler& handler)
{
    // Nothing counts before the host accepted the tablet.
    if (! handler.isAccepted())
        return true;

    if (n != 3)
        trace ("msg length received from udp : %d", static_cast<int> (n));

    if (n < 3)
        return ++misses < Config::maxMisses;

    if (message[0] == pingUdp)
    {
        const std::uint8_t answer[3] = { pingUdp, pingUdp, pingUdp };
        handler.reply (answer);
        return true;
    }

    misses = 0;

    if (! handler.hasHost())
        return true;

    if ((message[0] == 0xB0 || message[0] == 0xB1) && message[1] == 0x16)
        handler.jogMoved (message[0] - 0xB0, message[2]);
    else
        handler.deliver (message);

    return true;
}

void readUdpLink (int fd, std::uint32_t tabletAddress, LinkHandler& handler, const std::atomic<bool>& stop)
{
    int misses = 0;

    while (! stop.load())
    {
        if (waitReadable (fd, Config::threadStopTimeout, &stop) != WaitResult::ready)
            continue;

        std::uint8_t message[3] = {};
        sockaddr_in from {};
        socklen_t fromSize = sizeof (from);
        const auto n = ::recvfrom (fd, message, sizeof (message), MSG_DONTWAIT, reinterpret_cast<sockaddr*> (&from), &fromSize);

        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;

        // Anyone on the network can send datagrams: only the tablet's count.
        if (n >= 0 && (from.sin_family != AF_INET || from.sin_addr.s_addr != tabletAddress))
            continue;

        if (! handleDatagram (message, n < 0 ? -1 : n, misses, handler))
        {
            if (! stop.load())
                handler.requestDisconnection();

            return;
        }
    }
}

} // namespace krelix
