#include "velqa/krelix/HttpServer.h"

#include "core/OutsideText.h"

namespace velqa
{

HttpServer::HttpServer (const juce::String& name) : juce::Thread (name), threadName (name) {}

HttpServer::~HttpServer()
{
    stop();
}

void HttpServer::setAllowedPeer (const juce::String& address)
{
    const juce::ScopedLock sl (peerLock);
    allowedPeer = address;
}

bool HttpServer::start()
{
    if (isRunning())
        stop();

    socket = std::make_unique<juce::StreamingSocket>();

    if (! socket->createListener (port, bindAddress))
    {
        socket.reset();
        running = false;
        return false;
    }

    running = true;
    startThread();
    return true;
}

void HttpServer::stop()
{
    signalThreadShouldExit();

    if (socket != nullptr)
        socket->close();

    stopThread (stopTimeoutMs);
    running = false;
    socket.reset();
}

void HttpServer::run()
{
    // Named here: the thread's name is the server's, set after construction.
    juce::Thread::setCurrentThreadName (threadName);

    while (! threadShouldExit())
    {
        if (socket == nullptr || socket->waitUntilReady (true, 100) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> connection (socket->waitForNextConnection());

        if (connection == nullptr || threadShouldExit())
            continue;

        juce::String peer;
        {
            const juce::ScopedLock sl (peerLock);
            peer = allowedPeer;
        }

        // Only the tablet that connected may browse the collection and queue loads.
        if (peer.isEmpty() || connection->getHostName() != peer)
        {
            ++refused;
            connection->close();
            continue;
        }

        serve (*connection);
        connection->close();
    }
}

void HttpServer::serve (juce::StreamingSocket& connection)
{
    juce::MemoryBlock request;
    char buffer[1024];
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (requestTimeoutMs);

    while (request.getSize() < static_cast<size_t> (maximumRequestBytes) && juce::Time::getMillisecondCounter() < end
           && ! threadShouldExit())
    {
        if (connection.waitUntilReady (true, 50) != 1)
            continue;

        const int read = connection.read (buffer, static_cast<int> (sizeof (buffer)), false);

        if (read <= 0)
            break;

        request.append (buffer, static_cast<size_t> (read));

        if (request.toString().contains ("\r\n\r\n"))
            break;
    }

    // Bytes from the network become text only through strict UTF-8; anything else is refused.
    const auto text = core::strictUtf8Text (request.getData(), request.getSize());
    const auto answer = text ? respond (*text)
                             : juce::String ("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    const auto utf8 = answer.toUTF8();
    connection.write (utf8.getAddress(), static_cast<int> (utf8.sizeInBytes() - 1));
}

juce::String HttpServer::respond (const juce::String&)
{
    return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

} // namespace velqa
