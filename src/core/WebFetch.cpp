#include "core/WebFetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <cstring>
#include <memory>

namespace core
{

namespace
{
// How long the transfer loop sleeps at most before it looks at the thread's exit flag again.
constexpr int pollIntervalMs = 20;

// A buffer this large is handed back to the system when it is let go.
constexpr std::size_t largeBuffer = std::size_t (1) << 20;

// Reads the header lines of the answers one transfer receives (redirections and interim
// answers included: each status line starts a new block) and keeps the last block.
struct HeaderReader
{
    WebHeaders headers;
    bool complete = false;       // the final answer's block has ended
    bool overflow = false;
    bool followsRedirects = false;

    // One line as libcurl hands it over, with its line break; false breaks the transfer.
    bool addLine (const char* data, std::size_t length)
    {
        if (length > maximumHeaderLineBytes)
        {
            overflow = true;
            return false;
        }

        std::string_view line (data, length);

        while (! line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix (1);

        if (line.substr (0, 5) == "HTTP/")
        {
            headers = {};
            complete = false;
            const auto space = line.find (' ');

            if (space != std::string_view::npos)
                for (std::size_t i = space + 1; i < line.size() && line[i] >= '0' && line[i] <= '9' && headers.status < 1000; ++i)
                    headers.status = headers.status * 10 + (line[i] - '0');

            return true;
        }

        if (line.empty())
        {
            const bool interim = headers.status >= 100 && headers.status < 200;
            const bool redirected = followsRedirects && headers.status / 100 == 3 && findLocation();
            complete = ! interim && ! redirected;
            return true;
        }

        if ((int) headers.lines.size() >= maximumHeaderLines)
        {
            overflow = true;
            return false;
        }

        const auto colon = line.find (':');

        if (colon == std::string_view::npos)
            return true;    // a folded or broken line carries nothing we read

        auto value = line.substr (colon + 1);

        while (! value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix (1);

        headers.lines.emplace_back (std::string (line.substr (0, colon)), std::string (value));
        return true;
    }

    /** The Content-Length the block states, -1 when none or not a number. */
    long long announcedLength() const
    {
        for (const auto& [name, value] : headers.lines)
            if (juce::String (name).equalsIgnoreCase ("content-length"))
            {
                long long length = 0;

                for (const auto c : value)
                {
                    if (c < '0' || c > '9' || length > (1LL << 50))
                        return -1;

                    length = length * 10 + (c - '0');
                }

                return value.empty() ? -1 : length;
            }

        return -1;
    }

    bool findLocation() const
    {
        for (const auto& [name, value] : headers.lines)
            if (juce::String (name).equalsIgnoreCase ("location"))
                return true;

        return false;
    }
};

// A juce::Thread told to exit, or a pool job told to (the pool's thread itself is not).
bool isAskedToStop()
{
    if (juce::Thread::currentThreadShouldExit())
        return true;

    auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();
    return job != nullptr && job->shouldExit();
}

struct FileCloser
{
    void operator() (std::FILE* file) const { std::fclose (file); }
};

} // namespace

//==============================================================================
class WebStream::Transfer
{
public:
    ~Transfer()
    {
        if (multi != nullptr && easy != nullptr)
            curl_multi_remove_handle (multi, easy);

        if (easy != nullptr)
            curl_easy_cleanup (easy);

        if (multi != nullptr)
            curl_multi_cleanup (multi);

        if (mime != nullptr)
            curl_mime_free (mime);

        if (headerList != nullptr)
            curl_slist_free_all (headerList);
    }

    bool start (const WebRequest& request)
    {
        initialiseCurl();
        easy = curl_easy_init();
        multi = curl_multi_init();

        if (easy == nullptr || multi == nullptr)
            return false;

        maximumBytes = request.maximumBytes;
        headOnly = request.verb == "HEAD";
        progress = request.progress;
        headerReader.followsRedirects = request.followRedirects > 0;

        // curl waits a second for a "100 Continue" before a large body; servers rarely send one.
        if (! addHeader ("Expect:"))
            return false;

        for (const auto& line : request.headers)
        {
            // A line break inside a header would let its text add headers or a body of its own.
            if (line.empty() || line.find_first_of ("\r\n") != std::string::npos)
                continue;

            if (! addHeader (line))
                return false;
        }

        bool configured =
            curl_easy_setopt (easy, CURLOPT_URL, request.address.c_str()) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_FAILONERROR, request.failOnErrorStatus ? 1L : 0L) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, (long) request.connectTimeoutMs) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_TIMEOUT_MS, (long) request.transferTimeoutMs) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_TIME, (long) request.stallTimeoutSeconds) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, receiveBody) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_WRITEDATA, this) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_HEADERFUNCTION, receiveHeader) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_HEADERDATA, this) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_XFERINFOFUNCTION, reportProgress) == CURLE_OK
            && curl_easy_setopt (easy, CURLOPT_XFERINFODATA, this) == CURLE_OK;

        if (! request.certificateAuthorityFile.empty())
            configured = configured && curl_easy_setopt (easy, CURLOPT_CAINFO, request.certificateAuthorityFile.c_str()) == CURLE_OK;

        if (request.followRedirects > 0)
            configured = configured
                         && curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
                         && curl_easy_setopt (easy, CURLOPT_MAXREDIRS, (long) request.followRedirects) == CURLE_OK
                         && curl_easy_setopt (easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
        else
            configured = configured && curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;

        configured = configured && setBody (request);

        if (configured && ! request.verb.empty() && request.verb != "GET" && request.verb != "POST")
            configured = request.verb == "HEAD" ? curl_easy_setopt (easy, CURLOPT_NOBODY, 1L) == CURLE_OK
                                                : curl_easy_setopt (easy, CURLOPT_CUSTOMREQUEST, request.verb.c_str()) == CURLE_OK;

        configured = configured && curl_easy_setopt (easy, CURLOPT_HTTPHEADER, headerList) == CURLE_OK;

        return configured && curl_multi_add_handle (multi, easy) == CURLM_OK;
    }

    /** One round of the transfer: lets libcurl move what it can, and waits a little for the
        network when nothing came. False once it is over (finished, failed or stopped). */
    bool pump()
    {
        if (done)
            return false;

        if (isAskedToStop())
        {
            finish (CURLE_ABORTED_BY_CALLBACK);
            return false;
        }

        int running = 0;
        activity = false;

        if (curl_multi_perform (multi, &running) != CURLM_OK)
        {
            finish (CURLE_FAILED_INIT);
            return false;
        }

        if (running == 0)
        {
            auto code = CURLE_FAILED_INIT;
            int left = 0;

            while (auto* message = curl_multi_info_read (multi, &left))
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                    code = message->data.result;

            finish (code);
            return false;
        }

        // Only a round that brought nothing waits for the network.
        if (! activity && curl_multi_poll (multi, nullptr, 0, pollIntervalMs, nullptr) != CURLM_OK)
        {
            finish (CURLE_FAILED_INIT);
            return false;
        }

        return true;
    }

    bool succeeded() const noexcept { return done && result == CURLE_OK && ! tooLarge && ! headerReader.overflow; }

    WebFailure getFailure() const noexcept
    {
        if (succeeded())
            return WebFailure::none;

        if (tooLarge || headerReader.overflow)
            return WebFailure::tooLarge;

        switch (result)
        {
            case CURLE_ABORTED_BY_CALLBACK: return WebFailure::stopped;
            case CURLE_OPERATION_TIMEDOUT: return WebFailure::timedOut;
            case CURLE_HTTP_RETURNED_ERROR: return WebFailure::errorStatus;
            case CURLE_UNSUPPORTED_PROTOCOL:
            case CURLE_URL_MALFORMAT:
            case CURLE_READ_ERROR:
            case CURLE_FAILED_INIT: return WebFailure::badRequest;
            default: return WebFailure::noConnection;
        }
    }
    bool isDone() const noexcept { return done; }
    bool hasHeaders() const noexcept { return headerReader.complete && ! headerReader.overflow; }
    const WebHeaders& getHeaders() const noexcept { return headerReader.headers; }

    std::size_t available() const noexcept { return pending.size() - pendingStart; }

    std::size_t take (char* destination, std::size_t count)
    {
        count = std::min (count, available());
        std::memcpy (destination, pending.data() + pendingStart, count);
        pendingStart += count;

        if (pendingStart == pending.size())
        {
            pending.clear();
            pendingStart = 0;
        }

        return count;
    }

    std::string takeAll()
    {
        auto all = pendingStart == 0 ? std::move (pending) : pending.substr (pendingStart);
        pending.clear();
        pendingStart = 0;
        return all;
    }

    juce::int64 getContentLength() const
    {
        curl_off_t length = -1;

        if (curl_easy_getinfo (easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
            return -1;

        return (juce::int64) length;
    }

    long getResponseCode() const
    {
        long status = 0;
        curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }

    std::string getRedirect() const
    {
        char* redirect = nullptr;

        if (curl_easy_getinfo (easy, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect != nullptr)
            return redirect;

        return {};
    }

private:
    bool addHeader (const std::string& line)
    {
        auto* longer = curl_slist_append (headerList, line.c_str());

        if (longer == nullptr)
            return false;

        headerList = longer;
        return true;
    }

    bool setBody (const WebRequest& request)
    {
        const bool multipart = ! request.files.empty()
                               && (request.forceMultipart || ! request.fields.empty() || request.files.size() > 1);

        if (multipart)
            return setMultipartBody (request);

        if (request.files.size() == 1)
            return setFileBody (request.files.front());

        if (! request.form.has_value())
            return true;

        if (! request.contentType.empty() && ! addHeader ("Content-Type: " + request.contentType))
            return false;

        return curl_easy_setopt (easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) request.form->size()) == CURLE_OK
               && curl_easy_setopt (easy, CURLOPT_COPYPOSTFIELDS, request.form->c_str()) == CURLE_OK;
    }

    bool setMultipartBody (const WebRequest& request)
    {
        mime = curl_mime_init (easy);

        if (mime == nullptr)
            return false;

        for (const auto& [name, value] : request.fields)
        {
            auto* part = curl_mime_addpart (mime);

            if (part == nullptr
                || curl_mime_name (part, name.c_str()) != CURLE_OK
                || curl_mime_data (part, value.data(), value.size()) != CURLE_OK)
                return false;
        }

        for (const auto& upload : request.files)
        {
            // curl_mime_filedata would accept a missing file and fail only once sending.
            if (! juce::File (upload.path).existsAsFile())
                return false;

            auto* part = curl_mime_addpart (mime);
            const auto fileName = upload.fileName.empty() ? juce::File (upload.path).getFileName().toStdString() : upload.fileName;

            if (part == nullptr
                || curl_mime_name (part, upload.field.c_str()) != CURLE_OK
                || curl_mime_filedata (part, upload.path.c_str()) != CURLE_OK
                || curl_mime_filename (part, fileName.c_str()) != CURLE_OK
                || curl_mime_type (part, upload.contentType.empty() ? "application/octet-stream" : upload.contentType.c_str()) != CURLE_OK)
                return false;
        }

        return curl_easy_setopt (easy, CURLOPT_MIMEPOST, mime) == CURLE_OK;
    }

    bool setFileBody (const WebUpload& upload)
    {
        rawFile.reset (std::fopen (upload.path.c_str(), "rb"));

        if (rawFile == nullptr)
            return false;

        const auto size = juce::File (upload.path).getSize();

        return addHeader ("Content-Type: " + (upload.contentType.empty() ? std::string ("application/octet-stream") : upload.contentType))
               && curl_easy_setopt (easy, CURLOPT_POST, 1L) == CURLE_OK
               && curl_easy_setopt (easy, CURLOPT_READFUNCTION, sendFile) == CURLE_OK
               && curl_easy_setopt (easy, CURLOPT_READDATA, rawFile.get()) == CURLE_OK
               && curl_easy_setopt (easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) size) == CURLE_OK;
    }

    void finish (CURLcode code)
    {
        done = true;
        result = code;
    }

    static size_t sendFile (char* buffer, size_t size, size_t count, void* user)
    {
        auto* file = static_cast<std::FILE*> (user);
        const auto read = std::fread (buffer, 1, size * count, file);
        return std::ferror (file) ? CURL_READFUNC_ABORT : read;
    }

    static size_t receiveBody (char* data, size_t size, size_t count, void* user)
    {
        auto& self = *static_cast<Transfer*> (user);
        const size_t length = size * count;

        if (self.received + length > self.maximumBytes)
        {
            // Reading stops at the bound, and what was kept of the refused answer goes back to
            // the system at once (the allocator would otherwise keep it for the process).
            self.tooLarge = true;
            const bool large = self.pending.capacity() >= largeBuffer;
            std::string().swap (self.pending);
            self.pendingStart = 0;

            if (large)
                ::malloc_trim (0);

            return 0;    // ends the transfer with a write error
        }

        self.received += length;

        // The buffer grows by doubling, but never past the bound.
        if (const auto needed = self.pending.size() + length; needed > self.pending.capacity())
            self.pending.reserve (std::min (std::max (needed, self.pending.capacity() * 2), std::max (needed, self.maximumBytes)));

        self.pending.append (data, length);
        self.activity = true;
        return length;
    }

    static size_t receiveHeader (char* data, size_t size, size_t count, void* user)
    {
        auto& self = *static_cast<Transfer*> (user);
        const size_t length = size * count;
        self.activity = true;

        if (! self.headerReader.addLine (data, length))
            return 0;

        // A final answer that says it is over the bound is refused before its body comes.
        if (! self.headOnly && self.headerReader.complete && self.headerReader.announcedLength() > (long long) self.maximumBytes)
        {
            self.tooLarge = true;
            return 0;
        }

        return length;
    }

    static int reportProgress (void* user, curl_off_t toReceive, curl_off_t received, curl_off_t toSend, curl_off_t sent)
    {
        auto& self = *static_cast<Transfer*> (user);

        if (! self.progress)
            return 0;

        return self.progress ({ (std::int64_t) sent, (std::int64_t) toSend, (std::int64_t) received, (std::int64_t) toReceive }) ? 0 : 1;
    }

    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    std::unique_ptr<std::FILE, FileCloser> rawFile;

    std::function<bool (const WebProgress&)> progress;
    HeaderReader headerReader;
    std::string pending;
    std::size_t pendingStart = 0;
    std::size_t received = 0, maximumBytes = 0;
    bool tooLarge = false;
    bool headOnly = false;
    bool activity = false;
    bool done = false;
    CURLcode result = CURLE_OK;
};

//==============================================================================
void initialiseCurl()
{
    static const bool initialised = curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK;
    juce::ignoreUnused (initialised);
}

std::optional<WebAnswer> fetchWebAnswer (const WebRequest& request, WebFailure* failure)
{
    WebStream::Transfer transfer;

    if (failure != nullptr)
        *failure = WebFailure::none;

    if (! transfer.start (request))
    {
        if (failure != nullptr)
            *failure = WebFailure::badRequest;

        return {};
    }

    while (transfer.pump())
    {
    }

    if (! transfer.succeeded())
    {
        if (failure != nullptr)
            *failure = transfer.getFailure();

        return {};
    }

    WebAnswer answer;
    answer.status = transfer.getResponseCode();
    answer.redirect = transfer.getRedirect();
    answer.headers = transfer.getHeaders().lines;
    answer.body = transfer.takeAll();
    return answer;
}

std::optional<WebHeaders> readHeaderBlock (const std::string& bytes)
{
    HeaderReader reader;
    std::size_t start = 0;

    while (start < bytes.size())
    {
        auto end = bytes.find ('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;

        if (! reader.addLine (bytes.data() + start, end - start))
            return {};

        start = end;
    }

    return reader.headers;
}

//==============================================================================
std::unique_ptr<WebStream> WebStream::open (const WebRequest& request)
{
    auto transfer = std::make_unique<Transfer>();

    if (! transfer->start (request))
        return {};

    while (! transfer->hasHeaders() && transfer->pump())
    {
    }

    // A transfer that ended at once still brought a whole answer when it succeeded.
    if (! transfer->hasHeaders() || (transfer->isDone() && ! transfer->succeeded()))
        return {};

    return std::unique_ptr<WebStream> (new WebStream (std::move (transfer)));
}

WebStream::WebStream (std::unique_ptr<Transfer> t) : transfer (std::move (t)) {}

WebStream::~WebStream() = default;

const WebHeaders& WebStream::getHeaders() const noexcept { return transfer->getHeaders(); }

long WebStream::getStatus() const noexcept { return transfer->getHeaders().status; }

juce::int64 WebStream::getTotalLength() { return transfer->getContentLength(); }

bool WebStream::isExhausted()
{
    while (transfer->available() == 0 && transfer->pump())
    {
    }

    return transfer->available() == 0;
}

int WebStream::read (void* destination, int maximumBytes)
{
    auto* bytes = static_cast<char*> (destination);
    std::size_t done = 0;
    const auto wanted = (std::size_t) std::max (0, maximumBytes);

    while (done < wanted)
    {
        done += transfer->take (bytes + done, wanted - done);

        if (done < wanted && ! transfer->pump() && transfer->available() == 0)
            break;
    }

    position += (juce::int64) done;
    return (int) done;
}

juce::int64 WebStream::getPosition() { return position; }

bool WebStream::setPosition (juce::int64 newPosition)
{
    if (newPosition < position)
        return false;

    skipNextBytes (newPosition - position);
    return position == newPosition;
}

} // namespace core
