// A stand-in for avahi's libdns_sd.so.1 that records the calls the tablet-remote library
// makes, found through LD_LIBRARY_PATH by the library's tests. Each registration's reply is
// ready at once on its socket, as the daemon's would be.

#include <dns_sd.h>

#include <arpa/inet.h>
#include <mutex>
#include <string>
#include <unistd.h>

struct _DNSServiceRef_t
{
    int pipe[2];
    DNSServiceRegisterReply reply;
    std::string type;
    std::string domain;
};

namespace
{
std::mutex mutex;
std::string log;

void record (const std::string& line)
{
    const std::lock_guard lock (mutex);
    log += line + "\n";
}

std::string orNull (const char* text) { return text == nullptr ? "(null)" : "\"" + std::string (text) + "\""; }
} // namespace

extern "C"
{
__attribute__ ((visibility ("default"))) const char* fakeDnsSdLog()
{
    static std::string copy;
    const std::lock_guard lock (mutex);
    copy = log;
    return copy.c_str();
}

__attribute__ ((visibility ("default"))) void fakeDnsSdClear()
{
    const std::lock_guard lock (mutex);
    log.clear();
}

DNSServiceErrorType DNSSD_API DNSServiceRegister (DNSServiceRef* sdRef, DNSServiceFlags flags, uint32_t interfaceIndex,
                                                  const char* name, const char* regtype, const char* domain,
                                                  const char* host, uint16_t port, uint16_t txtLen, const void* txtRecord,
                                                  DNSServiceRegisterReply callBack, void* context)
{
    record ("register flags=" + std::to_string (flags) + " interface=" + std::to_string (interfaceIndex) + " name=" + orNull (name)
            + " type=" + orNull (regtype) + " domain=" + orNull (domain) + " host=" + orNull (host)
            + " port=" + std::to_string (ntohs (port)) + " txtLen=" + std::to_string (txtLen)
            + " txt=" + (txtRecord == nullptr ? "(null)" : "set") + " callback=" + (callBack == nullptr ? "(null)" : "set")
            + " context=" + (context == nullptr ? "(null)" : "set"));

    auto* service = new _DNSServiceRef_t { { -1, -1 }, callBack, regtype != nullptr ? regtype : "", domain != nullptr ? domain : "" };

    if (::pipe (service->pipe) != 0)
    {
        delete service;
        return kDNSServiceErr_Unknown;
    }

    const char ready = 1;
    [[maybe_unused]] auto written = ::write (service->pipe[1], &ready, 1);
    *sdRef = service;
    return kDNSServiceErr_NoError;
}

int DNSSD_API DNSServiceRefSockFD (DNSServiceRef sdRef) { return sdRef->pipe[0]; }

DNSServiceErrorType DNSSD_API DNSServiceProcessResult (DNSServiceRef sdRef)
{
    char byte;

    if (::read (sdRef->pipe[0], &byte, 1) != 1)
        return kDNSServiceErr_Unknown;

    record ("reply type=" + sdRef->type);

    if (sdRef->reply != nullptr)
        sdRef->reply (sdRef, kDNSServiceFlagsAdd, kDNSServiceErr_NoError, "zindo-test", sdRef->type.c_str(),
                      sdRef->domain.c_str(), nullptr);

    return kDNSServiceErr_NoError;
}

void DNSSD_API DNSServiceRefDeallocate (DNSServiceRef sdRef)
{
    record ("deallocate type=" + sdRef->type);
    ::close (sdRef->pipe[0]);
    ::close (sdRef->pipe[1]);
    delete sdRef;
}
}
