#include "remote_media/WebRequests.h"

#include "remote_media/SeekableWebInputStream.h"

#include "core/OutsideText.h"
#include "trace/Traces.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <climits>
#include <mutex>

namespace remote_media
{

namespace
{
// Redirections a request follows, as JUCE's own web streams do.
constexpr int followedRedirects = 5;

// No attempt starts once the waits would reach this much in all.
constexpr int maximumTotalWaitMs = 5000;

// The deepest JSON nesting read; juce::JSON recurses once per level.
constexpr int maximumJsonDepth = 256;

// A stream's answer is a whole track: far more than a document, but not without end.
constexpr std::size_t maximumStreamBytes = std::size_t (1) << 34;

const char* const formType = "application/x-www-form-urlencoded";

class SleepingClock : public RetryClock
{
public:
    bool wait (int milliseconds) override
    {
        if (auto* thread = juce::Thread::getCurrentThread())
        {
            thread->wait (milliseconds);
            return ! thread->threadShouldExit();
        }

        juce::Thread::sleep (milliseconds);
        return true;
    }
};

thread_local RequestOutcome lastOutcome;

SleepingClock sleepingClock;
std::atomic<RetryClock*> retryClock { &sleepingClock };

std::vector<std::string> toHeaderLines (const juce::String& extraHeaders)
{
    std::vector<std::string> lines;

    for (const auto& line : juce::StringArray::fromLines (extraHeaders))
        if (line.trim().isNotEmpty())
            lines.push_back (line.trimEnd().toStdString());

    return lines;
}

std::string addressWithParameters (const juce::URL& url) { return url.toString (true).toStdString(); }

std::string addressWithoutParameters (const juce::URL& url) { return url.toString (false).toStdString(); }

std::string formBody (const juce::URL& url)
{
    // juce::URL writes its parameters encoded after the "?"; the same text is the form body.
    const auto full = url.toString (true);
    const auto bare = url.toString (false);
    return full.length() > bare.length() ? full.substring (bare.length() + 1).toStdString() : std::string();
}

juce::String answerText (const std::string& body)
{
    return core::strictUtf8Text (body.data(), body.size()).value_or (juce::String());
}

core::WebRequest makeRequest (const juce::URL& url, const juce::String& extraHeaders)
{
    core::WebRequest request;
    request.headers = toHeaderLines (extraHeaders);
    request.connectTimeoutMs = connectTimeoutMs;
    request.followRedirects = followedRedirects;
    request.failOnErrorStatus = false;  // a service's error answers carry its error text
    request.maximumBytes = maximumAnswerBytes;
    request.address = addressWithParameters (url);
    return request;
}

// The plain stream of one attempt, with its answer's headers.
class PlainWebStream : public juce::InputStream
{
public:
    explicit PlainWebStream (std::unique_ptr<core::WebStream> s) : stream (std::move (s)) {}

    const core::WebHeaders& getHeaders() const { return stream->getHeaders(); }

    juce::int64 getTotalLength() override { return stream->getTotalLength(); }
    bool isExhausted() override { return stream->isExhausted(); }
    int read (void* destination, int maximumBytes) override { return stream->read (destination, maximumBytes); }
    juce::int64 getPosition() override { return stream->getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return stream->setPosition (newPosition); }

private:
    std::unique_ptr<core::WebStream> stream;
};

std::unique_ptr<PlainWebStream> openPlainStream (const juce::URL& url, int retryMode, const juce::String& extraHeaders)
{
    auto request = makeRequest (url, extraHeaders);
    request.headers.push_back (std::string ("Content-Type: ") + formType);
    request.transferTimeoutMs = 0;   // a track streams for as long as it plays
    request.maximumBytes = maximumStreamBytes;

    const auto waits = getRetryWaits (retryMode);

    for (std::size_t attempt = 0;; ++attempt)
    {
        if (auto stream = core::WebStream::open (request))
        {
            lastOutcome = { core::WebFailure::none, (int) stream->getStatus(), false };
            return std::make_unique<PlainWebStream> (std::move (stream));
        }

        lastOutcome = { core::WebFailure::noConnection, 0, false };

        if (attempt >= waits.size() || ! retryClock.load()->wait (waits[attempt]))
            return {};
    }
}

// A document (a token, a user, a listing read whole) that stops coming for this long is given
// up: such reads block up to about 5 s once connected, as their callers expect.
constexpr int documentStallSeconds = 5;

// Whether juce::JSON can read the text without harm: it recurses once per level of nesting,
// gathers a number's digits before any "." in a 64-bit integer that overflows past 18 of
// them, and an exponent's in an int that overflows past 9. It takes whatever follows a minus
// sign for the number's first digit, so "-.5…" gathers every digit after the point too: a
// minus sign is followed by a digit, as JSON has it.
bool isSafeForJsonParser (const juce::String& text)
{
    int depth = 0, digits = 0;
    bool inString = false, integerPart = false, exponentPart = false;
    juce::juce_wchar before = 0, twoBefore = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (inString)
        {
            if (c == '\\')
            {
                if ((++p).isEmpty())
                    break;
            }
            else if (c == '"')
            {
                inString = false;
            }
        }
        else if (c >= '0' && c <= '9')
        {
            if (digits == 0)
            {
                exponentPart = before == 'e' || before == 'E'
                               || ((before == '-' || before == '+') && (twoBefore == 'e' || twoBefore == 'E'));
                integerPart = ! exponentPart && before != '.';
            }

            ++digits;

            if ((integerPart && digits > 18) || (exponentPart && digits > 9))
                return false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '-')
        {
            const auto next = *(p + 1);

            if (next < '0' || next > '9')
                return false;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maximumJsonDepth)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;

        if (c < '0' || c > '9')
            digits = 0;

        twoBefore = before;
        before = c;
    }

    return true;
}

} // namespace

//==============================================================================
std::vector<int> getRetryWaits (int retryMode)
{
    std::vector<int> waits;
    int wait = 0, total = 0;

    for (int attempt = 1; attempt < 5; ++attempt)
    {
        if (retryMode == retryOnce)
            return { 1 };

        if (retryMode == retryDoubling)
            wait = wait == 0 ? 200 : wait * 2;
        else if (retryMode == retryGrowing)
            wait += 400;
        else
            return {};

        if (total + wait >= maximumTotalWaitMs)
            break;

        total += wait;
        waits.push_back (wait);
    }

    return waits;
}

std::pair<int, int> scaledProgress (std::int64_t done, std::int64_t total)
{
    while (total > INT_MAX || done > INT_MAX)
    {
        done >>= 1;
        total >>= 1;
    }

    return { (int) std::max<std::int64_t> (done, 0), (int) std::max<std::int64_t> (total, 0) };
}

RetryClock* setRetryClock (RetryClock* clock)
{
    return retryClock.exchange (clock != nullptr ? clock : &sleepingClock);
}

WebUrl WebUrl::withFileToUpload (const juce::String& parameterName, const juce::File& file, const juce::String& mimeType) const
{
    auto copy = *this;
    copy.files.push_back ({ parameterName.toStdString(), file.getFullPathName().toStdString(),
                            file.getFileName().toStdString(), mimeType.toStdString() });
    return copy;
}

namespace
{
std::mutex tellerLock;
std::function<void (const juce::String&, const juce::String&)> installedTeller;

std::function<void (const juce::String&, const juce::String&)> getTeller()
{
    const std::lock_guard guard (tellerLock);
    return installedTeller;
}

void tellOnMessageThread (const juce::String& title, const juce::String& text)
{
    if (const auto teller = getTeller())
        teller (title, text);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text);
}
} // namespace

void tellUser (const juce::String& title, const juce::String& text)
{
    trace::trace ("Notice", title + ": " + text);
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();

    // Without a message loop only an installed teller hears of it.
    if (manager == nullptr)
    {
        if (const auto teller = getTeller())
            teller (title, text);

        return;
    }

    if (manager->isThisTheMessageThread())
        tellOnMessageThread (title, text);
    else
        juce::MessageManager::callAsync ([title, text] { tellOnMessageThread (title, text); });
}

void setUserTeller (std::function<void (const juce::String&, const juce::String&)> teller)
{
    const std::lock_guard guard (tellerLock);
    installedTeller = std::move (teller);
}

RequestOutcome getLastRequestOutcome() { return lastOutcome; }

void noteUnreadableAnswer() { lastOutcome.unreadable = true; }

juce::String describeFailure (const juce::String& serviceName, const juce::String& action, const RequestOutcome& outcome)
{
    using core::WebFailure;
    const auto start = serviceName + ": " + action + " ";

    if (outcome.failure == WebFailure::stopped)
        return start + juce::translate ("was cancelled.");

    juce::String why, toDo = juce::translate ("Try again later.");

    if (outcome.failure == WebFailure::noConnection)
    {
        why = juce::translate ("the service could not be reached");
        toDo = juce::translate ("Check the network connection and try again.");
    }
    else if (outcome.failure == WebFailure::timedOut)
    {
        why = juce::translate ("the service did not answer in time");
        toDo = juce::translate ("Check the network connection and try again.");
    }
    else if (outcome.failure == WebFailure::tooLarge)
    {
        why = juce::translate ("the service's answer was too large (over MB megabytes)")
                  .replace ("MB", juce::String ((int) (maximumAnswerBytes >> 20)));
    }
    else if (outcome.failure == WebFailure::badRequest)
    {
        why = juce::translate ("the request could not be made");
        toDo = juce::translate ("Check the service's settings and try again.");
    }
    else if (outcome.status >= 400 || outcome.failure == WebFailure::errorStatus)
    {
        why = juce::translate ("the service answered with error CODE").replace ("CODE", juce::String (outcome.status));

        if (outcome.status == 401 || outcome.status == 403)
            toDo = juce::translate ("Log in again and try again.");
        else if (outcome.status == 404)
            toDo = juce::translate ("Check that the address is right.");
    }
    else
    {
        why = juce::translate ("the service's answer could not be read");
    }

    return start + juce::translate ("failed") + ": " + why + ". " + toDo;
}

juce::String describeNotConfigured (const juce::String& serviceName)
{
    return juce::translate ("NAME is not configured: the program has no client id for it. Set the service's client id in the settings and try again.")
        .replace ("NAME", serviceName);
}

juce::StringPairArray toResponseHeaders (const core::WebHeaders& headers)
{
    juce::StringPairArray result;

    for (const auto& [name, value] : headers.lines)
    {
        const auto key = core::strictUtf8Text (name.data(), name.size());
        const auto text = core::strictUtf8Text (value.data(), value.size());

        if (! key.has_value() || ! text.has_value() || key->isEmpty())
            continue;

        const auto earlier = result.getValue (*key, {});
        result.set (*key, earlier.isEmpty() ? *text : earlier + "," + *text);
    }

    result.set ("HTTPStatusCode", juce::String ((int) headers.status));
    return result;
}

juce::String redactedForTrace (const juce::String& text)
{
    static const char* const secretNames[] = { "oauth_token", "access_token", "refresh_token", "client_secret", "code" };
    juce::String result;
    auto rest = text;

    // Parameters: a secret's name right after "?", "&" or "#", then "=", then its value up to
    // the next "&", "#", space or line end.
    for (int i = 0; i < rest.length();)
    {
        const auto c = rest[i];

        if (c == '?' || c == '&' || c == '#' || c == ';')
        {
            bool hidden = false;

            for (const auto* name : secretNames)
            {
                const juce::String key (name);

                if (rest.substring (i + 1, i + 1 + key.length()).equalsIgnoreCase (key) && rest[i + 1 + key.length()] == '=')
                {
                    result << rest.substring (i, i + 2 + key.length()) << "(hidden)";
                    int end = i + 2 + key.length();

                    while (end < rest.length() && ! juce::String ("&# \r\n\t\"'").containsChar (rest[end]))
                        ++end;

                    i = end;
                    hidden = true;
                    break;
                }
            }

            if (hidden)
                continue;
        }

        result << juce::String::charToString (c);
        ++i;
    }

    // Header lines.
    juce::StringArray lines;
    lines.addLines (result);

    for (auto& line : lines)
        if (line.trimStart().startsWithIgnoreCase ("authorization:"))
            line = line.upToFirstOccurrenceOf (":", true, false) + " (hidden)";

    return lines.size() > 1 ? lines.joinIntoString ("\n") : (lines.isEmpty() ? result : lines[0]);
}

juce::var parseJsonAnswer (const juce::String& text)
{
    if (! isSafeForJsonParser (text))
        return {};

    juce::var parsed;
    return juce::JSON::parse (text, parsed).wasOk() ? parsed : juce::var();
}

std::unique_ptr<juce::InputStream> openWebStream (const juce::URL& url, int mode, int retryMode,
                                                  const juce::String& extraHeaders, int* statusCode,
                                                  juce::StringPairArray* responseHeaders)
{
    juce::StringPairArray headers;
    std::unique_ptr<juce::InputStream> stream;

    if (mode == 0)
    {
        auto plain = openPlainStream (url, retryMode, extraHeaders);

        if (plain == nullptr)
            return {};

        headers = toResponseHeaders (plain->getHeaders());
        stream = std::move (plain);
    }
    else if (mode == 1)
    {
        auto seekable = std::make_unique<SeekableWebInputStream> (url, extraHeaders, &headers, retryMode);

        // An unreachable resource is no stream at all, not an empty file.
        if (! seekable->isOpen())
            return {};

        stream = std::move (seekable);
    }
    else
    {
        return {};
    }

    if (statusCode != nullptr)
        *statusCode = headers.getValue ("HTTPStatusCode", "0").getIntValue();

    if (responseHeaders != nullptr)
    {
        responseHeaders->clear();
        responseHeaders->addArray (headers);
    }

    return stream;
}

juce::String readUrl (const juce::URL& url, bool usePost)
{
    return readUrl (url, {}, {}, usePost, true);
}

juce::String readUrl (const juce::URL& url, const juce::String& extraHeaders, const juce::String& contentType,
                      bool usePost, bool parametersInBody)
{
    return sendRequest (url, nullptr, nullptr, extraHeaders, contentType, usePost ? "POST" : "GET", parametersInBody, false,
                        nullptr, documentStallSeconds);
}

juce::var readJson (const juce::URL& url, const juce::String& extraHeaders, const juce::String& contentType,
                    bool usePost, bool parametersInBody)
{
    const auto text = readUrl (url, extraHeaders, contentType, usePost, parametersInBody);

    if (text.isEmpty())
        return {};

    auto parsed = parseJsonAnswer (text);

    if (parsed.isVoid())
        noteUnreadableAnswer();

    return parsed;
}

juce::String readUrlWithVerb (const WebUrl& url, ProgressCallback progressCallback, void* context,
                              const juce::String& extraHeaders, const juce::String& contentType,
                              const juce::String& verb, bool parametersInBody, bool forceMultipart,
                              juce::StringPairArray* responseHeaders)
{
    return sendRequest (url, progressCallback, context, extraHeaders, contentType, verb, parametersInBody, forceMultipart,
                        responseHeaders, core::WebRequest().stallTimeoutSeconds);
}

juce::String sendRequest (const WebUrl& url, ProgressCallback progressCallback, void* context, const juce::String& extraHeaders,
                          const juce::String& contentType, const juce::String& verb, bool parametersInBody, bool forceMultipart,
                          juce::StringPairArray* responseHeaders, int stallSeconds)
{
    auto request = makeRequest (url.url, extraHeaders);
    request.verb = verb.isEmpty() ? "GET" : verb.toStdString();
    // An upload runs for as long as the file takes; only a stalled one is given up.
    request.transferTimeoutMs = 0;
    request.stallTimeoutSeconds = stallSeconds;

    const bool isGet = request.verb == "GET";
    const bool paramsInBody = ! isGet && parametersInBody;

    if (paramsInBody)
    {
        request.address = addressWithoutParameters (url.url);

        if (url.files.empty())
        {
            request.form = formBody (url.url);
        }
        else
        {
            const auto& names = url.url.getParameterNames();
            const auto& values = url.url.getParameterValues();

            for (int i = 0; i < names.size(); ++i)
                request.fields.emplace_back (names[i].toStdString(), values[i].toStdString());
        }
    }
    else if (! isGet && url.files.empty())
    {
        // The address's own body (a JSON document, say), else an empty one, with its content type.
        request.form = url.url.getPostData().toStdString();
    }

    if (! isGet)
    {
        request.files = url.files;
        request.forceMultipart = forceMultipart;
    }

    request.contentType = contentType.isEmpty() ? formType : contentType.toStdString();

    if (progressCallback != nullptr)
        request.progress = [progressCallback, context] (const core::WebProgress& progress)
        {
            const auto [sent, total] = scaledProgress (progress.sent, progress.toSend);
            return progressCallback (context, sent, total);
        };

    auto failure = core::WebFailure::none;
    const auto answer = core::fetchWebAnswer (request, &failure);

    if (! answer.has_value())
    {
        lastOutcome = { failure, 0, false };
        return {};
    }

    if (responseHeaders != nullptr)
    {
        responseHeaders->clear();
        responseHeaders->addArray (toResponseHeaders ({ answer->status, answer->headers }));
    }

    auto text = answerText (answer->body);
    lastOutcome = { core::WebFailure::none, (int) answer->status, text.isEmpty() && ! answer->body.empty() };
    return text;
}

} // namespace remote_media
