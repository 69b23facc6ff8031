// A scripted tablet-remote library for the host's tests: every export logs its call, and a few
// more exports let the test play the tablet (connect, send a message, disconnect) from threads
// of the library's own, as the real library does. Built twice: complete, and without
// getDeviceType (FAKE_KRELIX_INCOMPLETE).

#include "KrelixCallbacks.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#define FAKE_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace
{
std::mutex lock;
std::string log;
std::string logCopy;
std::vector<std::thread> threads;
std::atomic<KrelixCallbacks*> callbacks { nullptr };
std::atomic<int> sendDelayMs { 0 };
std::atomic<int> connectResult { -1 };
std::atomic<bool> disconnectCallsBack { true };
std::atomic<int> sendsInProgress { 0 };

// The device texts, owned here and freed right after acceptConnection, as a library may.
char* deviceName = nullptr;
char* deviceId = nullptr;
char* deviceAddress = nullptr;
int deviceType = -1;

void note (const std::string& line)
{
    const std::lock_guard<std::mutex> sl (lock);
    log += line;
    log += '\n';
}

std::string number (double v)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%g", v);
    return text;
}

void startThread (std::thread&& t)
{
    const std::lock_guard<std::mutex> sl (lock);
    threads.push_back (std::move (t));
}

void joinThreads()
{
    for (;;)
    {
        std::vector<std::thread> taken;
        {
            const std::lock_guard<std::mutex> sl (lock);
            taken.swap (threads);
        }

        if (taken.empty())
            return;

        for (auto& t : taken)
            if (t.joinable() && t.get_id() != std::this_thread::get_id())
                t.join();
            else if (t.joinable())
                t.detach();
    }
}

char* copyOrNull (const char* text) { return text != nullptr ? ::strdup (text) : nullptr; }

void freeDevice()
{
    std::free (deviceName);
    std::free (deviceId);
    std::free (deviceAddress);
    // Poisoned, so a host that kept the pointers reads nothing useful (and ASan sees it).
    deviceName = deviceId = deviceAddress = nullptr;
}

int sent (const std::string& line)
{
    ++sendsInProgress;

    // Until the delay has passed, or the test unblocks the tablet by shortening it.
    const auto start = std::chrono::steady_clock::now();

    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds (sendDelayMs.load()))
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    note (line);
    --sendsInProgress;
    return 0;
}
} // namespace

FAKE_EXPORT void initKrelix() { note ("initKrelix"); }

FAKE_EXPORT int deleteKrelix()
{
    note ("deleteKrelix");
    joinThreads();
    return 0;
}

FAKE_EXPORT int setKrelixCallbacks (KrelixCallbacks* c)
{
    note (c != nullptr ? "setKrelixCallbacks object" : "setKrelixCallbacks null");
    callbacks = c;
    return 0;
}

FAKE_EXPORT int waitForIPadConnection()
{
    note ("waitForIPadConnection");
    return 0;
}

FAKE_EXPORT int disconnectKrelix()
{
    note ("disconnectKrelix");

    if (disconnectCallsBack)
        startThread (std::thread ([] {
            if (auto* c = callbacks.load())
                c->disconnected();
        }));

    return 0;
}

FAKE_EXPORT int sendMidiMessage (const unsigned char* m)
{
    return sent ("sendMidiMessage " + std::to_string (m[0]) + " " + std::to_string (m[1]) + " " + std::to_string (m[2]));
}

FAKE_EXPORT int sendAudio (int, int)
{
    note ("sendAudio");
    return 0;
}

FAKE_EXPORT int sendMidiSysexTitle (const char* text, int deck)
{
    // A line of the log each: the title's line feed is written as \n.
    std::string shown;

    for (const char* c = text; *c != 0; ++c)
        shown += *c == '\n' ? std::string ("\\n") : std::string (1, *c);

    return sent ("sendMidiSysexTitle [" + shown + "] " + std::to_string (deck));
}

FAKE_EXPORT int sendMidiSysexFx (const char* text, int value, int deck)
{
    return sent ("sendMidiSysexFx [" + std::string (text) + "] " + std::to_string (value) + " " + std::to_string (deck));
}

FAKE_EXPORT int sendMidiSysexBpm (float v, int deck) { return sent ("sendMidiSysexBpm " + number (v) + " " + std::to_string (deck)); }
FAKE_EXPORT int sendMidiSysexTotalTime (float v, int deck) { return sent ("sendMidiSysexTotalTime " + number (v) + " " + std::to_string (deck)); }
FAKE_EXPORT int sendMidiSysexPitch (float v, int deck) { return sent ("sendMidiSysexPitch " + number (v) + " " + std::to_string (deck)); }
FAKE_EXPORT int sendMidiSysexElapsedTime (float v, int deck) { return sent ("sendMidiSysexElapsedTime " + number (v) + " " + std::to_string (deck)); }

FAKE_EXPORT int sendMidiSysexLocatorTime (float v, int n, int deck)
{
    return sent ("sendMidiSysexLocatorTime " + number (v) + " " + std::to_string (n) + " " + std::to_string (deck));
}

FAKE_EXPORT int sendMidiSysexLocatorLength (float v, int n, int deck)
{
    return sent ("sendMidiSysexLocatorLength " + number (v) + " " + std::to_string (n) + " " + std::to_string (deck));
}

FAKE_EXPORT int sendMidiSysexPeaks (const unsigned char* data, int count, int deck)
{
    std::string bytes;

    for (int i = 0; i < count && data != nullptr; ++i)
        bytes += (i > 0 ? "," : "") + std::to_string (data[i]);

    return sent ("sendMidiSysexPeaks " + std::to_string (count) + " [" + bytes + "] " + std::to_string (deck));
}

FAKE_EXPORT const char* getDeviceName() { return deviceName; }
FAKE_EXPORT const char* getDeviceId() { return deviceId; }
FAKE_EXPORT const char* getDeviceAddress() { return deviceAddress; }

#if ! defined(FAKE_KRELIX_INCOMPLETE)
FAKE_EXPORT int getDeviceType() { return deviceType; }
#endif

//==================================================================================================
// The test's side.

/** The calls so far, one a line; the pointer stays valid until the next call. */
FAKE_EXPORT const char* fakeKrelixLog()
{
    const std::lock_guard<std::mutex> sl (lock);
    logCopy = log;
    return logCopy.c_str();
}

FAKE_EXPORT void fakeKrelixClearLog()
{
    const std::lock_guard<std::mutex> sl (lock);
    log.clear();
}

/** A tablet introduces itself: acceptConnection runs on a connection thread of the library's;
    the texts are freed as soon as it returns. fakeKrelixConnectResult is -1 until then. */
FAKE_EXPORT void fakeKrelixConnect (const char* name, const char* id, const char* address, int type)
{
    connectResult = -1;
    startThread (std::thread ([n = std::string (name != nullptr ? name : "\x01"), i = std::string (id != nullptr ? id : "\x01"),
                               a = std::string (address != nullptr ? address : "\x01"), type] {
        deviceName = n == "\x01" ? nullptr : copyOrNull (n.c_str());
        deviceId = i == "\x01" ? nullptr : copyOrNull (i.c_str());
        deviceAddress = a == "\x01" ? nullptr : copyOrNull (a.c_str());
        deviceType = type;
        auto* c = callbacks.load();
        const bool accepted = c != nullptr && c->acceptConnection();
        freeDevice();
        note (accepted ? "accepted" : "refused");
        connectResult = accepted ? 1 : 0;
    }));
}

FAKE_EXPORT int fakeKrelixConnectResult() { return connectResult.load(); }

/** A message from the tablet, on a receiving thread; returns once it was delivered. */
FAKE_EXPORT void fakeKrelixReceive (const unsigned char* bytes, int length)
{
    std::vector<unsigned char> copy (bytes, bytes + length);
    std::thread receiver ([copy] {
        if (auto* c = callbacks.load())
            c->messageReceived (copy.data(), static_cast<int> (copy.size()));
    });
    receiver.join();
}

/** The tablet sends its stop message (on a receiving thread). */
FAKE_EXPORT void fakeKrelixCloseByRemote()
{
    startThread (std::thread ([] {
        if (auto* c = callbacks.load())
            c->connectionClosedByRemote();
    }));
}

/** Every send waits this long (a stalled network); a shorter delay ends a wait in progress sooner. */
FAKE_EXPORT void fakeKrelixSetSendDelay (int ms) { sendDelayMs = ms; }
FAKE_EXPORT int fakeKrelixSendsInProgress() { return sendsInProgress.load(); }
FAKE_EXPORT void fakeKrelixJoin() { joinThreads(); }
