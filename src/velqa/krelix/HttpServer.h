#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace velqa
{

/** One HTTP request and its answer. The request side is filled by the request reader; the
    subclass's handleRequest fills the answer side. */
struct HttpServerRequest
{
    // The request.
    juce::String target, path, host, body, bodyContentType, headers;
    juce::StringPairArray queryParameters { false }, postParameters { false };
    /** -1 for a request that is not a POST. */
    int contentLength = -1;
    bool isPost = false;

    // The answer.
    juce::String contentType { "text/html" }, charset { "ISO-8859-1" }, status { "202 OK" };
    /** The answer's text, or with isFile the path of the file to send. */
    juce::String answer;
    bool isFile = false;
    juce::String serverName { "test" };
};

/** Where a request's bytes come from: the next byte, or -1 when none came within the time (or
    the source failed or ended). */
class HttpByteSource
{
public:
    virtual ~HttpByteSource() = default;
    virtual int readByte (int timeoutMs) = 0;
};

/** Where an answer's bytes go: false when they could not be written. */
class HttpByteSink
{
public:
    virtual ~HttpByteSink() = default;
    virtual bool write (const void* data, int size) = 0;
    /** Waits until the sink takes bytes again; false after the time. A sink whose write may
        block waits at most HttpResponseWriting::blockTimeoutMs inside write itself. */
    virtual bool waitUntilWritable (int /*timeoutMs*/) { return true; }
    /** True when the answer should stop (the server is stopping). */
    virtual bool shouldStop() { return false; }
    /** Sends the next length bytes of the open file straight from the kernel's cache, as far
        as it can: the bytes sent, or -1 when the sink has no such way (the answer is then
        copied in blocks). The same bounds as write hold between two pieces. */
    virtual juce::int64 sendFile (int /*fd*/, juce::int64 /*length*/) { return -1; }
};

/** Reads one request within bounds: a whole request (header lines and body) of at most
    maximumBytes, lines of at most 4096 bytes, at most 256 lines; each byte waits at most
    1000 ms. Bytes become text only as strict UTF-8.

    Any thread; one request per reader. */
struct HttpRequestReading
{
    static constexpr int maximumLineBytes = 4096;
    static constexpr int maximumLines = 256;
    static constexpr int byteTimeoutMs = 1000;
    /** The first byte may come later: the connection's whole bound. */
    static constexpr int firstByteTimeoutMs = 2000;

    enum class Outcome
    {
        /** A request to answer. */
        read,
        /** Bytes that are no UTF-8 text: answered with 400. */
        notText,
        /** A length that is no plain number, negative, or too large for the bound: the
            connection is closed without an answer and without reading the body. */
        refused
    };

    static Outcome read (HttpByteSource& source, HttpServerRequest& request, int maximumBytes);
};

/** Writes the answer of a request: its text, or the file it names (a regular file only,
    streamed in blocks of 8192 bytes; anything else is "404 Not Found"). Header lines end with a
    line feed only. Any thread. */
struct HttpResponseWriting
{
    static constexpr int blockBytes = 8192;
    /** Each block waits at most this long for the peer to take it; then the answer stops. */
    static constexpr int blockTimeoutMs = 5000;

    static void write (HttpServerRequest& request, HttpByteSink& sink);

    /** The HTTP date of the time in GMT ("Sun, 06 Nov 1994 08:49:37 GMT"), in English whatever
        the locale. */
    static juce::String formatDate (std::time_t time);
    /** The content type of a file answer by its ending (compared with case), or empty. */
    static juce::String contentTypeOf (const juce::String& path);
};

/** One thread of the server, which is joined before it goes: the framework's threads are detached,
    and one that has said it ended may still be on its way out after its owner has gone. The name
    is given to the thread as the framework names its own. Asked to exit, waited for, never
    killed. Not copyable. */
class HttpServerThread
{
public:
    explicit HttpServerThread (juce::String threadName) : name (std::move (threadName)) {}
    /** Joins a thread that still runs (its body must be on its way to the end). */
    ~HttpServerThread() { join (-1, {}); }

    /** Runs the body on a new thread; the exit request is cleared first. Not while one runs. */
    void start (std::function<void()> body);
    void signalShouldExit() noexcept;
    bool shouldExit() const noexcept { return exitRequested.load(); }
    /** Waits up to the time, or until notify or signalShouldExit. The thread itself. */
    void wait (int ms) { wakeUp.wait (ms); }
    void notify() noexcept { wakeUp.signal(); }
    /** Waits until the body has ended, writing the trace line every timeoutMs meanwhile (a
        negative time: no line), then joins the thread. Nothing happens when none was started. */
    void join (int timeoutMs, const juce::String& stillRunning);

private:
    const juce::String name;
    std::thread thread;
    std::atomic<bool> exitRequested { false };
    juce::WaitableEvent wakeUp, ended { true };

    JUCE_DECLARE_NON_COPYABLE (HttpServerThread)
};

class HttpServerRequestJob;

/** The tablet remote's HTTP server: a thread ("Juce HTTP server") that accepts connections on
    a TCP port and serves each request on a job thread of its own ("Juce HTTP server request
    job", at most four at once, at most one started per pacing turn of 500 ms). Only the peer it
    was told to trust is served: any other connection is closed at once, unread, without a job
    and without taking a turn. An accepted connection waits, without a job or a turn, until its
    request begins: a silent one is closed 2000 ms after the accept, and of more than sixteen
    waiting the oldest is closed, so idle connections never hold up a request. A request must
    then arrive whole (16 KiB at most) within 2000 ms.

    start and stop on the message thread; handleRequest on the job threads, several at once.
    Threads are asked to end and waited for, never killed; stop (and the destructor) returns only
    once every one of them has ended and been joined. Not copyable. */
class HttpServer
{
public:
    static constexpr int maximumRequestBytes = 16 * 1024;
    static constexpr int requestTimeoutMs = 2000;
    static constexpr int stopTimeoutMs = 4000;
    static constexpr int maximumJobs = 4;
    static constexpr int defaultAcceptPacingMs = 500;
    /** Accepted connections whose request has not begun, at most. */
    static constexpr int maximumWaitingConnections = 16;

    HttpServer();
    virtual ~HttpServer();

    /** The server's name (not sent). */
    void setServerName (const juce::String& name) { serverName = name; }
    const juce::String& getServerName() const noexcept { return serverName; }
    void setPort (int newPort) noexcept { port = newPort; }
    int getPort() const noexcept { return port; }
    /** The local address listened on; empty: every local address (the tablet is on the network). */
    void setBindAddress (const juce::String& address) { bindAddress = address; }
    /** The pause after each started job (tests may shorten it, also while the server runs). */
    void setAcceptPacingMs (int ms) noexcept { acceptPacingMs = ms; }

    /** The only address served (an IPv4 address as text); empty serves nobody. */
    void setAllowedPeer (const juce::String& address);

    /** Stops a running server first; listens on the port. False (not running) when the port
        cannot be opened. */
    bool start();
    /** Ends the server and its jobs: their sockets are closed, then they are waited for. */
    void stop();
    bool isRunning() const noexcept { return running.load(); }

    /** Connections closed at once because they came from another address. */
    int getRefusedConnections() const noexcept { return refused.load(); }
    /** Connections closed at once because four jobs ran. */
    int getBusyConnections() const noexcept { return busy.load(); }
    /** Connections closed before their request began: silent too long, or the oldest of too
        many waiting. */
    int getIdleConnections() const noexcept { return idle.load(); }
    /** Job threads started so far. */
    int getStartedJobs() const noexcept { return startedJobs.load(); }

    /** Fills the answer side of the request. A job thread. */
    virtual void handleRequest (HttpServerRequest& request) = 0;

private:
    friend class HttpServerRequestJob;
    void run();
    void reapJobs (bool all);

    HttpServerThread thread { "Juce HTTP server" };

    juce::String serverName;
    int port = 0;
    juce::String bindAddress;
    std::atomic<int> acceptPacingMs { defaultAcceptPacingMs };
    std::unique_ptr<juce::StreamingSocket> socket;
    std::atomic<bool> running { false };
    std::atomic<int> refused { 0 }, busy { 0 }, idle { 0 }, startedJobs { 0 };
    juce::CriticalSection peerLock;
    juce::String allowedPeer;
    bool traceUnknownPeer = true;
    std::vector<std::unique_ptr<HttpServerRequestJob>> jobs;

    JUCE_DECLARE_NON_COPYABLE (HttpServer)
};

} // namespace velqa
