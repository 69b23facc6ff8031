#pragma once

#include "core/WebFetch.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace remote_media
{

/** How often openWebStream tries a plain stream, and how long it waits between tries:
    none: once; once: twice, 1 ms apart; doubling: five times, 200, 400, 800 and 1600 ms apart;
    growing: five times, 400, 800, 1200 and 1600 ms apart. Any other value tries once. */
enum RetryMode
{
    retryNone = 0,
    retryOnce = 1,
    retryDoubling = 2,
    retryGrowing = 3
};

/** The waits between the attempts of a retry mode, in milliseconds, in order. */
std::vector<int> getRetryWaits (int retryMode);

/** What waits between two attempts. The real one sleeps, waking at once when the calling
    juce::Thread is asked to exit; tests put a clock of their own in place to see the waits
    without spending them. */
class RetryClock
{
public:
    virtual ~RetryClock() = default;
    /** Answers false when the caller should give up instead (its thread is asked to exit). */
    virtual bool wait (int milliseconds) = 0;
};

/** Puts the clock in place for every thread (null: the real one again) and answers the one it
    replaces. Set it while no request runs. */
RetryClock* setRetryClock (RetryClock* clock);

/** An address with its parameters, as juce::URL holds them, and the files sent with it (which
    juce::URL keeps to itself). */
struct WebUrl
{
    WebUrl() = default;
    WebUrl (const juce::URL& address) : url (address) {}   // NOLINT: every address is one

    /** A copy that sends the file too, read from disk while the request goes out. */
    [[nodiscard]] WebUrl withFileToUpload (const juce::String& parameterName, const juce::File& file,
                                           const juce::String& mimeType) const;

    juce::URL url;
    std::vector<core::WebUpload> files;
};

/** Told of a request's progress: bytes sent so far and in all, scaled down together when the
    body is over 2 GiB so that both fit. Answering false stops the request. */
using ProgressCallback = bool (*) (void* context, int bytesSent, int totalBytes);

/** A transfer's 64-bit byte counts as the int pair a ProgressCallback takes: both halved
    together until the total fits, so that the ratio holds for files over 2 GiB. */
std::pair<int, int> scaledProgress (std::int64_t done, std::int64_t total);

/** The bounds of an answer read whole (texts, JSON documents): larger ones are failures. */
constexpr std::size_t maximumAnswerBytes = 8 << 20;

/** Every request's connection time-out. */
constexpr int connectTimeoutMs = 5000;

/** A stream of the address's answer (mode 0), or a SeekableWebInputStream over it (mode 1);
    null for any other mode, or when no attempt brought an answer. A plain stream is asked for
    with the retries of retryMode; a seekable one opens once and uses the mode for each of its
    own connections. Once there is a stream, statusCode (when given) receives the answer's HTTP
    status and responseHeaders (when given) is cleared and filled with its headers, the status
    under "HTTPStatusCode"; without a stream both are left untouched.

    Blocks (up to 5 s per attempt plus the waits): never on the message or the audio thread. */
std::unique_ptr<juce::InputStream> openWebStream (const juce::URL& url, int mode, int retryMode,
                                                  const juce::String& extraHeaders, int* statusCode,
                                                  juce::StringPairArray* responseHeaders);

/** The whole answer as text, sending the address's parameters in a form body when posting;
    empty when nothing (or nothing readable) came back. Blocks: an answer that stops coming for
    5 s is given up. */
juce::String readUrl (const juce::URL& url, bool usePost);

/** The same with extra header lines (one per line), a content type for the body (empty:
    "application/x-www-form-urlencoded") and the choice of the parameters' place when posting. */
juce::String readUrl (const juce::URL& url, const juce::String& extraHeaders, const juce::String& contentType,
                      bool usePost, bool parametersInBody);

/** The JSON of that answer; a void value when it does not parse or nests too deep. Blocks. */
juce::var readJson (const juce::URL& url, const juce::String& extraHeaders, const juce::String& contentType,
                    bool usePost, bool parametersInBody);

/** One request with the verb. For "GET" the parameters go into the address; for the others,
    into a form body when parametersInBody is set, else the address's POST data (if any) is the
    body. Files go out as the raw body (one file, no
    body parameters, no forceMultipart) with the file's content type, otherwise as a
    "multipart/form-data" body: the parameters' fields first, then the files. Extra header lines
    are sent each ended by "\r\n"; responseHeaders, when given, receives the answer's headers
    and "HTTPStatusCode". The answer as text, empty when there was none. Blocks. */
juce::String readUrlWithVerb (const WebUrl& url, ProgressCallback progressCallback, void* context,
                              const juce::String& extraHeaders, const juce::String& contentType,
                              const juce::String& verb, bool parametersInBody, bool forceMultipart,
                              juce::StringPairArray* responseHeaders);

/** What became of the last request that openWebStream, readUrl, readJson or readUrlWithVerb
    sent on the calling thread. */
struct RequestOutcome
{
    core::WebFailure failure = core::WebFailure::none;
    /** The answer's HTTP status; 0 when none came. */
    int status = 0;
    /** An answer came that is not what was asked for (not UTF-8 text, not JSON). */
    bool unreadable = false;

    bool failed() const noexcept { return failure != core::WebFailure::none || status >= 400 || unreadable; }
    bool wasStopped() const noexcept { return failure == core::WebFailure::stopped; }
};

/** The calling thread's last outcome. */
RequestOutcome getLastRequestOutcome();

/** Marks the calling thread's last answer as unreadable (a reader that could not parse it). */
void noteUnreadableAnswer();

/** The text that tells the user of a failed online action: the service, what failed, why and
    what to do, as in "SoundCloud: the listing failed: the service answered with error 500.
    Try again later." */
juce::String describeFailure (const juce::String& serviceName, const juce::String& action, const RequestOutcome& outcome);

/** The text for a service the program has no client id for. */
juce::String describeNotConfigured (const juce::String& serviceName);

/** Tells the user of a failed online action: the trace has it, then the installed teller,
    else an alert window that does not wait for its button. From any thread: off the message
    thread it is told there, later. */
void tellUser (const juce::String& title, const juce::String& text);

/** Replaces how tellUser tells (tests read it; the program may route it); an empty function
    restores the alert windows. */
void setUserTeller (std::function<void (const juce::String& title, const juce::String& text)> teller);

/** readUrlWithVerb with its own bound on a stalled answer (seconds without a byte). */
juce::String sendRequest (const WebUrl& url, ProgressCallback progressCallback, void* context, const juce::String& extraHeaders,
                          const juce::String& contentType, const juce::String& verb, bool parametersInBody, bool forceMultipart,
                          juce::StringPairArray* responseHeaders, int stallSeconds);

/** The answer's header lines as the request functions hand them over: names as sent, values
    as strict UTF-8 (a line that is not is left out), repeated names joined with ",", and the
    status under "HTTPStatusCode". */
juce::StringPairArray toResponseHeaders (const core::WebHeaders& headers);

/** The text with its secrets hidden, for a trace: the values of the query parameters
    oauth_token, access_token, refresh_token, client_secret and code (whatever their case) become
    "(hidden)", and so does the rest of every "Authorization:" header line. */
juce::String redactedForTrace (const juce::String& text);

/** The JSON of an answer's text, or a void value when it does not parse, nests deeper than
    the parser can safely follow, or holds an integer of more than 18 digits or an exponent of
    more than 9 (which the parser would overflow). */
juce::var parseJsonAnswer (const juce::String& text);

} // namespace remote_media
