#pragma once

// A tiny HTTP server on 127.0.0.1 for the update-check tests: it records each request (method,
// path, headers, body) and answers every one with the same configured reply, or holds the
// connection open without answering, or closes it at once. Header-only so that both program
// test executables can use it.

#include <juce_core/juce_core.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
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

    struct Request
    {
        std::string method;
        std::string path;
        std::string headers;
        std::string body;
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
            || listen (listener, 8) != 0)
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
        answerStatus = status;
        answerBody = body;
        answerType = contentType;
        answerLocation.clear();
        behaviour = Behaviour::answer;
    }

    /** Answers every request with a redirection to the location. */
    void setRedirect (int status, const std::string& location)
    {
        setAnswer (status, "");
        const std::lock_guard<std::mutex> guard (mutex);
        answerLocation = location;
    }

    void setBehaviour (Behaviour newBehaviour)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        behaviour = newBehaviour;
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

private:
    void serve()
    {
        while (! stopping)
        {
            pollfd entry { listener, POLLIN, 0 };

            if (poll (&entry, 1, 20) <= 0)
                continue;

            const int connection = accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

            if (connection >= 0)
                handle (connection);
        }
    }

    // Reads with a short wait per chunk, so that a client that stops sending cannot block the
    // server; answers whether anything arrived before the wait ran out.
    bool readSome (int connection, std::string& into)
    {
        pollfd entry { connection, POLLIN, 0 };

        if (poll (&entry, 1, 2000) <= 0)
            return false;

        char buffer[4096];
        const auto count = recv (connection, buffer, sizeof (buffer), 0);

        if (count <= 0)
            return false;

        into.append (buffer, (size_t) count);
        return true;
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
        const auto lowerHeaders = juce::String (request.headers).toLowerCase().toStdString();
        const auto lengthAt = lowerHeaders.find ("content-length:");

        if (lengthAt != std::string::npos)
            contentLength = (size_t) std::stoul (lowerHeaders.substr (lengthAt + 15));

        request.body = data.substr (headerEnd + 4);

        while (request.body.size() < contentLength && readSome (connection, request.body))
        {
        }

        Behaviour current;
        std::string reply;

        {
            const std::lock_guard<std::mutex> guard (mutex);
            requests.push_back (request);
            current = behaviour;

            reply = "HTTP/1.1 " + std::to_string (answerStatus) + " Stub\r\n"
                    "Content-Type: " + answerType + "\r\n"
                    "Content-Length: " + std::to_string (answerBody.size()) + "\r\n"
                    + (answerLocation.empty() ? std::string() : "Location: " + answerLocation + "\r\n")
                    + "Connection: close\r\n\r\n" + answerBody;
        }

        if (current == Behaviour::hold)
        {
            heldConnections.push_back (connection);
            return;
        }

        if (current == Behaviour::answer)
            send (connection, reply.data(), reply.size(), MSG_NOSIGNAL);

        close (connection);
    }

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::thread server;
    std::vector<int> heldConnections;   // server thread, then the destructor

    mutable std::mutex mutex;
    Behaviour behaviour = Behaviour::answer;
    int answerStatus = 200;
    std::string answerBody;
    std::string answerType = "text/xml";
    std::string answerLocation;
    std::vector<Request> requests;
};

} // namespace zindo::test
