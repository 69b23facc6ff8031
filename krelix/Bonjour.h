#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace krelix
{

/** The announcement of the two services over Bonjour, through the system's DNS-SD client
    library (avahi's compatibility library on Linux), opened at run time: without it the
    library works unannounced. A thread of its own reads the daemon's replies. */
class Bonjour
{
public:
    /** The result when the client library is missing (kDNSServiceErr_Unknown). */
    static constexpr int missingLibrary = -65537;

    Bonjour();
    ~Bonjour();

    Bonjour (const Bonjour&) = delete;
    Bonjour& operator= (const Bonjour&) = delete;

    /** Registers each service not yet registered; the result of the last registration made
        (0 when both were registered already). */
    int registerServices();
    /** Ends the reply thread, then removes both registrations. */
    void deallocate();

private:
    struct Functions;

    void* library = nullptr;
    Functions* functions = nullptr;
    std::mutex mutex;
    void* tcpService = nullptr;
    void* udpService = nullptr;
    std::atomic<bool> stopReplies { false };
    std::thread replyThread;

    void readReplies();
};

} // namespace krelix
