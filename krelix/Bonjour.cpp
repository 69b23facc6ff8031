#include "Bonjour.h"

#include "Config.h"
#include "LibraryThread.h"
#include "Trace.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <dns_sd.h>
#include <poll.h>
#include <pthread.h>
#include <tuple>

namespace krelix
{

struct Bonjour::Functions
{
    decltype (&DNSServiceRegister) registerService = nullptr;
    decltype (&DNSServiceRefDeallocate) deallocate = nullptr;
    decltype (&DNSServiceRefSockFD) socketOf = nullptr;
    decltype (&DNSServiceProcessResult) processResult = nullptr;
};

namespace
{
void DNSSD_API registerReply (DNSServiceRef, DNSServiceFlags flags, DNSServiceErrorType error, const char* name,
                              const char* type, const char* domain, void*)
{
    trace ("Got a reply for service %s.%s%s: ", name != nullptr ? name : "", type != nullptr ? type : "",
           domain != nullptr ? domain : "");

    if (error == kDNSServiceErr_NameConflict)
        trace ("Name in use, please choose another\n");
    else if (error != kDNSServiceErr_NoError)
        trace ("Error %d\n", static_cast<int> (error));
    else if ((flags & kDNSServiceFlagsAdd) != 0)
        trace ("Name now registered and active\n");
    else
        trace ("Name registration removed\n");

    if ((flags & kDNSServiceFlagsMoreComing) == 0)
        std::fflush (stdout);
}
} // namespace

Bonjour::Bonjour()
{
    // avahi's compatibility layer otherwise prints a warning block on first use.
    ::setenv ("AVAHI_COMPAT_NOWARN", "1", 0);
    library = ::dlopen (Config::bonjourLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
        return;

    auto* found = new Functions();
    found->registerService = reinterpret_cast<decltype (found->registerService)> (::dlsym (library, "DNSServiceRegister"));
    found->deallocate = reinterpret_cast<decltype (found->deallocate)> (::dlsym (library, "DNSServiceRefDeallocate"));
    found->socketOf = reinterpret_cast<decltype (found->socketOf)> (::dlsym (library, "DNSServiceRefSockFD"));
    found->processResult = reinterpret_cast<decltype (found->processResult)> (::dlsym (library, "DNSServiceProcessResult"));

    if (found->registerService == nullptr || found->deallocate == nullptr || found->socketOf == nullptr
        || found->processResult == nullptr)
    {
        delete found;
        ::dlclose (library);
        library = nullptr;
        return;
    }

    functions = found;
}

Bonjour::~Bonjour()
{
    deallocate();
    delete functions;

    if (library != nullptr)
        ::dlclose (library);
}

int Bonjour::registerServices()
{
    int result = 0;
    bool any = false;
    {
        const std::lock_guard lock (mutex);

        for (auto [service, type, port] : { std::tuple { &tcpService, "_KRELIX._tcp", Config::tcpPort },
                                            std::tuple { &udpService, "_KRELIX._udp", Config::udpPort } })
        {
            if (*service != nullptr)
                continue;

            if (functions == nullptr)
            {
                result = missingLibrary;
                continue;
            }

            // A null name registers under the computer's name; avahi refuses "".
            DNSServiceRef reference = nullptr;
            result = functions->registerService (&reference, 0, 0, nullptr, type, "local", nullptr,
                                                 htons (static_cast<std::uint16_t> (port)), 0, nullptr, registerReply, nullptr);

            if (result == kDNSServiceErr_NoError)
                *service = reference;
        }

        any = tcpService != nullptr || udpService != nullptr;
    }

    if (any && ! replyThread.joinable())
    {
        stopReplies = false;
        replyThread = std::thread ([this]
        {
            ::pthread_setname_np (::pthread_self(), "kRELIX bonjour");
            LibraryThread::markCurrentThread();
            readReplies();
        });
    }

    return result;
}

void Bonjour::readReplies()
{
    // A reference whose daemon connection failed is not polled again (its socket would stay
    // readable for ever).
    void* failed[2] = { nullptr, nullptr };

    while (! stopReplies.load())
    {
        pollfd entries[2];
        DNSServiceRef services[2];
        nfds_t count = 0;
        {
            const std::lock_guard lock (mutex);

            for (auto* service : { tcpService, udpService })
            {
                if (service == nullptr || service == failed[0] || service == failed[1])
                    continue;

                services[count] = static_cast<DNSServiceRef> (service);
                entries[count] = { functions->socketOf (services[count]), POLLIN, 0 };
                ++count;
            }
        }

        if (::poll (entries, count, static_cast<int> (Config::pollSlice.count())) <= 0)
            continue;

        const std::lock_guard lock (mutex);

        for (nfds_t i = 0; i < count; ++i)
        {
            if ((entries[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0 || stopReplies.load())
                continue;

            if (const auto error = functions->processResult (services[i]); error != kDNSServiceErr_NoError)
            {
                trace ("Bonjour replies ended with error %d\n", static_cast<int> (error));
                failed[failed[0] == nullptr ? 0 : 1] = services[i];
            }
        }
    }
}

void Bonjour::deallocate()
{
    stopReplies = true;

    if (replyThread.joinable())
        replyThread.join();

    const std::lock_guard lock (mutex);

    for (auto* service : { &tcpService, &udpService })
    {
        if (*service != nullptr && functions != nullptr)
            functions->deallocate (static_cast<DNSServiceRef> (*service));

        *service = nullptr;
    }
}

} // namespace krelix
