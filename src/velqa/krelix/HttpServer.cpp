#include "velqa/krelix/HttpServer.h"

#include "core/OutsideText.h"

#include <algorithm>

namespace velqa
{

bool HttpRequestReader::append (const void* data, std::size_t size)
{
    if (complete || data == nullptr)
        return complete;

    const auto taken = std::min (size, limit - bytes.getSize());
    // The blank line may begin in bytes already kept.
    const auto searchFrom = bytes.getSize() < 3 ? 0 : bytes.getSize() - 3;
    bytes.append (data, taken);

    static constexpr char blankLine[] = "\r\n\r\n";
    const auto* begin = static_cast<const char*> (bytes.getData());
    const auto* end = begin + bytes.getSize();
    complete = std::search (begin + searchFrom, end, blankLine, blankLine + 4) != end || bytes.getSize() >= limit;
    return complete;
}

std::optional<juce::String> HttpRequestReader::getText() const
{
    return core::strictUtf8Text (bytes.getData(), bytes.getSize());
}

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
    HttpRequestReader request (static_cast<std::size_t> (maximumRequestBytes));
    char buffer[1024];
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (requestTimeoutMs);

    while (! request.isComplete() && juce::Time::getMillisecondCounter() < end && ! threadShouldExit())
    {
        if (connection.waitUntilReady (true, 50) != 1)
            continue;

        const int read = connection.read (buffer, static_cast<int> (sizeof (buffer)), false);

        if (read <= 0)
            break;

        request.append (buffer, static_cast<std::size_t> (read));
    }

    // The answer is held while its bytes are written: its UTF-8 pointer lives only as long.
    const auto response = answer (request);
    const auto utf8 = response.toUTF8();
    connection.write (utf8.getAddress(), static_cast<int> (utf8.sizeInBytes() - 1));
}

juce::String HttpServer::answer (const HttpRequestReader& request)
{
    // Bytes from the network become text only through strict UTF-8; anything else is refused.
    const auto text = request.getText();
    return text ? respond (*text) : juce::String ("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

juce::String HttpServer::respond (const juce::String&)
{
    return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

} // namespace velqa
