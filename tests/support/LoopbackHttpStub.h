#pragma once

// A small HTTP server on 127.0.0.1 for the tests that send requests: it records each request
// (method, path, headers, body and, for a multipart body, its parts) and answers it with the
// route of its path, or with the one configured reply when no route matches; it can hold a
// connection open without answering, close it at once, answer a byte range with 206 and stall
// in the middle of a body. Each connection is served on a thread of its own, so a held or
// stalled answer does not keep the next request waiting. Header-only.

#include "support/MessageLoop.h"

#include <juce_core/juce_core.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zindo::test
{

class LoopbackHttpStub
{
public:
    enum class Behaviour
    {
        answer,     // reply with the status and body
        hold,       // read the request, then keep the connection open without a word
        hangUp      // read the request, then close the connection without an answer
    };

    /** One part of a multipart/form-data body. */
    struct Part
    {
        std::string name, fileName, contentType, data;
    };

    struct Request
    {
        std::string method;
        std::string path;
        std::string headers;
        std::string body;
        std::vector<Part> parts;

        /** The value of a header (name compared ignoring case), empty when it is absent. */
        std::string header (const std::string& name) const
        {
            for (const auto& line : juce::StringArray::fromLines (juce::String (headers)))
                if (line.upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase (juce::String (name)))
                    return line.fromFirstOccurrenceOf (":", false, false).trim().toStdString();

            return {};
        }
    };

    /** The answer of one path (the request's path up to its "?"). */
    struct Route
    {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
        std::vector<std::string> headers;       // extra lines, "Name: value"
        bool ranges = false;                    // "Range: bytes=N-" and "N-M" answered with 206
        bool sendLength = true;
        Behaviour behaviour = Behaviour::answer;
        std::size_t stallAfter = std::string::npos;  // bytes of the body sent before a stall
        int stallMs = 0;
    };

    LoopbackHttpStub()
    {
        listener = socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        address.sin_port = 0;

        if (listener < 0
            || bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
            || listen (listener, 32) != 0)
            return;

        socklen_t length = sizeof (address);
        getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length);
        port = ntohs (address.sin_port);

        server = std::thread ([this] { serve(); });
    }

    ~LoopbackHttpStub()
    {
        stopping = true;

        if (server.joinable())
            server.join();

        for (auto& worker : workers)
            worker.thread.join();

        for (int fd : heldConnections)
            close (fd);

        if (listener >= 0)
            close (listener);
    }

    bool isListening() const noexcept { return port != 0; }
    int getPort() const noexcept { return port; }
    juce::String getAddress() const { return "http://127.0.0.1:" + juce::String (port); }

    void setAnswer (int status, const std::string& body, const std::string& contentType = "text/xml")
    {
        const std::lock_guard<std::mutex> guard (mutex);
        fallback = {};
        fallback.status = status;
        fallback.body = body;
        fallback.contentType = contentType;
    }

    /** Answers every request with a redirection to the location. */
    void setRedirect (int status, const std::string& location)
    {
        setAnswer (status, "");
        const std::lock_guard<std::mutex> guard (mutex);
        fallback.headers.push_back ("Location: " + location);
    }

    void setBehaviour (Behaviour newBehaviour)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        fallback.behaviour = newBehaviour;
    }

    void setRoute (const std::string& path, const Route& route)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        routes[path] = std::make_shared<const Route> (route);
    }

    std::vector<Request> getRequests() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return requests;
    }

    size_t getRequestCount() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return requests.size();
    }

    void clearRequests()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        requests.clear();
    }

    /** Waits until no connection is being served (a client that has its answer may return
        before the serving thread has let go of the request); false when the time ran out. */
    bool waitUntilIdle (int timeoutMs) const
    {
        return waitUntil ([this] { return active.load() <= 0; }, timeoutMs, 1);
    }

    /** A loopback port on which nothing listens: connections to it are refused. */
    static int getRefusingPort()
    {
        const int fd = socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address));
        socklen_t length = sizeof (address);
        getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length);
        close (fd);
        return ntohs (address.sin_port);
    }

    /** The parts of a multipart/form-data body with the boundary of its content type. */
    static std::vector<Part> splitMultipart (const std::string& contentType, const std::string& body)
    {
        std::vector<Part> parts;
        const auto at = contentType.find ("boundary=");

        if (at == std::string::npos)
            return parts;

        auto boundary = contentType.substr (at + 9);
        if (! boundary.empty() && boundary.front() == '"')
            boundary = boundary.substr (1, boundary.find ('"', 1) - 1);

        const auto delimiter = "--" + boundary;
        auto start = body.find (delimiter);

        while (start != std::string::npos)
        {
            start += delimiter.size();

            if (body.compare (start, 2, "--") == 0)
                break;

            start += 2;    // the line break after the delimiter
            const auto headerEnd = body.find ("\r\n\r\n", start);
            const auto next = body.find ("\r\n" + delimiter, start);

            if (headerEnd == std::string::npos || next == std::string::npos || headerEnd > next)
                break;

            Part part;
            const juce::String headerText (body.substr (start, headerEnd - start));

            for (const auto& line : juce::StringArray::fromLines (headerText))
            {
                const auto name = line.upToFirstOccurrenceOf (":", false, false).trim();
                const auto value = line.fromFirstOccurrenceOf (":", false, false).trim();

                if (name.equalsIgnoreCase ("Content-Type"))
                    part.contentType = value.toStdString();
                else if (name.equalsIgnoreCase ("Content-Disposition"))
                {
                    part.name = value.fromFirstOccurrenceOf ("name=\"", false, false).upToFirstOccurrenceOf ("\"", false, false).toStdString();
                    if (value.contains ("filename=\""))
                        part.fileName = value.fromFirstOccurrenceOf ("filename=\"", false, false).upToFirstOccurrenceOf ("\"", false, false).toStdString();
                }
            }

            part.data = body.substr (headerEnd + 4, next - headerEnd - 4);
            parts.push_back (part);
            start = next + 2;
        }

        return parts;
    }

private:
    void serve()
    {
        while (! stopping)
        {
            pollfd entry { listener, POLLIN, 0 };

            if (poll (&entry, 1, 20) <= 0)
                continue;

            const int connection = accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

            // Finished workers are joined as they go, so that a benchmark's thousands of
            // requests leave no thread behind.
            for (auto it = workers.begin(); it != workers.end();)
            {
                if (*it->finished)
                {
                    it->thread.join();
                    it = workers.erase (it);
                }
                else
                {
                    ++it;
                }
            }

            if (connection >= 0)
            {
                auto finished = std::make_shared<std::atomic<bool>> (false);
                ++active;
                workers.push_back ({ std::thread ([this, connection, finished] { handle (connection); *finished = true; --active; }), finished });
            }
        }
    }

    // Reads with a short wait per chunk, so that a client that stops sending cannot block the
    // server; answers whether anything arrived before the wait ran out.
    bool readSome (int connection, std::string& into)
    {
        pollfd entry { connection, POLLIN, 0 };

        if (poll (&entry, 1, 2000) <= 0)
            return false;

        char buffer[65536];
        const auto count = recv (connection, buffer, sizeof (buffer), 0);

        if (count <= 0)
            return false;

        into.append (buffer, (size_t) count);
        return true;
    }

    bool sendAll (int connection, const char* data, std::size_t size)
    {
        while (size > 0 && ! stopping)
        {
            const auto sent = send (connection, data, size, MSG_NOSIGNAL);

            if (sent <= 0)
                return false;

            data += sent;
            size -= (std::size_t) sent;
        }

        return size == 0;
    }

    void handle (int connection)
    {
        std::string data;
        size_t headerEnd;

        while ((headerEnd = data.find ("\r\n\r\n")) == std::string::npos)
        {
            if (! readSome (connection, data))
            {
                close (connection);
                return;
            }
        }

        Request request;
        request.headers = data.substr (0, headerEnd);

        const auto firstSpace = request.headers.find (' ');
        const auto secondSpace = request.headers.find (' ', firstSpace + 1);
        request.method = request.headers.substr (0, firstSpace);
        request.path = request.headers.substr (firstSpace + 1, secondSpace - firstSpace - 1);

        size_t contentLength = 0;
        const auto lengthText = request.header ("Content-Length");

        if (! lengthText.empty())
            contentLength = (size_t) std::stoull (lengthText);

        request.body = data.substr (headerEnd + 4);

        while (request.body.size() < contentLength && readSome (connection, request.body))
        {
        }

        const auto type = request.header ("Content-Type");
        if (type.find ("multipart/form-data") != std::string::npos)
            request.parts = splitMultipart (type, request.body);

        // Shared, not copied: a route may hold a body of a hundred megabytes.
        std::shared_ptr<const Route> found;

        {
            const std::lock_guard<std::mutex> guard (mutex);
            requests.push_back (request);
            const auto it = routes.find (request.path.substr (0, request.path.find ('?')));
            found = it != routes.end() ? it->second : std::make_shared<const Route> (fallback);
        }

        const auto& route = *found;

        if (route.behaviour == Behaviour::hold)
        {
            const std::lock_guard<std::mutex> guard (mutex);
            heldConnections.push_back (connection);
            return;
        }

        if (route.behaviour == Behaviour::answer)
            answer (connection, request, route);

        close (connection);
    }

    void answer (int connection, const Request& request, const Route& route)
    {
        int status = route.status;
        std::size_t from = 0, to = route.body.size();
        std::string extra;

        const auto range = request.header ("Range");

        if (route.ranges && range.rfind ("bytes=", 0) == 0)
        {
            const auto dash = range.find ('-');
            from = (std::size_t) std::stoull (range.substr (6, dash - 6));
            if (dash + 1 < range.size())
                to = std::min (to, (std::size_t) std::stoull (range.substr (dash + 1)) + 1);

            if (from >= route.body.size())
            {
                const std::string reply = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                sendAll (connection, reply.data(), reply.size());
                return;
            }

            status = 206;
            extra = "Content-Range: bytes " + std::to_string (from) + "-" + std::to_string (to - 1) + "/" + std::to_string (route.body.size()) + "\r\n";
        }

        std::string head = "HTTP/1.1 " + std::to_string (status) + " Stub\r\n"
                           "Content-Type: " + route.contentType + "\r\n";
        if (route.sendLength)
            head += "Content-Length: " + std::to_string (to - from) + "\r\n";
        if (route.ranges)
            head += "Accept-Ranges: bytes\r\n";
        for (const auto& line : route.headers)
            head += line + "\r\n";
        head += extra + "Connection: close\r\n\r\n";

        if (! sendAll (connection, head.data(), head.size()) || request.method == "HEAD")
            return;

        const auto* body = route.body.data();
        std::size_t sentSoFar = 0;
        const auto total = to - from;

        if (route.stallAfter < total)
        {
            if (! sendAll (connection, body + from, route.stallAfter))
                return;

            sentSoFar = route.stallAfter;

            for (int waited = 0; waited < route.stallMs && ! stopping; waited += 10)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        sendAll (connection, body + from + sentSoFar, total - sentSoFar);
    }

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> active { 0 };          // connections being served
    std::thread server;
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    std::vector<Worker> workers;            // server thread, then the destructor
    std::vector<int> heldConnections;

    mutable std::mutex mutex;
    Route fallback { 200, "", "text/xml" };
    std::map<std::string, std::shared_ptr<const Route>> routes;
    std::vector<Request> requests;
};

} // namespace zindo::test
