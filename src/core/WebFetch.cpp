#include "core/WebFetch.h"

#include <juce_core/juce_core.h>

#include <curl/curl.h>

#include <memory>

namespace core
{

namespace
{
// How long the transfer loop sleeps at most before it looks at the thread's exit flag again.
constexpr int pollIntervalMs = 20;

struct Body
{
    std::string bytes;
    std::size_t maximumBytes = 0;
    bool tooLarge = false;
};

size_t appendToBody (char* data, size_t size, size_t count, void* user)
{
    auto& body = *static_cast<Body*> (user);
    const size_t length = size * count;

    if (body.bytes.size() + length > body.maximumBytes)
    {
        body.tooLarge = true;
        return 0;    // ends the transfer with a write error
    }

    body.bytes.append (data, length);
    return length;
}
} // namespace

void initialiseCurl()
{
    static const bool initialised = curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK;
    juce::ignoreUnused (initialised);
}

std::optional<WebAnswer> fetchWebAnswer (const WebRequest& request)
{
    initialiseCurl();

    std::unique_ptr<CURL, decltype (&curl_easy_cleanup)> easy (curl_easy_init(), &curl_easy_cleanup);
    std::unique_ptr<CURLM, decltype (&curl_multi_cleanup)> multi (curl_multi_init(), &curl_multi_cleanup);

    if (easy == nullptr || multi == nullptr)
        return {};

    std::unique_ptr<curl_slist, decltype (&curl_slist_free_all)> headerList (nullptr, &curl_slist_free_all);

    for (const auto& line : request.headers)
    {
        // A line break inside a header would let its text add headers or a body of its own.
        if (line.empty() || line.find_first_of ("\r\n") != std::string::npos)
            continue;

        auto* longer = curl_slist_append (headerList.get(), line.c_str());

        if (longer == nullptr)
            return {};

        headerList.release();
        headerList.reset (longer);
    }

    Body body;
    body.maximumBytes = request.maximumBytes;
    auto* handle = easy.get();

    bool configured =
        curl_easy_setopt (handle, CURLOPT_URL, request.address.c_str()) == CURLE_OK
        && curl_easy_setopt (handle, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
        && curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl_easy_setopt (handle, CURLOPT_FAILONERROR, 1L) == CURLE_OK
        && curl_easy_setopt (handle, CURLOPT_CONNECTTIMEOUT_MS, (long) request.connectTimeoutMs) == CURLE_OK
        && curl_easy_setopt (handle, CURLOPT_TIMEOUT_MS, (long) request.transferTimeoutMs) == CURLE_OK
        && curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, appendToBody) == CURLE_OK
        && curl_easy_setopt (handle, CURLOPT_WRITEDATA, &body) == CURLE_OK
        && curl_easy_setopt (handle, CURLOPT_HTTPHEADER, headerList.get()) == CURLE_OK;

    if (request.followRedirects > 0)
        configured = configured
                     && curl_easy_setopt (handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
                     && curl_easy_setopt (handle, CURLOPT_MAXREDIRS, (long) request.followRedirects) == CURLE_OK
                     && curl_easy_setopt (handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    else
        configured = configured && curl_easy_setopt (handle, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;

    if (request.form.has_value())
        configured = configured
                     && curl_easy_setopt (handle, CURLOPT_POSTFIELDSIZE, (long) request.form->size()) == CURLE_OK
                     && curl_easy_setopt (handle, CURLOPT_COPYPOSTFIELDS, request.form->c_str()) == CURLE_OK;

    if (! configured || curl_multi_add_handle (multi.get(), handle) != CURLM_OK)
        return {};

    int running = 1;
    bool aborted = false;

    while (running > 0)
    {
        if (juce::Thread::currentThreadShouldExit()
            || curl_multi_perform (multi.get(), &running) != CURLM_OK
            || (running > 0 && curl_multi_poll (multi.get(), nullptr, 0, pollIntervalMs, nullptr) != CURLM_OK))
        {
            aborted = true;
            break;
        }
    }

    auto code = CURLE_FAILED_INIT;

    if (! aborted)
    {
        int left = 0;

        while (auto* message = curl_multi_info_read (multi.get(), &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle)
                code = message->data.result;
    }

    curl_multi_remove_handle (multi.get(), handle);

    if (code != CURLE_OK || body.tooLarge)
        return {};

    WebAnswer answer;
    curl_easy_getinfo (handle, CURLINFO_RESPONSE_CODE, &answer.status);

    char* redirect = nullptr;

    if (curl_easy_getinfo (handle, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect != nullptr)
        answer.redirect = redirect;

    answer.body = std::move (body.bytes);
    return answer;
}

} // namespace core
