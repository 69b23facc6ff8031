#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace krelix
{

/** The tablet's identity, as it sent it: kept as bytes, bounded and zero-terminated, cut at an
    embedded zero. The host decodes the texts. */
struct TabletIdentity
{
    static constexpr int maxNameBytes = 84;
    static constexpr int idBytes = 40;

    char name[maxNameBytes + 1] {};
    char id[idBytes + 1] {};
    int type = -1;
};

/** Reads an identity block: L (1 to 84), L name bytes, 0, 40 identifier bytes, 0, the type
    (signed). `block` holds the L + 44 bytes. */
bool parseIdentityBlock (const std::uint8_t* block, std::size_t size, TabletIdentity& identity) noexcept;

/** The bytes an identity block of the given first byte has in all; 0 when the length byte is
    not one a block may carry. */
std::size_t identityBlockSize (std::uint8_t lengthByte) noexcept;

/** What the receiving threads do with what they read. The reader threads call it; the library
    and the fuzz target implement it. */
class LinkHandler
{
public:
    virtual ~LinkHandler() = default;

    /** A new peer connected; its receiving thread starts right after. */
    virtual void connectionAccepted() {}
    /** True once the host accepted the tablet: before that nothing reaches the host. */
    virtual bool isAccepted() = 0;
    /** Sends a reply on TCP (pings). */
    virtual void reply (const std::uint8_t* message) = 0;
    virtual void identityReceived (const TabletIdentity& identity) = 0;
    /** The tablet sent FF FF FF. */
    virtual void stopReceived() = 0;
    /** A jog touch (deck 0 or 1); true when the message goes on to the host as well. */
    virtual bool jogTouched (int deck, std::uint8_t value) = 0;
    /** A jog move from UDP (deck 0 or 1). */
    virtual void jogMoved (int deck, std::uint8_t speed) = 0;
    /** Whether UDP messages are taken at all (not without callbacks). */
    virtual bool hasHost() = 0;
    virtual void deliver (const std::uint8_t* message) = 0;
    /** Too many short reads, or a broken identity block. */
    virtual void requestDisconnection() = 0;
};

/** The TCP receiving loop on one connected socket: one three-byte message per read; a read of
    fewer bytes is a miss, and 30 misses in a row end the link. Returns when the stop flag is
    set, the tablet stopped, or the link ended. */
void readTcpLink (int fd, LinkHandler& handler, const std::atomic<bool>& stop);

/** The UDP receiving loop: takes datagrams only from `tabletAddress` (IPv4, network order)
    and only while the tablet is accepted; others are dropped without counting. */
void readUdpLink (int fd, std::uint32_t tabletAddress, LinkHandler& handler, const std::atomic<bool>& stop);

/** One datagram's handling, after its sender was checked (dropped while the tablet is not
    accepted); returns false when 30 short ones in a row end the link. */
bool handleDatagram (const std::uint8_t* data, long size, int& misses, LinkHandler& handler);

} // namespace krelix
