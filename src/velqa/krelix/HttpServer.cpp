#include "velqa/krelix/HttpServer.h"

#include "core/OutsideText.h"
#include "trace/Traces.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>

namespace velqa
{

namespace
{
juce::String textOf (const std::string& bytes, bool& notText)
{
    auto text = core::strictUtf8Text (bytes.data(), bytes.size());

    if (! text)
        notText = true;

    return text.value_or (juce::String());
}

// name=value pairs joined by "&", with percent escapes and "+" decoded.
void parseForm (const juce::String& text, juce::StringPairArray& into)
{
    for (const auto& pair : juce::StringArray::fromTokens (text, "&", ""))
    {
        if (pair.isEmpty())
            continue;

        const auto name = pair.upToFirstOccurrenceOf ("=", false, false);
        const auto value = pair.contains ("=") ? pair.fromFirstOccurrenceOf ("=", false, false) : juce::String();
        into.set (juce::URL::removeEscapeChars (name), juce::URL::removeEscapeChars (value));
    }
}

// A plain decimal number: digits only (blanks around them allowed), none too large.
bool parseLength (const juce::String& text, juce::int64& length)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || trimmed.length() > 12 || ! trimmed.containsOnly ("0123456789"))
        return false;

    length = trimmed.getLargeIntValue();
    return true;
}
} // namespace

HttpRequestReading::Outcome HttpRequestReading::read (HttpByteSource& source, HttpServerRequest& request, int maximumBytes)
{
    int total = 0;
    bool notText = false, ended = false;

    // One line: at most 4096 bytes, carriage returns skipped, a line feed or a missing byte ends it.
    auto readLine = [&] (std::string& line) {
        line.clear();

        while (static_cast<int> (line.size()) < maximumLineBytes)
        {
            if (total >= maximumBytes)
            {
                ended = true;
                return;
            }

            // The request may take its time to begin (the connection's own bound holds).
            const int b = source.readByte (total == 0 ? firstByteTimeoutMs : byteTimeoutMs);

            if (b < 0)
            {
                ended = true;
                return;
            }

            ++total;

            if (b == '\r')
                continue;

            if (b == '\n')
                return;

            line.push_back (static_cast<char> (b));
        }
    };

    std::string bytes;
    bool hasLength = false;
    juce::int64 length = 0;

    for (int lineNumber = 0; lineNumber < maximumLines && ! ended; ++lineNumber)
    {
        const int before = total;
        readLine (bytes);

        if (lineNumber == 0 && total == before)
            return Outcome::refused; // nothing came

        const auto line = textOf (bytes, notText);
        request.headers += line + "\n";

        if (lineNumber == 0)
        {
            juce::StringArray words;
            words.addTokens (line, " \t", "\"");
            words.removeEmptyStrings();
            request.target = words[1];
            request.path = request.target.upToFirstOccurrenceOf ("?", false, false);

            if (request.target.contains ("?"))
                parseForm (request.target.fromFirstOccurrenceOf ("?", false, false), request.queryParameters);

            request.isPost = line.startsWithIgnoreCase ("POST");
            continue;
        }

        if (bytes.empty())
            break;

        if (request.isPost && line.startsWithIgnoreCase ("Content-Type:"))
        {
            request.bodyContentType = line.substring (14);
        }
        else if (request.isPost && line.startsWithIgnoreCase ("Content-Length:"))
        {
            // The body must fit what is left of the bound: otherwise it is not read at all.
            if (! parseLength (line.substring (15), length) || length > maximumBytes - total)
                return Outcome::refused;

            hasLength = true;
        }
        else if (line.startsWithIgnoreCase ("Host:"))
        {
            request.host = line.substring (6);
        }
    }

    if (request.isPost)
    {
        request.contentLength = hasLength ? static_cast<int> (length) : 0;

        if (request.contentLength > maximumBytes - total)
            return Outcome::refused;

        std::string body;

        for (int i = 0; i < request.contentLength; ++i)
        {
            const int b = source.readByte (byteTimeoutMs);

            if (b < 0)
                break;

            body.push_back (static_cast<char> (b));
        }

        request.body = textOf (body, notText);

        if (request.bodyContentType == "application/x-www-form-urlencoded")
            parseForm (request.body, request.postParameters);
    }
    else
    {
        request.body = {};
        request.bodyContentType = {};
        request.contentLength = -1;
    }

    return notText ? Outcome::notText : Outcome::read;
}

//==================================================================================================

juce::String HttpResponseWriting::formatDate (std::time_t time)
{
    static constexpr const char* days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static constexpr const char* months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    std::tm gmt {};
    ::gmtime_r (&time, &gmt);
    char text[40];
    std::snprintf (text, sizeof (text), "%s, %02d %s %04d %02d:%02d:%02d GMT", days[gmt.tm_wday % 7], gmt.tm_mday,
                   months[gmt.tm_mon % 12], gmt.tm_year + 1900, gmt.tm_hour, gmt.tm_min, gmt.tm_sec);
    return text;
}

juce::String HttpResponseWriting::contentTypeOf (const juce::String& path)
{
    const auto ending = path.fromLastOccurrenceOf (".", false, false);

    if (! path.contains ("."))
        return {};

    if (ending == "mp3") return "audio/mpeg";
    if (ending == "jpg") return "image/jpeg";
    if (ending == "png") return "image/png";
    if (ending == "bmp") return "image/bmp";
    if (ending == "htm" || ending == "html") return "text/html";
    return {};
}

namespace
{
bool writeText (HttpByteSink& sink, const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    const auto size = static_cast<int> (utf8.sizeInBytes() - 1);
    return size == 0 || sink.write (utf8.getAddress(), size);
}

juce::String commonHeader (const HttpServerRequest& request, const juce::String& status)
{
    return "HTTP/1.1 " + status + "\n" + "Date: " + HttpResponseWriting::formatDate (std::time (nullptr)) + "\n" + "Server: "
           + request.serverName + "\n" + "Connection: close\n";
}

// Opens only a regular file: a FIFO would block for ever, and a folder "exists".
int openRegularFile (const juce::String& path, juce::int64& length)
{
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return -1;

    struct stat info {};

    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return -1;
    }

    length = static_cast<juce::int64> (info.st_size);
    return fd;
}
} // namespace

void HttpResponseWriting::write (HttpServerRequest& request, HttpByteSink& sink)
{
    if (! request.isFile)
    {
        const auto bytes = static_cast<int> (request.answer.getNumBytesAsUTF8());
        writeText (sink, commonHeader (request, request.status) + "Content-Type: " + request.contentType + "; charset=" + request.charset
                             + "\nContent-Length: " + juce::String (bytes) + "\n\n" + request.answer);
        return;
    }

    juce::int64 length = 0;
    const int fd = openRegularFile (request.answer, length);
    request.status = fd >= 0 ? "202 Accepted" : "404 Not Found";
    const auto type = contentTypeOf (request.answer);
    static const juce::String notFound ("File not found");
    auto header = commonHeader (request, request.status) + "X-Pad: avoid browser bug\n";

    if (type.isNotEmpty())
        header += "Content-Type: " + type + "\n";

    header += "Content-Length: " + juce::String (fd >= 0 ? length : notFound.length()) + "\n\n";

    if (fd < 0)
    {
        writeText (sink, header + notFound);
        return;
    }

    if (writeText (sink, header))
    {
        // The kernel copies the file to the socket without passing it through here; what it
        // did not send (a sink without the way, a file that shrank) goes in blocks.
        const auto sent = sink.sendFile (fd, length);

        if (sent > 0 && ::lseek (fd, static_cast<off_t> (sent), SEEK_SET) < 0)
        {
            ::close (fd);
            return;
        }

        char block[blockBytes];

        for (juce::int64 left = sent < 0 ? length : length - sent; left > 0;)
        {
            const auto n = ::read (fd, block, static_cast<std::size_t> (std::min<juce::int64> (left, sizeof (block))));

            // The sink waits for the peer (at most blockTimeoutMs) only when it does not take the block.
            if (n <= 0 || sink.shouldStop() || ! sink.write (block, static_cast<int> (n)))
                break;

            left -= n;
        }
    }

    ::close (fd);
}

//==================================================================================================

void HttpServerThread::start (std::function<void()> body)
{
    jassert (! thread.joinable());
    exitRequested = false;
    ended.reset();
    thread = std::thread ([this, body = std::move (body)] {
        juce::Thread::setCurrentThreadName (name);
        // sendfile has no MSG_NOSIGNAL: a peer that leaves while a file goes out raises SIGPIPE
        // on the writing thread, which stays blocked (and pending) here instead of ending the
        // process; the write itself fails with EPIPE.
        sigset_t pipe;
        sigemptyset (&pipe);
        sigaddset (&pipe, SIGPIPE);
        pthread_sigmask (SIG_BLOCK, &pipe, nullptr);
        body();
        ended.signal();
    });
}

void HttpServerThread::signalShouldExit() noexcept
{
    exitRequested = true;
    wakeUp.signal();
}

void HttpServerThread::join (int timeoutMs, const juce::String& stillRunning)
{
    if (! thread.joinable())
        return;

    while (! ended.wait (timeoutMs))
        trace::trace (trace::here(), stillRunning);

    thread.join();
}

//==================================================================================================

/** One connection's request, on a thread of its own. */
class HttpServerRequestJob : private HttpByteSource,
                             private HttpByteSink
{
public:
    HttpServerRequestJob (HttpServer& s, std::unique_ptr<juce::StreamingSocket> c)
        : server (s),
          connection (std::move (c)),
          fd (connection->getRawSocketHandle()),
          deadline (juce::Time::getMillisecondCounterHiRes() + HttpServer::requestTimeoutMs)
    {
    }

    /** Waits for the answer to end (abort first to end it early) and joins the thread. */
    ~HttpServerRequestJob() override
    {
        thread.join (HttpServer::stopTimeoutMs, "A request of the web server is still being answered; waiting");
    }

    void start() { thread.start ([this] { run(); }); }

    bool isFinished() const noexcept { return finished.load(); }

    /** Stops it between two bytes or blocks: its socket is shut, which wakes a blocked read or
        write. */
    void abort()
    {
        thread.signalShouldExit();

        if (fd >= 0)
            ::shutdown (fd, SHUT_RDWR);
    }

private:
    bool threadShouldExit() const noexcept { return thread.shouldExit(); }

    void run()
    {
        HttpServerRequest request;
        const auto outcome = HttpRequestReading::read (*this, request, HttpServer::maximumRequestBytes);
        // A request still arriving when its time was up is cut off unanswered.
        const bool late = juce::Time::getMillisecondCounterHiRes() >= deadline;

        if (outcome != HttpRequestReading::Outcome::refused && ! late && ! threadShouldExit())
        {
            if (outcome == HttpRequestReading::Outcome::notText)
                request.status = "400 Bad Request";
            else
                server.handleRequest (request);

            waitUntilWritable (1000);
            HttpResponseWriting::write (request, *this);
        }

        connection->close();
        finished = true;
    }

    int readByte (int timeoutMs) override
    {
        if (position < available)
            return static_cast<unsigned char> (buffer[position++]);

        const auto end = std::min (deadline, juce::Time::getMillisecondCounterHiRes() + timeoutMs);

        while (! threadShouldExit())
        {
            const auto left = end - juce::Time::getMillisecondCounterHiRes();

            if (left <= 0)
                return -1;

            pollfd p { fd, POLLIN, 0 };
            const int ready = ::poll (&p, 1, static_cast<int> (std::min (50.0, std::max (1.0, left))));

            if (ready < 0 && errno != EINTR)
                return -1;

            if (ready <= 0)
                continue;

            const auto n = ::recv (fd, buffer, sizeof (buffer), 0);

            if (n <= 0)
                return -1;

            available = static_cast<int> (n);
            position = 1;
            return static_cast<unsigned char> (buffer[0]);
        }

        return -1;
    }

    bool waitUntilWritable (int timeoutMs) override
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

        while (! threadShouldExit())
        {
            const auto left = end - juce::Time::getMillisecondCounterHiRes();

            if (left <= 0)
                return false;

            pollfd p { fd, POLLOUT, 0 };
            const int ready = ::poll (&p, 1, static_cast<int> (std::min (50.0, std::max (1.0, left))));

            if (ready > 0)
                return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;

            if (ready < 0 && errno != EINTR)
                return false;
        }

        return false;
    }

    bool write (const void* data, int size) override
    {
        const auto* bytes = static_cast<const char*> (data);

        while (size > 0)
        {
            if (threadShouldExit())
                return false;

            // MSG_NOSIGNAL: a peer that left gives an error, never SIGPIPE.
            const auto n = ::send (fd, bytes, static_cast<std::size_t> (size), MSG_NOSIGNAL | MSG_DONTWAIT);

            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            {
                if (! waitUntilWritable (HttpResponseWriting::blockTimeoutMs))
                    return false;

                continue;
            }

            if (n <= 0)
                return false;

            bytes += n;
            size -= static_cast<int> (n);
        }

        return true;
    }

    bool shouldStop() override { return threadShouldExit(); }

    juce::int64 sendFile (int file, juce::int64 length) override
    {
        juce::int64 sent = 0;
        off_t offset = 0;

        // Non-blocking while it sends, so that a peer that takes nothing is waited for within
        // the block bound, as write does.
        const int flags = ::fcntl (fd, F_GETFL);

        if (flags < 0 || ::fcntl (fd, F_SETFL, flags | O_NONBLOCK) < 0)
            return -1;

        while (sent < length && ! threadShouldExit())
        {
            const auto piece = static_cast<std::size_t> (std::min<juce::int64> (length - sent, sendFilePieceBytes));
            const auto n = ::sendfile (fd, file, &offset, piece);

            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            {
                if (! waitUntilWritable (HttpResponseWriting::blockTimeoutMs))
                    break;

                continue;
            }

            if (n <= 0)
                break;

            sent += n;
        }

        ::fcntl (fd, F_SETFL, flags);
        return sent;
    }

    // One piece is sent between two looks at the stop flag.
    static constexpr juce::int64 sendFilePieceBytes = 1 << 20;

    HttpServer& server;
    std::unique_ptr<juce::StreamingSocket> connection;
    const int fd;
    const double deadline;
    char buffer[1024];
    int position = 0, available = 0;
    std::atomic<bool> finished { false };
    HttpServerThread thread { "Juce HTTP server request job" };
};

//==================================================================================================

HttpServer::HttpServer() = default;

HttpServer::~HttpServer()
{
    // A subclass stops the server in its own destructor, before handleRequest goes.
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

    {
        const juce::ScopedLock sl (peerLock);

        if (allowedPeer.isEmpty())
            trace::trace (trace::here(), "The tablet's address is not known: the web server serves nobody");
    }

    running = true;
    thread.start ([this] { run(); });
    return true;
}

void HttpServer::stop()
{
    thread.signalShouldExit();

    if (socket != nullptr)
        socket->close();

    thread.join (stopTimeoutMs, "The web server's thread has not ended yet; waiting");
    reapJobs (true);
    running = false;
    socket.reset();
}

void HttpServer::reapJobs (bool all)
{
    if (all)
        for (auto& job : jobs)
            job->abort();

    jobs.erase (std::remove_if (jobs.begin(), jobs.end(), [all] (const auto& job) { return all || job->isFinished(); }), jobs.end());
}

void HttpServer::run()
{
    struct Waiting
    {
        std::unique_ptr<juce::StreamingSocket> connection;
        double acceptedAt;
    };

    std::vector<Waiting> waiting;
    std::vector<pollfd> watched;
    double nextJobAt = 0.0;

    while (! thread.shouldExit() && socket != nullptr)
    {
        watched.clear();
        watched.push_back ({ socket->getRawSocketHandle(), POLLIN, 0 });

        for (const auto& w : waiting)
            watched.push_back ({ w.connection->getRawSocketHandle(), POLLIN, 0 });

        if (::poll (watched.data(), static_cast<nfds_t> (watched.size()), 100) < 0 && errno != EINTR)
            break;

        if (thread.shouldExit())
            break;

        reapJobs (false);

        // A connection whose request has begun gets a job, oldest first, one per turn; a silent
        // one is let go after the first byte's bound. Neither holds up the others.
        bool heldBack = false;
        const auto now = juce::Time::getMillisecondCounterHiRes();

        for (std::size_t i = 0, w = 0; i < waiting.size(); ++w)
        {
            const auto events = watched[w + 1].revents;

            if (events != 0 && now >= nextJobAt && static_cast<int> (jobs.size()) < maximumJobs)
            {
                jobs.push_back (std::make_unique<HttpServerRequestJob> (*this, std::move (waiting[i].connection)));
                jobs.back()->start();
                ++startedJobs;
                nextJobAt = now + acceptPacingMs.load();
                waiting.erase (waiting.begin() + static_cast<std::ptrdiff_t> (i));
                continue;
            }

            if (events != 0)
                heldBack = true;

            if (events == 0 && now - waiting[i].acceptedAt >= HttpRequestReading::firstByteTimeoutMs)
            {
                ++idle;
                waiting[i].connection->close();
                waiting.erase (waiting.begin() + static_cast<std::ptrdiff_t> (i));
                continue;
            }

            ++i;
        }

        if ((watched[0].revents & POLLIN) != 0)
        {
            std::unique_ptr<juce::StreamingSocket> connection (socket->waitForNextConnection());

            if (connection != nullptr && ! thread.shouldExit())
            {
                juce::String peer;
                {
                    const juce::ScopedLock sl (peerLock);
                    peer = allowedPeer;
                }

                // Only the tablet that was accepted may browse the collection and queue loads;
                // anyone else is closed unread and takes no turn.
                if (peer.isEmpty() || connection->getHostName() != peer)
                {
                    ++refused;
                    connection->close();
                }
                else if (static_cast<int> (jobs.size()) >= maximumJobs)
                {
                    ++busy;
                    connection->close();
                }
                else
                {
                    if (static_cast<int> (waiting.size()) >= maximumWaitingConnections)
                    {
                        ++idle;
                        waiting.front().connection->close();
                        waiting.erase (waiting.begin());
                    }

                    waiting.push_back ({ std::move (connection), juce::Time::getMillisecondCounterHiRes() });
                }
            }
        }

        // A request held back by the pacing or by four running jobs is looked at again soon,
        // without spinning on its readable socket.
        if (heldBack)
            thread.wait (juce::jlimit (1, 100, static_cast<int> (nextJobAt - juce::Time::getMillisecondCounterHiRes())));
    }

    for (auto& w : waiting)
        w.connection->close();
}

} // namespace velqa
