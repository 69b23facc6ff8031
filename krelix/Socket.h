#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <netinet/in.h>
#include <string>

namespace krelix
{

/** One socket descriptor, closed when the last owner lets go. Threads that read a socket hold
    their own reference, so a descriptor is never closed (and its number reused) under a read. */
class Socket
{
public:
    explicit Socket (int descriptor) noexcept : fd (descriptor) {}
    ~Socket();

    Socket (const Socket&) = delete;
    Socket& operator= (const Socket&) = delete;

    int get() const noexcept { return fd; }

    /** Ends both directions: a thread waiting on the socket wakes, reads see the end. */
    void shutDown() noexcept;

    /** A listening TCP or bound UDP socket on the address and port; null on failure. */
    static std::shared_ptr<Socket> listenTcp (const std::string& address, int port);
    static std::shared_ptr<Socket> bindUdp (const std::string& address, int port);

private:
    const int fd;
};

enum class WaitResult
{
    ready,
    timedOut,
    stopped
};

/** Waits until the descriptor is readable (or writable), the time is over or the flag is set;
    the flag is looked at every few tens of milliseconds. A hung-up or failed socket counts as
    ready, so that the next read or write reports it. */
WaitResult waitReadable (int fd, std::chrono::milliseconds timeout, const std::atomic<bool>* stop);
WaitResult waitWritable (int fd, std::chrono::milliseconds timeout, const std::atomic<bool>* stop);

/** Writes all bytes, waiting up to `timeout` in all for room; never raises SIGPIPE. The count
    written, or -1 on an error, a time-out or the flag. */
int sendAll (int fd, const std::uint8_t* data, std::size_t size, std::chrono::milliseconds timeout,
             const std::atomic<bool>* stop);

/** Sockets need no per-process set-up on this system, so there is nothing to restart: reports
    success. */
bool restartWinsock() noexcept;

/** Reads exactly `size` bytes within the time; false when the peer ended, failed or was too
    slow. Never reads more than `size`. */
bool readExactly (int fd, std::uint8_t* data, std::size_t size, std::chrono::milliseconds timeout,
                  const std::atomic<bool>* stop);

} // namespace krelix
