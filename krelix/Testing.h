#pragma once

// Hooks for the library's own tests and benchmarks. The shipped program never calls them; the
// library's exports never reach them.

#include <chrono>
#include <functional>
#include <string>

namespace krelix::testing
{

/** The IPv4 address the listeners bind to ("0.0.0.0", every interface, unless set): tests
    bind 127.0.0.1 so that nothing listens on the machine's real interfaces. Set before
    waitForIPadConnection. */
void setListenAddress (const std::string& address);

/** How long a send waits for the socket to become writable (30000 ms unless set). */
void setSendTimeout (std::chrono::milliseconds timeout);

/** The Bonjour client library dlopen'ed by initKrelix ("libdns_sd.so.1" unless set). */
void setBonjourLibrary (const std::string& fileName);

/** Receives every trace line as well (null to stop). Called on the library's threads. */
void setTraceSink (std::function<void (const std::string&)> sink);

} // namespace krelix::testing
