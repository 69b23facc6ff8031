#include "KrelixRemote.h"

#include "Config.h"
#include "KrelixCallbacks.h"
#include "Trace.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace krelix
{

namespace
{
std::atomic<KrelixRemote*> instance { nullptr };
std::mutex lifecycleMutex;
} // namespace

DeviceState& DeviceState::get()
{
    static DeviceState state;
    return state;
}

void DeviceState::forget()
{
    const std::lock_guard lock (mutex);
    nameKnown = false;
    idKnown = false;
    addressKnown = false;
}

void DeviceState::setAddress (std::uint32_t tabletAddress)
{
    const std::lock_guard lock (mutex);
    in_addr in {};
    in.s_addr = tabletAddress;
    addressKnown = ::inet_ntop (AF_INET, &in, address, sizeof (address)) != nullptr;
}

KrelixRemote* KrelixRemote::get() noexcept { return instance.load(); }

void KrelixRemote::create()
{
    const std::lock_guard lock (lifecycleMutex);

    if (instance.load() == nullptr)
        instance = new KrelixRemote();
}

bool KrelixRemote::destroy()
{
    if (LibraryThread::isLibraryThread())
    {
        trace ("deleteKrelix called on a library thread: ignored\n");
        return false;
    }

    const std::lock_guard lock (lifecycleMutex);
    auto* remote = instance.exchange (nullptr);

    if (remote != nullptr)
    {
        remote->tearDown();
        delete remote;
    }

    return true;
}

KrelixRemote::KrelixRemote()
{
    DeviceState::get().forget();
    DeviceState::get().type = -1;
    trace ("init midi mapper\n");
}

KrelixRemote::~KrelixRemote() { tearDown(); }

int KrelixRemote::waitForConnection()
{
    if (tearingDown.load())
        return -1;

    {
        const std::lock_guard lock (attemptMutex);

        if (connecting.load())
        {
            // The attempt a disconnection ended may still sit in the host's decision on its
            // tablet: the next attempt starts as soon as it lets go.
            if (! tcp.isClosing())
                return -1;

            listenAgain = true;
            return 0;
        }

        connecting = true;
    }

    {
        const std::lock_guard lock (threadsMutex);
        yard.add (std::move (connectionThread));

        if (disconnectionThread != nullptr && ! disconnectionThread->isRunning())
            yard.add (std::move (disconnectionThread));

        tcp.prepareOpen();
        connectionThread = std::make_unique<LibraryThread> ("kRELIX thread", "kRELIX thread", [this] { runConnection(); });
    }

    yard.reap();
    const int result = bonjour.registerServices();
    trace ("advertised Bonjour result : %d \n", result);
    return 0;
}

void KrelixRemote::runConnection()
{
    // Every way out clears the connecting flag before anything that may reach the host, so
    // that a host listening again from its callbacks is not refused.
    trace ("-------------------------------Starting Main TCP communication\n");
    std::uint32_t tabletAddress = 0;
    auto& device = DeviceState::get();
    accepted = false;
    jogA.stop();
    jogB.stop();

    if (const auto opened = tcp.open (*this, tabletAddress); opened != TcpConnection::OpenResult::connected)
    {
        trace ("TCP connection failed\n");
        endAttempt();

        // A close that ended the listening is a disconnection already under way.
        if (opened == TcpConnection::OpenResult::failed && ! tearingDown.load())
            disconnect();

        return;
    }

    trace ("TCP connected\n");
    // The host serves its web pages to this address only.
    device.setAddress (tabletAddress);

    if (! udp.open (*this, tabletAddress))
    {
        trace ("UDP connection failed\n");
        endAttempt();
        disconnect();
        return;
    }

    trace ("blocking to wait for device name and ID\n");
    bool identified = false;
    {
        std::unique_lock lock (device.mutex);
        identified = device.changed.wait_for (lock, Config::identityTimeout, [&]
        {
            return (device.nameKnown && device.idKnown && device.type.load() != -1) || tcp.isClosing() || tearingDown.load();
        });
    }

    if (tcp.isClosing() || tearingDown.load())
    {
        endAttempt();
        return;
    }

    if (! identified)
    {
        trace ("timed out waiting for ack, reiniting connection\n");
        endAttempt();
        disconnect();
        return;
    }

    trace ("got device name,ID and type\n");
    auto* host = callbacks.load();
    confirming = true;
    const bool acceptedByHost = host == nullptr || host->acceptConnection();

    if (tcp.isClosing() || tearingDown.load())
    {
        confirming = false;
        endAttempt();
        return;
    }

    if (acceptedByHost)
    {
        // The confirmation goes before anything the host sends: its sends wait while confirming
        // (a host starts sending as soon as it has accepted, before this thread is back).
        accepted = true;
        endAttempt();
        trace ("connection accepted by user, sent confirmation message\n");
        const std::uint8_t confirmation[3] = { 0xFF, 0xFF, 0xFF };
        tcp.send (confirmation, sizeof (confirmation));
        confirming = false;
    }
    else
    {
        confirming = false;
        trace ("connection refused by user\n");
        endAttempt();
        disconnect();
    }
}

void KrelixRemote::endAttempt()
{
    bool again = false;
    {
        const std::lock_guard lock (attemptMutex);
        connecting = false;
        again = std::exchange (listenAgain, false);
    }

    if (again && ! tearingDown.load())
    {
        trace ("listening again for the next tablet\n");
        waitForConnection();
    }
}

void KrelixRemote::disconnect()
{
    DeviceState::get().forget();
    trace ("creating and starting disconnection thread\n");

    if (tearingDown.load())
        return;

    {
        const std::lock_guard lock (threadsMutex);

        if (disconnectionThread != nullptr && disconnectionThread->isRunning())
        {
            trace ("diconnection already started\n");
            return;
        }

        yard.add (std::move (disconnectionThread));
        disconnectionThread = std::make_unique<LibraryThread> ("kRELIX discconection thread", "kRELIX disconn",
                                                               [this] { runDisconnection(); });
    }

    yard.reap();
    // Sockets need no per-process set-up or clean-up here.
    trace ("WSA cleanup returned %d \n", 0);
}

void KrelixRemote::runDisconnection()
{
    trace ("disconnection thread entered\n");
    tcp.sendStopNotice();
    accepted = false;
    tcp.close();
    udp.close();
    wakeConnectionThread();

    // A wheel touched when the link went must not stay touched in the host.
    for (auto* timer : { &jogA, &jogB })
    {
        if (timer->stop())
        {
            const std::uint8_t release[3] = { timer->touchStatus(), JogTimer::jogControl, 0 };
            deliver (release);
        }
    }

    // The host may listen again from this callback, as the program does: the attempt the link
    // ended must have let go first, or the new one is refused and the tablet can never come
    // back. Its thread wakes from the closed sockets at once; one held up in the host's own
    // answer to the tablet is waited for a while only.
    // The host's decision is not waited for: the host drops it when told of the disconnection,
    // and a listening asked for meanwhile starts when the attempt ends.
    for (const auto until = std::chrono::steady_clock::now() + Config::threadStopTimeout;
         connecting.load() && ! confirming.load() && ! tearingDown.load() && std::chrono::steady_clock::now() < until;)
    {
        wakeConnectionThread();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    if (auto* host = callbacks.load())
        host->disconnected();

    trace ("disconnection thread exited\n");
}

void KrelixRemote::wakeConnectionThread()
{
    auto& device = DeviceState::get();
    const std::lock_guard lock (device.mutex);
    device.changed.notify_all();
}

void KrelixRemote::tearDown()
{
    if (tearingDown.exchange (true))
        return;

    bonjour.deallocate();

    // Ends a connection attempt that still listens or waits for the identity, and the sends
    // that wait for room.
    tcp.close();
    udp.close();
    wakeConnectionThread();

    std::unique_ptr<LibraryThread> connection, disconnection;
    {
        const std::lock_guard lock (threadsMutex);
        connection = std::move (connectionThread);
        disconnection = std::move (disconnectionThread);
    }

    if (connection != nullptr)
        connection->join (Config::threadStopTimeout);

    if (disconnection != nullptr)
        disconnection->join (Config::threadStopTimeout);

    tcp.shutDown();
    udp.shutDown();
    yard.joinAll (Config::threadStopTimeout);
    jogA.stop();
    jogB.stop();
    timers.shutDown();
    DeviceState::get().forget();
}

void KrelixRemote::connectionAccepted()
{
    // A new tablet: whatever the last one said is not its identity. Forgotten before its
    // receiving thread can store the new one.
    DeviceState::get().forget();
}

void KrelixRemote::reply (const std::uint8_t* message) { tcp.send (message, 3); }

void KrelixRemote::identityReceived (const TabletIdentity& identity)
{
    auto& device = DeviceState::get();
    const std::lock_guard lock (device.mutex);
    std::memcpy (device.name, identity.name, sizeof (device.name));
    std::memcpy (device.id, identity.id, sizeof (device.id));
    device.nameKnown = true;
    device.idKnown = true;
    device.type = identity.type;
    device.changed.notify_all();
}

void KrelixRemote::stopReceived()
{
    tcp.closeConnection();

    if (auto* host = callbacks.load())
        host->connectionClosedByRemote();
}

bool KrelixRemote::jogTouched (int deck, std::uint8_t value) { return jog (deck).touch (value); }

void KrelixRemote::jogMoved (int deck, std::uint8_t speed) { jog (deck).setSpeed (speed); }

void KrelixRemote::deliver (const std::uint8_t* message)
{
    if (auto* host = callbacks.load())
        host->messageReceived (message, 3);
}

} // namespace krelix
