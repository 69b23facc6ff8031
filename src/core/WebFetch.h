#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace core
{

/** A file sent with a request, read from disk while it goes out (never held in memory whole). */
struct WebUpload
{
    std::string field;          // the form field of a multipart part
    std::string path;
    std::string fileName;       // the name the server is told; the path's own name when empty
    std::string contentType;    // "application/octet-stream" when empty
};

/** Where a transfer stands, in bytes (64-bit: uploads of several GiB do not wrap). A total is
    0 while it is not known. */
struct WebProgress
{
    std::int64_t sent = 0, toSend = 0;
    std::int64_t received = 0, toReceive = 0;
};

/** One HTTP exchange over libcurl.

    Without a verb it is a GET, or a POST when it has a body. The body is, in this order of
    choice: a multipart form (every field, then every file) when there are files and either
    fields, more than one file or forceMultipart; the one file itself, raw, with its own content
    type; the form text, with contentType (libcurl's "application/x-www-form-urlencoded" when
    empty). */
struct WebRequest
{
    std::string address;
    std::optional<std::string> form;
    /** "GET", "POST", "PUT", "DELETE"…; empty for the default above. */
    std::string verb;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<WebUpload> files;
    bool forceMultipart = false;
    /** Extra request header lines, "Name: value" each; empty lines are skipped. */
    std::vector<std::string> headers;
    /** Redirections followed on the way (http and https only); with 0 the answer to the first
        request comes back, with the address a redirection points to. */
    int followRedirects = 0;
    std::size_t maximumBytes = 1 << 20;
    int connectTimeoutMs = 10000;
    /** The whole exchange's bound; 0 for none (a stream read for as long as a track plays). */
    int transferTimeoutMs = 30000;
    /** An answer that has stopped coming for this long ends the transfer. */
    int stallTimeoutSeconds = 30;
    /** With false, an answer of status 400 or more comes back like any other. */
    bool failOnErrorStatus = true;
    /** Told of the transfer's progress, on the calling thread; answering false stops it. */
    std::function<bool (const WebProgress&)> progress;
    /** A certificate authority file trusted instead of the system's (the tests' own CA). */
    std::string certificateAuthorityFile;
};

/** An answer's bounds on its header block: a longer line, or more lines, fail the exchange. */
constexpr std::size_t maximumHeaderLineBytes = 8192;
constexpr int maximumHeaderLines = 100;

/** The header lines of the final answer as "name" and "value", in their order, and its status. */
struct WebHeaders
{
    long status = 0;
    std::vector<std::pair<std::string, std::string>> lines;
};

struct WebAnswer
{
    long status = 0;
    std::string redirect;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

/** Why an exchange brought no answer. */
enum class WebFailure
{
    none,
    /** Not an http or https address, a file to send that cannot be read, or a request that
        could not be set up. */
    badRequest,
    /** No connection: the host's name did not resolve, nothing listens, the connection broke
        or its security failed. */
    noConnection,
    /** The connection, the exchange or a stalled answer ran out of time. */
    timedOut,
    /** The body was over maximumBytes (reading stopped there) or the header block over its
        bounds. */
    tooLarge,
    /** The progress callback or the calling juce::Thread stopped it. */
    stopped,
    /** An HTTP status of 400 or more, with failOnErrorStatus on. */
    errorStatus
};

/** Asks and answers what came back, or nothing on any failure (with its reason in failure,
    when given): an address that is not http or
    https, no connection, an HTTP status of 400 or more (unless failOnErrorStatus is off), a
    time-out, a body over maximumBytes, a header block over its bounds, a file to send that
    cannot be read, the progress callback's stop, or the calling juce::Thread (or thread pool
    job) told to exit. The
    transfer loop wakes every few milliseconds to look at that flag, so a stop request never
    waits for the network.

    Blocks: worker threads only. */
std::optional<WebAnswer> fetchWebAnswer (const WebRequest& request, WebFailure* failure = nullptr);

/** The answer of a request read as it arrives: open waits for the header block, reads then
    take the body from the connection as the caller asks for it, so that nothing but the
    connection's own buffer is held.

    A stream that failed part-way reads as exhausted. Positions only move forward (a skip reads
    and drops); seeking back answers false. One thread at a time; it blocks on the network. */
class WebStream : public juce::InputStream
{
public:
    /** The stream once an answer's header block arrived (whatever its status, unless the
        request's failOnErrorStatus says otherwise), or null when none did. */
    static std::unique_ptr<WebStream> open (const WebRequest& request);

    ~WebStream() override;

    const WebHeaders& getHeaders() const noexcept;
    long getStatus() const noexcept;

    /** The answer's length, -1 when it did not say. */
    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destination, int maximumBytes) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

    class Transfer;

private:
    explicit WebStream (std::unique_ptr<Transfer>);

    std::unique_ptr<Transfer> transfer;
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE (WebStream)
};

/** libcurl's process-wide set-up, done once; fetchWebAnswer calls it. Any thread. */
void initialiseCurl();

/** Feeds raw bytes to the header reader of a transfer, as libcurl would line by line, and
    answers what it kept; nothing when the block broke its bounds. For the fuzz target. */
std::optional<WebHeaders> readHeaderBlock (const std::string& bytes);

} // namespace core
