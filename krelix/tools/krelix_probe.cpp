// krelix-probe: a stand-in host for the tablet-remote library. It loads Krelix.so by absolute
// path and binds its exports as the program does, accepts (or refuses) the tablet, prints
// what arrives, sends one title frame once the tablet is accepted, and unbinds in the
// program's order.
//
//   krelix-probe [--library PATH] [--seconds N] [--refuse] [--title TEXT]
//
// The library listens on every interface: run it where that is meant (a private network
// namespace in the tests).

#include "KrelixExports.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
struct Exports
{
    krelix::InitKrelixFunction initKrelix;
    krelix::DeleteKrelixFunction deleteKrelix;
    krelix::WaitForIPadConnectionFunction waitForIPadConnection;
    krelix::DisconnectKrelixFunction disconnectKrelix;
    krelix::SetKrelixCallbacksFunction setKrelixCallbacks;
    krelix::SendMidiSysexTitleFunction sendMidiSysexTitle;
    krelix::GetDeviceTextFunction getDeviceName;
    krelix::GetDeviceTextFunction getDeviceId;
    krelix::GetDeviceTypeFunction getDeviceType;
};

Exports exports;
std::atomic<bool> accepted { false };
std::atomic<bool> refuse { false };

/** Texts from the tablet are printed with anything but printable ASCII escaped. */
std::string printable (const char* text)
{
    if (text == nullptr)
        return "(null)";

    std::string out;

    for (const auto* c = reinterpret_cast<const unsigned char*> (text); *c != 0; ++c)
    {
        if (*c >= 0x20 && *c < 0x7F)
        {
            out += static_cast<char> (*c);
        }
        else
        {
            char escaped[8];
            std::snprintf (escaped, sizeof (escaped), "\\x%02X", *c);
            out += escaped;
        }
    }

    return out;
}

class ProbeCallbacks final : public KrelixCallbacks
{
public:
    void messageReceived (const unsigned char* message, int length) override
    {
        if (length == 3)
            std::printf ("probe: message %02X %02X %02X\n", message[0], message[1], message[2]);

        std::fflush (stdout);
    }

    bool acceptConnection() override
    {
        std::printf ("probe: accept? name=%s id=%s type=%d -> %s\n", printable (exports.getDeviceName()).c_str(),
                     printable (exports.getDeviceId()).c_str(), exports.getDeviceType(), refuse ? "refused" : "accepted");
        std::fflush (stdout);
        accepted = ! refuse;
        return ! refuse;
    }

    void connectionClosedByRemote() override
    {
        std::printf ("probe: closed by remote\n");
        std::fflush (stdout);
    }

    void disconnected() override
    {
        std::printf ("probe: disconnected\n");
        std::fflush (stdout);
    }
};

std::string besideThisProgram (const char* fileName)
{
    char path[4096];
    const auto length = ::readlink ("/proc/self/exe", path, sizeof (path) - 1);

    if (length <= 0)
        return fileName;

    std::string self (path, static_cast<std::size_t> (length));
    return self.substr (0, self.rfind ('/') + 1) + fileName;
}
} // namespace

int main (int argc, char** argv)
{
    std::string library = besideThisProgram (krelix::libraryFileName);
    int seconds = 30;
    std::string title = "Zindo";

    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];

        if (argument == "--library" && i + 1 < argc)
            library = argv[++i];
        else if (argument == "--seconds" && i + 1 < argc)
            seconds = std::atoi (argv[++i]);
        else if (argument == "--title" && i + 1 < argc)
            title = argv[++i];
        else if (argument == "--refuse")
            refuse = true;
        else
        {
            std::fprintf (stderr, "usage: krelix-probe [--library PATH] [--seconds N] [--refuse] [--title TEXT]\n");
            return 2;
        }
    }

    const std::string fileName = library.substr (library.rfind ('/') + 1);
    void* handle = ::dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        std::printf ("probe: Can't find %s.\n", fileName.c_str());
        return 1;
    }

    for (const char* name : krelix::requiredExports)
    {
        if (::dlsym (handle, name) == nullptr)
        {
            std::printf ("probe: Invalid %s.\n", fileName.c_str());
            ::dlclose (handle);
            return 1;
        }
    }

    auto bind = [handle] (auto& function, const char* name) { function = reinterpret_cast<std::remove_reference_t<decltype (function)>> (::dlsym (handle, name)); };
    bind (exports.initKrelix, "initKrelix");
    bind (exports.deleteKrelix, "deleteKrelix");
    bind (exports.waitForIPadConnection, "waitForIPadConnection");
    bind (exports.disconnectKrelix, "disconnectKrelix");
    bind (exports.setKrelixCallbacks, "setKrelixCallbacks");
    bind (exports.sendMidiSysexTitle, "sendMidiSysexTitle");
    bind (exports.getDeviceName, "getDeviceName");
    bind (exports.getDeviceId, "getDeviceId");
    bind (exports.getDeviceType, "getDeviceType");
    std::printf ("probe: bound %zu exports of %s\n", std::size (krelix::requiredExports), fileName.c_str());
    std::fflush (stdout);

    ProbeCallbacks callbacks;
    exports.initKrelix();
    exports.setKrelixCallbacks (&callbacks);
    std::printf ("probe: waitForIPadConnection %d\n", exports.waitForIPadConnection());
    std::fflush (stdout);

    bool titleSent = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (seconds);

    while (std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

        if (accepted && ! titleSent)
        {
            titleSent = true;
            std::printf ("probe: title sent %d\n", exports.sendMidiSysexTitle (title.c_str(), 0));
            std::fflush (stdout);
        }
    }

    exports.disconnectKrelix();
    exports.setKrelixCallbacks (nullptr);
    exports.deleteKrelix();
    ::dlclose (handle);
    std::printf ("probe: unbound\n");
    return 0;
}
