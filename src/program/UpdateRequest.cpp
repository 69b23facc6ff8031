#include "program/UpdateRequest.h"

#include "core/AddressText.h"
#include "core/DesktopLauncher.h"
#include "core/OutsideText.h"
#include "core/OutsideXml.h"
#include "core/WebFetch.h"

#include <curl/curl.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace program
{

namespace
{
core::XmlLimits answerLimits()
{
    core::XmlLimits limits;
    limits.maximumBytes = UpdateRequest::maximumAnswerBytes;
    limits.maximumDepth = 32;
    return limits;
}

/** The scheme and host of an absolute address, lower case; empty when it has none. */
struct Origin
{
    std::string scheme;
    std::string host;
};

Origin originOf (const std::string& address)
{
    Origin origin;
    std::unique_ptr<CURLU, decltype (&curl_url_cleanup)> url (curl_url(), &curl_url_cleanup);

    if (url == nullptr || curl_url_set (url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
        return origin;

    for (auto [part, text] : { std::pair { CURLUPART_SCHEME, &origin.scheme }, std::pair { CURLUPART_HOST, &origin.host } })
    {
        char* value = nullptr;

        if (curl_url_get (url.get(), part, &value, 0) == CURLUE_OK && value != nullptr)
            *text = juce::String (value).toLowerCase().toStdString();

        curl_free (value);
    }

    return origin;
}

// Sends one request (a POST of the form-encoded body, or a GET) without following
// redirections; nothing on any failure, the calling juce::Thread told to exit included.
std::optional<core::WebAnswer> sendOnce (const std::string& address, const std::string* form)
{
    core::WebRequest request;
    request.address = address;

    if (form != nullptr)
        request.form = *form;

    request.maximumBytes = UpdateRequest::maximumAnswerBytes;
    request.connectTimeoutMs = UpdateRequest::connectTimeoutMs;
    request.transferTimeoutMs = UpdateRequest::transferTimeoutMs;
    return core::fetchWebAnswer (request);
}

// POSTs the form and answers the final response body, following allowed redirections.
std::optional<std::string> postForm (const std::string& address, const std::string& form)
{
    std::string current = address;
    bool post = true;

    for (int hop = 0; hop <= UpdateRequest::maximumRedirects; ++hop)
    {
        auto reply = sendOnce (current, post ? &form : nullptr);

        if (! reply.has_value())
            return {};

        const auto status = reply->status;

        if (status < 300 || status >= 400)
            return std::move (reply->body);

        if (reply->redirect.empty()
            || ! UpdateRequest::isRedirectAllowed (juce::String (current), juce::String (reply->redirect)))
            return {};

        // As browsers do: only 307 and 308 repeat the POST.
        post = post && (status == 307 || status == 308);
        current = reply->redirect;
    }

    return {};
}

std::string formField (CURL* handle, const char* name, const juce::String& value)
{
    std::string field (name);
    field += '=';

    if (auto* escaped = curl_easy_escape (handle, value.toRawUTF8(), (int) value.getNumBytesAsUTF8()))
    {
        field += escaped;
        curl_free (escaped);
    }

    return field;
}

juce::String requestAddress (const juce::String& serviceAddress)
{
    auto base = serviceAddress;

    while (base.endsWithChar ('/'))
        base = base.dropLastCharacters (1);

    return base + "/request.php";
}

juce::String decodedText (const juce::XmlElement* element)
{
    return UpdateRequest::decode (element->getAllSubText());
}
} // namespace

UpdateRequest::UpdateRequest (const juce::String& address)
    : serviceAddress (address)
{
}

bool UpdateRequest::isRedirectAllowed (const juce::String& from, const juce::String& to)
{
    core::initialiseCurl();
    const auto a = originOf (from.toStdString());
    const auto b = originOf (to.toStdString());

    if (b.host.empty() || b.host != a.host)
        return false;

    if (b.scheme == "https")
        return a.scheme == "http" || a.scheme == "https";

    return b.scheme == "http" && a.scheme == "http";
}

juce::String UpdateRequest::getDefaultServiceAddress()
{
    const auto address = core::environmentText ("ZINDO_UPDATE_URL", core::TextFallback::refuse);
    return core::isWebAddress (address) ? address : juce::String();
}

std::unique_ptr<UpdateInfo> UpdateRequest::perform() const
{
    auto info = std::make_unique<UpdateInfo>();

    if (! core::isWebAddress (serviceAddress))
    {
        info->failed = true;
        return info;
    }

    std::string form;

    {
        core::initialiseCurl();
        std::unique_ptr<CURL, decltype (&curl_easy_cleanup)> escaper (curl_easy_init(), &curl_easy_cleanup);

        if (escaper == nullptr)
        {
            info->failed = true;
            return info;
        }

        form = formField (escaper.get(), "action", "version") + "&"
             + formField (escaper.get(), "applicationId", applicationId) + "&"
             + formField (escaper.get(), "version", version);
    }

    const auto answer = postForm (requestAddress (serviceAddress).toStdString(), form);

    if (! answer.has_value())
    {
        info->failed = true;
        return info;
    }

    return readAnswer (answer->data(), answer->size(), applicationId);
}

std::unique_ptr<UpdateInfo> UpdateRequest::readAnswer (const void* data, size_t size, const juce::String& applicationId)
{
    auto info = std::make_unique<UpdateInfo>();

    // The safe reader is linear in the answer's size, which the download already bounds, so
    // reading it takes no longer than a moment whatever the server sends.
    const auto document = core::readXml (data, size, answerLimits()).root;

    if (document == nullptr)
    {
        info->failed = true;
        return info;
    }

    if (auto* error = document->getChildByName ("error"))
        info->error = decodedText (error);

    if (auto* message = document->getChildByName ("message"))
        info->message = decodedText (message);

    if (auto* update = document->getChildByName ("update"))
    {
        info->updateAvailable = true;
        info->applicationId = decode (applicationId);

        if (auto* element = update->getChildByName ("version"))
            info->version = decodedText (element);

        if (auto* element = update->getChildByName ("description"))
            info->description = decodedText (element);

        if (auto* element = update->getChildByName ("link"))
            info->link = decodedText (element);
    }

    return info;
}

juce::String UpdateRequest::decode (const juce::String& text)
{
    return core::percentDecoded (text);
}

} // namespace program
