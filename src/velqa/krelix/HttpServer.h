#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <optional>

namespace velqa
{

/** One HTTP request as its bytes arrive from the network: kept up to the header's blank line
    or the bound, never beyond the bound, and made text only through strict UTF-8. Any thread;
    one request per reader. */
class HttpRequestReader
{
public:
    explicit HttpRequestReader (std::size_t maximumBytes) : limit (maximumBytes) {}

    /** Takes the next bytes (those past the bound are dropped); true once the request is
        complete: its header's blank line has come, or the bound is reached. */
    bool append (const void* data, std::size_t size);

    bool isComplete() const noexcept { return complete; }
    std::size_t getSize() const noexcept { return bytes.getSize(); }

    /** The bytes read as text; nothing when they are not strictly UTF-8 (or hold a NUL). */
    std::optional<juce::String> getText() const;

private:
    std::size_t limit;
    juce::MemoryBlock bytes;
    bool complete = false;
};

/** The tablet remote's HTTP server base: a thread that accepts connections on a TCP port and
    serves only the peer it was told to trust; any other connection is closed unread. A request
    is read up to a bounded size and time, one connection at a time.

    start and stop on the message thread; the serving thread runs the rest. Not copyable. */
class HttpServer : protected juce::Thread
{
public:
    static constexpr int maximumRequestBytes = 16 * 1024;
    static constexpr int requestTimeoutMs = 2000;
    static constexpr int stopTimeoutMs = 4000;

    explicit HttpServer (const juce::String& threadName = "http server");
    ~HttpServer() override;

    void setThreadName (const juce::String& name) { threadName = name; }
    const juce::String& getServerThreadName() const noexcept { return threadName; }
    void setPort (int newPort) noexcept { port = newPort; }
    int getPort() const noexcept { return port; }
    /** The local address listened on; empty: every local address (the tablet is on the network). */
    void setBindAddress (const juce::String& address) { bindAddress = address; }

    /** The only address served (an IP address as text); empty serves nobody. */
    void setAllowedPeer (const juce::String& address);

    /** Stops a running server first; listens on the port. False (not running) when the port
        cannot be opened. */
    bool start();
    void stop();
    bool isRunning() const noexcept { return running.load(); }

    /** Connections refused because they came from another address. */
    int getRefusedConnections() const noexcept { return refused.load(); }

    /** The whole HTTP response to a request read from the allowed peer: a refusal when its
        bytes are no text, else respond's. The serving thread. */
    juce::String answer (const HttpRequestReader& request);

protected:
    /** The answer to one request of the allowed peer: a whole HTTP response. */
    virtual juce::String respond (const juce::String& request);

private:
    void run() override;
    void serve (juce::StreamingSocket& connection);

    juce::String threadName;
    int port = 0;
    juce::String bindAddress;
    std::unique_ptr<juce::StreamingSocket> socket;
    std::atomic<bool> running { false };
    std::atomic<int> refused { 0 };
    juce::CriticalSection peerLock;
    juce::String allowedPeer;

    JUCE_DECLARE_NON_COPYABLE (HttpServer)
};

/** The tablet remote's web server: the collection side's work tables, which the web API
    answers from. So far the tables are only a readiness flag; the web API comes with the
    tablet remote host. */
class VelqaHttpServer : public HttpServer
{
public:
    VelqaHttpServer() = default;

    void buildWorkTables() { workTablesReady = true; }
    void dropWorkTables() { workTablesReady = false; }
    void setWorkTablesReady (bool ready) noexcept { workTablesReady = ready; }
    bool areWorkTablesReady() const noexcept { return workTablesReady; }

    /** The collection the server answers from (not owned; null: none). */
    void setCollection (void* collection) noexcept { currentCollection = collection; }
    void* getCollection() const noexcept { return currentCollection; }

private:
    bool workTablesReady = false;
    void* currentCollection = nullptr;
};

} // namespace velqa
