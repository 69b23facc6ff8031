// The tablet link's readers: a TCP byte stream through the TCP receiving loop (three-byte
// messages, pings, the stop message, identity blocks of any length) over a socket pair, then
// datagrams through the UDP handling, and the identity block parser on the raw bytes.
//
// Input: one byte of flags (1: the tablet is accepted, 2: a host is set), two bytes of TCP
// stream length (little-endian), the stream, then datagrams as a length byte and that many
// bytes.
#include "FuzzTarget.h"

#include "LinkReader.h"

#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
class FuzzHandler final : public krelix::LinkHandler
{
public:
    bool accepted = false;
    bool host = false;

    bool isAccepted() override { return accepted; }
    void reply (const std::uint8_t* message) override { zindo::fuzz::keep (message[0] + message[2]); }

    void identityReceived (const krelix::TabletIdentity& identity) override
    {
        // The texts are always terminated within their storage.
        if (std::memchr (identity.name, 0, sizeof (identity.name)) == nullptr
            || std::memchr (identity.id, 0, sizeof (identity.id)) == nullptr)
            __builtin_trap();
    }

    void stopReceived() override {}
    bool jogTouched (int deck, std::uint8_t value) override { return deck >= 0 && value == 0x7F; }
    void jogMoved (int deck, std::uint8_t speed) override { zindo::fuzz::keep (deck + speed); }
    bool hasHost() override { return host; }

    void deliver (const std::uint8_t* message) override
    {
        if (! accepted)
            __builtin_trap();

        zindo::fuzz::keep (message[0] ^ message[1] ^ message[2]);
    }

    void requestDisconnection() override {}
};
} // namespace

ZINDO_FUZZ_TARGET
{
    if (size < 3)
        return 0;

    FuzzHandler handler;
    handler.accepted = (data[0] & 1) != 0;
    handler.host = (data[0] & 2) != 0;
    const std::size_t tcpSize = std::min<std::size_t> (size - 3, data[1] | (static_cast<std::size_t> (data[2]) << 8));
    const std::uint8_t* tcp = data + 3;

    krelix::TabletIdentity identity;
    zindo::fuzz::keep (krelix::parseIdentityBlock (tcp, tcpSize, identity));

    int pair[2];

    if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return 0;

    // The whole stream fits the socket's buffer; the end of it reads as a closed link.
    if (tcpSize > 0 && ::send (pair[1], tcp, tcpSize, MSG_NOSIGNAL) != static_cast<ssize_t> (tcpSize))
        __builtin_trap();

    ::shutdown (pair[1], SHUT_WR);
    std::atomic<bool> stop { false };
    krelix::readTcpLink (pair[0], handler, stop);
    ::close (pair[0]);
    ::close (pair[1]);

    int misses = 0;

    for (std::size_t at = 3 + tcpSize; at < size;)
    {
        const std::size_t length = std::min<std::size_t> (data[at], size - at - 1);

        if (! krelix::handleDatagram (data + at + 1, static_cast<long> (length), misses, handler))
            break;

        at += 1 + length;
    }

    return 0;
}
