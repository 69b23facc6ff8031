#pragma once

#include "LibraryThread.h"
#include "LinkReader.h"
#include "Socket.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace krelix
{

/** The TCP endpoint (port 9014): listens for one tablet, runs the TCP receiving thread on the
    connection, and sends on it. Every send is written whole under one lock, so that messages
    and frames from several threads never interleave on the stream. */
class TcpConnection
{
public:
    TcpConnection() = default;
    ~TcpConnection();

    TcpConnection (const TcpConnection&) = delete;
    TcpConnection& operator= (const TcpConnection&) = delete;

    /** Listens until one peer connects (or close() is called), then closes the listener so no
        second peer gets in, and starts the receiving thread. Connection thread only. The peer's
        IPv4 address (network order) when connected; cancelled when close() ended the wait. */
    /** Called before the connection thread starts: a close() from then on cancels its open(). */
    void prepareOpen();

    enum class OpenResult
    {
        connected,
        failed,
        cancelled
    };
    OpenResult open (LinkHandler& handler, std::uint32_t& peerAddress);

    /** Bytes written, or -1: no connection, closing, an error, or no room within the send
        time-out. Any thread. */
    int send (const std::uint8_t* data, std::size_t size);
    int sendStopNotice();

    /** Ends the link: sends fail from now on, the receiving thread is asked to end (not
        waited for), the connection is shut, and an open() still listening gives up. */
    void close();
    /** Drops the connection only (the tablet stopped); the receiving thread may call it. */
    void closeConnection();
    /** close(), then waits for the receiving thread. Not on the receiving thread. */
    void shutDown();

    bool isClosing() const noexcept { return closing.load(); }
    bool isConnected();

private:
    std::mutex mutex;
    std::shared_ptr<Socket> connection;
    std::unique_ptr<LibraryThread> thread;
    std::atomic<bool> threadStop { false };
    std::atomic<bool> closing { false };
    std::atomic<bool> cancelOpen { false };
    std::mutex sendMutex;

    void stopThread();
};

/** The UDP endpoint (port 9010): one datagram socket and its receiving thread, which takes
    datagrams from the accepted tablet's address only. */
class UdpConnection
{
public:
    UdpConnection() = default;
    ~UdpConnection();

    UdpConnection (const UdpConnection&) = delete;
    UdpConnection& operator= (const UdpConnection&) = delete;

    /** Binds the socket (after the last one is gone) and starts the receiving thread. */
    bool open (LinkHandler& handler, std::uint32_t tabletAddress);
    /** Asks the receiving thread to end and lets go of the socket. */
    void close();
    /** close(), then waits for the receiving thread. */
    void shutDown();

private:
    std::mutex mutex;
    std::shared_ptr<Socket> socket;
    std::unique_ptr<LibraryThread> thread;
    std::atomic<bool> threadStop { false };

    void stopThread();
};

} // namespace krelix
