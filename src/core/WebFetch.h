#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace core
{

/** One HTTP exchange over libcurl: a GET, or a form POST when form is set. */
struct WebRequest
{
    std::string address;
    std::optional<std::string> form;
    /** Extra request header lines, "Name: value" each; empty lines are skipped. */
    std::vector<std::string> headers;
    /** Redirections followed on the way (http and https only); with 0 the answer to the first
        request comes back, with the address a redirection points to. */
    int followRedirects = 0;
    std::size_t maximumBytes = 1 << 20;
    int connectTimeoutMs = 10000;
    int transferTimeoutMs = 30000;
};

struct WebAnswer
{
    long status = 0;
    std::string redirect;
    std::string body;
};

/** Asks and answers what came back, or nothing on any failure: an address that is not http or
    https, no connection, an HTTP status of 400 or more, a time-out, a body over maximumBytes,
    or the calling juce::Thread told to exit. The transfer loop wakes every few milliseconds to
    look at that flag, so a stop request never waits for the network.

    Blocks: worker threads only. */
std::optional<WebAnswer> fetchWebAnswer (const WebRequest& request);

/** libcurl's process-wide set-up, done once; fetchWebAnswer calls it. Any thread. */
void initialiseCurl();

} // namespace core
