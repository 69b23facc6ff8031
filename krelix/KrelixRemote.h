#pragma once

#include "Bonjour.h"
#include "Endpoints.h"
#include "JogTimer.h"
#include "LibraryThread.h"
#include "LinkReader.h"
#include "TimerThread.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class KrelixCallbacks;

namespace krelix
{

/** What the host last learnt of the tablet. Lives as long as the library is loaded, so that
    the pointers getDeviceName and getDeviceId hand out never dangle; "unknown" is a flag. */
struct DeviceState
{
    std::mutex mutex;
    std::condition_variable changed;
    char name[TabletIdentity::maxNameBytes + 1] {};
    char id[TabletIdentity::idBytes + 1] {};
    /** The connected tablet's IPv4 address, dotted. */
    char address[16] {};
    bool nameKnown = false;
    bool idKnown = false;
    bool addressKnown = false;
    std::atomic<int> type { -1 };

    static DeviceState& get();
    void forget();
    /** address: in network byte order. */
    void setAddress (std::uint32_t address);
};

/** The library's one remote object (created by initKrelix): the endpoints, the jog timers,
    the Bonjour registrations and the connection and disconnection threads. The exports call
    it from the host's threads; it calls the host from its own. */
class KrelixRemote : private LinkHandler
{
public:
    KrelixRemote();
    ~KrelixRemote() override;

    KrelixRemote (const KrelixRemote&) = delete;
    KrelixRemote& operator= (const KrelixRemote&) = delete;

    static KrelixRemote* get() noexcept;
    static void create();
    /** Tears the remote down and deletes it; false (and nothing happens) on a library thread. */
    static bool destroy();

    void setCallbacks (KrelixCallbacks* host) noexcept { callbacks = host; }
    int waitForConnection();
    void disconnect();

    TcpConnection& getTcp() noexcept { return tcp; }
    /** True while the host decides on a tablet and until its confirmation has been sent. */
    bool isConfirming() const noexcept { return confirming.load(); }

private:
    std::atomic<KrelixCallbacks*> callbacks { nullptr };
    TimerThread timers;
    JogTimer jogA { 0, timers, callbacks };
    JogTimer jogB { 1, timers, callbacks };
    TcpConnection tcp;
    UdpConnection udp;
    Bonjour bonjour;

    std::mutex threadsMutex;
    std::unique_ptr<LibraryThread> connectionThread;
    std::unique_ptr<LibraryThread> disconnectionThread;
    ThreadYard yard;

    /** Guards the start and end of a connection attempt with the listening asked for while
        the last one was ending. */
    std::mutex attemptMutex;
    bool listenAgain = false;
    std::atomic<bool> connecting { false };
    std::atomic<bool> accepted { false };
    std::atomic<bool> confirming { false };
    std::atomic<bool> tearingDown { false };

    void runConnection();
    /** Every way out of a connection attempt: clears the connecting flag, then starts the
        listening asked for while it ended. */
    void endAttempt();
    void runDisconnection();
    void tearDown();
    void wakeConnectionThread();
    JogTimer& jog (int deck) noexcept { return deck == 0 ? jogA : jogB; }

    void connectionAccepted() override;
    bool isAccepted() override { return accepted.load(); }
    void reply (const std::uint8_t* message) override;
    void identityReceived (const TabletIdentity& identity) override;
    void stopReceived() override;
    bool jogTouched (int deck, std::uint8_t value) override;
    void jogMoved (int deck, std::uint8_t speed) override;
    bool hasHost() override { return callbacks.load() != nullptr; }
    void deliver (const std::uint8_t* message) override;
    void requestDisconnection() override { disconnect(); }
};

} // namespace krelix
