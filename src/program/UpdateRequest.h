#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace program
{

/** The update service's answer, as read by UpdateRequest::perform. Texts are form-decoded. */
struct UpdateInfo
{
    /** No XML answer could be had: no connection, an HTTP failure, or an answer that the safe
        XML reader refuses (not UTF-8, not well-formed, or holding declarations). */
    bool failed = false;

    bool updateAvailable = false;

    /** Only when an update is offered: the application id that was sent. */
    juce::String applicationId;

    /** The offered version in its numeric text form ("3.2.1.3"), its description and the page
        to download it from. */
    juce::String version;
    juce::String description;
    juce::String link;

    /** A note for the user, and an error the service reports; both may come with an update. */
    juce::String message;
    juce::String error;
};

/** One question to the update service: an HTTP POST of the form fields "action" = "version",
    "applicationId" and "version" to the path "/request.php" of the service address, answered by
    an XML document whose root may hold "error", "message" and "update" (with "version",
    "description" and "link"). Redirections are followed only within the service's own host and
    never to a weaker scheme (isRedirectAllowed); a 307 or 308 repeats the POST, the others ask
    the new address with a GET.

    perform blocks: worker threads only. When it runs on a juce::Thread it gives up soon after
    that thread is told to exit; connection and transfer are bounded in time and the answer in
    size, and reading the answer is linear in its size, so a silent, endless or hostile server
    cannot hold the thread. */
class UpdateRequest
{
public:
    /** The service address is the service's base ("http://host:port"); only http and https
        addresses are asked. */
    explicit UpdateRequest (const juce::String& serviceAddress);

    void setApplicationId (const juce::String& id) { applicationId = id; }
    void setVersion (const juce::String& text) { version = text; }

    /** The address in the environment variable ZINDO_UPDATE_URL when it is an http or https
        address; otherwise empty, and the program asks no service. */
    static juce::String getDefaultServiceAddress();

    /** Asks the service and reads its answer into a new record. */
    std::unique_ptr<UpdateInfo> perform() const;

    /** Reads an answer's bytes into a new record: failed when the safe XML reader refuses
        them. The application id is the one that was sent. */
    static std::unique_ptr<UpdateInfo> readAnswer (const void* data, size_t size, const juce::String& applicationId);

    /** The service's text encoding: "+" is a blank, "%" with two hexadecimal digits the byte
        they name; anything else, a lone "%" included, stays as it is. The bytes are read as
        UTF-8, or as Latin-1 when they are not valid UTF-8. */
    static juce::String decode (const juce::String& text);

    /** Whether a redirection from one address to another is followed: only to the same host
        (the port may differ), only over http or https, and never from https to http. */
    static bool isRedirectAllowed (const juce::String& from, const juce::String& to);

    static constexpr int connectTimeoutMs = 10000;
    static constexpr int transferTimeoutMs = 30000;
    static constexpr size_t maximumAnswerBytes = 1 << 20;
    static constexpr int maximumRedirects = 5;

private:
    juce::String serviceAddress;
    juce::String applicationId;
    juce::String version;
};

} // namespace program
