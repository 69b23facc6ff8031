#include "Trace.h"

#include "Config.h"
#include "Testing.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace krelix
{

namespace
{
std::mutex configMutex;
std::string listenAddressValue = "0.0.0.0";
std::string bonjourLibraryValue = "libdns_sd.so.1";
std::atomic<long long> sendTimeoutMs { 30000 };
std::shared_ptr<std::function<void (const std::string&)>> traceSink;
} // namespace

std::string Config::listenAddress()
{
    const std::lock_guard lock (configMutex);
    return listenAddressValue;
}

std::chrono::milliseconds Config::sendTimeout() { return std::chrono::milliseconds (sendTimeoutMs.load()); }

std::string Config::bonjourLibrary()
{
    const std::lock_guard lock (configMutex);
    return bonjourLibraryValue;
}

void testing::setListenAddress (const std::string& address)
{
    const std::lock_guard lock (configMutex);
    listenAddressValue = address;
}

void testing::setSendTimeout (std::chrono::milliseconds timeout) { sendTimeoutMs = timeout.count(); }

void testing::setBonjourLibrary (const std::string& fileName)
{
    const std::lock_guard lock (configMutex);
    bonjourLibraryValue = fileName;
}

void testing::setTraceSink (std::function<void (const std::string&)> sink)
{
    const std::lock_guard lock (configMutex);
    traceSink = sink ? std::make_shared<std::function<void (const std::string&)>> (std::move (sink)) : nullptr;
}

void trace (const char* format, ...)
{
    char line[512];
    va_list args;
    va_start (args, format);
    const int length = std::vsnprintf (line, sizeof (line), format, args);
    va_end (args);

    if (length < 0)
        return;

    std::fputs (line, stdout);
    std::fflush (stdout);

    std::shared_ptr<std::function<void (const std::string&)>> sink;
    {
        const std::lock_guard lock (configMutex);
        sink = traceSink;
    }

    if (sink != nullptr)
        (*sink) (line);
}

} // namespace krelix
