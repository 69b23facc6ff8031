#include "Endpoints.h"

#include "Config.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace krelix
{

namespace
{
/** Ends an endpoint's receiving thread and waits for it. The stop flag is raised before the
    socket is shut, so that the thread takes the shut socket's empty reads for the end and not
    for misses. */
void stopReceiving (std::mutex& mutex, std::unique_ptr<LibraryThread>& thread, std::shared_ptr<Socket>& socket,
                    std::atomic<bool>& stop)
{
    std::unique_ptr<LibraryThread> old;
    {
        const std::lock_guard lock (mutex);
        old = std::move (thread);

        if (old != nullptr)
            stop = true;

        if (socket != nullptr)
            socket->shutDown();

        socket.reset();
    }

    if (old != nullptr)
        old->join (Config::threadStopTimeout);
}
} // namespace

TcpConnection::~TcpConnection() { shutDown(); }

void TcpConnection::prepareOpen() { cancelOpen = false; }

TcpConnection::OpenResult TcpConnection::open (LinkHandler& handler, std::uint32_t& peerAddress)
{
    stopThread();

    auto listener = Socket::listenTcp (Config::listenAddress(), Config::tcpPort);

    if (listener == nullptr)
        return OpenResult::failed;

    int accepted = -1;
    sockaddr_in peer {};

    while (accepted < 0 && ! cancelOpen.load())
    {
        if (waitReadable (listener->get(), Config::threadStopTimeout, &cancelOpen) != WaitResult::ready)
            continue;

        socklen_t peerSize = sizeof (peer);
        accepted = ::accept4 (listener->get(), reinterpret_cast<sockaddr*> (&peer), &peerSize, SOCK_CLOEXEC);
    }

    // One tablet per opening: nobody else can connect from here on.
    listener.reset();

    if (accepted < 0)
        return cancelOpen.load() ? OpenResult::cancelled : OpenResult::failed;

    auto socket = std::make_shared<Socket> (accepted);

    if (cancelOpen.load())
        return OpenResult::cancelled;

    if (peer.sin_family != AF_INET)
        return OpenResult::failed;

    const int on = 1;
    ::setsockopt (socket->get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof (on));
    peerAddress = peer.sin_addr.s_addr;

    handler.connectionAccepted();
    const std::lock_guard lock (mutex);

    // Looked at again under the lock that close() takes, so that a close cannot fall between.
    if (cancelOpen.load())
        return OpenResult::cancelled;

    connection = socket;
    closing = false;
    threadStop = false;
    thread = std::make_unique<LibraryThread> ("Tcp Receiving Thread %s", "kRELIX tcp", [this, socket, &handler]
    {
        readTcpLink (socket->get(), handler, threadStop);
    });
    return OpenResult::connected;
}

bool TcpConnection::isConnected()
{
    const std::lock_guard lock (mutex);
    return connection != nullptr;
}

int TcpConnection::send (const std::uint8_t* data, std::size_t size)
{
    std::shared_ptr<Socket> socket;
    {
        const std::lock_guard lock (mutex);
        socket = connection;
    }

    if (socket == nullptr || closing.load() || data == nullptr)
        return -1;

    const std::lock_guard lock (sendMutex);
    return sendAll (socket->get(), data, size, Config::sendTimeout(), &closing);
}

int TcpConnection::sendStopNotice()
{
    const std::uint8_t notice[3] = { 0xFF, 0xEE, 0xDD };
    return send (notice, sizeof (notice));
}

void TcpConnection::close()
{
    const std::lock_guard lock (mutex);
    closing = true;
    threadStop = true;
    cancelOpen = true;

    if (connection != nullptr)
    {
        connection->shutDown();
        connection.reset();
    }
}

void TcpConnection::closeConnection()
{
    const std::lock_guard lock (mutex);

    if (connection != nullptr)
    {
        connection->shutDown();
        connection.reset();
    }
}

void TcpConnection::stopThread() { stopReceiving (mutex, thread, connection, threadStop); }

void TcpConnection::shutDown()
{
    close();
    stopThread();
}

UdpConnection::~UdpConnection() { shutDown(); }

bool UdpConnection::open (LinkHandler& handler, std::uint32_t tabletAddress)
{
    // The last socket must be closed before the port can be bound again.
    stopThread();

    auto bound = Socket::bindUdp (Config::listenAddress(), Config::udpPort);

    if (bound == nullptr)
        return false;

    const std::lock_guard lock (mutex);
    socket = bound;
    threadStop = false;
    thread = std::make_unique<LibraryThread> ("Udp Receiving Thread", "kRELIX udp", [this, bound, tabletAddress, &handler]
    {
        readUdpLink (bound->get(), tabletAddress, handler, threadStop);
    });
    return true;
}

void UdpConnection::close()
{
    threadStop = true;
    const std::lock_guard lock (mutex);

    if (socket != nullptr)
        socket->shutDown();

    socket.reset();
}

void UdpConnection::stopThread() { stopReceiving (mutex, thread, socket, threadStop); }

void UdpConnection::shutDown()
{
    close();
    stopThread();
}

} // namespace krelix
